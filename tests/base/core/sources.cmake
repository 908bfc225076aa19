# buffers, containers, pools, exceptions, lock guards
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NXYPadGeometryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NColorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListTTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPolygonTTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NHashMapBaseTTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListAlgorithmsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBufferTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NExceptionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSharedTableCacheTTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAtomicBitSetTest.cpp
)
# file filters
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NXYPadGeometryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFileFilterTest.cpp
)
