# zero-latency partitioned convolution and its cross-faded rebuild
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NConvolution.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NConvolutionProcessor.cpp
)
