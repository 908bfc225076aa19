# envelopes and their evaluator
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeComputerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeStoreTest.cpp
)
