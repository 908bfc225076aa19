// libFuzzer target: the round-rectangle coverage of an alpha mask and the sideways offsets
// of thick lines, from coordinates as a skin may give them (any int, any double). A 24-byte
// header: mask width and height (one byte each), the rectangle (four int32), the radius
// (int32), the value; then up to 256 points as pairs of doubles.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/core/NPolygonT.h"
#include "graphics/NAlphaMask.h"
#include "gui/windows/opengl/NDrawerOpenGLLines.h"

namespace
{
int32_t Int(uint8_t const* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 24)
        return 0;
    NAlphaMask mask;
    mask.Create(NVector2DT<int>(1 + data[0] % 96, 1 + data[1] % 96));
    mask.Fill(0);
    // The clip may be any part of the mask, or all of it.
    if (data[2] & 1)
        mask.clipRect = NRectT<int>(data[3] % mask.GetWidth(), data[2] % mask.GetHeight(), mask.GetWidth() - 1,
                                    mask.GetHeight() - 1 - data[3] % mask.GetHeight());
    NRectT<int> const rect(Int(data + 4), Int(data + 8), Int(data + 12), Int(data + 16));
    // Small rectangles now and then, so the arcs are reached and not only the far corners.
    NRectT<int> const near(rect.left % 128, rect.top % 128, rect.right % 128, rect.bottom % 128);
    int const radius = Int(data + 20);
    mask.FillRoundRectangle(rect, radius, NAlphaOp::Set{data[3]});
    mask.FillRoundRectangle(near, radius % 256, NAlphaOp::Set{data[2]});

    NPolygonT<NVector2DT<double>> points;
    size_t const count = (size - 24) / 16 > 256 ? 256 : (size - 24) / 16;
    for (size_t i = 0; i < count; ++i)
    {
        double xy[2];
        std::memcpy(xy, data + 24 + 16 * i, 16);
        points.Add(NVector2DT<double>(xy[0], xy[1]));
    }
    NStaticList<NVector2DT<double>, 0> shifts;
    NDrawerOpenGLGenerateLineShift(shifts, points, double(data[2]) * 0.5);
    return 0;
}
