# filter design, block kernels, crossovers, FFT FIR filters
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFilterDesignTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFilterKernelsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCrossoverGeneralizedTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCrossoverGeneralizedOptimizedTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCrossoverLevelPanoramaTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFIRFFTTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFIRFFTDesignTest.cpp
)
