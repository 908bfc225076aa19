# AAX binary interface: descriptions, the host's objects, parameters, effect parameters and editor bases
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnAaxEffect.cpp
)
