# delay lines
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDelay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayMod.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSincCoefficients.cpp
)
