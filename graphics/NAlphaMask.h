#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NSet.h"
#include "base/strings/NString.h"
#include "graphics/NAlphaOp.h"
#include "graphics/NBaseBitmap.h"

class NBitmap;
class NFont;
class NStream;

// An 8-bit coverage image (0 nothing, 255 full), row-major, drawn in a colour.
// One thread at a time.
class NAlphaMask : public NBaseBitmap
{
public:
    NAlphaMask() noexcept = default;
    ~NAlphaMask() override;

    // Forgets everything without freeing.
    void Init() noexcept;
    // Frees coverage, colour cache and descriptor; empty size.
    void Clear() noexcept;
    // Storage of the size with undefined contents; a size below 1 leaves no storage.
    // A negative size or one beyond a signed 32-bit byte count raises std::bad_alloc
    // before anything is allocated.
    void Create(NVector2DT<int> const& size);
    // Every coverage byte; drops the colour cache.
    void Fill(unsigned char value) noexcept;
    // The argument becomes this mask turned a quarter counter-clockwise (L) or clockwise (R).
    void GetRotatedL(NAlphaMask& target) const;
    void GetRotatedR(NAlphaMask& target) const;
    // This mask in the colour, cached while the colour stays; owned by the mask.
    NBitmap* GetBitmap(NColor color);

    // Reads the "MASK" format. A wrong magic raises "Alphamask stream content is
    // invalid."; a short header or coverage raises the stream's read error; a size that is
    // negative or beyond a signed 32-bit count is refused as invalid. The mask keeps what
    // it held on every failure.
    void Load(NStream& stream);
    // The same from a memory block, zlib-compressed when the flag says so; a block flagged
    // compressed that does not inflate is read again as plain data.
    void Load(void const* data, int size, char compressed);

    // Bilinear coverage at pixel-centre coordinates ((0, 0) is the centre of the top-left
    // pixel) of a mask at least 2 x 2.
    int GetItemf(float x, float y) const noexcept;
    // This mask becomes the source resized: an exact copy at the same size, else the
    // whole source stretched over it, nearest (quality 0) or bilinear; a widening is
    // always bilinear. Sets changed.
    void CreateSized(NAlphaMask const& source, NVector2DT<int> const& size, int quality);
    // The same in place; nothing at the current size.
    void ChangeSize(NVector2DT<int> const& size, int quality);
    // The source rectangle stretched onto dest (first and last pixels to the rectangle's
    // ends), clipped; each pixel becomes (value x (sample + 1)) >> 8. Defined for
    // NAlphaOp::Set from a mask.
    template <class Op, class Source>
    void StretchBlt(NRectT<int> dest, Source const& source, float sx0, float sy0, float sx1, float sy1, Op op,
                    int quality) noexcept;

    // Combines the source's coverage (or its inverse) into this mask through the
    // operation, clipped as a block transfer.
    template <class Op>
    void AlphaMask(NRectT<int> dest, NAlphaMask const& source, NVector2DT<int> sourcePosition, Op op,
                   int invert) noexcept
    {
        if (coverage == nullptr || source.coverage == nullptr)
            return;
        if (ClipBlockTransfer(dest, source, sourcePosition))
            return;
        for (int y = dest.top, sy = sourcePosition.y; y <= dest.bottom; ++y, ++sy)
        {
            uint8_t* out = coverage + (long long)y * width;
            uint8_t const* in = source.coverage + (long long)sy * source.width;
            for (int x = dest.left, sx = sourcePosition.x; x <= dest.right; ++x, ++sx)
                out[x] = op(out[x], invert != 0 ? 255u - in[sx] : unsigned(in[sx]));
        }
    }

    // Adds the text's coverage, laid out in the rectangle with the text flags; nothing
    // when the font has no processor. Defined for NAlphaOp::Add.
    template <class Op>
    void AlignedTextOut(NRectT<int> r, NStringT<60> const& text, NFont& font, NSet<char> textFlags, Op op);
    // Every glyph of the layout through the operation. Defined for NAlphaOp::Add with
    // NRenderingDrawer.
    template <class Op, class Drawer>
    void TextOut(Drawer drawer, Op& op);

    // An anti-aliased disc through the operation: the outermost pixel of each row, and
    // every pixel of the top and bottom rows, by their distance from the rim, the rest
    // at full coverage. Clipped row by row and column by column.
    template <class Op>
    void FillCircle(NVector2DT<int> const& centre, int radius, Op op) noexcept
    {
        if (coverage == nullptr || radius < 0)
            return;
        long long const cx = centre.x, cy = centre.y, r = radius;
        long long const first = std::max(-r, clipRect.top - cy), last = std::min(r, clipRect.bottom - cy);
        float const rf = float(radius);
        for (long long dy = first; dy <= last; ++dy)
        {
            float const h = float(dy < 0 ? -dy : dy) - 0.5f;
            float const under = rf * rf - h * h;
            long long const e = under < 0.0f ? 0 : (long long)std::floor(std::sqrt(under) + 0.5f);
            long long const left = std::max(-e, clipRect.left - cx), right = std::min(e, clipRect.right - cx);
            bool const rim = dy == -r || dy == r;
            uint8_t* const row = coverage + (cy + dy) * width + cx;
            for (long long dx = left; dx <= right; ++dx)
            {
                unsigned c = 255;
                if (rim || dx == -e || dx == e)
                {
                    float const d = rf + 1.0f - std::sqrt(float(dx * dx + dy * dy));
                    c = unsigned(std::rint((d < 0.0f ? 0.0f : d > 1.0f ? 1.0f : d) * 255.0f));
                }
                row[dx] = op(row[dx], c);
            }
        }
    }

