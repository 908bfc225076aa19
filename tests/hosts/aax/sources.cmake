# AAX face
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAAXDescriptionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginAAXAdapterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAAXProcessTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAAXFaceTest.cpp
)
# The product's rows through the AAX face
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NAAXProductRowsTest.cpp)
# Every product parameter, the master bypass and the state chunk through the AAX face
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NAAXProductParametersTest.cpp)
# The AAX face's editor on the library's window layer, headless
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NAAXLibraryEditorTest.cpp)
