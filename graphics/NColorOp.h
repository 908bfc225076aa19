#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include "base/core/NColor.h"
#include "base/strings/NString.h"
#include "graphics/NBitmap.h"

// The 26 ways a new colour combines with the pixel under it. Each operation is a functor
// holding its operation colour K with two pixel steps: ProcessPixel for a source pixel of
// a block transfer (weight (K.a x (c.a + 1)) >> 8), ProcessShapePixel for K at a coverage
// (weight (coverage x (K.a + 1)) >> 8). The arithmetic is exact 8-bit integer: shifts,
// +1 terms and truncations are part of the result. Neither step checks bounds: the
// primitive has clipped.
namespace NColorOp
{
enum Enum : int
{
    None = 0,
    AlphaBlend,
    Combine,
    Modulate,
    Screen,
    ModulateScreen,
    ScreenModulate,
    Color,
    ColorWithSaturation,
    ColorMulSaturation,
    CopyS,
    CopyV,
    Copy,
    Overlay,
    Invert,
    Add,
    Subtract,
    Average,
    Min,
    Max,
    Lighten,
    Darken,
    Difference,
    IncContrast,
    DecContrast,
    LightenByContrast,
    DarkenByContrast,
    Count
};

extern char const* const Names[27];

// Case-insensitive; an unknown word is AlphaBlend, "None" is 0. Any thread.
Enum ParseString(NStringT<60> const& text);

// The blend of a per-channel result t into D with weight q (the two weights sum to 255).
inline uint8_t Blend(unsigned d, unsigned t, unsigned q) noexcept
{
    if (q == 0)
        return uint8_t(d);
    if (q == 255)
        return uint8_t(t);
    return uint8_t(((255u - q) * d + q * t) >> 8);
}

// Per-channel operations: the result t of a channel, blended with W.
template <class Channel>
struct PerChannel
{
    static void Apply(NColor& d, NColor c, unsigned q) noexcept
    {
        if (q == 0)
            return;
        d.r = Blend(d.r, Channel::Result(d.r, c.r), q);
        d.g = Blend(d.g, Channel::Result(d.g, c.g), q);
        d.b = Blend(d.b, Channel::Result(d.b, c.b), q);
    }
};

namespace Steps
{
inline unsigned ModulateOf(unsigned d, unsigned c) noexcept { return (c * (d + 1u)) >> 8; }
inline unsigned ScreenOf(unsigned d, unsigned c) noexcept { return 255u - (((255u - c) * (256u - d)) >> 8); }
inline uint8_t Max3(NColor x) noexcept
{
    uint8_t const m = x.r > x.g ? x.r : x.g;
    return m > x.b ? m : x.b;
}

struct AlphaBlend : PerChannel<AlphaBlend>
{
    static unsigned Result(unsigned, unsigned c) noexcept { return c; }
};
struct Combine : PerChannel<Combine>
{
    static unsigned Result(unsigned d, unsigned c) noexcept
    {
        return d < 128u ? ((c * (d + 1u)) >> 7) & 0xFEu : 255u - (((255u - c) * (512u - 2u * d)) >> 8);
    }
};
struct Modulate : PerChannel<Modulate>
{
    static unsigned Result(unsigned d, unsigned c) noexcept { return ModulateOf(d, c); }
};
struct Screen : PerChannel<Screen>
{
    static unsigned Result(unsigned d, unsigned c) noexcept { return ScreenOf(d, c); }
};
struct ModulateScreen : PerChannel<ModulateScreen>
{
    static unsigned Result(unsigned d, unsigned c) noexcept
    {
        unsigned const m = ModulateOf(d, c), s = ScreenOf(d, c);
        return d == 0u ? m : d == 255u ? s : (m * (255u - d) + s * d) >> 8;
    }
};
struct ScreenModulate : PerChannel<ScreenModulate>
{
    static unsigned Result(unsigned d, unsigned c) noexcept
    {
        unsigned const m = ModulateOf(d, c), s = ScreenOf(d, c);
        return d == 0u ? s : d == 255u ? m : (m * d + s * (255u - d)) >> 8;
    }
};
struct Min : PerChannel<Min>
{
    static unsigned Result(unsigned d, unsigned c) noexcept { return d < c ? d : c; }
};
struct Max : PerChannel<Max>
{
    static unsigned Result(unsigned d, unsigned c) noexcept { return d > c ? d : c; }
};
struct Invert : PerChannel<Invert>
{
    static unsigned Result(unsigned d, unsigned) noexcept { return 255u - d; }
};
struct Difference : PerChannel<Difference>
{
    static unsigned Result(unsigned d, unsigned c) noexcept { return c > d ? c - d : 0u; }
};
struct IncContrast : PerChannel<IncContrast>
{
    static unsigned Result(unsigned d, unsigned c) noexcept
    {
        int t = (int(d) - 127) * (4335 - 16 * int(c)) / 255;
        t = t < -127 ? -127 : t > 128 ? 128 : t;
        return unsigned(t + 127);
    }
};
struct DecContrast : PerChannel<DecContrast>
{
    static unsigned Result(unsigned d, unsigned c) noexcept { return unsigned((int(d) - 127) * int(c) / 255 + 127); }
};

// The HSV operations build a whole colour X from C (alpha = weight) and the destination.
template <class Make>
struct Hsv
{
    static void Apply(NColor& d, NColor c, unsigned q) noexcept
    {
        if (q == 0)
            return;
        NColor x = c;
        x.a = uint8_t(q);
        unsigned char hx, sx, vx, hd, sd, vd;
        x.GetHSV(hx, sx, vx);
        d.GetHSV(hd, sd, vd);
        Make::Set(x, hx, sx, vx, hd, sd, d);
        d.r = Blend(d.r, x.r, q);
        d.g = Blend(d.g, x.g, q);
        d.b = Blend(d.b, x.b, q);
    }
};
struct ColorMake
{
    static void Set(NColor& x, uint8_t hx, uint8_t, uint8_t, uint8_t, uint8_t sd, NColor d) noexcept
    {
        x.SetHSV(hx, sd, Max3(d));
    }
};
struct ColorWithSaturationMake
{
    static void Set(NColor& x, uint8_t hx, uint8_t sx, uint8_t, uint8_t, uint8_t, NColor d) noexcept
    {
        x.SetHSV(hx, sx, Max3(d));
    }
};
struct ColorMulSaturationMake
{
    static void Set(NColor& x, uint8_t hx, uint8_t sx, uint8_t, uint8_t, uint8_t sd, NColor d) noexcept
    {
        x.SetHSV(hx, uint8_t((unsigned(sd) * (unsigned(sx) + 1u)) >> 8), Max3(d));
    }
};
struct Color : Hsv<ColorMake>
{
};
struct ColorWithSaturation : Hsv<ColorWithSaturationMake>
{
};
struct ColorMulSaturation : Hsv<ColorMulSaturationMake>
{
};
struct CopyS
{
    static void Apply(NColor& d, NColor c, unsigned q) noexcept
    {
        c.a = uint8_t(q);
        d.CopyS(c);
    }
};
struct CopyV
{
    static void Apply(NColor& d, NColor c, unsigned q) noexcept
    {
        c.a = uint8_t(q);
        d.CopyV(c);
    }
};
struct Copy
{
    static void Apply(NColor& d, NColor c, unsigned q) noexcept { d = NColor(c.r, c.g, c.b, uint8_t(q)); }
};
struct Overlay
{
    static void Apply(NColor& d, NColor c, unsigned q) noexcept
    {
        if (d.a == 0)
        {
            d = NColor(c.r, c.g, c.b, uint8_t(q));
            return;
        }
        if (q == 0)
            return;
        d.r = Blend(d.r, c.r, q), d.g = Blend(d.g, c.g, q), d.b = Blend(d.b, c.b, q);
        unsigned const a = unsigned(d.a) + q;
        d.a = uint8_t(a > 255u ? 255u : a);
    }
};
struct Average
{
    static void Apply(NColor& d, NColor c, unsigned q) noexcept
    {
        if (d.a == 0)
        {
            d = NColor(c.r, c.g, c.b, uint8_t(q));
            return;
        }
        if (q == 0)
            return;
        d.r = Blend(d.r, (unsigned(d.r) + c.r) >> 1, q);
        d.g = Blend(d.g, (unsigned(d.g) + c.g) >> 1, q);
        d.b = Blend(d.b, (unsigned(d.b) + c.b) >> 1, q);
    }
};
// Operations that weigh each channel themselves (no blend).
template <class Channel>
struct Unblended
{
    static void Apply(NColor& d, NColor c, unsigned q) noexcept
    {
        d.r = Channel::One(d.r, c.r, q), d.g = Channel::One(d.g, c.g, q), d.b = Channel::One(d.b, c.b, q);
    }
};
struct Add : Unblended<Add>
{
    static uint8_t One(unsigned d, unsigned c, unsigned q) noexcept
    {
        unsigned const s = d + ((q * (c + 1u)) >> 8);
        return uint8_t(s > 255u ? 255u : s);
    }
};
struct Subtract : Unblended<Subtract>
{
    static uint8_t One(unsigned d, unsigned c, unsigned q) noexcept
    {
        unsigned const k = (q * (c + 1u)) >> 8;
        return uint8_t(d > k ? d - k : 0u);
    }
};
// Lighten and Darken scale the whole pixel to a new value V'.
template <bool Lighter>
struct Value
{
    static void Apply(NColor& d, NColor c, unsigned q) noexcept
    {
        unsigned const vd = Max3(d), vc = Max3(c);
        unsigned v;
        if (Lighter)
        {
            v = vd + ((q * (vc + 1u)) >> 8);
            v = v > 255u ? 255u : v;
        }
        else
        {
            unsigned const k = (q * (256u - vc)) >> 8;
            v = vd > k ? vd - k : 0u;
        }
        if (vd == 0u)
        {
            d.r = d.g = d.b = uint8_t(v);
            return;
        }
        d.r = uint8_t(v * d.r / vd), d.g = uint8_t(v * d.g / vd), d.b = uint8_t(v * d.b / vd);
    }
};
struct Lighten : Value<true>
{
};
struct Darken : Value<false>
{
};
struct LightenByContrast : Unblended<LightenByContrast>
{
    static uint8_t One(unsigned d, unsigned c, unsigned q) noexcept
    {
        unsigned const k = (q * (c + 1u)) >> 8;
        if (k == 255u)
            return 255;
        unsigned const t = 255u * d / (255u - k);
        return uint8_t(t > 255u ? 255u : t);
    }
};
struct DarkenByContrast : Unblended<DarkenByContrast>
{
    static uint8_t One(unsigned d, unsigned c, unsigned q) noexcept
    {
        int const k = int((q * (256u - c)) >> 8);
        if (k == 255)
            return 0;
        int const t = (int(d) - k) * 255 / (255 - k);
        return uint8_t(t < 0 ? 0 : t > 255 ? 255 : t);
    }
};
} // namespace Steps

// Row forms of the AlphaBlend step: the same bytes as the pixel step applied left to right,
// eight pixels at a time.
namespace Spans
{
#if defined(__AVX2__)
// Eight pixels of D blended with eight of S at the weights q (one in each 32-bit lane):
// R, G, B as Blend computes them (0 keeps D, 255 takes S), alpha kept.
inline __m256i BlendLanes(__m256i d, __m256i s, __m256i q) noexcept
{
    __m256i const low = _mm256_set1_epi32(0x00FF00FF);
    __m256i const qq = _mm256_or_si256(q, _mm256_slli_epi32(q, 16));
    __m256i const iq = _mm256_sub_epi16(low, qq);
    // Even and odd bytes in 16-bit lanes: every product and sum stays below 65536.
    __m256i const rb = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(iq, _mm256_and_si256(d, low)),
                                                          _mm256_mullo_epi16(qq, _mm256_and_si256(s, low))),
                                         8);
    __m256i const ga = _mm256_andnot_si256(low, _mm256_add_epi16(_mm256_mullo_epi16(iq, _mm256_srli_epi16(d, 8)),
                                                                 _mm256_mullo_epi16(qq, _mm256_srli_epi16(s, 8))));
    __m256i const mixed = _mm256_blendv_epi8(_mm256_or_si256(rb, ga), s, _mm256_cmpeq_epi32(q, _mm256_set1_epi32(255)));
    __m256i const keep =
        _mm256_or_si256(_mm256_cmpeq_epi32(q, _mm256_setzero_si256()), _mm256_set1_epi32(int(0xFF000000u)));
    return _mm256_blendv_epi8(mixed, d, keep);
}
#endif

