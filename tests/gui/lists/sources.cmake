# lists: the wait cursor and the message windows' registration
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NWaitCursorTest.cpp
)
# the system file dialog's headless answers
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFileDialogTest.cpp
)
# popup menus on the scripted window system
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMenuTest.cpp
)
# message windows on the headless window system
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMessageWindowsTest.cpp
)
# the list box that menus run on: rows, columns, selection and the provider
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxItemTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxTest.cpp
)
# the help window shown through the message window, against its golden picture
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NHelpWindowPictureTest.cpp
)
# the menu's Close button strip below the rows
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMenuCloseButtonTest.cpp
)
# the tab set: shared widths, scrolling, arrows, selection, switches and the tab menu
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTabSetTest.cpp
)
# the tab set in the base style against its golden picture
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTabSetPictureTest.cpp
)
# the tab set in a real X11 window under Xvfb against the headless picture
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTabSetXvfbTest.cpp
)
# the list box's row height, geometry, Actualise, painting and pictures
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxGeometryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxXvfbTest.cpp
)
# popup menu rows: one-text mark-up, definitions, separators and the combo drop-down
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMenuItemsTest.cpp
)
# popup menus on the screen: columns, edges, cascades, owners, dismissal and release
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMenuCascadeTest.cpp
)
# a cascade walked with xdotool's keys in real X11 windows under Xvfb
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMenuKeyboardXvfbTest.cpp
)
# an open cascade in the base style against its golden picture
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMenuCascadePictureTest.cpp
)
