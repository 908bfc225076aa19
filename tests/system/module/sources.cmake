# module identity and globals, core static tables
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NModuleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NGlobalsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCoreStaticTablesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMessageBoxTest.cpp
)
