#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/strings/NString.h"
#include "base/streams/NMemoryStream.h"
#include "tests/base/core/NCoreTestUtil.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NStringTestUtil.h"

using tooltest::Bytes;

inline Bytes StreamBytes(NMemoryStream const& s)
{
    return Bytes(s.GetData(), s.GetData() + s.GetSize());
}

// Runs Debian's python3 with a script, feeding input on stdin; returns
// stdout's bytes. Fails the test clearly when python3 is missing.
inline Bytes RunPython(std::string const& script, Bytes const& input)
{
    tooltest::ToolResult const result = tooltest::RunPython(script, {}, input);
    EXPECT_EQ(result.status, 0) << "python3 failed (is /usr/bin/python3 installed?): " << script;
    return Bytes(result.output.begin(), result.output.end());
}
