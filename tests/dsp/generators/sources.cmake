# envelopes and their evaluator
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeComputerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeStoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeSnapshotTest.cpp
)
# oscillator read-out, transforms, shapes and storage
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorReadoutTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscTransformTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorStoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorRealtimeTest.cpp
)
# envelope generator
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NADSRTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NADSRStoreTest.cpp
)
