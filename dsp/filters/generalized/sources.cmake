# run-time selectable filter: catalogue, filter classes, modulated driver and its block processors
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NGeneralizedFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NGeneralizedFilterCascades.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NGeneralizedFilterPeaks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NGeneralizedFilterPolymorph.cpp
)
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NVariableGeneralizedFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVariableGeneralizedFilterRow1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVariableGeneralizedFilterRow2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVariableGeneralizedFilterRow4.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVariableGeneralizedFilterRow8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVariableGeneralizedFilterRow16.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVariableGeneralizedFilterRow32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVariableGeneralizedFilterRow64.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVariableGeneralizedFilterRow128.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVariableGeneralizedFilterRow256.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVariableGeneralizedFilterRowAny.cpp
)