// count source pixels onto count target pixels, weight (ka x (c.a + 1)) >> 8 each.
inline void AlphaBlendRow(NColor* to, NColor const* from, int count, unsigned ka) noexcept
{
    int i = 0;
#if defined(__AVX2__)
    __m256i const k = _mm256_set1_epi32(int(ka));
    __m256i const one = _mm256_set1_epi32(1);
    for (; i + 8 <= count; i += 8)
    {
        __m256i const s = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(from + i));
        __m256i const d = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(to + i));
        // (c.a + 1) and ka fill only the low half of each lane, so the 16-bit product is exact.
        __m256i const q = _mm256_srli_epi32(_mm256_mullo_epi16(_mm256_add_epi32(_mm256_srli_epi32(s, 24), one), k), 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), BlendLanes(d, s, q));
    }
#endif
    for (; i < count; ++i)
        Steps::AlphaBlend::Apply(to[i], from[i], (ka * (unsigned(from[i].a) + 1u)) >> 8);
}

// The colour k at the one weight q over count target pixels.
inline void AlphaBlendFill(NColor* to, int count, NColor k, unsigned q) noexcept
{
    if (q == 0)
        return;
    int i = 0;
#if defined(__AVX2__)
    uint32_t kBits;
    static_assert(sizeof(NColor) == sizeof(kBits), "a pixel is four bytes");
    std::memcpy(&kBits, &k, sizeof(kBits));
    __m256i const s = _mm256_set1_epi32(int(kBits));
    __m256i const w = _mm256_set1_epi32(int(q));
    for (; i + 8 <= count; i += 8)
    {
        __m256i const d = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(to + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), BlendLanes(d, s, w));
    }
