# widgets: the button and knob in the forms the control tree uses
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NButtonTest.cpp
)
# widgets: the standard buttons and knobs a control makes, caption button clicks, a control shown as a window
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlButtonsTest.cpp
)
# widgets: the scroll bar, the zoomer and the progress bar
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NScrollBarTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NZoomerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NProgressBarTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NProgressBarXvfbTest.cpp
)
# widgets: buttons driven through the control tree, their looks, the repeater, static controls and caption buttons
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NButtonClickTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NButtonLookTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NButtonPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NButtonPictureXvfbTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRepeaterButtonTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStaticControlsTest.cpp
)
