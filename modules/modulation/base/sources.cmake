# the modulation-effect base: LFO generator, voices and shape shared by the modulation modules
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NModulationPluginBase.cpp
)
