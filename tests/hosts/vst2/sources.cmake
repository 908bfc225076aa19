# VST2 face
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NVST2ConversionsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginVSTAdapterTest.cpp
)
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NVST2EditorTest.cpp)
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NVST2MainLoopTest.cpp)
# The product's rows through the VST2 face, and its bounded MIDI output
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NVST2ProductRowsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVST2MIDIOutBoundTest.cpp)
# What a host's scanner reads: category and vendor version
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NVST2IdentityTest.cpp)
# Every product parameter and the chunk through the VST2 face
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NVST2ProductParametersTest.cpp)
# The VST2 editor on the library's window layer, headless
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NVST2LibraryEditorTest.cpp)
# The product's editor through the VST2 face at each size of its menu
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NVST2EditorZoomTest.cpp)
