# files
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPathFormatTest.cpp
)
# files and folders
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FilesTestSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFileListTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDataPathsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFileExecuteTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFileIconTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStringListStorageTest.cpp
)