    // An anti-aliased round rectangle through the operation, its radius limited to half the
    // shorter side (divisions truncating). The left arcs lie left of the left arc centre and
    // the right arcs from the right one on, so the shape is one column and one row wider on
    // the right and at the bottom than the arcs alone suggest, as the OpenGL drawer's corner
    // masks expect. Clipped pixel by pixel.
    template <class Op>
    void FillRoundRectangle(NRectT<int> rect, int radius, Op op) noexcept
    {
        if (coverage == nullptr)
            return;
        long long const x1 = std::min(rect.left, rect.right), x2 = std::max(rect.left, rect.right);
        long long const y1 = std::min(rect.top, rect.bottom), y2 = std::max(rect.top, rect.bottom);
        long long const r = std::max(0LL, std::min({(long long)radius, (x2 - x1) / 2, (y2 - y1) / 2}));
        long long const xl = x1 + r, xr = x2 - r, yt = y1 + r, yb = y2 - r;
        float const rf = float(r);
        auto const put = [&](long long x, long long y, unsigned c) {
            if (x >= clipRect.left && x <= clipRect.right && y >= clipRect.top && y <= clipRect.bottom)
                coverage[y * width + x] = op(coverage[y * width + x], c);
        };
        auto const span = [&](long long y, long long from, long long to) {
            if (y < clipRect.top || y > clipRect.bottom)
                return;
            from = std::max<long long>(from, clipRect.left);
            to = std::min<long long>(to, clipRect.right);
            for (long long x = from; x <= to; ++x)
                coverage[y * width + x] = op(coverage[y * width + x], 255u);
        };
        auto const edge = [rf](long long dx, long long dy) {
            // In double: offsets of a huge radius would overflow a 64-bit square sum.
            float const d = rf - std::sqrt(float(double(dx) * double(dx) + double(dy) * double(dy))) + 1.0f;
            return unsigned(std::rint((d < 0.0f ? 0.0f : d > 1.0f ? 1.0f : d) * 255.0f));
        };
        auto const half = [rf](long long dy) {
            float const h = float(dy < 0 ? -dy : dy) - 0.5f;
            float const under = rf * rf - h * h;
            return under < 0.0f ? 0LL : (long long)std::floor(std::sqrt(under) + 0.99f);
        };
        long long const top = std::max<long long>(y1, clipRect.top), bottom = std::min<long long>(y2, clipRect.bottom);
        for (long long y = top; y <= bottom; ++y)
            if (r > 0 && (y < yt || y >= yb))
                span(y, xl, xr - 1);
            else
                span(y, x1, x2);
        if (r == 0)
            return;
        auto const outerRow = [&](long long y, long long dy) {
            if (y < clipRect.top || y > clipRect.bottom)
                return;
            // Only the columns inside the clip are walked.
            long long const e = half(dy), left = clipRect.left, right = clipRect.right;
            for (long long dx = std::max(-e, left - xl); dx <= std::min(-1LL, right - xl); ++dx)
                put(xl + dx, y, edge(dx, dy));
            for (long long dx = std::max(0LL, left - xr); dx <= std::min(e, right - xr); ++dx)
                put(xr + dx, y, edge(dx, dy));
        };
        auto const innerRow = [&](long long y, long long dy) {
            if (y < clipRect.top || y > clipRect.bottom)
                return;
            long long const e = half(dy);
            unsigned const c = edge(e, dy);
            put(xl - e, y, c);
            span(y, xl - e + 1, xl - 1);
            span(y, xr, xr + e - 1);
            put(xr + e, y, c);
        };
        outerRow(y1, -r);
        for (long long dy = std::max(1 - r, top - yt); dy <= std::min(-1LL, bottom - yt); ++dy)
            innerRow(yt + dy, dy);
        for (long long dy = std::max(0LL, top - yb); dy <= std::min(r - 1, bottom - yb); ++dy)
            innerRow(yb + dy, dy);
        outerRow(y2, r);
    }

    // An anti-aliased line walked in unit steps from the left end (from the top end when
    // almost vertical); each step spreads the value over its four neighbours by the
    // fractions of its position, and only weights of a whole level or more count. Clipped.
    // Defined for NAlphaOp::Add.
    template <class Op>
    void LineF(NVector2DT<double> from, NVector2DT<double> to, Op op) noexcept;

    uint8_t* GetCoverage() noexcept { return coverage; }
    uint8_t const* GetCoverage() const noexcept { return coverage; }
    uint8_t& At(int x, int y) noexcept { return coverage[(long long)y * width + x]; }
    uint8_t At(int x, int y) const noexcept { return coverage[(long long)y * width + x]; }

    NBitmap* colorCache = nullptr;
    NColor colorCacheColor{255, 255, 255, 255};
    uint8_t* coverage = nullptr;

private:
    void DeleteColorCache() noexcept;
};

// The additive disc keeps its own rim rule: the last row and (above the centre) the first
// row by their distance from the rim, the others at their first and last columns only,
// each amount weighted as ((coverage x (value + 1)) & 0xFF00) >> 8.
template <>
void NAlphaMask::FillCircle<NAlphaOp::Add>(NVector2DT<int> const& centre, int radius, NAlphaOp::Add op) noexcept;
template <>
void NAlphaMask::LineF<NAlphaOp::Add>(NVector2DT<double> from, NVector2DT<double> to, NAlphaOp::Add op) noexcept;
