# Audio Unit face
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginAUAdapterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAUProcessTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAUEditorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAUFaceTest.cpp
)
# The product's rows through the Audio Unit face, and the second-thread row
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NAUProductRowsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAUSecondThreadTest.cpp)
# Every product parameter and the state through the Audio Unit face
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NAUProductParametersTest.cpp)
# The Audio Unit view factory on the library's window layer
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NAULibraryEditorTest.cpp)
