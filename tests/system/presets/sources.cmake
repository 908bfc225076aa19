# preset manager seen from engine objects
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetManagerTest.cpp
)
