# modulation processor, expressions
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NExpressionTest.cpp
)
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NModulationProcessorTest.cpp
)
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NModulationManagerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModulationProcessorStoreTest.cpp
)
