# widgets: the button and knob in the forms the control tree uses
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NButtonTest.cpp
)
# widgets: the standard buttons and knobs a control makes, caption button clicks, a control shown as a window
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlButtonsTest.cpp
)
# widgets: knobs, value buttons, trackers and the switcher driven through the control tree
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NValueWidgetRig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTrackerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NKnobTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSwitcherTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NKnobParameterTest.cpp
)
