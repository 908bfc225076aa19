# control core: content and rich text
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSTML.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSTMLItems.cpp
)
