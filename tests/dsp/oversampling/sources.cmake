# oversampling
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOversamplerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioSubSamplingTest.cpp
)
