# equaliser band parameters
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEqualizerParameterSet.cpp
)
