#pragma once

#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/keywords/NStyleKeywords.h"
#include "base/strings/NString.h"

// An RGBA colour with its text form: eight hex digits RRGGBBAA.
// Shared by the equaliser displays, the macro controls' colours and every pixel of a
// bitmap: four bytes R, G, B, A in this memory order, not premultiplied.
struct NColor
{
    uint8_t r = 0, g = 0, b = 0, a = 0;

    NColor() noexcept = default;
    NColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) noexcept : r(red), g(green), b(blue), a(alpha) {}

    // Any thread; allocates the text.
    NStringT<60> GetString() const
    {
        char text[12];
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X", r, g, b, a);
        return NStringT<60>(text);
    }
    // Any thread. Reads the leading hex digits (either case) as one number:
    // exactly eight characters give RRGGBBAA, any other text RRGGBB from the
    // number's low three bytes with alpha 255 (so an empty text is opaque black).
    static NColor ParseString(NStringT<60> const& text) noexcept
    {
        const int length = text.GetLength();
        uint32_t number = 0;
        for (int i = 0; i < length; ++i)
        {
            const uint32_t c = uint32_t(text.GetCharacter(i).value);
            uint32_t digit = 0;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                break;
            number = number * 16 + digit;
        }
        if (length == 8)
            return NColor(uint8_t(number >> 24), uint8_t(number >> 16), uint8_t(number >> 8), uint8_t(number));
        return NColor(uint8_t(number >> 16), uint8_t(number >> 8), uint8_t(number), 255);
    }
    // Opaque colour from hue, saturation and value, each 0..255.
    static NColor FromHSV(int hue, int saturation, int value) noexcept;
    // Sets red, green and blue from integer hue, saturation and value (each
    // 0..255) in 8-bit fixed point; alpha stays. Any thread.
    void SetHSV(unsigned char h, unsigned char s, unsigned char v) noexcept;
    // Integer hue, saturation and value of red, green and blue, each 0..255; the hue
    // wraps (magenta is 214). Any thread.
    void GetHSV(unsigned char& h, unsigned char& s, unsigned char& v) const noexcept;
    // Sets red, green and blue from hue, saturation and value in 0..1; alpha stays.
    // A hue outside [0, 1) writes nothing. Any thread.
    void SetHSV(float h, float s, float v) noexcept;
    // Take the saturation (CopyS) or the value (CopyV) of x, blended by x's alpha;
    // this colour's alpha stays. Any thread.
    void CopyS(NColor x) noexcept;
    void CopyV(NColor x) noexcept;
    // The display colour of a plug-in category word; a word without category gives
    // NoPluginCategoryColor. Any thread; no allocation.
    static NColor GetColorByPluginCategory(NStringT<60> const& text) noexcept;
    // The reserved colour of a word that names no category; no category has it.
    static NColor NoPluginCategoryColor() noexcept { return NColor(79, 108, 127, 255); }
    // Recolours red, green and blue towards target's hue (and its saturation, and by the
    // algorithm its brightness, when the flags say so), blended by target's alpha; this
    // colour's alpha stays. Any thread.
    void Colorize(NColor target, char colorizeSaturation, char colorizeBrightness,
                  NColorizationBrightnessAlgorithm::Enum algorithm) noexcept;
    // Red, green and blue of x blended into this colour with x's alpha as the weight.
    void BlendRGB(NColor x) noexcept
    {
        unsigned const q = x.a;
        if (q == 0)
            return;
        if (q == 255)
        {
            r = x.r, g = x.g, b = x.b;
            return;
        }
        r = uint8_t(((255u - q) * r + q * x.r) >> 8);
        g = uint8_t(((255u - q) * g + q * x.g) >> 8);
        b = uint8_t(((255u - q) * b + q * x.b) >> 8);
    }

    // Red, green and blue of a hue sector 0..5 from the value v, the falling and rising
    // components u and t and the floor p (sector 0 for any other).
    template <class T>
    static void SectorColor(int sector, T v, T u, T t, T p, T& red, T& green, T& blue) noexcept
    {
        switch (sector)
        {
        case 1: red = u, green = v, blue = p; break;
        case 2: red = p, green = v, blue = t; break;
        case 3: red = p, green = u, blue = v; break;
        case 4: red = t, green = p, blue = v; break;
        case 5: red = v, green = p, blue = u; break;
        default: red = v, green = t, blue = p; break;
        }
    }

    bool operator==(NColor const& o) const noexcept { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
static_assert(sizeof(NColor) == 4, "a bitmap pixel is one colour");

inline NColor NColor::FromHSV(int hue, int saturation, int value) noexcept
{
    const double h = double(hue) / 256.0 * 6.0, s = saturation / 255.0, v = value / 255.0;
    const int i = int(h) % 6;
    const double f = h - int(h);
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double rr, gg, bb;
    SectorColor(i, v, q, t, p, rr, gg, bb);
    return NColor(uint8_t(rr * 255 + 0.5), uint8_t(gg * 255 + 0.5), uint8_t(bb * 255 + 0.5), 255);
}

inline void NColor::SetHSV(unsigned char h, unsigned char s, unsigned char v) noexcept
{
    if (s == 0)
    {
        r = g = b = v;
        return;
    }
    unsigned const h6 = unsigned(h) * 6u;
    unsigned const sector = (unsigned(h) * 3u) >> 7;
    unsigned const f = h6 & 254u;
    unsigned const v1 = unsigned(v) + 1u, s1 = unsigned(s) + 1u;
    auto const p = uint8_t((v1 * (255u - s)) >> 8);
    if ((h6 & 256u) != 0)
    {
        auto const q = uint8_t(((((s1 * f) >> 8) ^ 255u) * v1) >> 8);
        if (sector == 1)
            r = q, g = v, b = p;
        else if (sector == 3)
            r = p, g = q, b = v;
        else
            r = v, g = p, b = q;
    }
    else
    {
        auto const t = uint8_t((((((255u - f) * s1) >> 8) ^ 255u) * v1) >> 8);
        if (sector == 0)
            r = v, g = t, b = p;
        else if (sector == 2)
            r = p, g = v, b = t;
        else
            r = t, g = p, b = v;
    }
}

inline void NColor::GetHSV(unsigned char& h, unsigned char& s, unsigned char& v) const noexcept
{
    int const R = r, G = g, B = b;
    int const V = R > G ? (R > B ? R : B) : (G > B ? G : B);
    int const m = R < G ? (R < B ? R : B) : (G < B ? G : B);
    v = uint8_t(V);
    if (V == m)
    {
        h = 0, s = 0;
        return;
    }
    int const d = V - m;
    s = uint8_t(d * 255 / V);
    int hue;
    if (R == V)
        hue = (G - B) * 255 / (6 * d);
    else if (G == V)
        hue = (B - R) * 255 / (6 * d) + 85;
    else
        hue = (R - G) * 255 / (6 * d) - 86;
    h = uint8_t(hue & 255);
}

inline void NColor::SetHSV(float h, float s, float v) noexcept
{
    if (s == 0.0f)
    {
        r = g = b = uint8_t(v * 255.0f);
        return;
    }
    if (!(h >= 0.0f && h < 1.0f))
        return;
    int const sector = int(h * 6.0f);
    if (sector > 5)
        return;
    float const f = h * 6.0f - float(sector);
    float const p = v * (1.0f - s), u = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    auto const store = [](float x) noexcept { return uint8_t(std::nearbyint(x * 255.0f)); };
    float rr, gg, bb;
    SectorColor(sector, v, u, t, p, rr, gg, bb);
    r = store(rr), g = store(gg), b = store(bb);
}

inline void NColor::CopyS(NColor x) noexcept
{
    unsigned char h, s, v, hx, sx, vx;
    GetHSV(h, s, v);
    x.GetHSV(hx, sx, vx);
    x.SetHSV(h, sx, v);
    BlendRGB(x);
}

inline void NColor::CopyV(NColor x) noexcept
{
    unsigned char h, s, v, hx, sx, vx;
    GetHSV(h, s, v);
    x.GetHSV(hx, sx, vx);
    x.SetHSV(h, s, vx);
    BlendRGB(x);
}

inline void NColor::Colorize(NColor target, char colorizeSaturation, char colorizeBrightness,
                             NColorizationBrightnessAlgorithm::Enum algorithm) noexcept
{
    int const R = r, G = g, B = b;
    int const Vp = R > G ? (R > B ? R : B) : (G > B ? G : B);
    int const mn = R < G ? (R < B ? R : B) : (G < B ? G : B);
    int const Sp = Vp == mn ? 0 : (Vp - mn) * 255 / Vp;
    unsigned char Ht, St, T;
    target.GetHSV(Ht, St, T);
    int V = Vp;
    if (colorizeBrightness)
    {
        auto const clamp = [](int x) noexcept { return x < 0 ? 0 : x > 255 ? 255 : x; };
        switch (algorithm)
        {
        case NColorizationBrightnessAlgorithm::kFullBrightness:
            if (T < 128)
                V = ((2 * T + 1) * (Vp + 1)) >> 8;
            else
                V = 255 - (((511 - 2 * T) * (256 - Vp)) >> 8);
            break;
        case NColorizationBrightnessAlgorithm::kLinearBrightness: V = clamp(Vp + T - 128); break;
        case NColorizationBrightnessAlgorithm::kBrightnessOnlySaturated:
            V = clamp(Vp + Sp * Sp * (T - 128) / 32768);
            break;
        default: break;
        }
    }
    int const S = colorizeSaturation ? St : (St * (Sp + 1)) >> 8;
    NColor x = target;
    x.SetHSV(Ht, uint8_t(S), uint8_t(V));
    BlendRGB(x);
}

inline NColor NColor::GetColorByPluginCategory(NStringT<60> const& text) noexcept
{
    struct Row
    {
        char const* word;
        uint8_t r, g, b;
    };
    static constexpr Row equal[] = {
        {"Dynamics", 127, 93, 0},    {"Distortion", 127, 0, 0}, {"Modulation", 0, 73, 127},
        {"Stereo", 0, 127, 125},     {"Spectral", 127, 0, 50},  {"Special", 127, 0, 0},
        {"Synthesis", 127, 42, 110}, {"Instrument", 127, 42, 110}, {"Korbalt", 0, 73, 127},
        {"Studio", 0, 73, 127},      {"Guitar", 127, 0, 0},     {"Stomps Main", 0, 127, 27},
        {"Stomps FX", 127, 93, 0},
    };
    static constexpr Row contained[] = {
        {"Reverb", 114, 127, 0},     {"Delay", 114, 127, 0},   {"EQ", 0, 127, 27},
        {"Generator", 127, 42, 110}, {"Filter", 0, 127, 27},   {"Saturation", 127, 0, 0},
        {"Limit", 127, 0, 0},        {"Time", 127, 42, 110},   {"Pitch", 127, 0, 50},
        {"FX", 127, 0, 0},
    };
    int const length = text.GetLength();
    for (Row const& row : equal)
        if (int(std::strlen(row.word)) == length &&
            NStringT<60>::CompareStrings(text, 0, NStringT<60>(row.word), 0, length) == 0)
            return NColor(row.r, row.g, row.b, 255);
    for (Row const& row : contained)
    {
        int const n = int(std::strlen(row.word));
        for (int start = 0; start + n <= length; ++start)
        {
            bool same = true;
            for (int i = 0; i < n && same; ++i)
            {
                uint32_t c = uint32_t(text.GetCharacter(start + i).value);
                uint32_t w = uint32_t(uint8_t(row.word[i]));
                if (c >= 'a' && c <= 'z')
                    c -= 32;
                if (w >= 'a' && w <= 'z')
                    w -= 32;
                same = c == w;
            }
            if (same)
                return NColor(row.r, row.g, row.b, 255);
        }
    }
    return NoPluginCategoryColor();
}
