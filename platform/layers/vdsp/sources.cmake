# vector operations
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnVdspVector.cpp
)
# GCC's option; clang (the fuzzing build) rejects it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ZnVdspVector.cpp PROPERTIES COMPILE_OPTIONS "-fvect-cost-model=dynamic")
endif()
# FFT
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnVdspFFT.cpp
)
