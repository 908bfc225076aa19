# Audio Unit face: the adapter (life, context name, latency), its properties and parameters, state,
# rendering, channels and MIDI, the view factory, and the entry points
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAUText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginAUAdapter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAUParameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAUState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAUProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAUEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAUEntry.cpp
)
