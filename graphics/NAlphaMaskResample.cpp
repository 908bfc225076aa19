/*
 * Resizes coverage masks by mapping destination pixels back to source positions and sampling
 * there, either the nearest pixel or a bilinear mix. CreateSized prepares the storage and picks
 * the sampling, StretchBlt maps and clips the axes, and Walk visits the remaining pixels with the
 * chosen sampler. ChangeSize builds the result in a temporary mask and then takes over its
 * storage.
 */
#include <cmath>
#include <cstring>

#include "graphics/NAlphaMask.h"
#include "graphics/NSampleBounds.h"
#include "graphics/NStretchAxis.h"

namespace
{
using NSampleBounds::Bounded;
using NStretch::Axis;
using NStretch::MapAxes;

inline int Nearest(float v, int size) noexcept
{
    // In the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives
    // 4.
    int const i = int(std::nearbyint(Bounded(v, size)));
    return i < 0 ? 0 : i >= size ? size - 1 : i;
}

// What a stretch writes for a sampled coverage m: the value-weighted sample
// (v x (m + 1)) >> 8, whatever was there; at value 255 the sample itself.
inline uint8_t Stretched(NAlphaOp::Set op, unsigned, unsigned m) noexcept
{
    // At value 255 a sample of 128 gives (255 x 129) >> 8 = 128, and 0 and 255 also come back
    // unchanged.
    return uint8_t((unsigned(op.value) * (m + 1u)) >> 8);
}

template <class Op, class Sample>
void Walk(NAlphaMask& target, Axis const& columns, Axis const& rows, Op op, Sample sample) noexcept
{
    for (int r = rows.first, k = 0; r <= rows.last; ++r, ++k)
    {
        // The position is computed afresh from the start instead of summed, so rounding errors do
        // not build up. The counters begin at the first clipped pixel, which is where start
        // belongs.
        float const y = std::fma(rows.step, float(k), rows.start);
        uint8_t* out = target.coverage + (long long)r * target.width;
        for (int c = columns.first, i = 0; c <= columns.last; ++c, ++i)
        {
            float const x = std::fma(columns.step, float(i), columns.start);
            out[c] = Stretched(op, out[c], unsigned(sample(x, y)));
        }
    }
}
} // namespace

int NAlphaMask::GetItemf(float x, float y) const noexcept
{
    if (coverage == nullptr || width < 1 || height < 1)
        return 0;
    x = Bounded(x, width);
    y = Bounded(y, height);
    int x0 = int(x), y0 = int(y);
    // The left pixel stops at width - 2 so that it has a right neighbour: at width 4 and x = 3, x0
    // is 2 and fx is 1, which yields the last pixel itself.
    x0 = x0 < 0 ? 0 : x0 >= width - 1 ? width - 2 : x0;
    y0 = y0 < 0 ? 0 : y0 >= height - 1 ? height - 2 : y0;
    // A mask below 2 pixels on an axis has nothing to mix along it.
    x0 = x0 < 0 ? 0 : x0;
    y0 = y0 < 0 ? 0 : y0;
    int const x1 = x0 + 1 < width ? x0 + 1 : x0, y1 = y0 + 1 < height ? y0 + 1 : y0;
    float const fx = x - float(x0), fy = y - float(y0);
    auto const m = [this](int px, int py) { return float(At(px, py)); };
    int const top = int(m(x0, y0) + fx * (m(x1, y0) - m(x0, y0)));
    int const bottom = int(m(x0, y1) + fx * (m(x1, y1) - m(x0, y1)));
    int const v = int(float(top) + fy * float(bottom - top));
    // Only points past the mask's edge could leave the byte range.
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

template <class Op, class Source>
void NAlphaMask::StretchBlt(NRectT<int> dest, Source const& source, float sx0, float sy0, float sx1, float sy1, Op op,
                            int quality) noexcept
{
    if (coverage == nullptr || source.coverage == nullptr || source.width < 1 || source.height < 1)
        return;
    // The negated comparisons also turn away NaN source coordinates.
    if (dest.right < dest.left || dest.bottom < dest.top || !(sx0 <= sx1) || !(sy0 <= sy1))
        return;
    Axis columns, rows;
    if (!MapAxes(dest, clipRect, sx0, sy0, sx1, sy1, source.width, source.height, columns, rows))
        return;
    if (source.width < 2 || source.height < 2)
        quality = 0;
    // A quality other than 0, 1 or 2 draws nothing.
    if (quality == 0)
        Walk(*this, columns, rows, op,
             [&source](float x, float y) { return source.At(Nearest(x, source.width), Nearest(y, source.height)); });
    else if (quality == 1 || quality == 2)
        Walk(*this, columns, rows, op, [&source](float x, float y) { return source.GetItemf(x, y); });
}

template void NAlphaMask::StretchBlt<NAlphaOp::Set, NAlphaMask>(NRectT<int>, NAlphaMask const&, float, float, float,
                                                                float, NAlphaOp::Set, int) noexcept;

void NAlphaMask::CreateSized(NAlphaMask const& source, NVector2DT<int> const& size, int quality)
{
    // Create would replace the storage that is still to be read, so resizing from itself goes
    // through the temporary in ChangeSize.
    if (&source == this)
    {
        if (size.x != width || size.y != height)
            ChangeSize(size, quality);
        SetChanged();
        return;
    }
    if (size.x == source.width && size.y == source.height)
    {
        Create(size);
        if (coverage != nullptr && source.coverage != nullptr)
            std::memcpy(coverage, source.coverage, size_t(width) * size_t(height));
        SetChanged();
        return;
    }
    if (size.x < 1 || size.y < 1 || source.coverage == nullptr || source.width < 1 || source.height < 1)
    {
        Clear();
        SetChanged();
        return;
    }
    Create(size);
    // A quality that samples nothing leaves the mask clear rather than undefined.
    Fill(0);
    if (size.x > source.width && quality < 2)
        quality = 1;
    // The rectangle's ends are inclusive, hence the ones subtracted: from width 4 to 7, positions
    // 0 to 3 spread over pixels 0 to 6 in steps of 0.5.
    StretchBlt(NRectT<int>(0, 0, size.x - 1, size.y - 1), source, 0.0f, 0.0f, float(source.width - 1),
               float(source.height - 1), NAlphaOp::Set{255}, quality);
    SetChanged();
}

void NAlphaMask::ChangeSize(NVector2DT<int> const& size, int quality)
{
    if (size.x == width && size.y == height)
        return;
    // The new coverage is complete before Clear frees the old, so an allocation failure leaves
    // this mask as it was.
    NAlphaMask sized;
    sized.CreateSized(*this, size, quality);
    Clear();
    coverage = sized.coverage;
    width = sized.width;
    height = sized.height;
    ClipToWhole();
    // Makes the temporary forget the storage now owned here, or its destructor would free it.
    sized.Init();
    SetChanged();
}
