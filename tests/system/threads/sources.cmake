# locks and synchronisers
list(APPEND ZN_SYSTEM_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NLockTest.cpp
)
# threads and pool
list(APPEND ZN_SYSTEM_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NThreadTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NThreadPoolTest.cpp
)
