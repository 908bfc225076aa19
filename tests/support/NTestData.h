#pragma once

// Seeded test signals, the repository's own paths and committed reference data.

#include <cstdint>
#include <cstdlib>
#include <fstream>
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

// The source tree, as CTest passes it (ZN_SOURCE_DIR), else the working directory.
inline std::string SourceDir()
{
    char const* dir = std::getenv("ZN_SOURCE_DIR");
    return dir != nullptr ? std::string(dir) : std::string(".");
}
// The data lines (neither empty nor starting with '#') of a committed
// reference file, by its path from the source tree's root. A missing file
// gives no lines; callers check what they expect to find.
inline std::vector<std::string> ReferenceLines(std::string const& relativePath)
{
    std::vector<std::string> lines;
    std::ifstream file(SourceDir() + "/" + relativePath);
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}
} // namespace zntest
