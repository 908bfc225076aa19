#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/core/NException.h"
#include "tests/support/NStringTestUtil.h"

// Runs f and expects an NException with the message, empty context and the
// code (0 unless given).
inline void ExpectInsideException(std::function<void()> const& f, std::string const& message, int code = 0)
{
    try
    {
        f();
        ADD_FAILURE() << "no exception, expected \"" << message << "\"";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Narrow(e.message), message);
        EXPECT_EQ(e.code, code) << message;
        EXPECT_TRUE(e.context.IsEmpty());
    }
}
