# the X11 backend under a private Xvfb
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11InputTest.cpp
)
# the X11 backend's display, windows and presentation under a private Xvfb
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11BackendTest.cpp
)
# X input from xdotool under Xvfb against the headless injection of the same input
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11InputXvfbTest.cpp
)
# the X11 backend's pointer under a private Xvfb: cursors, the drag lock, capture
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11PointerTest.cpp
)
# the CLIPBOARD bridge and XDND file drops, against xclip and a source of our own
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11ClipboardTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NX11DropTest.cpp
)
# the X11 backend started as a whole: input, cursors, the drag lock, clipboard and drops
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11WiredTest.cpp
)
# the started X11 backend end to end: input allocations, capture, a screen of scale 2, no high-DPI support
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11EndToEndTest.cpp
)
# the faces' editors embedded in a host's X11 window through the library's window layer
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11HostEmbedTest.cpp
)
# the X11 parts' shared property reads and atoms on a private Xvfb
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11PropertiesTest.cpp
)
# a popup menu and its submenu driven by xdotool, against the same moves headless
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11MenuXvfbTest.cpp
)
# the laid-out fixture windows captured from the server against the headless rendering and the golden
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11LayoutPictureXvfbTest.cpp
)
# the GPU path on Xvfb: EGL on X11 windows against the headless OpenGL rendering
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11OpenGLTest.cpp
)
# the product's editor embedded by a VST2 host on Xvfb, drawn through OpenGL, against zn-host's headless GPU picture
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11ProductEditorOpenGLTest.cpp
)
# menus and self-captioned windows under openbox, a real window manager: pop-ups at the pointer that hold the input, no frames
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11OpenboxTest.cpp
)
