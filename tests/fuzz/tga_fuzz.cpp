// libFuzzer target: arbitrary bytes as a TGA file; the first byte chooses whether colour
// maps are expanded.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/image_fuzz_limits.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    char const expand = char(data[0] & 1);
    return imagefuzz::ReadWhole(data + 1, size - 1,
                                [expand](NBitmap& bitmap, NStream& stream) { bitmap.LoadTGA(stream, expand); });
}
