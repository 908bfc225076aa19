# modulation processor, expressions
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NExpressionTest.cpp
)
