# path strings
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPathFormat.cpp
)
