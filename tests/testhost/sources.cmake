# the program's temporary user data folder (windows' saved places), set before main
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NDataSandbox.cpp)
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTestHostTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTestHostBusesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTestHostModulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTestHostScriptTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTestHostGuiScriptTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTestHostScreenshotTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTestHostModalScriptTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NProductBanksScriptTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NProductIdleEditorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMacroControlSplitTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NProductBlockPlanTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NProductSlotSwitchTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NModulatorHostTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTestHostFaceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFaceValidatorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDamagedStateTest.cpp
)
# the built library's two layouts embedded by zn-host's X11 hosts in one process
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NTestHostEmbedTest.cpp)
