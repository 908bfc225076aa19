# the delay module and its multiband form; the kernel instances in twelve units
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDelayPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayVoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayMBPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayKernels000.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayKernels001.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayKernels010.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayKernels011.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayKernels020.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayKernels021.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayKernels100.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayKernels101.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayKernels110.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayKernels111.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayKernels120.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDelayKernels121.cpp
)
