# envelopes and oscillators
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NADSR.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NADSRStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelope.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeComputer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeSegments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorReadout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscTransform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorTransformation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorShapes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorHarmonics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorAnalysis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorEnvelopes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorSampleCodec.cpp
)
