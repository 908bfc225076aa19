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
# the curvature-type icons, the expression evaluator and the audio level analyser
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCurvatureIconsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeExpressionEvaluatorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSampleLevelAnalyzerTest.cpp
)
# the envelope menu's step fill
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeStepFillTest.cpp)
