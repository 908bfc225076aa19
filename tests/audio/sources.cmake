# audio buffer
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAudioBufferTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMetersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioBufferFLACTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOscillatorSampleCodecFLACTest.cpp
)
# audio file readers
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAudioBufferWAVTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioBufferAIFFTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioBufferFromSoxTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioBufferCodecTest.cpp
)
