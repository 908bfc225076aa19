// libFuzzer target: arbitrary bytes as an NIMG container, read from memory as the bitmap
// repository reads embedded images.
#include <cstddef>
#include <cstdint>

#include "graphics/NImageFiles.h"
#include "tests/fuzz/image_fuzz_limits.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (imagefuzz::HasHugeJpegFrame(data, size))
        return 0;
    return imagefuzz::LoadWhole(data, size, [](NBitmap& bitmap, unsigned char* bytes, long long count) {
        NBitmap header;
        NImageFiles::LoadNIMGSize(header, bytes, count);
        NImageFiles::LoadNIMG(bitmap, bytes, count);
        // Type 0 and 2 images have the header's size.
        if (bitmap.pixels != nullptr && bitmap.GetWidth() != header.GetWidth() && count > 16 && bytes[16] != 1)
            __builtin_trap();
    });
}
