#include "tests/support/NTestData.h"

#include <cstdlib>

// The two folders come from the build (this file alone, so the other tests' objects stay the
// same in every checkout).
namespace
{
std::string FromEnvironment(char const* name, char const* builtIn)
{
    char const* const dir = std::getenv(name);
    return dir != nullptr && *dir != 0 ? std::string(dir) : std::string(builtIn);
}
} // namespace

std::string zntest::SourceDir()
{
    return FromEnvironment("ZN_SOURCE_DIR", ZN_TEST_SOURCE_DIR);
}

std::string zntest::BuildDir()
{
    return FromEnvironment("ZN_BUILD_DIR", ZN_TEST_BINARY_DIR);
}
