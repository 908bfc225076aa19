#pragma once

// Test support for the audio file readers: decoding through sox, hand-built
// RIFF files and the samples of a loaded buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio/NAudioBuffer.h"
#include "tests/support/NToolTestSupport.h"

namespace audiotest
{
using tooltest::Bytes;
using tooltest::ExpectError;
using tooltest::Narrow;
using tooltest::ReadFile;
using tooltest::RunTool;
using tooltest::WriteFile;

// Named after the area, so a folder left by a crash says where it came from.
class TempFolder : public tooltest::TempFolder
{
public:
    TempFolder() : tooltest::TempFolder("zn_audiofiles") {}
};

// sox's decoding of a file as interleaved 32-bit integers (exact for integer sources).
inline std::vector<int32_t> SoxDecodeInt(std::string const& path, std::string const& rawPath)
{
    RunTool({"sox", path, "-t", "raw", "-e", "signed", "-b", "32", "-L", rawPath});
    const Bytes raw = ReadFile(rawPath);
    std::vector<int32_t> v(raw.size() / 4);
    std::memcpy(v.data(), raw.data(), v.size() * 4);
    return v;
}

// sox's decoding of a file as interleaved 32-bit floats.
inline std::vector<float> SoxDecodeFloat(std::string const& path, std::string const& rawPath)
{
    RunTool({"sox", path, "-t", "raw", "-e", "floating-point", "-b", "32", "-L", rawPath});
    const Bytes raw = ReadFile(rawPath);
    std::vector<float> v(raw.size() / 4);
    std::memcpy(v.data(), raw.data(), v.size() * 4);
    return v;
}

// Little-endian writers for hand-built files.
inline void Put16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
inline void Put32(Bytes& b, uint32_t v) { Put16(b, v & 0xFFFF); Put16(b, v >> 16); }
inline void Put16BE(Bytes& b, uint32_t v) { b.push_back(uint8_t(v >> 8)); b.push_back(uint8_t(v)); }
inline void Put32BE(Bytes& b, uint32_t v) { Put16BE(b, v >> 16); Put16BE(b, v & 0xFFFF); }
inline void PutTag(Bytes& b, char const* tag)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(tag[i]));
}
inline void PutChunk(Bytes& b, char const* tag, Bytes const& body, bool pad = true)
{
    PutTag(b, tag);
    Put32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (pad && body.size() % 2 != 0)
        b.push_back(0);
}

// A RIFF/WAVE file of the given chunks (each already with identifier and length).
inline Bytes Riff(Bytes const& chunks)
{
    Bytes b;
    PutTag(b, "RIFF");
    Put32(b, uint32_t(chunks.size() + 4));
    PutTag(b, "WAVE");
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

inline Bytes Fmt(int tag, int channels, int rate, int bits)
{
    Bytes f;
    Put16(f, uint32_t(tag));
    Put16(f, uint32_t(channels));
    Put32(f, uint32_t(rate));
    Put32(f, uint32_t(rate * channels * (bits / 8)));
    Put16(f, uint32_t(channels * (bits / 8)));
    Put16(f, uint32_t(bits));
    return f;
}

// Interleaved samples of a loaded buffer.
inline std::vector<float> Interleaved(NAudioBuffer const& buffer)
{
    std::vector<float> v;
    for (int f = 0; f < buffer.length; ++f)
        for (int c = 0; c < buffer.channelCount; ++c)
            v.push_back(buffer.channelData[c][f]);
    return v;
}
} // namespace audiotest
