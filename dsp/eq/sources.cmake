# equaliser engine
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/EqShapeGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDynamicEqProcessor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEqualizerBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEqualizerProcessor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEqualizerStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFilterBank.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFrequencyAreas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTransientDetector.cpp
)
