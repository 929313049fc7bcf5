# Installation into the usual places under CMAKE_INSTALL_PREFIX, and the Debian package.
# A program goes to bin/, its data (help page) to share/velqoron/, where the program finds it
# relative to its own folder; see app/DataPaths.h.
include(GNUInstallDirs)

set(TESSIVOX_DATA_DIR ${CMAKE_INSTALL_DATADIR}/velqoron)
file(RELATIVE_PATH tessivox_data_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/velqoron)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/app/DataPaths.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  "TESSIVOX_DATA_FROM_PROGRAM_FOLDER=\"${tessivox_data_from_bin}\""
  "TESSIVOX_INSTALLED_PROGRAM_FOLDER=\"${CMAKE_INSTALL_FULL_BINDIR}\"")

# tessivox_gzip(<file> <compressed> <target>): compressed as Debian wants it (best compression, no
# name or time stamp, so the same file gives the same bytes), made by target.
function(tessivox_gzip file compressed target)
  add_custom_command(OUTPUT ${compressed}
    COMMAND gzip -9n -c ${file} > ${compressed}
    DEPENDS ${file} VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${compressed})
endfunction()

# tessivox_install_program(<target> [DATA files...] [MAN page.in]): the program into bin/, its data
# files into share/velqoron/, its desktop entry (dist/<target>.desktop) into share/applications/
# and its man page (name.N.in, configured and compressed) into the man folder of section N.
function(tessivox_install_program target)
  cmake_parse_arguments(arg "" "MAN" "DATA" ${ARGN})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(arg_DATA)
    install(FILES ${arg_DATA} DESTINATION ${TESSIVOX_DATA_DIR})
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/dist/${target}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  if(arg_MAN)
    get_filename_component(page ${arg_MAN} NAME_WLE)
    string(REGEX MATCH "[0-9]$" section ${page})
    configure_file(${arg_MAN} ${CMAKE_BINARY_DIR}/dist/${page} @ONLY)
    tessivox_gzip(${CMAKE_BINARY_DIR}/dist/${page} ${CMAKE_BINARY_DIR}/dist/${page}.gz ${target}_man)
    install(FILES ${CMAKE_BINARY_DIR}/dist/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endif()
endfunction()

# The programs' private libraries (the recorder library, the earlier edition's encoder library)
# go into one folder of their own, velqoron/ in the multiarch library folder where the system
# has one (lib/x86_64-linux-gnu/velqoron on Debian, under any prefix): no other program links
# them, so the dynamic linker's cache never needs them, and the package runs no ldconfig. Each
# program finds the folder through its run path, relative to its own folder, so an unpacked or
# relocated tree works as installed. The earlier edition looks for its encoder library beside
# itself first.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(tessivox_libdir lib/${CMAKE_LIBRARY_ARCHITECTURE})
else()
  set(tessivox_libdir ${CMAKE_INSTALL_LIBDIR})
endif()
set(TESSIVOX_LIBRARY_DIR ${tessivox_libdir}/velqoron CACHE INTERNAL "the private libraries' folder under the prefix")
file(RELATIVE_PATH tessivox_library_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${TESSIVOX_LIBRARY_DIR})

tessivox_install_program(velqoron-classic MAN ${CMAKE_SOURCE_DIR}/dist/velqoron-classic.1.in)
install(TARGETS lame_enc LIBRARY DESTINATION ${TESSIVOX_LIBRARY_DIR} NAMELINK_SKIP)
set_target_properties(velqoron-classic PROPERTIES INSTALL_RPATH "$ORIGIN/${tessivox_library_from_bin}")

tessivox_install_program(velqoron DATA ${CMAKE_SOURCE_DIR}/app/velqoron.html ${CMAKE_SOURCE_DIR}/app/velqoron_en.html
  MAN ${CMAKE_SOURCE_DIR}/dist/velqoron.1.in)

set_target_properties(velqoron PROPERTIES INSTALL_RPATH "$ORIGIN/${tessivox_library_from_bin}")
install(TARGETS velqoron_window LIBRARY DESTINATION ${TESSIVOX_LIBRARY_DIR})

# The desktop entry, the AppStream description and the icon: the drawn SVG, and PNGs of the
# usual sizes rendered from it at build time.
set(TESSIVOX_APPSTREAM_ID org.tessivox.velqoron)
set(TESSIVOX_METAINFO ${CMAKE_BINARY_DIR}/dist/${TESSIVOX_APPSTREAM_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/dist/velqoron.metainfo.xml.in ${TESSIVOX_METAINFO} @ONLY)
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

# The licence and the history, where Debian keeps them for a package: the machine-readable
# copyright file, and the changelog in Debian's format, compressed.
set(TESSIVOX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/velqoron)
tessivox_gzip(${CMAKE_SOURCE_DIR}/dist/changelog ${CMAKE_BINARY_DIR}/dist/changelog.gz changelog)
install(FILES ${CMAKE_SOURCE_DIR}/dist/copyright ${CMAKE_BINARY_DIR}/dist/changelog.gz DESTINATION ${TESSIVOX_DOC_DIR})
# lintian's hint that it cannot tell apart from a build without the checks (see the file).
install(FILES ${CMAKE_SOURCE_DIR}/dist/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME velqoron)

# cpack -G DEB: installs under /usr; the linked libraries' dependencies come from dpkg-shlibdeps.
# Added by hand: the encoders the program starts by name, and the FFmpeg libraries it loads at run
# time (their sonames' major versions, as found by the build).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velqoron)
set(CPACK_PACKAGE_VENDOR Tessivox)
# Debian requires a contact address with the maintainer's name. The project has no mail address
# yet, so the address is in the .invalid domain, reserved for names that can never be reached: it
# gives the field its form and claims no one's mailbox.
set(CPACK_PACKAGE_CONTACT "Tessivox developers <velqoron@tessivox.invalid>")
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
