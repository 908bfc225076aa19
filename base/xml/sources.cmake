# variants, XML item tree, binary XML
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../core/NVariant.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NXmlItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NXmlItemNBX.cpp
)
# text XML
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NWordParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEscapeConvertor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStringHTML.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NXmlWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NXmlReader.cpp
)
# store helpers, sorting
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NXmlItemSort.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NXmlItemMerge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NXmlStore.cpp
)
# documents
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NXmlDocument.cpp
)
