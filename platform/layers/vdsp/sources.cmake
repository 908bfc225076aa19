# vector operations
list(APPEND ZN_PLATFORM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnVdspVector.cpp
)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ZnVdspVector.cpp PROPERTIES COMPILE_OPTIONS "-fvect-cost-model=dynamic")
# FFT
list(APPEND ZN_PLATFORM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnVdspFFT.cpp
)
