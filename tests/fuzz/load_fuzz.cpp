// Document loading over arbitrary bytes: every form is tried on every input,
// so this reaches the binary reader, the text reader, zlib and Base64 at once.
// Whatever loads must save and load again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlItem.h"
#include "base/streams/NMemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    NMemoryStream in;
    in.Attach(const_cast<uint8_t*>(data), static_cast<long long>(size));
    NXmlItem item;
    try
    {
        item.Load(in);
    }
    catch (NException const&)
    {
        return 0;
    }
    NMemoryStream saved;
    item.SaveNBX(saved, 1);
    saved.Seek(0, NStream::FromBeginning);
    NXmlItem again;
    try
    {
        again.Load(saved);
    }
    catch (NException const&)
    {
        std::abort();  // a tree we loaded must survive its own save
    }
    return 0;
}
