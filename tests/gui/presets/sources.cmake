# shared fixture
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetTestSupportTest.cpp
)

# store file: fallbacks, damage, packing on load, atomic saves, two instances, lock
list(APPEND ZN_TEST_SOURCES
)

# identity, loading, stepping, adding, replacing, clipboard, owners, naming dialog
list(APPEND ZN_TEST_SOURCES
)

# packing and merging
list(APPEND ZN_TEST_SOURCES
)
