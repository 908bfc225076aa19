# A VST3 bundle of the plug-in whose embedded definition is a test's own
# (data/editor-host-definition.xml): every object of the product's library but its
# definition, the same version script and link options, laid out as zn-host --vst3 looks
# for it (<stem>.vst3/Contents/x86_64-linux/<stem>.so).
add_library(zn_editor_test_definition OBJECT)
target_link_libraries(zn_editor_test_definition PRIVATE zn_common)
zn_embed_document(zn_editor_test_definition ${CMAKE_CURRENT_LIST_DIR}/data/editor-host-definition.xml
                  CustomPluginDefinition)

set(_zn_editor_test_objects "")
foreach(area IN LISTS ZN_AREAS)
  if(area STREQUAL "zn_plugin")
    list(APPEND _zn_editor_test_objects
         "$<FILTER:$<TARGET_OBJECTS:zn_plugin>,EXCLUDE,/zn_embedded/CustomPluginDefinition\\.cpp\\.o$>")
  else()
    list(APPEND _zn_editor_test_objects $<TARGET_OBJECTS:${area}>)
  endif()
endforeach()
list(APPEND _zn_editor_test_objects $<TARGET_OBJECTS:zn_library_main> $<TARGET_OBJECTS:zn_editor_test_definition>)

set(ZN_EDITOR_TEST_BUNDLE ${PROJECT_BINARY_DIR}/ZentraveEditorTest.vst3)
add_library(zentrave_editor_test_plugin SHARED ${_zn_editor_test_objects})
target_link_libraries(zentrave_editor_test_plugin PRIVATE zn_common)
set_target_properties(zentrave_editor_test_plugin PROPERTIES
  OUTPUT_NAME ZentraveEditorTest PREFIX "" SUFFIX ".so"
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  LINK_DEPENDS ${ZN_PLUGIN_EXPORTS})
target_link_options(zentrave_editor_test_plugin PRIVATE -Wl,--version-script=${ZN_PLUGIN_EXPORTS} -Wl,-z,defs)
add_custom_command(TARGET zentrave_editor_test_plugin POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZN_EDITOR_TEST_BUNDLE}/Contents/x86_64-linux
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zentrave_editor_test_plugin>
          ${ZN_EDITOR_TEST_BUNDLE}/Contents/x86_64-linux/ZentraveEditorTest.so
  VERBATIM)
