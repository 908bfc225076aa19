# resource libraries
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NResourceLibraryIO.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NResourceLibrary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLargeResourceLibrary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLargeResourceLibraryLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLargeResourceLibraryCompile.cpp
)
