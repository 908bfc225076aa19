list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NParameter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterDouble.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterBool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPresetManagerPluginGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginSyncSingleParam.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioCrossFade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NParameterGeneralizedFilterType.cpp
)
