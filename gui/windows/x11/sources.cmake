# the X11 backend: X events turned into the native input records
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11Input.cpp
)
# the X11 backend: the CLIPBOARD bridge and XDND file drops
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NX11Clipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NX11Drop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NX11UriList.cpp
)
