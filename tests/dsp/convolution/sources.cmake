# partitioned convolution and the cross-faded processor
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NConvolutionTest.cpp
)