#endif
    for (; i < count; ++i)
        Steps::AlphaBlend::Apply(to[i], k, q);
}
} // namespace Spans

// A colour operation's functor: the operation colour and its two pixel steps.
template <class Step>
struct Op
{
    NColor color;

    void ProcessPixel(NBitmap& target, int x, int y, NColor c, NBitmap const&, float, float) const noexcept
    {
        unsigned const q = (unsigned(color.a) * (unsigned(c.a) + 1u)) >> 8;
        Step::Apply(target.Pixel(x, y), c, q);
    }
    void ProcessShapePixel(NBitmap& target, int x, int y, unsigned char coverage, int) const noexcept
    {
        unsigned const q = (unsigned(coverage) * (unsigned(color.a) + 1u)) >> 8;
        Step::Apply(target.Pixel(x, y), color, q);
    }
    // The pixel steps over count pixels of row y from x: ProcessPixel with from[0..count-1],
    // ProcessShapePixel at one coverage. A from row overlapping the target must not start
    // before it: the row form reads ahead of what it has written.
    void ProcessSpan(NBitmap& target, int x, int y, NColor const* from, int count) const noexcept
    {
        NColor* to = &target.Pixel(x, y);
        if constexpr (std::is_same_v<Step, Steps::AlphaBlend>)
            Spans::AlphaBlendRow(to, from, count, color.a);
        else
            for (int i = 0; i < count; ++i)
                Step::Apply(to[i], from[i], (unsigned(color.a) * (unsigned(from[i].a) + 1u)) >> 8);
    }
    void ProcessShapeSpan(NBitmap& target, int x, int y, int count, unsigned char coverage) const noexcept
    {
        NColor* to = &target.Pixel(x, y);
        unsigned const q = (unsigned(coverage) * (unsigned(color.a) + 1u)) >> 8;
        if constexpr (std::is_same_v<Step, Steps::AlphaBlend>)
            Spans::AlphaBlendFill(to, count, color, q);
        else
            for (int i = 0; i < count; ++i)
                Step::Apply(to[i], color, q);
    }
};

