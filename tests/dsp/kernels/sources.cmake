# array, stereo, modulation kernels, resizing, lane math
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NArrayTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NArrayStereoTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModulationOpTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NInterpolationResizeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVecMathTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVectorizeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NInterpolationCurvesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeKernelsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBlockPiecesTest.cpp
)
