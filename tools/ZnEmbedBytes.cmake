# cmake -DINPUT=<file> -DSOURCE=<cpp> -DHEADER=<h> -DSYMBOL=<name> -P ZnEmbedBytes.cmake
# Writes the bytes of INPUT as a C++ array; run by zn_embed_document.
foreach(required INPUT SOURCE HEADER SYMBOL)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "ZnEmbedBytes.cmake: ${required} is not set")
  endif()
endforeach()

file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
if(size EQUAL 0)
  message(FATAL_ERROR "ZnEmbedBytes.cmake: ${INPUT} is empty")
endif()
# 16 bytes to a line.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")

file(WRITE ${HEADER}
"// Generated at build time from a file under resources/; do not edit.
#pragma once

extern unsigned char const ${SYMBOL}[];
extern long long const ${SYMBOL}Size;
")
file(WRITE ${SOURCE}
"// Generated at build time from a file under resources/; do not edit.
#include \"${SYMBOL}.h\"

unsigned char const ${SYMBOL}[${size}] = {
    ${bytes}
};
long long const ${SYMBOL}Size = ${size};
")
