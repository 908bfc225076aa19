# main-loop timers
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTimerTest.cpp
)
