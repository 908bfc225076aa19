// libFuzzer target: arbitrary bytes as a resource library blob, through the
// copying and the in-place reader; every resource that loads is read whole
// through each of its streams.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/NException.h"
#include "system/resource_libraries/NResourceLibrary.h"
#include "base/streams/NMemoryStream.h"

namespace
{
void Drain(NStream& stream)
{
    unsigned char chunk[4096];
    while (stream.Read(chunk, sizeof(chunk)) > 0)
    {
    }
}

void ReadEverything(NResourceLibrary& library)
{
    for (int i = 0; i < library.GetItemCount(); ++i)
    {
        NResourceLibrary::Item& item = library.GetItem(i);
        try
        {
            Drain(item.GetStream());
        }
        catch (NException&)
        {
        }
        try
        {
            std::unique_ptr<NStream> own(item.CreateStream());
            Drain(*own);
        }
        catch (NException&)
        {
        }
        if (!item.IsCompressed())
            Drain(item.GetMemoryStream());
        library.Exists(item.GetIdentifier());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    // A private copy sized exactly, so reads past the input show up.
    std::vector<unsigned char> bytes(data, data + size);
    for (int inPlace = 0; inPlace < 2; ++inPlace)
    {
        NMemoryStream source;
        source.Attach(bytes.data(), (long long)bytes.size());
        NResourceLibrary library;
        try
        {
            if (inPlace != 0)
                library.Load(source);
            else
                library.Load(static_cast<NStream&>(source));
        }
        catch (NException&)
        {
        }
        ReadEverything(library);
    }
    return 0;
}
