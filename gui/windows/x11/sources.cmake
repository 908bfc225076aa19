# the X11 backend: X events turned into the native input records
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11Input.cpp
)
# the X11 backend: the display connection, its error trap, and views, panels and
# presentation mirrored onto it
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11Display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NX11Backend.cpp
)
# the X11 backend's pointer: cursors, hiding, the lock of relative drags, capture
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11Pointer.cpp
)
# the X11 backend: the CLIPBOARD bridge and XDND file drops
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11Clipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NX11Drop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NX11UriList.cpp
)
# the X11 backend's parts wired together: the pointer part the backend installs
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11PointerPart.cpp
)
# the X11 backend: bounded property reads and atoms the parts share
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11Properties.cpp
)
