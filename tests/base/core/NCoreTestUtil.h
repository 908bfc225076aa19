#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/core/NException.h"

// Plain 8-bit copy of a text for comparisons in tests.
inline std::string ToStd(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out.push_back(static_cast<char>(static_cast<uint16_t>(s.GetCharacter(i))));
    return out;
}

// Runs f and expects an NException with the message, empty context and code 0.
inline void ExpectInsideException(std::function<void()> const& f, char const* message)
{
    try
    {
        f();
        ADD_FAILURE() << "no exception, expected " << message;
    }
    catch (NException& e)
    {
        EXPECT_EQ(ToStd(e.message), message);
        EXPECT_EQ(e.code, 0);
        EXPECT_TRUE(e.context.IsEmpty());
    }
}