using AlphaBlendOp = Op<Steps::AlphaBlend>;
using CombineOp = Op<Steps::Combine>;
using ModulateOp = Op<Steps::Modulate>;
using ScreenOp = Op<Steps::Screen>;
using ModulateScreenOp = Op<Steps::ModulateScreen>;
using ScreenModulateOp = Op<Steps::ScreenModulate>;
using ColorOp = Op<Steps::Color>;
using ColorWithSaturationOp = Op<Steps::ColorWithSaturation>;
using ColorMulSaturationOp = Op<Steps::ColorMulSaturation>;
using CopySOp = Op<Steps::CopyS>;
using CopyVOp = Op<Steps::CopyV>;
using CopyOp = Op<Steps::Copy>;
using OverlayOp = Op<Steps::Overlay>;
using InvertOp = Op<Steps::Invert>;
using AddOp = Op<Steps::Add>;
using SubtractOp = Op<Steps::Subtract>;
using AverageOp = Op<Steps::Average>;
using MinOp = Op<Steps::Min>;
using MaxOp = Op<Steps::Max>;
using LightenOp = Op<Steps::Lighten>;
using DarkenOp = Op<Steps::Darken>;
using DifferenceOp = Op<Steps::Difference>;
using IncContrastOp = Op<Steps::IncContrast>;
using DecContrastOp = Op<Steps::DecContrast>;
using LightenByContrastOp = Op<Steps::LightenByContrast>;
using DarkenByContrastOp = Op<Steps::DarkenByContrast>;

