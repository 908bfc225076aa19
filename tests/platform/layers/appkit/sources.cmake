# the in-process pasteboard
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnPasteboardTest.cpp
)
