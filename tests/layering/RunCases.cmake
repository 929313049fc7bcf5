# Runs the layer check on a small tree whose includes break the rules in known places and expects
# exactly those places to be reported, and nothing for the includes that point down or stay in
# the earlier edition's own folder.
#   cmake -DCHECKER=<CheckLayers.cmake> -DQT_CORE_DIR=<QtCore headers> -P RunCases.cmake
set(fixture ${CMAKE_CURRENT_LIST_DIR}/fixture)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${fixture} -DLAYER_TABLE=${fixture}/layers.txt
          -DQT_CORE_DIR=${QT_CORE_DIR} -P ${CHECKER}
  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "The check passed a tree with broken includes:\n${output}${errors}")
endif()
set(expected
    # "dir/x.h" through an interface header, and a Qt header above the layer
    "lower/Device.h (platform) includes middle/Port.h (core)"
    "middle/Model.h (core) includes <QWidget> (gui)"
    # <dir/x.h>
    "lower/Tool.cpp (platform) includes middle/Model.h (core)"
    # "../dir/x.h"
    "lower/Reader.cpp (platform) includes upper/Window.h (gui)"
    # "./x.h"
    "middle/Helper.cpp (core) includes middle/View.h (gui)"
    # the earlier edition's own headers in a shared source and a shared header
    "middle/Shared.cpp (shared) includes classic/Old.h (the earlier edition's own)"
    "middle/Shared.h (shared) includes classic/Old.h (the earlier edition's own)"
    # a source outside every layer list
    "upper/Stray.cpp is in no layer")
foreach(line IN LISTS expected)
  string(FIND "${errors}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Not reported: ${line}\nReport:\n${errors}")
  endif()
endforeach()
string(REGEX MATCHALL "(\\) includes | is in no layer)" reported "${errors}")
list(LENGTH reported count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
  message(FATAL_ERROR "Expected ${wanted} reports, got ${count}:\n${errors}")
endif()
