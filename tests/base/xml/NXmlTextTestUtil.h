#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/core/NException.h"
#include "base/strings/NString.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlReader.h"
#include "base/xml/NXmlWriter.h"
#include "base/streams/NMemoryStream.h"
#include "tests/base/core/NCoreTestUtil.h"
#include "tests/base/support/NCommandTestUtil.h"
#include "tests/support/NStringTestUtil.h"

namespace textxml_test
{

inline std::string Utf8(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
    {
        unsigned const c = s.GetCharacter(i).value;
        if (c < 0x80)
            out += char(c);
        else if (c < 0x800)
        {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
        else
        {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

inline std::string Written(NXmlItem const& item, char compress, char minimal)
{
    NMemoryStream out;
    item.SaveXML(out, compress, minimal);
    return std::string(reinterpret_cast<char const*>(out.GetData()), size_t(out.GetSize()));
}

// Loads text into item; the stream reads the test's own copy of the bytes.
inline void Load(NXmlItem& item, std::string const& text)
{
    std::string copy = text;
    NMemoryStream in;
    in.Attach(copy.data(), (long long)copy.size());
    item.LoadXML(in);
}

inline NXmlItem* AddChild(NXmlItem& parent, char const* name)
{
    NXmlItem* child = new NXmlItem();
    child->parent = &parent;
    parent.children.Append(child);
    child->name = NStringT<60>(const_cast<char*>(name)); // a copy: callers pass temporaries
    return child;
}

// The interpreter for cross-checks: Debian's first, then the one on PATH.
inline std::string Python()
{
    if (access("/usr/bin/python3", X_OK) == 0)
        return "/usr/bin/python3";
    return "python3";
}

// Runs a Python script with the arguments; fails the test when Python is missing.
inline std::string RunPython(std::string const& script, std::string const& arguments, int& status)
{
    char folder[] = "/tmp/zn_textxml_XXXXXX";
    EXPECT_NE(mkdtemp(folder), nullptr);
    std::string const path = std::string(folder) + "/check.py";
    std::ofstream(path) << script;
    std::string const output = RunCommand(Python() + " " + path + " " + arguments + " 2>&1", status);
    std::remove(path.c_str());
    rmdir(folder);
    return output;
}

} // namespace textxml_test
