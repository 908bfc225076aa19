# modulation
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NExpression.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModulationManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModulationProcessor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModulationProcessorStore.cpp
)
