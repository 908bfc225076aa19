# VST2 binary interface
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnVst2EffectTest.cpp
)
