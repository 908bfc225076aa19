# the X11 backend: X events turned into the native input records
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11Input.cpp
)
# the X11 backend's pointer: cursors, hiding, the lock of relative drags, capture
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11Pointer.cpp
)
