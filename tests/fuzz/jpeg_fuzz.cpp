// libFuzzer target: arbitrary bytes as a JPEG file.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/image_fuzz_limits.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (imagefuzz::HasHugeJpegFrame(data, size))
        return 0;
    return imagefuzz::ReadWhole(data, size, [](NBitmap& bitmap, NStream& stream) { bitmap.LoadJPG(stream); });
}
