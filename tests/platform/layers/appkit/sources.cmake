# the in-process pasteboard
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnPasteboardTest.cpp
)
# the main run loop
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnRunLoopTest.cpp
)
