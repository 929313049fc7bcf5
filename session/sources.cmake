# Sources of session/: list(APPEND PLATFORM_SOURCES|CORE_SOURCES|GUI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/File.cpp)
# The state, interfaces and session rules shared by the models of every folder.
list(APPEND CORE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/Session.cpp ${CMAKE_CURRENT_LIST_DIR}/StatusView.cpp)
