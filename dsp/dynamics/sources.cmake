# amplifier model (the harmonic generator is header-only)
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAudioAmp.cpp
)
