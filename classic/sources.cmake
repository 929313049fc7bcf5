# Sources of classic/: list(APPEND PLATFORM_SOURCES|CORE_SOURCES|GUI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/File.cpp)
list(APPEND CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LameLibrary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClassicEdition.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MP3Info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mp3Convert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClassicCapture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MP3Record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClassicTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClassicFormatModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClassicRecording.cpp)
list(APPEND GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ClassicRecSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClassicWindows.cpp)
# The in-process MP3 encoder library, its own shared library over libmp3lame.
set(LAME_ENC_SOURCES ${CMAKE_CURRENT_LIST_DIR}/lame_enc/LameEnc.cpp)
