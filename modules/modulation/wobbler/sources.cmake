# the wobbler modules
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NWobblerModules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWobblerPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWobblerProcess.cpp
)
