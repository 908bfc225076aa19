# the X11 backend under a private Xvfb
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11InputTest.cpp
)
# X input from xdotool under Xvfb against the headless injection of the same input
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11InputXvfbTest.cpp
)
