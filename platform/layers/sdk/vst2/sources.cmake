# VST2 binary interface: the effect record's dispatcher, host calls and editor base
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnVst2Effect.cpp
)
