# menus: popup menus, cascades, the menu bar, message boxes and windows, the wait cursor
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMenuBarPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMenuBarTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMenuBarXvfbTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMenuCascadePictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMenuCascadeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMenuCloseButtonTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMenuItemsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMenuKeyboardXvfbTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMenuTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMessageBoxPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMessageBoxXvfbTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMessageWindowsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWaitCursorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMessageDialogWindowTest.cpp
)
