# buffers, containers, pools, exceptions, lock guards
list(APPEND ZN_BASE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NBuffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NException.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NExceptionFormatted.cpp
)
