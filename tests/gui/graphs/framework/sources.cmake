# the order editor
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOrder12EditorTest.cpp
)
# axis renderers: the list renderer and the ready-made scales
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAxisRendererTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAxisRenderersTest.cpp
)
# graphs with ranges, array graphs and the function-graph painter
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NGraphWithRangesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NArrayGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFunctionGraphTest.cpp
)
# the interval graph, alone and over the rotary's crossover bands
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NGraphIntervalsTest.cpp
)
# marker lines and the band graph
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NLineGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRectangleGraphTest.cpp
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
# the editor scene: axes, ring, marker and sine, headless and under Xvfb
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NGraphEditorSceneTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NGraphEditorSceneXvfbTest.cpp
)
# the XY pad
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NXYPadTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NXYPadXvfbTest.cpp
)
# the bar-graph template
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NBarGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBarGraphXvfbTest.cpp
)
# the audio image graph
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NAudioImageGraphTest.cpp)
# the step sequencer: its graph and its window
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NStepSequencerGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStepSequencerEditorTest.cpp
)
