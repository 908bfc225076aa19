# saturation curves, block kernels and anti-aliased loops
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSaturationTest.cpp
)