// Calls f with a functor of the operation (colour K) and returns true; false for an
// operation outside 1..26, which draws nothing. The one switch of a drawing call.
template <class F>
bool Dispatch(int op, NColor color, F&& f)
{
    switch (op)
    {
    case AlphaBlend: f(AlphaBlendOp{color}); return true;
    case Combine: f(CombineOp{color}); return true;
    case Modulate: f(ModulateOp{color}); return true;
    case Screen: f(ScreenOp{color}); return true;
    case ModulateScreen: f(ModulateScreenOp{color}); return true;
    case ScreenModulate: f(ScreenModulateOp{color}); return true;
    case Color: f(ColorOp{color}); return true;
    case ColorWithSaturation: f(ColorWithSaturationOp{color}); return true;
    case ColorMulSaturation: f(ColorMulSaturationOp{color}); return true;
    case CopyS: f(CopySOp{color}); return true;
    case CopyV: f(CopyVOp{color}); return true;
    case Copy: f(CopyOp{color}); return true;
    case Overlay: f(OverlayOp{color}); return true;
    case Invert: f(InvertOp{color}); return true;
    case Add: f(AddOp{color}); return true;
    case Subtract: f(SubtractOp{color}); return true;
    case Average: f(AverageOp{color}); return true;
    case Min: f(MinOp{color}); return true;
    case Max: f(MaxOp{color}); return true;
    case Lighten: f(LightenOp{color}); return true;
    case Darken: f(DarkenOp{color}); return true;
    case Difference: f(DifferenceOp{color}); return true;
    case IncContrast: f(IncContrastOp{color}); return true;
    case DecContrast: f(DecContrastOp{color}); return true;
    case LightenByContrast: f(LightenByContrastOp{color}); return true;
    case DarkenByContrast: f(DarkenByContrastOp{color}); return true;
    default: return false;
    }
}
} // namespace NColorOp
