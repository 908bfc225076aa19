# tuner views
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPolyTunerView.cpp
)
