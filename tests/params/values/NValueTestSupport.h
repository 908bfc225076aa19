#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/core/NBuffer.h"
#include "base/strings/NString.h"
#include "tests/support/NStringTestUtil.h"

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

// A text of these 8-bit characters.
inline NStringT<60> Chars(char const* s)
{
    return NStringT<60>(s);
}
