# buffers, containers, pools, exceptions, lock guards
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NBuffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBaseGlobals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NException.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NExceptionFormatted.cpp
)
# file filters
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFileFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFileDescriptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVirtualMemory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSystemInformation.cpp
)
