# oversampling
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOversampler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOversamplerCoefficients.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioSubSampling.cpp
)
