# the equaliser's graphs, the saturator's curve and the wobbler's visualiser
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEqualizerGraphsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSaturatorGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVisualizerShapeGraphTest.cpp
)
# the equaliser band graph: painting, editing, a real window
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEqualizerBandGraphPaintTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEqualizerBandGraphEditTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEqualizerBandGraphXvfbTest.cpp
)
# the comb's tap graph in its editor, over a live comb
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCombTapGraphTest.cpp
)
# the equaliser's response graph, auto-listen, marker lines and its graph editor
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAutoListenGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEqualizerResponseTest.cpp
)
# the frequency areas overlay
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NAreasGraphTest.cpp)
# the saturator's graph editor with the module
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NSaturatorGraphEditorTest.cpp)
# the wobbler's visualiser editor
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NVisualizerShapeGraphEditorTest.cpp)
# the equaliser's whole graph editor: picture, a drag into the engine, auto-listen beside bands
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NEqualizerGraphEditorTest.cpp)
# the crossover's band-limit bar over a live crossover
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NBandLimitBarGraphTest.cpp)
# the module graph editors in X11 windows: captures and xdotool gestures
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NModuleGraphEditorsXvfbTest.cpp)
