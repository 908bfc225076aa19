# saturation curves, block kernels and anti-aliased loops
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSaturation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSaturationKernels.cpp
)
