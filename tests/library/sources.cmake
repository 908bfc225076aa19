# The start function and the exported entries that run it.
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NStartLibraryTest.cpp)
# The Audio Unit view class registered by the start function, not at load
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NAUViewClassStartTest.cpp)
# The window layer's window module: one GUI for all instances, the editor's heartbeat
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NLibraryWindowLayerTest.cpp)
# The editor's message box and text window, headless and on the display
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NEditorMessageBoxTest.cpp)
# The window layer's error report: recorded headless, the error box on the display
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NLibraryShowErrorTest.cpp)
# The skin decoded once per process: a second instance's editor adds no pictures
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NEditorSkinMemoryTest.cpp)
