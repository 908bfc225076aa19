# amplifier model (the harmonic generator is header-only), level follower, dynamics engines
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAudioAmp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDynamicsProcessorFollower.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDynamicsProcessorSteps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAutoGainControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDynamicsProcessor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDynamicsProcessorShape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDynamicsProcessorPreprocessor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDynamicsProcessorAdvanced.cpp
)
