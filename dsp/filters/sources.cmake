# filter sections and kernels, crossovers, FFT FIR filters
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFilterKernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCrossoverGeneralized.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFIRFFT.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFIRFFTDesign.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPsychoAcousticFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPhaseShifter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCrossoverLevel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCrossoverPanorama.cpp
)
