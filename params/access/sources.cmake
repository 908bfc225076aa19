# parameter accesses, their sets and proxies
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMultiParameter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMultiParameterHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMultiParameterStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMultiParameterText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterAccess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterProxy.cpp
)
