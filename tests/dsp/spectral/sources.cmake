# scratch pools, FFT, windows, smoothing, log scale, queues
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPitchCorrectionAndPeaksTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCrossoverSpectralTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTempTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFFTTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSmoothingGaussTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLogScaleQueueRMSTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioFFTProcessorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPitchDetectorTest.cpp
)

# the single-note and polyphonic tuners and their settings
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTunerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTunerSettingsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPolyTunerTest.cpp
)
