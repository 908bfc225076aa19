list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDynamicsModules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLimiterPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLimiterMBPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSaturatorPlugin.cpp
)
