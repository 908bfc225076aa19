#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/core/NBuffer.h"
#include "base/strings/NString.h"

inline std::string Utf8(NStringT<60> const& s)
{
    NBuffer const bytes = s.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

// One named row of a text table: what the value produced and what it should be.
struct TextRow
{
    char const* name;
    std::function<NStringT<60>()> produce;
    char const* expected;
};

inline void CheckTextRows(std::vector<TextRow> const& rows)
{
    for (TextRow const& row : rows)
        EXPECT_EQ(Utf8(row.produce()), row.expected) << row.name;
}

// One named row of a number table.
struct NumberRow
{
    char const* name;
    std::function<double()> produce;
    double expected;
    double tolerance;
};

inline void CheckNumberRows(std::vector<NumberRow> const& rows)
{
    for (NumberRow const& row : rows)
        EXPECT_NEAR(row.produce(), row.expected, row.tolerance) << row.name;
}

inline NStringT<60> Text(char const* s)
{
    return NStringT<60>(s);
}
