# text encodings
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEncoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEncodingTableCodec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEncodingTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEncodingUnicode.cpp
)
