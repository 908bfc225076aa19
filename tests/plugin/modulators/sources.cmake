# modulators
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NLFOValuesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLFOBehaviourTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLFOStoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLFORegistrationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModulatorsTest.cpp
)
# the follower's and envelope's meters
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NLFOMetersTest.cpp
)
