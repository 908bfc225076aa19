// libFuzzer target: the OpenGL drawer's image primitives and its texture cache on a
// headless context (Mesa's software rasteriser), with destinations, source rectangles,
// positions, angles, alphas and colour operations of any value, images changed between
// draws, exact-size or power-of-two textures and small largest-texture sides (so that
// sub-textures are made). Bytes: bitmap width and height (1 to 24 each), a flags byte
// (bit 0 power-of-two textures, bits 1-2 the largest side: none, 4, 8 or 16), then
// 12-byte steps: kind, four signed destination bytes, four signed source bytes, colour
// operation, alpha, signed angle byte. Without a context the input is skipped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "gui/windows/opengl/NDrawerOpenGL.h"
#include "gui/windows/opengl/NOpenGLContext.h"

namespace
{
constexpr int kSurface = 64;

NOpenGLContext* Context()
{
    static std::unique_ptr<NOpenGLContext> context = [] {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        auto c = NOpenGLContext::CreateHeadless();
        if (c != nullptr && !c->MakeCurrent(kSurface, kSurface))
            c.reset();
        return c;
    }();
    return context.get();
}

NRectT<int> Signed(uint8_t const* b)
{
    return NRectT<int>(int8_t(b[0]), int8_t(b[1]), int8_t(b[2]), int8_t(b[3]));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 3 || Context() == nullptr)
        return 0;
    int const w = 1 + data[0] % 24;
    int const h = 1 + data[1] % 24;
    int const limits[4] = {2147483647, 4, 8, 16};
    NDrawerOpenGL::NPOTTexturesSupported = (data[2] & 1) == 0;
    NDrawerOpenGL::MaxTextureSize = limits[(data[2] >> 1) & 3];

    NBitmap bitmap(NVector2DT<int>(w, h));
    bitmap.Fill(NColor(data[0], data[1], data[2], 200));
    NAlphaMask mask;
    mask.Create(NVector2DT<int>(h, w));
    mask.Fill(data[1]);
    {
        NDrawerOpenGL drawer;
        drawer.StartPainting(NVector2DT<int>(kSurface, kSurface), NVector2DT<double>(1.0, 1.0));
        size_t steps = 0;
        for (size_t at = 3; at + 12 <= size && steps < 64; at += 12, ++steps)
        {
            uint8_t const* s = data + at;
            NRectT<int> const d = Signed(s + 1);
            NRectT<int> const src = Signed(s + 5);
            NVector2DT<int> const p(src.left, src.top);
            auto const op = NColorOp::Enum(s[9] % 32);
            uint8_t const alpha = s[10];
            double const angle = int8_t(s[11]) * 0.05;
            switch (s[0] % 12)
            {
            case 0: drawer.BitBlt(d, bitmap, p, alpha, op); break;
            case 1: drawer.PatBltFromRect(d, bitmap, src, alpha, op); break;
            case 2: drawer.StretchBlt(d, bitmap, src, alpha, op); break;
            case 3: drawer.StretchBltH(d, bitmap, src, alpha, op); break;
            case 4: drawer.StretchBltV(d, bitmap, src, alpha, op); break;
            case 5: drawer.RotatedBlt(d, bitmap, src, float(angle), alpha, op); break;
            case 6: drawer.StretchBltArc(d, bitmap, src, angle, angle * int8_t(s[9]), alpha, op); break;
            case 7: drawer.AlphaMask(d, mask, p, NColor(s[9], s[10], s[11], alpha), op); break;
            case 8:
                bitmap.Fill(NColor(s[1], s[2], s[3], s[4]));
                mask.Fill(s[5]);
                break;
            case 9: drawer.SetClipRect(d); break;
            case 10:
                drawer.StretchBltF(NRectT<double>(d.left * 0.7, d.top * 0.3, d.right * 1.3, d.bottom * 0.9), bitmap,
                                   src, alpha, op);
                break;
            default:
                // A new size drops the texture records (their names wait for the next frame).
                bitmap.Create(NVector2DT<int>(1 + s[1] % 24, 1 + s[2] % 24));
                break;
            }
        }
        drawer.FinishPainting();
    }
    NDrawerOpenGL::NPOTTexturesSupported = true;
    NDrawerOpenGL::MaxTextureSize = 2147483647;
    return 0;
}
