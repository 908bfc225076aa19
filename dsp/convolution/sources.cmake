# zero-latency partitioned convolution and its cross-faded rebuild
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NConvolution.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NConvolutionProcessor.cpp
)
# The spectrum products vectorise only with the dynamic cost model (GCC).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/NConvolution.cpp PROPERTIES COMPILE_OPTIONS "-fvect-cost-model=dynamic")
endif()
