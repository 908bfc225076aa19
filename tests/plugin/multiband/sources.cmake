list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginMBParametersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginMBCrossoverTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginMBNonFiniteTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginMBProcessTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginMBSideChainTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginMBStoreTest.cpp
)
# the spectrum analyser's settings and routing
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerSettingsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerRoutingTest.cpp
)
# the spectrum analyser end to end
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerEndToEndTest.cpp
)
