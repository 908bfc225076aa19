#pragma once

// Building-block module tests: the shared module checks, text of a string,
// numbers from a numpy/scipy script.

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/NModuleChecks.h"

namespace zntest
{
inline std::string Text(NStringT<60> const& s)
{
    NBuffer const bytes = s.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}
} // namespace zntest
