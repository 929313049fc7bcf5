# Installation into the usual places under CMAKE_INSTALL_PREFIX, and the Debian package.
# A program goes to bin/, its data (help page) to share/velqoron/, where the program finds it
# relative to its own folder; see app/DataPaths.h.
include(GNUInstallDirs)

set(TESSIVOX_DATA_DIR ${CMAKE_INSTALL_DATADIR}/velqoron)
file(RELATIVE_PATH tessivox_data_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/velqoron)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/app/DataPaths.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  "TESSIVOX_DATA_FROM_PROGRAM_FOLDER=\"${tessivox_data_from_bin}\""
  "TESSIVOX_INSTALLED_PROGRAM_FOLDER=\"${CMAKE_INSTALL_FULL_BINDIR}\"")

# tessivox_install_program(<target> [DATA files...] [MAN pages...]): the program into bin/, its
# data files into share/velqoron/ and its man pages (name.N) into the man folder of section N.
function(tessivox_install_program target)
  cmake_parse_arguments(arg "" "" "DATA;MAN" ${ARGN})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(arg_DATA)
    install(FILES ${arg_DATA} DESTINATION ${TESSIVOX_DATA_DIR})
  endif()
  foreach(page ${arg_MAN})
    string(REGEX MATCH "[0-9]$" section ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endforeach()
endfunction()

# The programs' private libraries (the recorder library, the earlier edition's encoder library)
# go into one folder under lib/; each program finds it through its run path, relative to its own
# folder, so an unpacked or relocated tree works as installed. The earlier edition looks for its
# encoder library beside itself first.
set(TESSIVOX_LIBRARY_DIR ${CMAKE_INSTALL_LIBDIR}/velqoron)
file(RELATIVE_PATH tessivox_library_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBDIR}/velqoron)

tessivox_install_program(velqoron-classic)
install(TARGETS lame_enc LIBRARY DESTINATION ${TESSIVOX_LIBRARY_DIR} NAMELINK_SKIP)
set_target_properties(velqoron-classic PROPERTIES INSTALL_RPATH "$ORIGIN/${tessivox_library_from_bin}")

configure_file(${CMAKE_SOURCE_DIR}/dist/velqoron.1.in ${CMAKE_BINARY_DIR}/dist/velqoron.1 @ONLY)
tessivox_install_program(velqoron DATA ${CMAKE_SOURCE_DIR}/app/velqoron.html MAN ${CMAKE_BINARY_DIR}/dist/velqoron.1)

set_target_properties(velqoron PROPERTIES INSTALL_RPATH "$ORIGIN/${tessivox_library_from_bin}")
install(TARGETS velqoron_window LIBRARY DESTINATION ${TESSIVOX_LIBRARY_DIR})

# The desktop entry, the AppStream description and the icon: the drawn SVG, and PNGs of the
# usual sizes rendered from it at build time.
set(TESSIVOX_APPSTREAM_ID org.tessivox.velqoron)
set(TESSIVOX_METAINFO ${CMAKE_BINARY_DIR}/dist/${TESSIVOX_APPSTREAM_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/dist/velqoron.metainfo.xml.in ${TESSIVOX_METAINFO} @ONLY)
install(FILES ${CMAKE_SOURCE_DIR}/dist/velqoron.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TESSIVOX_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(TESSIVOX_ICON_SIZES 16 22 24 32 48 64 128 256)
set(icon_svg ${CMAKE_SOURCE_DIR}/dist/velqoron.svg)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert renders the icons: install librsvg2-bin (bash scripts/deps.sh)")
endif()
set(icon_pngs)
foreach(size ${TESSIVOX_ICON_SIZES})
  set(dir ${CMAKE_BINARY_DIR}/dist/icons/${size}x${size})
  add_custom_command(OUTPUT ${dir}/velqoron.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${dir}/velqoron.png ${icon_svg}
    DEPENDS ${icon_svg} VERBATIM)
  list(APPEND icon_pngs ${dir}/velqoron.png)
  install(FILES ${dir}/velqoron.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${icon_pngs})

# The formats' names and their encoders' packages, as the table of output formats lists them.
set(tessivox_format_table ${CMAKE_SOURCE_DIR}/engine/OutputFormats.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tessivox_format_table})
file(STRINGS ${tessivox_format_table} tessivox_format_lines REGEX "\\.(name|package) = \"")
set(tessivox_format_names "")
set(tessivox_encoder_packages "")
foreach(line ${tessivox_format_lines})
  string(REGEX MATCH "\\.(name|package) = \"([^\"]+)\"" field "${line}")
  if(CMAKE_MATCH_1 STREQUAL "name")
    list(APPEND tessivox_format_names ${CMAKE_MATCH_2})
  else()
    list(APPEND tessivox_encoder_packages ${CMAKE_MATCH_2})
  endif()
endforeach()
list(POP_BACK tessivox_format_names tessivox_last_format)
list(JOIN tessivox_format_names ", " tessivox_format_list)
string(APPEND tessivox_format_list " or ${tessivox_last_format}")
list(JOIN tessivox_encoder_packages ", " tessivox_encoder_depends)

# cpack -G DEB: installs under /usr; the linked libraries' dependencies come from dpkg-shlibdeps.
# Added by hand: the encoders the program starts by name, and the FFmpeg libraries it loads at run
# time (their sonames' major versions, as found by the build).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velqoron)
set(CPACK_PACKAGE_VENDOR Tessivox)
set(CPACK_PACKAGE_CONTACT "Tessivox developers <tessivox@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sound recorder for the default recording device")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tessivox records what the default recording device of the sound server hears"
  "into numbered ${tessivox_format_list} files, with a sound boost, a"
  "voice-activated threshold mode, a live oscilloscope, spectrum and level"
  "meter, a file list with playback and ID3 tags, and global hotkeys.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${tessivox_encoder_depends}, libavformat${TESSIVOX_AVFORMAT_MAJOR}, \
libavcodec${TESSIVOX_AVCODEC_MAJOR} | libavcodec-extra${TESSIVOX_AVCODEC_MAJOR}, libavutil${TESSIVOX_AVUTIL_MAJOR}, \
libswresample${TESSIVOX_SWRESAMPLE_MAJOR}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pavucontrol, xdg-utils, qt6-translations-l10n")
include(CPack)
