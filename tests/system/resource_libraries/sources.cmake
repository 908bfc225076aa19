# resource libraries
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NResourceLibraryTest.cpp
)
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NLargeResourceLibraryTest.cpp
)
