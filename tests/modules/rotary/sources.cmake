# rotary module: speaker model, banks, responses and the module through the test host
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NRotaryModuleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRotarySpeakerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRotaryParameterLawTest.cpp
)
# the crossover as an interval source
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NRotaryBandIntervalsTest.cpp
)
