# zn_embed_document(<target> <xml source> <symbol>)
#
# Turns a text XML document into compressed NBX with zn-doc at build time, then
# into a C++ source holding those bytes (zn-embed), and adds it to <target>. The target
# sees them through "<symbol>.h":
#   extern unsigned char const <symbol>[];
#   extern long long const <symbol>Size;
# The bytes always follow the source: editing the XML rebuilds them.

# zn_embed_file(<target> <file> <symbol>)
#
# Embeds the bytes of <file> (usually the output of another build step) into
# <target> with zn-embed; the target sees them through "<symbol>.h" as above.
function(zn_embed_file target file symbol)
  if(NOT symbol MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "zn_embed_file: '${symbol}' is not a C++ identifier")
  endif()
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/zn_embedded)
  set(cpp ${folder}/${symbol}.cpp)
  set(header ${folder}/${symbol}.h)
  add_custom_command(
    OUTPUT ${cpp} ${header}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND $<TARGET_FILE:zn-embed> ${file} ${cpp} ${header} ${symbol}
    DEPENDS ${file} zn-embed
    COMMENT "Embedding ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE ${cpp} ${header})
  target_include_directories(${target} PRIVATE ${folder})
endfunction()

function(zn_embed_document target source symbol)
  if(NOT symbol MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "zn_embed_document: '${symbol}' is not a C++ identifier")
  endif()
  get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/zn_embedded)
  set(nbx ${folder}/${symbol}.nbx)
  add_custom_command(
    OUTPUT ${nbx}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND $<TARGET_FILE:zn-doc> convert ${source} ${nbx} --to nbx-z
    DEPENDS ${source} zn-doc
    COMMENT "Compressing ${source} into NBX"
    VERBATIM)
  zn_embed_file(${target} ${nbx} ${symbol})
endfunction()
