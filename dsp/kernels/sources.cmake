# array, stereo, modulation kernels, resizing, lane math
set(_zn_kernel_sources
  ${CMAKE_CURRENT_LIST_DIR}/NArray.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NArrayCombine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NArrayDouble.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NArrayStereo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NArrayStretch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModulationOp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVecMath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NInterpolationCurves.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEnvelopeKernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NArraySlopeFFT.cpp
)
# The kernels are plain loops: the dynamic cost model lets -O2 vectorise them with run-time
# overlap checks (the default very-cheap model refuses any loop of unknown count).
# GCC's option; clang (the fuzzing build) rejects it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(${_zn_kernel_sources} PROPERTIES COMPILE_OPTIONS "-fvect-cost-model=dynamic")
endif()
list(APPEND ZN_AREA_SOURCES ${_zn_kernel_sources})
