# graph editors and the equaliser's graphs
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEqualizerGraphsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSaturatorGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVisualizerShapeGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOrder12EditorTest.cpp
)
# the graph editor
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NGraphEditorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NGraphEditorZoomTest.cpp
)
# the graph editor's pictures, headless and under Xvfb
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NGraphEditorPictureTest.cpp
)
