# VST3 binary interface
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnVst3InterfaceTest.cpp
)
