# Audio Unit face: the adapter (entry points, properties, state, rendering, MIDI) and the view factory
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAUText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginAUAdapter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAUParameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAUProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAUEditor.cpp
)
