# Sources of app/: list(APPEND PLATFORM_SOURCES|CORE_SOURCES|GUI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/File.cpp)
list(APPEND CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/OutputFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NameTemplate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingSchedule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimeText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Transport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingTagger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SourceChoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControlPlacement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataPaths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Language.cpp)
list(APPEND GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/QtUserPort.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandChannel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainMouse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemoteControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Windows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StandardWindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowDock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThresholdHandle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusLabels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SourceMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopPrograms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopNotifier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecorderTray.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Program.cpp)
