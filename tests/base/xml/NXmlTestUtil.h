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
#include "tests/base/support/NCommandTestUtil.h"
#include "tests/support/NStringTestUtil.h"

using Bytes = std::vector<unsigned char>;

inline Bytes StreamBytes(NMemoryStream const& s)
{
    return Bytes(s.GetData(), s.GetData() + s.GetSize());
}

// Runs Debian's python3 with a script, feeding input on stdin through a file;
// returns stdout's bytes. Fails the test clearly when python3 is missing.
inline Bytes RunPython(std::string const& script, Bytes const& input)
{
    char inName[] = "/tmp/zn_xml_in_XXXXXX";
    int fd = mkstemp(inName);
    EXPECT_GE(fd, 0);
    FILE* f = fdopen(fd, "wb");
    if (!input.empty())
        fwrite(input.data(), 1, input.size(), f);
    fclose(f);
    int status = 0;
    std::string const out = RunCommand("/usr/bin/python3 -c '" + script + "' < " + inName, status);
    unlink(inName);
    EXPECT_EQ(status, 0) << "python3 failed (is /usr/bin/python3 installed?): " << script;
    return Bytes(out.begin(), out.end());
}
