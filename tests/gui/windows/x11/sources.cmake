# the X11 backend under a private Xvfb
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11InputTest.cpp
)
# the X11 backend's pointer under a private Xvfb: cursors, the drag lock, capture
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11PointerTest.cpp
)
