# lists: file lists, trees, tab sets and the file dialogs
# the file dialog's system-panel entry
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFileDialog.cpp
)
# the tab set: tabs over pages, scrolling arrows, the tab menu and enable switches
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTabSet.cpp
)
# the tab set's pop-out pages and tab containers
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTabSetPopup.cpp
)
# the tree control: nodes, rows, painting, keys and the layout document's tree
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTreeControl.cpp
)
# folder-tree nodes read from disk on first use, their order and per-folder settings
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDirectoryTreeDynamic.cpp
)
# the folder tree control: places, drives, favourites, create, rename and delete
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDirectoryTreeControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDirectoryTreeControlActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDirectoryTreeControlMenus.cpp
)
# the file list: a folder's files and folders, filter, icons, rename and delete
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFileListBox.cpp
)
# the file selector: folder tree beside file list, stepping and drops
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFileSelector.cpp
)
# the file and folder dialogs and audio-file browsing
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFileDialogWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDirectoryDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioFileBrowsing.cpp
)
