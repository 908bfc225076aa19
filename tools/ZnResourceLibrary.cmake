# zn_embed_resource_library(<target> <symbol> BASE <folder> FILES <file>...)
#
# Builds a resource library from files under <folder> with zn-rlib at build
# time (each resource named by its path relative to <folder>, stored
# zlib-compressed), then embeds its bytes into <target> as zn_embed_document
# does. The target sees them through "<symbol>.h":
#   extern unsigned char const <symbol>[];
#   extern long long const <symbol>Size;
# Editing any listed file rebuilds the library.
function(zn_embed_resource_library target symbol)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "BASE" "FILES")
  if(NOT symbol MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "zn_embed_resource_library: '${symbol}' is not a C++ identifier")
  endif()
  if(NOT ARG_BASE OR NOT ARG_FILES)
    message(FATAL_ERROR "zn_embed_resource_library: BASE and FILES are required")
  endif()
  get_filename_component(base ${ARG_BASE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(sources "")
  foreach(file IN LISTS ARG_FILES)
    if(IS_ABSOLUTE ${file} OR file MATCHES "(^|/)\\.\\.(/|$)")
      message(FATAL_ERROR "zn_embed_resource_library: '${file}' must be relative to ${base}")
    endif()
    list(APPEND sources ${base}/${file})
  endforeach()
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/zn_embedded)
  set(library ${folder}/${symbol}.nrf)
  add_custom_command(
    OUTPUT ${library}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND $<TARGET_FILE:zn-rlib> build ${library} ${ARG_FILES} --kind small --base ${base} --compress
    DEPENDS ${sources} zn-rlib
    COMMENT "Building resource library ${symbol}"
    VERBATIM)
  zn_embed_file(${target} ${library} ${symbol})
endfunction()

# zn_embed_large_resource_library(<target> <symbol> BASE <folder> FLAGS <n> FILES <file>...)
#
# The same for a large library (zn-rlib --kind large --ids): each file is a
# resource whose "id" is its path relative to <folder>, stored as FLAGS say
# (7: files and definition bzip2-compressed), with the checksum tail.
function(zn_embed_large_resource_library target symbol)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "BASE;FLAGS" "FILES")
  if(NOT symbol MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "zn_embed_large_resource_library: '${symbol}' is not a C++ identifier")
  endif()
  if(NOT ARG_BASE OR NOT ARG_FILES OR "${ARG_FLAGS}" STREQUAL "")
    message(FATAL_ERROR "zn_embed_large_resource_library: BASE, FLAGS and FILES are required")
  endif()
  get_filename_component(base ${ARG_BASE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(sources "")
  foreach(file IN LISTS ARG_FILES)
    if(IS_ABSOLUTE ${file} OR file MATCHES "(^|/)\\.\\.(/|$)")
      message(FATAL_ERROR "zn_embed_large_resource_library: '${file}' must be relative to ${base}")
    endif()
    list(APPEND sources ${base}/${file})
  endforeach()
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/zn_embedded)
  set(library ${folder}/${symbol}.nrl)
  add_custom_command(
    OUTPUT ${library}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND $<TARGET_FILE:zn-rlib> build ${library} ${ARG_FILES} --kind large --ids --flags ${ARG_FLAGS} --base ${base}
    DEPENDS ${sources} zn-rlib
    COMMENT "Building large resource library ${symbol}"
    VERBATIM)
  zn_embed_file(${target} ${library} ${symbol})
endfunction()
