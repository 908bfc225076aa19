// libFuzzer target: arbitrary bytes through the plain and the compressed text
// XML loaders. Whatever loads is written in both forms; once written and read
// again, a tree must write the same text every time after that.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlReader.h"
#include "base/xml/NXmlWriter.h"
#include "base/streams/NMemoryStream.h"

namespace
{
std::string Write(NXmlItem const& item, char minimal)
{
    NMemoryStream out;
    item.SaveXML(out, 0, minimal);
    return std::string(reinterpret_cast<char const*>(out.GetData()), size_t(out.GetSize()));
}

bool Read(NXmlItem& item, std::string text)
{
    NMemoryStream in;
    in.Attach(text.data(), (long long)text.size());
    try
    {
        item.LoadXML(in);
        return true;
    }
    catch (NException&)
    {
        return false;
    }
}

void CheckStable(NXmlItem const& item, char minimal)
{
    NXmlItem second;
    if (!Read(second, Write(item, minimal)))
        return; // names such as "?x" do not survive a rewrite; that is the format
    std::string const secondText = Write(second, minimal);
    NXmlItem third;
    if (!Read(third, secondText) || Write(third, minimal) != secondText)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    for (int compressed = 0; compressed < 2; ++compressed)
    {
        NMemoryStream in;
        if (size > 0)
            in.Write(data, (long long)size);
        in.Seek(0, NStream::FromBeginning);
        NXmlItem item;
        try
        {
            if (compressed != 0)
                item.LoadXMLCompressed(in);
            else
                item.LoadXML(in);
        }
        catch (NException&)
        {
            continue;
        }
        CheckStable(item, 0);
        CheckStable(item, 1);
    }
    return 0;
}
