# the normal cursor
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NNormalCursorTest.cpp
)
