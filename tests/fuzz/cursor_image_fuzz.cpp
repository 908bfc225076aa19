// libFuzzer target: arbitrary bytes as a style's cursor made into an X cursor image. Bytes
// 0-1 are the image's width and height (0 to 255 pixels), byte 2 its scale factor (0 to
// 7), bytes 3-6 the hot spot (two signed 16-bit values), bytes 7-8 the window's scale in
// sixteenths (0 to 4095, 0 and beyond the largest cursor included) and the rest the pixels,
// repeated to fill the image. A made image must be inside the largest cursor, its hot spot
// inside it and every channel at most its alpha.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "gui/core/NCursor.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Pointer.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 9)
        return 0;
    int const w = data[0];
    int const h = data[1];
    NCursor style;
    if (w > 0 && h > 0)
    {
        style.image = std::make_unique<NBitmap>(NVector2DT<int>(w, h));
        style.image->resolutionFactor = data[2] & 7;
        uint8_t* const pixels = reinterpret_cast<uint8_t*>(style.image->GetPixels());
        size_t const bytes = size_t(w) * size_t(h) * 4;
        for (size_t i = 0; i < bytes && size > 9; ++i)
            pixels[i] = data[9 + i % (size - 9)];
    }
    std::memcpy(&style.hotSpotX, data + 3, 2);
    std::memcpy(&style.hotSpotY, data + 5, 2);
    double const scale = double(data[7] | (data[8] & 0x0f) << 8) / 16.0;
    NCocoaCursor const made(style);
    if (!made.native)
        return 0;
    XcursorImage* const image = NX11MakeCursorImage(*made.native, scale);
    if (image == nullptr)
        return 0;
    if (image->width < 1 || image->height < 1 || image->width > kMaxCursorPixels ||
        image->height > kMaxCursorPixels || image->xhot >= image->width || image->yhot >= image->height)
        __builtin_trap();
    for (unsigned i = 0; i < image->width * image->height; ++i)
    {
        XcursorPixel const p = image->pixels[i];
        unsigned const a = p >> 24;
        if (((p >> 16) & 0xff) > a || ((p >> 8) & 0xff) > a || (p & 0xff) > a)
            __builtin_trap();
    }
    XcursorImageDestroy(image);
    return 0;
}
