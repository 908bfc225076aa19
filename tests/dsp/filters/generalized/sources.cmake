# run-time selectable filter and its modulated driver
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NGeneralizedFilterTest.cpp
)
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NGeneralizedFilterPeaksTest.cpp)
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NGeneralizedFilterCombsTest.cpp)
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NVariableGeneralizedFilterTest.cpp)
