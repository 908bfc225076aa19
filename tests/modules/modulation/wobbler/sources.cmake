# the wobbler modules
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NWobblerTest.cpp
)
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NWobblerParameterLawTest.cpp
)
# the filter visualiser's feed
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NWobblerVisualizerFeedTest.cpp
)
