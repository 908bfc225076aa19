# the product editor's start: window system, embedded images and the custom editor
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomEditorStart.cpp
)
