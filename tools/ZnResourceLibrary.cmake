# zn_resource_library(<output> BASE <folder> [ROOT <document>] FILES <file>...)
#
# Builds a resource library file from files under <folder> with zn-rlib at build
# time (each resource named by its path relative to <folder>, stored
# zlib-compressed). With ROOT, the document (text or binary XML, relative to
# <folder>) becomes the library's root item: a style package carries its style
# document so. Editing the document or any listed file rebuilds the library.
function(zn_resource_library output)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "BASE;ROOT" "FILES")
  if(NOT ARG_BASE OR NOT ARG_FILES)
    message(FATAL_ERROR "zn_resource_library: BASE and FILES are required")
  endif()
  get_filename_component(base ${ARG_BASE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(sources "")
  foreach(file IN LISTS ARG_FILES ARG_ROOT)
    if(IS_ABSOLUTE ${file} OR file MATCHES "(^|/)\\.\\.(/|$)")
      message(FATAL_ERROR "zn_resource_library: '${file}' must be relative to ${base}")
    endif()
    list(APPEND sources ${base}/${file})
  endforeach()
  set(root "")
  if(ARG_ROOT)
    set(root --root ${base}/${ARG_ROOT})
  endif()
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND $<TARGET_FILE:zn-rlib> build ${output} ${ARG_FILES} --kind small --base ${base} --compress ${root}
    DEPENDS ${sources} zn-rlib
    COMMENT "Building resource library ${output}"
    VERBATIM)
endfunction()

# zn_embed_resource_library(<target> <symbol> BASE <folder> FILES <file>... [ALIASES <name>=<file>...])
#
# Builds a resource library from files under <folder> with zn-rlib at build
# time (each resource named by its path relative to <folder>, stored
# zlib-compressed), then embeds its bytes into <target> as zn_embed_document
# does. Each alias is one more resource over the same stored bytes as <file>,
# so a resource known by two names is stored once. The target sees the library
# through "<symbol>.h":
#   extern unsigned char const <symbol>[];
#   extern long long const <symbol>Size;
# Editing any listed file rebuilds the library.
function(zn_embed_resource_library target symbol)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "BASE" "FILES;ALIASES")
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
  set(aliases "")
  foreach(alias IN LISTS ARG_ALIASES)
    if(NOT alias MATCHES "^[^=]+=[^=]+$")
      message(FATAL_ERROR "zn_embed_resource_library: alias '${alias}' is not <name>=<file>")
    endif()
    list(APPEND aliases --alias ${alias})
  endforeach()
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/zn_embedded)
  set(library ${folder}/${symbol}.nrf)
  add_custom_command(
    OUTPUT ${library}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND $<TARGET_FILE:zn-rlib> build ${library} ${ARG_FILES} --kind small --base ${base} --compress ${aliases}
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
