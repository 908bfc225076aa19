# control core: content and rich text
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSTMLTest.cpp
)
