# graph editors and the equaliser's graphs
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NGraphEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEqualizerBandGraphType.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLineGraphVertical.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSaturatorGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVisualizerShapeGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOrder12Editor.cpp
)
# the guard that shows the normal pointer while a window the user works in is open
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NNormalCursor.cpp
)
# the graph editor's painting
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NGraphEditorPaint.cpp
)
