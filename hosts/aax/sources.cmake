# AAX face: the adapter (life, notifications, latency), its entry points and descriptions,
# parameters, processing, editor and chunks
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginAAXAdapter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAAXEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAAXParameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAAXProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAAXEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAAXState.cpp
)
