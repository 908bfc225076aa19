#pragma once

#include <cstdint>

class NBuffer;
class NMemoryStream;
class NStream;

// Byte-level helpers shared by the two library kinds. Integers are stored
// little-endian whatever the machine. Any thread; one stream per thread.

// Raises "Resource library file is corrupt." (code 0).
[[noreturn]] void NRLibThrowCorrupt();

// A short read raises "Could not read the required data from stream." (256).
void NRLibReadInt32(NStream& in, int32_t& value);
void NRLibReadInt64(NStream& in, int64_t& value);
void NRLibWriteInt32(NStream& out, int32_t value);
void NRLibWriteInt64(NStream& out, int64_t value);

// Allocates. Reads exactly count bytes (appended to target, or into an owned
// buffer) in growing chunks, so a header that claims more than the source
// holds costs no more memory than the bytes present. Fewer bytes raise
// "Resource library file is corrupt.".
void NRLibReadExactly(NStream& in, NMemoryStream& target, long long count);
void NRLibReadExactly(NStream& in, NBuffer& target, long long count);
