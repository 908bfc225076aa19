# streams
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NStreamTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMemoryStreamTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFileStreamTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NZLibStreamTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NHashStreamTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBase64Test.cpp
)
