// libFuzzer target: the X11 backend's conversion of presented rectangles into the image
// sent to the server, with surfaces, images, strides, rectangles and channel masks of
// any value. Bytes: surface width and height, image width and height (each 1 to 64),
// extra stride bytes, the rectangle as four signed bytes scaled by 2, three masks as
// 32-bit values, then pixels for the surface. Nothing may be written outside the image.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/NBitmap.h"
#include "gui/windows/x11/NX11Backend.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 21)
        return 0;
    int const sw = 1 + data[0] % 64;
    int const sh = 1 + data[1] % 64;
    int const iw = 1 + data[2] % 64;
    int const ih = 1 + data[3] % 64;
    int const stride = iw * 4 + data[4] % 16;
    NRectT<int> const r(int8_t(data[5]) * 2, int8_t(data[6]) * 2, int8_t(data[7]) * 2, int8_t(data[8]) * 2);
    uint32_t masks[3];
    std::memcpy(masks, data + 9, 12);
    NBitmap surface;
    surface.Create(NVector2DT<int>(sw, sh));
    size_t const pixels = std::min(size - 21, size_t(sw) * size_t(sh) * 4);
    std::memcpy(surface.GetPixels(), data + 21, pixels);
    // Exactly the image's bytes, so the sanitizer sees any stray write.
    std::vector<char> image(size_t(stride) * size_t(ih));
    NX11ConvertRect(surface, r, NX11PixelFormat{masks[0], masks[1], masks[2]}, image.data(), iw, ih, stride);
    return 0;
}
