# content: measuring, painting and layout keys
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NContentPainter.cpp
)
