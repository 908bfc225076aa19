# equaliser band value types
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NValueQ.cpp
)
