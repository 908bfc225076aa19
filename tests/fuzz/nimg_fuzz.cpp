// libFuzzer target: arbitrary bytes as an NIMG container, read from memory as the bitmap
// repository reads embedded images.
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "base/core/NException.h"
#include "graphics/NImageFiles.h"
#include "tests/fuzz/image_fuzz_limits.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (imagefuzz::HasHugeJpegFrame(data, size))
        return 0;
    // A private copy sized exactly, so reads past the input show up.
    std::vector<unsigned char> bytes(data, data + size);
    NBitmap bitmap;
    try
    {
        NBitmap header;
        NImageFiles::LoadNIMGSize(header, bytes.data(), (long long)bytes.size());
        NImageFiles::LoadNIMG(bitmap, bytes.data(), (long long)bytes.size());
        // Type 0 and 2 images have the header's size.
        if (bitmap.pixels != nullptr && bitmap.GetWidth() != header.GetWidth() && bytes.size() > 16 && bytes[16] != 1)
            __builtin_trap();
    }
    catch (NException&)
    {
        if (bitmap.pixels != nullptr)
            __builtin_trap();
        return 0;
    }
    catch (std::bad_alloc&)
    {
        return 0;
    }
    imagefuzz::UseWhole(bitmap);
    return 0;
}
