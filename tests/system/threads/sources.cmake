# threads and pool
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NThreadTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NThreadPoolTest.cpp
)
