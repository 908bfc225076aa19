# the system file dialog's headless answers
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFileDialogTest.cpp
)
# the help window shown through the message window, against its golden picture
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NHelpWindowPictureTest.cpp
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
# the tab set inside real windows: arrows, containers, pop-outs and window sizing
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTabSetWindowTest.cpp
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
