list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTestHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTestHostScript.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTestHostAudioFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTestHostModules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTestHostFace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTestHostVST3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTestHostVST2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTestHostAAX.cpp
)
list(APPEND ZN_AREA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NTestHostAU.cpp)
# The file chunks' (de)interleaving loops have run-time counts: the dynamic cost model lets -O2
# vectorise them (the default very-cheap model refuses). GCC's option; clang rejects it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/NTestHostAudioFile.cpp
                              PROPERTIES COMPILE_OPTIONS "-fvect-cost-model=dynamic")
endif()
# the GUI script of the screenshot verb
list(APPEND ZN_AREA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NTestHostGuiScript.cpp)
# the screenshot verb's engine: the editor through the window layer, the script into the event queue
list(APPEND ZN_AREA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NTestHostScreenshot.cpp)
# the screenshot verb through a built plug-in: its editor in zn-host's X11 window, zn-host's run loop
list(APPEND ZN_AREA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NTestHostEmbed.cpp)
# its user: the script's input routed as the server routes a user's, from a thread of its own
list(APPEND ZN_AREA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NTestHostEmbedUser.cpp)
