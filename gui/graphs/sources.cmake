# the guard that shows the normal pointer while a window the user works in is open
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NNormalCursor.cpp
)
