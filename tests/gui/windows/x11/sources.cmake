# the X11 backend under a private Xvfb
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11InputTest.cpp
)
# the CLIPBOARD bridge and XDND file drops, against xclip and a source of our own
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11ClipboardTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NX11DropTest.cpp
)
