// libFuzzer target: arbitrary bytes as a JPEG file.
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "tests/fuzz/image_fuzz_limits.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (imagefuzz::HasHugeJpegFrame(data, size))
        return 0;
    std::vector<unsigned char> bytes(data, data + size);
    NMemoryStream stream;
    stream.Attach(bytes.data(), (long long)bytes.size());
    NBitmap bitmap;
    try
    {
        bitmap.LoadJPG(stream);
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
