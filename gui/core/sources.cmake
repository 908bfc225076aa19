# content: measuring, painting and layout keys
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NContentPainter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NContentSTMLDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVerticalTextCache.cpp
)
# rich text: the document model and the mark-up parse
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSTML.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSTMLItems.cpp
)
# rich text: layout and painting
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSTMLLayout.cpp
)
# controls: the tree, its lifecycle, and the renderer that hands each control a drawer
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NControlEvents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NControlDefinition.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NKeyboardShortcut.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NControlPaint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRenderer.cpp
)
# the style interface and its default answers
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NStyle.cpp
)
# the system clipboard
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NClipboard.cpp
)
# controls made top-level windows with a system window
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlWindow.cpp
)
# layouts: side, client, switch, occupy-border, corner and grid, and a control's place in them
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLayoutSwitch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLayoutCorner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NGridLayout.cpp
)
# controls: measuring, layout execution, size changes and border drags
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlSizing.cpp
)
# windows: the small popup window run modally
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NWindowMenu.cpp
)
# controls: help documents, window state files and the control structure dump
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlHelp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NControlState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NControlDump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NControlDocumentation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NControlScreenshot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDocumentationContext.cpp
)
# a control of a tree shown as a window of its own and put back
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NShowControlAsWindow.cpp
)
# the guard that shows the normal pointer while a window the user works in is open
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NNormalCursor.cpp
)
