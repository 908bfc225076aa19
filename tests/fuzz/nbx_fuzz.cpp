// libFuzzer target: arbitrary bytes through the plain and the compressed NBX
// loaders; whatever loads is written back and must reload. Texts the UTF-8
// codec cannot encode back (lone surrogates) change on the first save, so
// the bytes must be stable from the second save on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "base/streams/NMemoryStream.h"

namespace
{
void Reload(NXmlItem const& item, NMemoryStream& saved, NXmlItem& loaded)
{
    item.SaveNBX(saved, 0);
    NMemoryStream in;
    in.Attach(saved.GetData(), saved.GetSize());
    loaded.LoadNBX(in);
}

void CheckRoundTrip(NXmlItem const& item)
{
    NMemoryStream zeroth, first, second;
    NXmlItem once, twice, thrice;
    Reload(item, zeroth, once);
    Reload(once, first, twice);
    Reload(twice, second, thrice);
    if (first.GetSize() != second.GetSize() ||
        std::memcmp(first.GetData(), second.GetData(), size_t(first.GetSize())) != 0)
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
                item.LoadNBXCompressed(in);
            else
                item.LoadNBX(in);
        }
        catch (NException&)
        {
            continue;
        }
        CheckRoundTrip(item);
    }
    return 0;
}
