# Sources of engine/: list(APPEND PLATFORM_SOURCES|CORE_SOURCES|GUI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/File.cpp)
list(APPEND CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CaptureParams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Processing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Capture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputFormats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WavRecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EncoderCompletion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WavRepair.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PreRoll.cpp)

# The block processing runs ten times a second for as long as the window is open. Let the
# compiler vectorise its loops, but never fuse a multiply and an add into one rounding: the
# display's bands depend on every intermediate result being rounded as written, on every
# target (aarch64 and -march builds with FMA would otherwise change them). The code never reads
# the floating-point exception flags, so comparisons may be turned into selects
# (-fno-trapping-math); that changes no result.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/Processing.cpp PROPERTIES
  COMPILE_OPTIONS "-O3;-ffp-contract=off;-fno-trapping-math")
