# the layout language's registry: names to creators of controls, layouts and values
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlXmlLoader.cpp
)
