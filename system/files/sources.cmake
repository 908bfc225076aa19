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
# the build settings hosts are told
list(APPEND ZN_AREA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NCompanyInfo.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/NCompanyInfo.cpp PROPERTIES COMPILE_DEFINITIONS
  "ZN_PRODUCT_VERSION=\"${ZN_PRODUCT_VERSION}\";ZN_COMPANY_WWW=\"${ZN_COMPANY_WWW}\";ZN_COMPANY_EMAIL=\"${ZN_COMPANY_EMAIL}\"")
