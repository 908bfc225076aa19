# the graph editor, the graph base and the order editor
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NGraphEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLineGraphVertical.cpp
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
# marker lines and the band graph
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NLineGraphBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLineGraphHorizontal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRectangleGraphHorizontal.cpp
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
# the audio image graph
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAudioImageGraph.cpp
)
# the bar-graph template (harmonics, steps)
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NBarGraph.cpp
)
# the step sequencer: its bar graph and its window
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NStepSequencerEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStepSequencerGraph.cpp
)
