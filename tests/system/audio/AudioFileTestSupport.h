/*
 * Gives audio tests their input files and the expected samples to compare against. A test
 * assembles bytes with the Put functions, PutChunk, Fmt and Riff, or has a tool produce a file,
 * and keeps the results under a TempFolder that must outlive their use. The sox decoders run the
 * tool, then read back the raw file it wrote; Interleaved puts a loaded buffer into the same
 * frame-by-frame order. RunTool reports trouble through fatal assertions, which leave only RunTool
 * itself, so its callers carry on.
 */
#pragma once

// Test support for the audio file readers: temporary folders, reference tools
// (sox, flac, lame) run without a shell, raw sample files and error checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "base/core/NException.h"
#include "base/strings/NString.h"
#include "system/audio/NAudioBuffer.h"

// POSIX leaves this declaration to the program; RunTool passes it on so that tools inherit the
// test's environment.
extern char** environ;

namespace audiotest
{
using Bytes = std::vector<unsigned char>;

// Keeps the low eight bits of each character, so ASCII comes through unchanged while 0x0141 turns
// into 0x41, 'A'.
inline std::string Narrow(NStringT<60> const& text)
{
    std::string s;
    for (int i = 0; i < text.GetLength(); ++i)
        s.push_back(static_cast<char>(uint16_t(text.GetCharacter(i)) & 0xFF));
    return s;
}

class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp overwrites the X's in place, so this has to be a writable array, not a pointer
        // to a literal.
        char pattern[] = "/tmp/zn_audiofiles_XXXXXX";
        char* made = ::mkdtemp(pattern);
        if (made != nullptr)
            path = made;
    }
    ~TempFolder()
    {
        // With an error code, remove_all reports file system errors there instead of throwing out
        // of the destructor.
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    std::string operator/(std::string const& name) const { return path + "/" + name; }
    std::string path;
};

// Runs a reference tool; fails the test (never skips) when it is missing or fails.
inline void RunTool(std::vector<std::string> const& argv, std::string const& outputPath = "/dev/null")
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Only input and output are redirected: standard error stays the test's own, so a tool's
    // complaints show up in its log.
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (auto const& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // Searches PATH and returns the error number directly instead of setting errno.
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0) << "reference tool '" << argv[0] << "' is missing: install it (scripts/install-deps.sh)";
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The printed status is the raw wait status: on Linux, exit code 1 shows as 256.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "reference tool '" << argv[0] << "' failed with status " << status;
}

inline Bytes ReadFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened yields no bytes.
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(std::string const& path, Bytes const& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(bytes.data()), std::streamsize(bytes.size()));
}

// sox's decoding of a file as interleaved 32-bit integers (exact for integer sources).
inline std::vector<int32_t> SoxDecodeInt(std::string const& path, std::string const& rawPath)
{
    RunTool({"sox", path, "-t", "raw", "-e", "signed", "-b", "32", "-L", rawPath});
    const Bytes raw = ReadFile(rawPath);
    // Whole samples only: 10 raw bytes would give two values and drop the last two bytes.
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
// Low half first: 0x12345678 is stored as 78 56 34 12.
inline void Put32(Bytes& b, uint32_t v) { Put16(b, v & 0xFFFF); Put16(b, v >> 16); }
inline void Put16BE(Bytes& b, uint32_t v) { b.push_back(uint8_t(v >> 8)); b.push_back(uint8_t(v)); }
inline void Put32BE(Bytes& b, uint32_t v) { Put16BE(b, v >> 16); Put16BE(b, v & 0xFFFF); }
inline void PutTag(Bytes& b, char const* tag)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(tag[i]));
}
// The length field leaves out the pad byte: a 3-byte body records 3 but takes up 12 bytes with
// tag, length and padding.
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
    // The extra 4 counts the WAVE tag, but not RIFF or this field: 24 bytes of chunks give 28 in a
    // 36-byte file.
    Put32(b, uint32_t(chunks.size() + 4));
    PutTag(b, "WAVE");
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

// Returns the 16-byte body alone, which still needs PutChunk around it. Two channels at 44100 with
// 16 bits give 176400 bytes per second and 4 per frame.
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

// Runs body and checks it raises NException with that message and code.
template <class F>
void ExpectError(F&& body, std::string const& message, int code)
{
    // Other exception types pass through to the caller.
    try
    {
        body();
        ADD_FAILURE() << "no exception, expected \"" << message << "\"";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Narrow(e.message), message);
        EXPECT_EQ(e.code, code) << Narrow(e.message);
    }
}

// Interleaved samples of a loaded buffer.
inline std::vector<float> Interleaved(NAudioBuffer const& buffer)
{
    // Sample f of channel c lands at f * channelCount + c.
    std::vector<float> v;
    for (int f = 0; f < buffer.length; ++f)
        for (int c = 0; c < buffer.channelCount; ++c)
            v.push_back(buffer.channelData[c][f]);
    return v;
}
} // namespace audiotest
