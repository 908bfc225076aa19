# value types
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NValueDiscreteTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueListTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueNumberTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueParameterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueScaleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValuePercentsFTest.cpp
)
