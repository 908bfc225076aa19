# variants, XML item tree, binary XML
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NVariantTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NXmlItemTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NXmlNBXTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NXmlItemAttributeFormsTest.cpp
)
# documents
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NXmlDocumentTest.cpp
)
# text XML
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NWordParserTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEscapeConvertorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NXmlWriterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NXmlReaderTest.cpp
)
# store helpers, sorting
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NXmlStoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NXmlItemSortTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NChainListTTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NXmlItemMergeTest.cpp
)
