list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDelaySeparateRead.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFeedbackPlugin.cpp
)
