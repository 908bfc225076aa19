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
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace textxml_test
{

using tooltest::Utf8;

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

// The interpreter for cross-checks: Debian's, which the install script provides.
inline std::string Python() { return tooltest::kPython; }

// Runs a Python script with one argument, without a shell; returns stdout
// (stderr dropped). Fails the test when Python is missing.
inline std::string RunPython(std::string const& script, std::string const& argument, int& status)
{
    tooltest::ToolResult const result = tooltest::RunPython(script, {argument});
    status = result.status;
    return result.output;
}

} // namespace textxml_test
