#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <functional>
#include <string>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/strings/NString.h"
#include "system/streams/NMemoryStream.h"

using Bytes = std::vector<unsigned char>;

// A 16-bit string from UTF-16 units (always unit-stored, never a literal).
inline NStringT<60> Units(std::u16string const& text)
{
    NStringT<60> s;
    s.PrepareToModifyAndResize(int(text.size()));
    NChar* u = s.GetUnits();
    for (size_t i = 0; i < text.size(); ++i)
        u[i] = NChar(uint16_t(text[i]));
    u[text.size()] = 0;
    s.SetLength(int(text.size()));
    return s;
}

inline std::u16string ToU16(NStringT<60> const& s)
{
    std::u16string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out.push_back(char16_t(uint16_t(s.GetCharacter(i))));
    return out;
}

inline std::string ToStd(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out.push_back(static_cast<char>(static_cast<uint16_t>(s.GetCharacter(i))));
    return out;
}

inline Bytes StreamBytes(NMemoryStream const& s)
{
    return Bytes(s.GetData(), s.GetData() + s.GetSize());
}

// Runs f and expects an NException with the message, empty context and code 0.
inline void ExpectNException(std::function<void()> const& f, char const* message)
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
    std::string const command = "/usr/bin/python3 -c '" + script + "' < " + inName;
    FILE* p = popen(command.c_str(), "r");
    Bytes out;
    if (p == nullptr)
    {
        ADD_FAILURE() << "could not run /usr/bin/python3";
        return out;
    }
    unsigned char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), p)) > 0)
        out.insert(out.end(), chunk, chunk + n);
    int const status = pclose(p);
    unlink(inName);
    EXPECT_EQ(status, 0) << "python3 failed (is /usr/bin/python3 installed?): " << script;
    return out;
}
