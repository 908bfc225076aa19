# rotary speaker module: speaker model, simulator bank, module
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMultiConvolution.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRotarySpeaker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRotaryPlugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRotaryPluginProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NRotaryPluginStore.cpp
)
# The bank's row sums and the speaker's path arrays vectorise only with the dynamic cost model (GCC).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/NMultiConvolution.cpp ${CMAKE_CURRENT_LIST_DIR}/NRotarySpeaker.cpp
                              PROPERTIES COMPILE_OPTIONS "-fvect-cost-model=dynamic")
endif()
