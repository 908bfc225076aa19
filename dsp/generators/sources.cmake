# envelopes and oscillators
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelope.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeComputer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeSegments.cpp
)
