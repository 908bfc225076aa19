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
# the list box driven by injected presses, drags, the wheel and keys
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxInputTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxKeysTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxInputXvfbTest.cpp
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
# the menu bar: geometry, painting order, highlight, drop-downs, choices and lifetimes
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMenuBarTest.cpp
)
# the menu bar with an open drop-down in the base style against its golden picture
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMenuBarPictureTest.cpp
)
# the menu bar's window in a real X11 window under Xvfb against the headless picture
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMenuBarXvfbTest.cpp
)
# popup menu rows: one-text mark-up, definitions, separators and the combo drop-down
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMenuItemsTest.cpp
)
# popup menus on the screen: columns, edges, cascades, owners, dismissal and release
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMenuCascadeTest.cpp
)
# the tab set inside real windows: arrows, containers, pop-outs and window sizing
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTabSetWindowTest.cpp
)
# the message boxes in the base style against their golden pictures
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMessageBoxPictureTest.cpp
)
# the question box in a real X11 window under Xvfb: the headless picture and a real click
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMessageBoxXvfbTest.cpp
)
# a cascade walked with xdotool's keys in real X11 windows under Xvfb
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMenuKeyboardXvfbTest.cpp
)
# an open cascade in the base style against its golden picture
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMenuCascadePictureTest.cpp
)
# the tree control on scripted keys and clicks, its picture and its document
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTreeControlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTreeControlLazyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTreeControlPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTreeControlXvfbTest.cpp
)
# the tree's saved open, check and selection state
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTreeStateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTreeStateLazyTest.cpp
)
# folder-tree nodes over temporary folders
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDirectoryTreeDynamicTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NHomeSandbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDirectoryTreeInTreeTest.cpp
)
# the folder tree control over temporary folders and places
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDirectoryTreeControlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDirectoryTreeControlGuardTest.cpp
)
# the file list over temporary folders
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFileListBoxTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFileListBoxPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFileListBoxXvfbTest.cpp
)
# the file selector over temporary folders, its picture in the base style and under Xvfb
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFileSelectorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFileSelectorPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFileSelectorXvfbTest.cpp
)
# the file and folder dialogs and audio-file browsing, headless and under Xvfb
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFileDialogWindowTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDirectoryDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioFileBrowsingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFileDialogXvfbTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFileDialogPictureTest.cpp
)
