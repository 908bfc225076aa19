# events
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEventTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEventConcurrencyTest.cpp
)
