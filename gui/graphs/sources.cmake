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
# axis renderers: the list renderer with levels of detail and the ready-made scales
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAxisRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAxisRenderers.cpp
)
# array graphs and the function-graph painter
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFunctionGraphT.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NArrayGraphT.cpp
)
# the interval graph (the rotary's crossover bands)
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NGraphIntervals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NGraphIntervalsEvents.cpp
)
# marker lines, the band graph and the bar meter
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NLineGraphBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLineGraphHorizontal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRectangleGraphHorizontal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBarMeter.cpp
)
# the graph editor's painting
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NGraphEditorPaint.cpp
)
# the XY pad
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NXYPad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NXYPadPaint.cpp
)
# the envelope graph, its presets, editors, context window and tools, and the audio image graph
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopePresetBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeGraphMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeExpressionEvaluator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSampleLevelAnalyzer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioImageGraph.cpp
)
# the envelope graph's painting and gestures
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeGraphPaint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeGraphEvents.cpp
)
# the envelope editor control and the envelope editor window
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeEditor.cpp
)
# the envelope graph's context window: point operations and CSV exchange
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopePointOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeCsv.cpp
)
# the curvature-type icons of the envelope graph's context window
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCurvatureIcons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeToolsDocumentation.cpp
)
# the oscillator editor control, its viewer and the shape menu
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorViewer.cpp
)
# the bar graphs: harmonics and steps
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NBarGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStepSequencerGraph.cpp
)
# the oscillator's advanced settings window
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEditorAdvanced.cpp
)
# the harmonics generator window
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEditorHarmonicsGenerator.cpp
)
# the step sequencer window and the custom shape editor
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NStepSequencerEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEnvelopeEditor.cpp
)
# the oscillator editor's control tree and its shape menu, help and documentation
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEditorPanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEditorMenu.cpp
)
# the comb's tap graph and its graph editor
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCombTapGraph.cpp
)
# the equaliser's auto-listen graph and its graph editor
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAutoListenGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEqualizerGraphEditor.cpp
)
# the frequency areas overlay's painting
list(APPEND ZN_AREA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NAreasGraphT.cpp)
# the saturator's graph editor
list(APPEND ZN_AREA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NSaturatorGraphEditor.cpp)
# the crossover's band-limit bar
list(APPEND ZN_AREA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NBandLimitBarGraph.cpp)
