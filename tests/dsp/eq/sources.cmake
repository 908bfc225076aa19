# equaliser engine
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEqualizerProcessorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFilterBankTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDynamicEqProcessorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEqualizerStoreTest.cpp
)
