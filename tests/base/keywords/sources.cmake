# keyword resolver and keyword tables
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NKeywordResolverTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NKeywordTableCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NKeywordTablesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NKeywordKnownValuesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStyleMetricsDefaultsTest.cpp
)
