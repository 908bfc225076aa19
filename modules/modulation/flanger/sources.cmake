# the flanger modules
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFlangerModules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFlangerPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFlangerVoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFlangerBlocks00.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFlangerBlocks01.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFlangerBlocks10.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFlangerBlocks11.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFlangerMBPlugin.cpp
)
