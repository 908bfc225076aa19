// libFuzzer target: arbitrary bytes as an alpha-mask stream; the first byte picks the
// plain or the zlib-compressed form.
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "base/core/NException.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    // A private copy sized exactly, so reads past the input show up.
    std::vector<unsigned char> bytes(data + 1, data + size);
    NAlphaMask mask;
    try
    {
        mask.Load(bytes.data(), int(bytes.size()), char(data[0] & 1));
    }
    catch (NException&)
    {
        return 0;
    }
    catch (std::bad_alloc&)
    {
        return 0;
    }
    // What loaded is whole: use every byte of it.
    if ((long long)mask.GetWidth() * mask.GetHeight() <= 4096)
    {
        NAlphaMask turned;
        mask.GetRotatedL(turned);
        mask.GetBitmap(NColor(1, 2, 3, 200));
    }
    return 0;
}
