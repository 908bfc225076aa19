# the envelope graph, its presets, context window and tools
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopePresetBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeGraphMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeExpressionEvaluator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSampleLevelAnalyzer.cpp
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
