list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NBuildingBlockVoicePathTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRatioTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMixerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFeedbackTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAGCBandPassTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCombTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCrossoverTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBuildingBlockRegistryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRatioMultiTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBuildingBlockVoiceModeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBuildingBlockParameterLawTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAGCParameterLawTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBandPassParameterLawTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCombParameterLawTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCrossoverParameterLawTest.cpp
)
# the comb's tap points and the crossover's bar as the graph editors reach them
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCombTapDisplayTest.cpp
)
