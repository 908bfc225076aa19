#pragma once

// Seeded test signals, the repository's own paths and committed reference data.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zntest
{
// White noise in [-1, 1] from a fixed 64-bit generator: the same on every machine.
inline std::vector<float> Noise(int n, uint64_t seed)
{
    std::vector<float> out(size_t(n > 0 ? n : 0));
    uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    for (float& v : out)
    {
        x ^= x >> 12;
        x ^= x << 25;
        x ^= x >> 27;
        uint64_t const r = x * 0x2545F4914F6CDD1Dull;
        v = float(double(r >> 11) * (2.0 / 9007199254740992.0) - 1.0);
    }
    return out;
}

// The source tree: ZN_SOURCE_DIR when set, else the tree these tests were built from, so a
// test binary finds its data from any working folder.
std::string SourceDir();
// The build folder (built tools, the plug-in library, scratch pictures): ZN_BUILD_DIR when
// set, else the folder these tests were built in.
std::string BuildDir();
// A path in either, given from its root ("tests/...", "resources/...", "tools/zn-host").
inline std::string SourcePath(std::string const& relative)
{
    return SourceDir() + "/" + relative;
}
inline std::string BuildPath(std::string const& relative)
{
    return BuildDir() + "/" + relative;
}
// A file or folder of the source tree that a test reads, by its path from the root. A missing
// one ends the calling test with the path looked for. Not for golden pictures, which an update
// may create.
inline std::string SourceFile(std::string const& relative)
{
    std::string const path = SourcePath(relative);
    if (!std::filesystem::exists(path))
        throw std::runtime_error("cannot find " + path);
    return path;
}
// The data lines (neither empty nor starting with '#') of a committed
// reference file, by its path from the source tree's root. A missing file ends
// the calling test with the path looked for (the test framework reports the
// exception), so no test goes on to index data it does not have.
inline std::vector<std::string> ReferenceLines(std::string const& relativePath)
{
    std::string const path = SourcePath(relativePath);
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read the reference file " + path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}
} // namespace zntest
