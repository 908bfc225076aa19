# scratch pools, FFT, windows, smoothing, log scale, queues, FFT processors, pitch
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTemp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFFT.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSignalWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSmoothingGauss.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSmoothingGaussWrapped.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLogScaleConvertor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NArrayQueue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRMS.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NConvolutionDirect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioFFTProcessor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPitchDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAutoTunePitchComputer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCrossoverSpectral.cpp
)
# Window, overlap-add and magnitude loops vectorise only with the dynamic cost model (GCC).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/NAudioFFTProcessor.cpp ${CMAKE_CURRENT_LIST_DIR}/NPitchDetector.cpp
                              PROPERTIES COMPILE_OPTIONS "-fvect-cost-model=dynamic")
endif()

# tuner engines: the single-note and polyphonic tuners and their settings
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTuner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPolyTuner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTunerSettings.cpp
)
