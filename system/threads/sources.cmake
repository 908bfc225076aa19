# locks and synchronisers
list(APPEND ZN_SYSTEM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSpinLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRWLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSemaphore.cpp
)
# threads and pool
list(APPEND ZN_SYSTEM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NThread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NThreadPool.cpp
)
