# the chorus modules; the kernel instances in four units
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NChorusModules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NChorusPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NChorusProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NChorusMBPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NChorusKernels00.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NChorusKernels01.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NChorusKernels10.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NChorusKernels11.cpp
)
