# menus: popup menus and their templates and placement, the menu bar, message windows
# popup menus: items, columns, submenus, keyboard and the opener's notifications
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMenuPlacement.cpp
)
# a parameter's context menu from the plug-in core's entries
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NParameterMenu.cpp
)
# the menu bar: items over drop-down menus, the highlight, the keys and the choices
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMenuBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMenuBarDefinition.cpp
)
# message windows, the dialog they are made of, and the wait cursor
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMessageDialogWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMessageWindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWaitCursor.cpp
)
