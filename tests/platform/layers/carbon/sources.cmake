# the main loop's timer queue and its event-loop timers
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnTimerQueueTest.cpp
)
