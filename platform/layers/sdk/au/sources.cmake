# Audio unit implementation bases: elements, buffers, property and MIDI dispatch, both entry ways
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnAUBase.cpp
)
