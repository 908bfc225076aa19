# modulators: model, processing, detectors, store and host registration
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NLFO.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLFOProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLFODetectors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLFOStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLFOAutomation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModulators.cpp
)
