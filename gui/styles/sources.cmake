# styles: the base look's settings and the textured style
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NBaseStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTexturedStyle.cpp
)
