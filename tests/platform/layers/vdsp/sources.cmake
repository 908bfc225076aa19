# vector operations
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnVdspVectorTest.cpp
)
# FFT
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnVdspFFTTest.cpp
)
