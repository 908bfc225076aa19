// The arc blit as a knob uses it: a soft ring swept from an origin to a value, drawn by
// this drawer and by the software drawer beside the sector worked out here pixel by pixel
// (pixel centres between the two angles, the source copied 1:1 and alpha blended).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "tests/gui/windows/opengl/NOpenGLTestSupport.h"

namespace
{
using gltest::Frame;

constexpr double kPi = 3.14159265358979323846;
NColor const kBackdrop(20, 24, 30, 255);

// A ring of radius 0.4 to 0.46 of the size with two-pixel soft edges; its colour changes
// across the picture, so a picture drawn shifted or stretched shows.
NBitmap Ring(int size)
{
    NBitmap ring(NVector2DT<int>(size, size));
    double const c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            double const d = std::hypot(x - c, y - c);
            double const inner = std::clamp((d - 0.4 * size) / 2.0 + 0.5, 0.0, 1.0);
            double const outer = std::clamp((0.46 * size - d) / 2.0 + 0.5, 0.0, 1.0);
            ring.Pixel(x, y) = NColor(uint8_t(40 + 200 * x / size), uint8_t(60 + 180 * y / size), 230,
                                      uint8_t(std::lround(255 * std::min(inner, outer))));
        }
    ring.SetChanged();
    return ring;
}

// The angle of a point seen from a centre: 0 straight down, growing clockwise on the screen.
double ScreenAngle(double x, double y)
{
    double const a = std::atan2(-x, y);
    return a < 0 ? a + 2 * kPi : a;
}

NColor Blended(NColor d, NColor s)
{
    int const q = (255 * (s.a + 1)) >> 8;
    if (q == 0)
        return d;
    if (q == 255)
        return NColor(s.r, s.g, s.b, d.a);
    auto mix = [q](int a, int b) { return uint8_t(((255 - q) * a + q * b) >> 8); };
    return NColor(mix(d.r, s.r), mix(d.g, s.g), mix(d.b, s.b), d.a);
}

// The arc drawn at D (the ring's size) on the backdrop, as the definition gives it.
NBitmap Expected(NVector2DT<int> size, NRectT<int> D, NBitmap const& ring, double a0, double a1)
{
    NBitmap expected(size);
    expected.Fill(kBackdrop);
    double const lo = std::min(a0, a1), hi = std::max(a0, a1);
    double const xc = (D.left + D.right) / 2.0, yc = (D.top + D.bottom) / 2.0;
    for (int y = D.top; y <= D.bottom; ++y)
        for (int x = D.left; x <= D.right; ++x)
        {
            double const t = ScreenAngle(x - xc, y - yc);
            if (t >= lo && t <= hi)
                expected.Pixel(x, y) = Blended(kBackdrop, ring.Pixel(x - D.left, y - D.top));
        }
    return expected;
}

int Distance(NColor a, NColor b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Pixels more than 2 apart per channel, and the first of them.
int Over(NBitmap const& got, NBitmap const& want, std::string& first)
{
    int n = 0;
    for (int y = 0; y < want.GetHeight(); ++y)
        for (int x = 0; x < want.GetWidth(); ++x)
            if (Distance(got.Pixel(x, y), want.Pixel(x, y)) > 2 && n++ == 0)
                first = std::to_string(x) + "," + std::to_string(y);
    return n;
}

TEST(OpenGLArcs, KnobArcsCoverTheSectorOfTheSoftwareDrawer)
{
    // A knob's sweep: from base + sweep x origin to base + sweep x value.
    double const base = 40 * kPi / 180, sweep = 2 * kPi - 2 * base;
    struct Case
    {
        int size;
        NVector2DT<int> at;
        double origin, value;
    } const cases[] = {
        {96, {0, 0}, 0.0, 0.1},  {96, {0, 0}, 0.0, 0.3},   {96, {0, 0}, 0.0, 0.5},  {96, {0, 0}, 0.0, 0.77},
        {96, {0, 0}, 0.0, 1.0},  {96, {0, 0}, 0.5, 0.2},   {96, {0, 0}, 0.5, 0.9},  {48, {0, 0}, 0.0, 0.37},
        {48, {0, 0}, 0.0, 0.63}, {48, {0, 0}, 0.25, 0.85}, {96, {13, 7}, 0.0, 0.6}, {48, {5, 30}, 0.1, 0.45},
    };
    for (Case const& k : cases)
    {
        std::string const name = std::to_string(k.size) + " px at " + std::to_string(k.at.x) + "," +
                                 std::to_string(k.at.y) + ", origin " + std::to_string(k.origin) + ", value " +
                                 std::to_string(k.value);
        NVector2DT<int> const size(k.at.x + k.size + 4, k.at.y + k.size + 4);
        NRectT<int> const D(k.at.x, k.at.y, k.at.x + k.size - 1, k.at.y + k.size - 1);
        NRectT<int> const S(0, 0, k.size - 1, k.size - 1);
        NBitmap ring = Ring(k.size);
        double const a0 = base + sweep * k.origin, a1 = base + sweep * k.value;
        NBitmap const expected = Expected(size, D, ring, a0, a1);

        Frame frame(size.x, size.y);
        ZN_REQUIRE_GL(frame.context);
        NRectT<int> const all(0, 0, size.x - 1, size.y - 1);
        frame.drawer.FillRectangle(all, kBackdrop, NColorOp::Copy);
        frame.drawer.StretchBltArc(D, ring, S, a0, a1, 255, NColorOp::AlphaBlend);
        NBitmap const gpu = frame.Read();

        NBitmap picture(size);
        picture.Fill(kBackdrop);
        NDrawerToNBitmap software(&picture);
        software.StretchBltArc(D, ring, S, a0, a1, 255, NColorOp::AlphaBlend);

        std::string where;
        EXPECT_EQ(Over(picture, expected, where), 0) << name << ": software drawer, first at " << where;
        EXPECT_EQ(Over(gpu, expected, where), 0) << name << ": OpenGL drawer, first at " << where;
    }
}
} // namespace
