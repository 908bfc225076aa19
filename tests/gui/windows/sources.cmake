# the window system on the headless backend: screens, placement, presentation, cursors
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NWindowSystemCocoaTest.cpp
)
# input: native events through the editor view's translation
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEditorViewInputTest.cpp
)
# ending modal windows and pumping pending events
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NWindowSystemLoopsTest.cpp
)
# controls made windows, the window manager's start, the globals' release, panel cycles
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NWindowSystemHeadlessWindowTest.cpp
)
# every kind of input into a styled window allocates nothing after the first frame
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NInputAllocationTest.cpp
)
