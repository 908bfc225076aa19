# graph editors and the equaliser's graphs
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEqualizerGraphsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSaturatorGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVisualizerShapeGraphTest.cpp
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
# marker lines, the band graph, the bar meter and the normal cursor
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NLineGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRectangleGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBarMeterTest.cpp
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
# the bar graphs: harmonics and steps
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NBarGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBarGraphXvfbTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStepSequencerGraphTest.cpp
)
# the envelope graph: model, hit tests, gestures and painting
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeGraphPaintTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeGraphXvfbTest.cpp
)
# envelope presets, the envelope editor control and the envelope editor window
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopePresetTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeEditorTest.cpp
)
# the envelope graph's context window, its point operations and CSV exchange
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeGraphMenuTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopePointOperationsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeCsvTest.cpp
)
# the audio image graph
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NAudioImageGraphTest.cpp)
# the curvature-type icons, the expression evaluator and the audio level analyser
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCurvatureIconsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeExpressionEvaluatorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSampleLevelAnalyzerTest.cpp
)
# the harmonics generator window
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEditorHarmonicsGeneratorTest.cpp)
# the oscillator's advanced settings window
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEditorAdvancedTest.cpp)
# the oscillator editor and its viewer
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEditorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorViewerTest.cpp
)
# the step sequencer window, the custom shape editor and the envelope menu's step fill
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NStepSequencerEditorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeStepFillTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEnvelopeEditorTest.cpp
)
# the oscillator editor's windows opened from the editor itself
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEditorWindowsTest.cpp)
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
