# styles: the base look's settings, the plain and textured styles, the window manager (its
# style registry and GPU settings) and module
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NBaseStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPlainStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTexturedStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWindowsStyles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NGPUSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWindowsModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base/NStyleResourceData.cpp
)
