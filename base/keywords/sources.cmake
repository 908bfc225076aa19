# keyword resolver (header only) and the generated keyword tables
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlKeywords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStyleKeywords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModuleKeywords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSystemKeywords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDspKeywords.cpp
)
