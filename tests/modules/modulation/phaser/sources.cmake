# the phaser modules
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPhaserVoicePathTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPhaserModuleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPhaserParameterLawTest.cpp
)
