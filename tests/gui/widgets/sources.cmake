# widgets: the button and knob in the forms the control tree uses
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NButtonTest.cpp
)
