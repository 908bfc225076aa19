#pragma once

// Helpers shared by the stream tests: temporary folders, byte files and
// running the reference tools (python3, bzip2, md5sum) without a shell.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "base/core/NException.h"
#include "base/strings/NString.h"

extern char** environ;

namespace streamtest
{
using Bytes = std::vector<unsigned char>;

// The text of an NStringT as 8-bit characters (test texts are ASCII).
inline std::string Narrow(NStringT<60> const& text)
{
    std::string s;
    for (int i = 0; i < text.GetLength(); ++i)
        s.push_back(static_cast<char>(uint16_t(text.GetCharacter(i)) & 0xFF));
    return s;
}

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/zn_streams_XXXXXX";
        char* made = ::mkdtemp(pattern);
        if (made == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path = made;
    }
    ~TempFolder()
    {
        std::string command = "rm -rf '" + path + "'";
        (void)std::system(command.c_str());
    }
    std::string File(std::string const& name) const { return path + "/" + name; }

    std::string path;
};

inline void WriteFile(std::string const& path, Bytes const& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes ReadFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs argv[0] found on PATH with stdin and stdout redirected to files.
// Fails the test (never skips) when the tool is missing or exits non-zero.
inline void RunTool(std::vector<std::string> const& argv, std::string const& inputPath, std::string const& outputPath)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.empty() ? "/dev/null" : inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (auto const& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0) << "reference tool '" << argv[0] << "' is missing: install it (scripts/install-deps.sh)";
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "reference tool '" << argv[0] << "' failed with status " << status;
}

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

// Runs body and checks that it raises NException with the given message and code.
template <class F>
void ExpectStreamError(F&& body, std::string const& message, int code)
{
    try
    {
        body();
        ADD_FAILURE() << "no exception, expected \"" << message << "\"";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Narrow(e.message), message);
        EXPECT_EQ(e.code, code) << message;
    }
}
} // namespace streamtest
