# threads and pool
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NThread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NThreadPool.cpp
)
