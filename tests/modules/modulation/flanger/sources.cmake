# the flanger modules
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFlangerVoicePathTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFlangerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFlangerChainTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFlangerParameterLawTest.cpp
)
