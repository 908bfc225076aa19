#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/core/NException.h"
#include "tests/base/support/NStringTestUtil.h"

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
