#pragma once

#include <cstdint>
#include <cstdio>

#include "base/strings/NString.h"

// An RGBA colour with its text form: eight hex digits RRGGBBAA.
// Shared by the equaliser displays and the macro controls' colours.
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
    // number's low three bytes with alpha 255; an empty text gives 0,0,0,0.
    static NColor ParseString(NStringT<60> const& text) noexcept
    {
        const int length = text.GetLength();
        if (length == 0)
            return NColor();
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

    bool operator==(NColor const& o) const noexcept { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline NColor NColor::FromHSV(int hue, int saturation, int value) noexcept
{
    const double h = double(hue) / 256.0 * 6.0, s = saturation / 255.0, v = value / 255.0;
    const int i = int(h) % 6;
    const double f = h - int(h);
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double rr = v, gg = t, bb = p;
    switch (i)
    {
    case 1: rr = q, gg = v, bb = p; break;
    case 2: rr = p, gg = v, bb = t; break;
    case 3: rr = p, gg = q, bb = v; break;
    case 4: rr = t, gg = p, bb = v; break;
    case 5: rr = v, gg = p, bb = q; break;
    default: break;
    }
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
