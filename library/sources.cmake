# The start function every exported entry runs first.
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NStartLibrary.cpp)
# the editor layers' message-box presenter
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEditorMessageBox.cpp)
