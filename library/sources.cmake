# The start function every exported entry runs first.
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NStartLibrary.cpp)
# The exported entries, one file per host format.
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NVST3Exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVST2Exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAUExports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAAXExports.cpp)
