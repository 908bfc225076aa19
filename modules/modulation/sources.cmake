# the modulation-effect registration
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NModulationModules.cpp
)
