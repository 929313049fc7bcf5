# Sources of platform/: list(APPEND PLATFORM_SOURCES|CORE_SOURCES|GUI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/File.cpp)
list(APPEND PLATFORM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Handles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PulseConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PulseWaveIn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PulseSoundServer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/X11Hotkeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/X11WindowPlacement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Spawn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EncoderProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SafeMove.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FfmpegLibrary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FfmpegWmaWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FfmpegMediaInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FfmpegPcmFileReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandClient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstanceLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConsoleTool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Gb18030.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WavLength.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CompressedLength.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Id3v2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FlacHeader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlaybackDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PulsePlayback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpectrumFft.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinuxShellServices.cpp)
