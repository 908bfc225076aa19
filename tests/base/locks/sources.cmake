# locks and synchronisers
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NLockTest.cpp
)
