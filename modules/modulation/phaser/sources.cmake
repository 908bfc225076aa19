# the phaser modules
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPhaserModules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPhaserPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPhaserVoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPhaserMBPlugin.cpp
)
