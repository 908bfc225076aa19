# The start function every exported entry runs first.
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NStartLibrary.cpp)
# The window layer: editor windows on the window system, embedded in a host's X11 window
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NLibraryWindowLayer.cpp)
# The Audio Unit editor factory's window-system slot on the window layer
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NLibraryAUWindowSystem.cpp)
# the editor layers' message-box presenter
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEditorMessageBox.cpp)
# The exported entries, one file per host format.
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NVST3Exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVST2Exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAUExports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAAXExports.cpp)
