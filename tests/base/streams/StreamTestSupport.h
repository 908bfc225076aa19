#pragma once

// Helpers of the stream tests beyond the shared ones: structured test bytes
// and the stream-area temporary folder.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/NToolTestSupport.h"

namespace streamtest
{
using tooltest::Bytes;
using tooltest::ExpectError;
using tooltest::Narrow;
using tooltest::ReadFile;
using tooltest::RunTool;
using tooltest::ScopedEnv;
using tooltest::WriteFile;

// Named after the area, so a folder left by a crash says where it came from.
class TempFolder : public tooltest::TempFolder
{
public:
    TempFolder() : tooltest::TempFolder("zn_streams") {}
};

// Deterministic bytes with some structure, so compressors have work to do.
inline Bytes MakeBytes(size_t count, uint32_t seed)
{
    Bytes bytes(count);
    uint64_t x = seed;
    for (size_t i = 0; i < count; ++i)
    {
        x = (x * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
        // Mostly text-like with runs, occasionally arbitrary.
        bytes[i] = (i % 97 < 60) ? static_cast<unsigned char>('a' + (x >> 40) % 8) : static_cast<unsigned char>(x >> 32);
    }
    return bytes;
}
} // namespace streamtest
