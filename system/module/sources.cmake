# module identity and globals
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NGlobals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModuleHooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMessageBox.cpp
)
