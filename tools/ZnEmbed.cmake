# zn_embed_document(<target> <xml source> <symbol>)
#
# Turns a text XML document into compressed NBX with zn-doc at build time, then
# into a C++ source holding those bytes, and adds it to <target>. The target
# sees them through "<symbol>.h":
#   extern unsigned char const <symbol>[];
#   extern long long const <symbol>Size;
# The bytes always follow the source: editing the XML rebuilds them.
set(ZN_EMBED_BYTES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ZnEmbedBytes.cmake CACHE INTERNAL "")

function(zn_embed_document target source symbol)
  if(NOT symbol MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "zn_embed_document: '${symbol}' is not a C++ identifier")
  endif()
  get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/zn_embedded)
  set(nbx ${folder}/${symbol}.nbx)
  set(cpp ${folder}/${symbol}.cpp)
  set(header ${folder}/${symbol}.h)
  add_custom_command(
    OUTPUT ${nbx}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND $<TARGET_FILE:zn-doc> convert ${source} ${nbx} --to nbx-z
    DEPENDS ${source} zn-doc
    COMMENT "Compressing ${source} into NBX"
    VERBATIM)
  add_custom_command(
    OUTPUT ${cpp} ${header}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${nbx} -DSOURCE=${cpp} -DHEADER=${header} -DSYMBOL=${symbol}
            -P ${ZN_EMBED_BYTES_SCRIPT}
    DEPENDS ${nbx} ${ZN_EMBED_BYTES_SCRIPT}
    COMMENT "Embedding ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE ${cpp} ${header})
  target_include_directories(${target} PRIVATE ${folder})
endfunction()
