# graph editors and the equaliser's graphs
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEqualizerGraphsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSaturatorGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVisualizerShapeGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOrder12EditorTest.cpp
)
# marker lines, the band graph, the bar meter and the normal cursor
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NLineGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRectangleGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBarMeterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NNormalCursorTest.cpp
)
