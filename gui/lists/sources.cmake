# lists: the list box, message windows and the wait cursor in the forms the control tree uses
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NListBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxContent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxPaint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxSelection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMessageWindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWaitCursor.cpp
)
# the file dialog's system-panel entry
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFileDialog.cpp
)
# popup menus: items, columns, submenus, keyboard and the opener's notifications
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMenu.cpp
)
# a parameter's context menu from the plug-in core's entries
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NParameterMenu.cpp
)
# the tab set: tabs over pages, scrolling arrows, the tab menu and enable switches
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTabSet.cpp
)
