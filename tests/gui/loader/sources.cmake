# the layout loader: registry, lookups, teardown and the rules of building a tree
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlXmlLoaderTest.cpp
)
