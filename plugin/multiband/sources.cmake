list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginMB.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginMBCrossover.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginMBProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginMBStore.cpp
)
# the spectrum analyser: set-up, routing, display push and stored settings
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerAdvanced.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerAdvancedStore.cpp
)
