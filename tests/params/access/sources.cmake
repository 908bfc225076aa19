# parameter accesses, sets and proxies
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NParameterAccessTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterAccessSetTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMultiParameterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMultiParameterTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMultiParameterGuiHooksTest.cpp
)
