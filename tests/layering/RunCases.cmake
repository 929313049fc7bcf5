# Runs the layer check on a small tree whose includes point up in known places and expects
# exactly those places to be reported, and nothing for the includes that point down.
#   cmake -DCHECKER=<CheckLayers.cmake> -DQT_CORE_DIR=<QtCore headers> -P RunCases.cmake
set(fixture ${CMAKE_CURRENT_LIST_DIR}/fixture)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${fixture} -DLAYER_TABLE=${fixture}/layers.txt
          -DQT_CORE_DIR=${QT_CORE_DIR} -P ${CHECKER}
  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "The check passed a tree with upward includes:\n${output}${errors}")
endif()
set(expected
    "lower/Device.h (platform) includes middle/Port.h (core)"
    "middle/Model.h (core) includes <QWidget> (gui)")
foreach(line IN LISTS expected)
  string(FIND "${errors}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Not reported: ${line}\nReport:\n${errors}")
  endif()
endforeach()
string(REGEX MATCHALL "\\) includes " reported "${errors}")
list(LENGTH reported count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
  message(FATAL_ERROR "Expected ${wanted} reports, got ${count}:\n${errors}")
endif()
