# files and folders
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFileSystemPath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFileIterator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDirectoryTreeBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFileExecute.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDataPaths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFileIcon.cpp
)
# core static tables
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCoreStaticTables.cpp
)
