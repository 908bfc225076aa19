# One shared library for both host formats, laid out twice:
#   <build>/Zentrave.so                                   (plain, for VST2 hosts)
#   <build>/Zentrave.vst3/Contents/x86_64-linux/Zentrave.so (the VST3 bundle)
# A version script keeps every symbol but the entry points local.
set(_zn_plugin_objects "")
foreach(area IN LISTS ZN_AREAS)
  list(APPEND _zn_plugin_objects $<TARGET_OBJECTS:${area}>)
endforeach()
# VST2's old entry name, main, for the library alone.
list(APPEND _zn_plugin_objects $<TARGET_OBJECTS:zn_library_main>)
set(ZN_PLUGIN_EXPORTS ${PROJECT_SOURCE_DIR}/library/exports.map)
add_library(zentrave_plugin SHARED ${_zn_plugin_objects})
target_link_libraries(zentrave_plugin PRIVATE zn_common)
set_target_properties(zentrave_plugin PROPERTIES
  OUTPUT_NAME Zentrave PREFIX "" SUFFIX ".so"
  LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
  LINK_DEPENDS ${ZN_PLUGIN_EXPORTS})
target_link_options(zentrave_plugin PRIVATE -Wl,--version-script=${ZN_PLUGIN_EXPORTS} -Wl,-z,defs)
set(ZN_VST3_BUNDLE ${PROJECT_BINARY_DIR}/Zentrave.vst3 CACHE INTERNAL "")
set(ZN_PLUGIN_LIBRARY ${PROJECT_BINARY_DIR}/Zentrave.so CACHE INTERNAL "")
add_custom_command(TARGET zentrave_plugin POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZN_VST3_BUNDLE}/Contents/x86_64-linux
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zentrave_plugin> ${ZN_VST3_BUNDLE}/Contents/x86_64-linux/Zentrave.so
  VERBATIM)
