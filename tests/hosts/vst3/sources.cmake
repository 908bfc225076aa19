# VST3 face
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NVST3ConversionsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginVST3AdapterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFaceStateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLibraryCyclesTest.cpp
)
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NVST3EditorTest.cpp)
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NVST3MainLoopTest.cpp)
# The product's rows through the VST3 face
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NVST3ProductRowsTest.cpp)
# Latency restarts only for a figure the host does not know
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NVST3LatencyRestartTest.cpp)
# Every product parameter, the bypass and the state through the VST3 face
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NVST3ProductParametersTest.cpp)
# The VST3 editor on the library's window layer, headless
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NVST3LibraryEditorTest.cpp)
# The editor's measured sizes through the library's window layer and the faces
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NVST3LibrarySizingTest.cpp)
