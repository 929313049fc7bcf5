# The English translation of the windows' texts. The sources hold the Chinese texts; lrelease
# turns velqoron_en.ts into velqoron_en.qm beside the programs in the build tree and into the
# installation's data folder, where app/Language.cpp finds it. scripts/update-translations.sh
# (or the update_translations target) collects newly marked texts into the .ts file.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)
set(TESSIVOX_TS_FILES ${CMAKE_SOURCE_DIR}/translations/velqoron_en.ts)
set_source_files_properties(${TESSIVOX_TS_FILES} PROPERTIES OUTPUT_LOCATION ${CMAKE_BINARY_DIR}/bin)
file(GLOB_RECURSE tessivox_translated_sources CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/*.h ${CMAKE_SOURCE_DIR}/session/*.cpp ${CMAKE_SOURCE_DIR}/session/*.h
     ${CMAKE_SOURCE_DIR}/config/*.cpp ${CMAKE_SOURCE_DIR}/config/*.h ${CMAKE_SOURCE_DIR}/engine/*.cpp
     ${CMAKE_SOURCE_DIR}/engine/*.h ${CMAKE_SOURCE_DIR}/ui/*.cpp ${CMAKE_SOURCE_DIR}/ui/*.h
     ${CMAKE_SOURCE_DIR}/files/*.cpp ${CMAKE_SOURCE_DIR}/files/*.h ${CMAKE_SOURCE_DIR}/player/*.cpp
     ${CMAKE_SOURCE_DIR}/player/*.h ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/platform/*.h
     ${CMAKE_SOURCE_DIR}/classic/*.cpp ${CMAKE_SOURCE_DIR}/classic/*.h)
qt_add_translations(velqoron
  TS_FILES ${TESSIVOX_TS_FILES}
  SOURCES ${tessivox_translated_sources}
  LUPDATE_OPTIONS -locations none -no-obsolete -source-language zh_CN -target-language en
  QM_FILES_OUTPUT_VARIABLE TESSIVOX_QM_FILES)
install(FILES ${TESSIVOX_QM_FILES} DESTINATION ${TESSIVOX_DATA_DIR})
