// The OpenGL drawer's image primitives on a real headless context: the geometry they
// send (recorded vertices and texture coordinates), the blend function of each colour
// operation, and their pictures read back and compared with the software drawer's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/keywords/NStyleKeywords.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NFont.h"
#include "gui/windows/opengl/NOpenGLTextureCache.h"
#include "tests/graphics/NTextTestSupport.h"
#include "tests/gui/windows/opengl/NOpenGLTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NFatalReports.h"

namespace
{
using gltest::Frame;
using gltest::Recording;

constexpr double kPi = 3.14159265358979323846;

struct Point
{
    double x, y;
};

// The vertices and texture coordinates of the immediate-mode calls recorded so far.
struct Geometry
{
    std::vector<Point> vertices, texCoords;
    std::vector<double> begins;
};

Geometry Recorded(Recording const& rec)
{
    Geometry g;
    for (auto const& c : rec.Calls())
    {
        if (c.name == "glVertex2f")
            g.vertices.push_back({c.args[0], c.args[1]});
        else if (c.name == "glTexCoord2f")
            g.texCoords.push_back({c.args[0], c.args[1]});
        else if (c.name == "glBegin")
            g.begins.push_back(c.args[0]);
    }
    return g;
}

void ExpectPoints(std::vector<Point> const& got, std::vector<Point> const& want, char const* what, double tol = 1e-5)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_NEAR(got[i].x, want[i].x, tol) << what << " point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, tol) << what << " point " << i;
    }
}

// The quadrilateral of the inclusive destination, corners in drawing order.
std::vector<Point> QuadOf(double L, double T, double R, double B)
{
    return {{L - 0.5, T - 0.5}, {R + 0.5, T - 0.5}, {R + 0.5, B + 0.5}, {L - 0.5, B + 0.5}};
}

std::vector<Point> TexRect(double u0, double v0, double u1, double v1)
{
    return {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
}

NBitmap Pattern(int w, int h, uint8_t alpha = 255)
{
    NBitmap b(NVector2DT<int>(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.Pixel(x, y) = NColor(uint8_t(17 * x + 3), uint8_t(29 * y + 5), uint8_t((x * y * 7) & 255), alpha);
    b.SetChanged();
    return b;
}

TEST(OpenGLBlits, NothingToDrawMakesNoCall)
{
    Frame f(64, 64);
    ZN_REQUIRE_GL(f.context);
    NBitmap empty;
    NBitmap bitmap = Pattern(4, 4);
    NAlphaMask mask;
    mask.Create(NVector2DT<int>(4, 4));
    mask.Fill(255);
    NRectT<int> const d(1, 1, 8, 8);
    NRectT<int> const s(0, 0, 3, 3);
    NVector2DT<int> const p(0, 0);
    NOpenGLTextureRecord::Get(bitmap, f.drawer, 0);
    NOpenGLTextureRecord::Get(mask, f.drawer);
    struct Case
    {
        char const* name;
        std::function<void()> draw;
    } const cases[] = {
        {"PaintGLTexture without texture", [&] { f.drawer.PaintGLTexture(d, s, nullptr, NColorOp::AlphaBlend); }},
        {"BitBlt of an empty bitmap", [&] { f.drawer.BitBlt(d, empty, p, 255, NColorOp::AlphaBlend); }},
        {"StretchBlt of an empty bitmap", [&] { f.drawer.StretchBlt(d, empty, s, 255, NColorOp::AlphaBlend); }},
        {"BitBlt under None", [&] { f.drawer.BitBlt(d, bitmap, p, 255, NColorOp::None); }},
        {"PatBlt under 27", [&] { f.drawer.PatBltFromRect(d, bitmap, s, 255, NColorOp::Enum(27)); }},
        {"AlphaMask under -1", [&] { f.drawer.AlphaMask(d, mask, p, NColor(1, 2, 3, 255), NColorOp::Enum(-1)); }},
        {"AlphaMask outside the clip",
         [&] { f.drawer.AlphaMask(NRectT<int>(70, 1, 80, 8), mask, p, NColor(1, 2, 3, 255), NColorOp::Copy); }},
        {"BitBlt from past the bitmap",
         [&] { f.drawer.BitBlt(d, bitmap, NVector2DT<int>(4, 0), 255, NColorOp::Copy); }},
        {"PatBlt of a rectangle outside the bitmap",
         [&] { f.drawer.PatBltFromRect(d, bitmap, NRectT<int>(5, 5, 9, 9), 255, NColorOp::Copy); }},
        {"RotatedBlt under None", [&] { f.drawer.RotatedBlt(d, bitmap, s, 1.0f, 255, NColorOp::None); }},
        {"StretchBltArc of a NaN angle",
         [&] { f.drawer.StretchBltArc(d, bitmap, s, std::nan(""), 1.0, 255, NColorOp::Copy); }},
    };
    for (Case const& k : cases)
    {
        Recording rec;
        k.draw();
        EXPECT_EQ(rec.Calls().size(), 0u) << k.name;
    }
    // Two angles less than 1e-10 apart: the state is set, nothing is drawn.
    Recording rec;
    f.drawer.StretchBltArc(d, bitmap, s, 1.0, 1.0 + 5e-11, 255, NColorOp::Copy);
    EXPECT_EQ(rec.Count("glBegin"), 0);
}

// Only five operations have a blend function of their own; None and values past the
// last operation draw nothing (above), every other operation blends by alpha.
TEST(OpenGLBlits, ColourOperationsAsBlendFunctions)
{
    Frame f(16, 16);
    ZN_REQUIRE_GL(f.context);
    NBitmap bitmap = Pattern(2, 2);
    struct Case
    {
        NColorOp::Enum op;
        GLenum s, d;
    } const cases[] = {
        {NColorOp::Modulate, GL_ZERO, GL_SRC_COLOR},
        {NColorOp::Copy, GL_ONE, GL_ZERO},
        {NColorOp::Invert, GL_ONE_MINUS_DST_COLOR, GL_ZERO},
        {NColorOp::Add, GL_SRC_ALPHA, GL_ONE},
        {NColorOp::Subtract, GL_ZERO, GL_ONE_MINUS_SRC_COLOR},
        {NColorOp::AlphaBlend, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {NColorOp::Combine, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {NColorOp::Screen, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {NColorOp::Overlay, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {NColorOp::DarkenByContrast, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    };
    for (Case const& k : cases)
    {
        Recording rec;
        f.drawer.BitBlt(NRectT<int>(0, 0, 1, 1), bitmap, NVector2DT<int>(0, 0), 255, k.op);
        std::vector<double> args;
        for (auto const& c : rec.Calls())
            if (c.name == "glBlendFunc")
                args = c.args;
        ASSERT_EQ(args.size(), 2u) << NColorOp::Names[k.op];
        EXPECT_EQ(args[0], double(k.s)) << NColorOp::Names[k.op];
        EXPECT_EQ(args[1], double(k.d)) << NColorOp::Names[k.op];
    }
}

// Destinations and texture coordinates of the axis-parallel blits.
TEST(OpenGLBlits, QuadrilateralsAndTextureCoordinates)
{
    Frame f(256, 256);
    ZN_REQUIRE_GL(f.context);
    NBitmap one = Pattern(1, 1);
    NBitmap wide = Pattern(20, 10);
    NBitmap tile = Pattern(30, 10);
    NBitmap square = Pattern(10, 10);
    double const kx = 9.0 / 39.0, ky = 4.0 / 19.0, k49 = 9.0 / 49.0, k19 = 9.0 / 19.0;
    std::vector<Point> const kStretched =
        TexRect((5.5 - 0.5 * kx) / 20, (2.5 - 0.5 * ky) / 10, (14.5 + 0.5 * kx) / 20, (6.5 + 0.5 * ky) / 10);
    struct Case
    {
        char const* name;
        std::function<void()> draw;
        std::vector<Point> vertices, texCoords;
    } const cases[] = {
        {"a one-pixel destination draws that pixel",
         [&] { f.drawer.BitBlt(NRectT<int>(5, 5, 5, 5), one, NVector2DT<int>(0, 0), 255, NColorOp::Copy); },
         QuadOf(5, 5, 5, 5), TexRect(0, 0, 1, 1)},
        {"BitBlt stops at the bitmap's last column and row",
         [&] { f.drawer.BitBlt(NRectT<int>(100, 100, 199, 199), wide, NVector2DT<int>(15, 0), 255, NColorOp::Copy); },
         QuadOf(100, 100, 104, 109), TexRect(0.75, 0, 1, 1)},
        {"a negative source position moves the destination's corner",
         [&] { f.drawer.BitBlt(NRectT<int>(10, 10, 40, 40), wide, NVector2DT<int>(-3, -2), 255, NColorOp::Copy); },
         QuadOf(13, 12, 32, 21), TexRect(0, 0, 1, 1)},
        {"PatBltFromRect repeats the source 1:1 from the left edge",
         [&] {
             f.drawer.PatBltFromRect(NRectT<int>(0, 0, 24, 9), tile, NRectT<int>(10, 0, 19, 9), 255, NColorOp::Copy);
         },
         QuadOf(0, 0, 24, 9), TexRect(0, 0, 2.5, 1)},
        // Source pixels 5..14 across 40 pixels, 2..6 down 20: the first and last destination
        // centres sample the centres of the first and last source pixels.
        {"StretchBlt maps the first and last pixel centres onto each other",
         [&] { f.drawer.StretchBlt(NRectT<int>(0, 0, 39, 19), wide, NRectT<int>(5, 2, 14, 6), 255, NColorOp::Copy); },
         QuadOf(0, 0, 39, 19), kStretched},
        {"StretchBltH stretches across and repeats down",
         [&] { f.drawer.StretchBltH(NRectT<int>(0, 0, 49, 24), square, NRectT<int>(0, 0, 9, 9), 255, NColorOp::Copy); },
         QuadOf(0, 0, 49, 24), TexRect((0.5 - 0.5 * k49) / 10, 0, (9.5 + 0.5 * k49) / 10, 2.5)},
        {"StretchBltV repeats across and stretches down",
         [&] { f.drawer.StretchBltV(NRectT<int>(0, 0, 14, 49), square, NRectT<int>(0, 0, 9, 9), 255, NColorOp::Copy); },
         QuadOf(0, 0, 14, 49), TexRect(0, (0.5 - 0.5 * k49) / 10, 1.5, (9.5 + 0.5 * k49) / 10)},
        {"RotatedBlt at angle 0 is StretchBlt's quadrilateral",
         [&] {
             f.drawer.RotatedBlt(NRectT<int>(0, 0, 39, 19), wide, NRectT<int>(5, 2, 14, 6), 0.0f, 255, NColorOp::Copy);
         },
         QuadOf(0, 0, 39, 19), kStretched},
        // Turned a quarter counter-clockwise about (4.5, 9.5): the box (-5.5, 4.5) to
        // (14.5, 14.5), the image's top-left corner at the box's bottom-left.
        {"RotatedBlt by a quarter turn",
         [&] {
             f.drawer.RotatedBlt(NRectT<int>(0, 0, 9, 19), square, NRectT<int>(0, 0, 9, 9), float(kPi / 2), 255,
                                 NColorOp::Copy);
         },
         {{-5.5, 14.5}, {-5.5, 4.5}, {14.5, 4.5}, {14.5, 14.5}},
         TexRect(0, (0.5 - 0.5 * k19) / 10, 1, (9.5 + 0.5 * k19) / 10)},
    };
    for (Case const& k : cases)
    {
        k.draw(); // uploads first
        Recording rec;
        k.draw();
        EXPECT_EQ(rec.Count("glTexImage2D"), 0) << k.name;
        Geometry const g = Recorded(rec);
        ASSERT_EQ(g.begins.size(), 1u) << k.name;
        EXPECT_EQ(g.begins[0], double(GL_QUADS)) << k.name;
        ExpectPoints(g.vertices, k.vertices, k.name);
        ExpectPoints(g.texCoords, k.texCoords, k.name);
        EXPECT_EQ(rec.Count("glBindTexture"), 2) << k.name << ": bound and unbound";
    }
}

// The arc blit's fan: the centre, the border point of each angle and the table's border
// points between them; angles grow clockwise from straight down. A border point lies where
// the angle's ray leaves the destination's outer pixel edges, where its texture coordinate
// is, so the sector's sides run through the centre.
TEST(OpenGLBlits, ArcFans)
{
    Frame f(64, 64);
    ZN_REQUIRE_GL(f.context);
    NBitmap bitmap = Pattern(10, 20);
    NRectT<int> const D(0, 0, 9, 19);
    NRectT<int> const S(0, 0, 9, 19);
    // Table points of (0, 0, 9, 19): fractions of 9 and 19, half a pixel outwards.
    std::vector<Point> const entries = {{-0.5, 19.5}, {-0.5, 9.5}, {-0.5, -0.5}, {4.5, -0.5},
                                        {9.5, -0.5},  {9.5, 9.5},  {9.5, 19.5},  {4.5, 19.5}};
    Point const centre{4.5, 9.5};
    Point const bottomMiddle = entries[7];
    struct Case
    {
        char const* name;
        double a0, a1;
        std::vector<Point> vertices;
    } const cases[] = {
        {"a full turn",
         0.0,
         2 * kPi,
         {centre, bottomMiddle, entries[0], entries[1], entries[2], entries[3], entries[4], entries[5], entries[6],
          bottomMiddle}},
        {"the lower-left quarter", 0.0, kPi / 2, {centre, bottomMiddle, entries[0], entries[1], entries[1]}},
        {"angles in the other order", kPi / 2, 0.0, {centre, bottomMiddle, entries[0], entries[1], entries[1]}},
        // An exact diagonal lands on a corner: octant 1, the left edge at its bottom end.
        {"the first eighth", 0.0, kPi / 4, {centre, bottomMiddle, entries[0], {-0.5, 19.5}}},
        // The ray (-sin, cos) in the destination's square meets the bottom at x = -tan, the
        // square's sides on the outer pixel edges (-0.5 and 9.5).
        {"below 0 counts as octant 0",
         -0.3,
         0.0,
         {centre, {-0.5 + 10 * (0.5 + 0.5 * std::tan(0.3)), 19.5}, bottomMiddle}},
    };
    for (Case const& k : cases)
    {
        Recording rec;
        f.drawer.StretchBltArc(D, bitmap, S, k.a0, k.a1, 255, NColorOp::Copy);
        Geometry const g = Recorded(rec);
        ASSERT_EQ(g.begins.size(), 1u) << k.name;
        EXPECT_EQ(g.begins[0], double(GL_TRIANGLE_FAN)) << k.name;
        ExpectPoints(g.vertices, k.vertices, k.name, 1e-4);
        ASSERT_EQ(g.texCoords.size(), g.vertices.size()) << k.name;
        // The centre samples the middle of the source.
        EXPECT_NEAR(g.texCoords[0].x, 0.5, 1e-6) << k.name;
        EXPECT_NEAR(g.texCoords[0].y, 0.5, 1e-6) << k.name;
    }
}

// Pictures of the software drawer and of this one, compared channel by channel.
struct Comparison
{
    explicit Comparison(int w, int h) : frame(w, h), reference(NVector2DT<int>(w, h)), software(&reference)
    {
        reference.Fill(NColor(0, 0, 0, 255));
    }
    // Largest difference of R, G and B over the picture (alpha is 255 in both).
    int MaxDifference(NBitmap const& shot, int* where = nullptr) const
    {
        int worst = 0;
        for (int y = 0; y < shot.GetHeight(); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x)
            {
                NColor const a = shot.Pixel(x, y), b = reference.Pixel(x, y);
                int const d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                if (d > worst && where != nullptr)
                    *where = y * shot.GetWidth() + x;
                worst = std::max(worst, d);
            }
        return worst;
    }
    Frame frame;
    NBitmap reference;
    NDrawerToNBitmap software;
};

template <class F>
void OnBoth(Comparison& c, F draw)
{
    draw(static_cast<NDrawer&>(c.frame.drawer));
    draw(static_cast<NDrawer&>(c.software));
}

// Blits under the operations OpenGL has a blend function for, opaque and translucent,
// masks and text: at most 2 apart per channel.
TEST(OpenGLBlits, PicturesMatchTheSoftwareDrawer)
{
    Comparison c(160, 120);
    ZN_REQUIRE_GL(c.frame.context);
    NBitmap opaque = Pattern(12, 9);
    NBitmap translucent = Pattern(12, 9, 140);
    NBitmap backdrop(NVector2DT<int>(160, 120));
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            backdrop.Pixel(x, y) = NColor(uint8_t(x), uint8_t(2 * y), uint8_t(255 - x), 255);
    backdrop.SetChanged();
    NAlphaMask mask;
    mask.Create(NVector2DT<int>(9, 7));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            mask.At(x, y) = uint8_t((x * 31 + y * 17) & 255);
    NFont::Init();
    NFont font;
    texttest::LoadFont(font, texttest::kDejaVuSans, 12);
    ASSERT_NE(font.processor, nullptr);
    OnBoth(c, [&](NDrawer& d) {
        d.BitBlt(NRectT<int>(0, 0, 159, 119), backdrop, NVector2DT<int>(0, 0), 255, NColorOp::Copy);
        d.BitBlt(NRectT<int>(2, 2, 40, 40), opaque, NVector2DT<int>(0, 0), 255, NColorOp::AlphaBlend);
        d.BitBlt(NRectT<int>(20, 2, 40, 40), translucent, NVector2DT<int>(0, 0), 255, NColorOp::AlphaBlend);
        d.BitBlt(NRectT<int>(40, 2, 60, 40), opaque, NVector2DT<int>(2, 1), 200, NColorOp::AlphaBlend);
        d.BitBlt(NRectT<int>(60, 2, 80, 40), translucent, NVector2DT<int>(0, 0), 255, NColorOp::Copy);
        d.BitBlt(NRectT<int>(80, 2, 100, 40), opaque, NVector2DT<int>(0, 0), 255, NColorOp::Add);
        d.BitBlt(NRectT<int>(100, 2, 120, 40), opaque, NVector2DT<int>(0, 0), 255, NColorOp::Modulate);
        d.BitBlt(NRectT<int>(125, 5, 150, 30), opaque, NVector2DT<int>(-4, -3), 255, NColorOp::Copy);
        d.PatBltFromRect(NRectT<int>(2, 45, 60, 70), opaque, NRectT<int>(2, 1, 8, 6), 255, NColorOp::AlphaBlend);
        d.PatBltFromRect(NRectT<int>(62, 45, 100, 70), opaque, NRectT<int>(0, 0, 11, 8), 255, NColorOp::Copy);
        d.StretchBltH(NRectT<int>(102, 45, 113, 80), opaque, NRectT<int>(0, 0, 11, 8), 255, NColorOp::Copy);
        d.StretchBltV(NRectT<int>(115, 45, 150, 53), opaque, NRectT<int>(0, 0, 11, 8), 255, NColorOp::Copy);
        d.StretchBlt(NRectT<int>(115, 60, 126, 68), opaque, NRectT<int>(0, 0, 11, 8), 255, NColorOp::Copy);
        d.AlphaMask(NRectT<int>(2, 75, 30, 100), mask, NVector2DT<int>(0, 0), NColor(250, 200, 40, 255),
                    NColorOp::AlphaBlend);
        d.AlphaMask(NRectT<int>(35, 75, 60, 100), mask, NVector2DT<int>(-2, 1), NColor(40, 200, 250, 180),
                    NColorOp::AlphaBlend);
        d.AlignedTextOut(font, NRectT<int>(62, 85, 159, 119), NStringT<60>("Tessaryn glyphs 0123"), NSet<char>(),
                         NColor(255, 255, 230, 255), NColorOp::AlphaBlend);
    });
    NBitmap const shot = c.frame.Read();
    int where = -1;
    EXPECT_LE(c.MaxDifference(shot, &where), 2) << "at " << where % 160 << "," << where / 160;
    font.Clear();
    NFont::Close();
}

// The bilinear filter in double precision at the points the software drawer samples along a
// stretch of source pixels s0..s1 over destination pixels L..R: pixel L + i samples
// s0 + i x (s1 - s0) / (R - L). Each pass rounds to the nearest byte.
NColor ExactBilinear(NBitmap const& image, NRectT<int> const& D, NRectT<int> const& S, int x, int y)
{
    auto point = [](int L, int R, int s0, int s1, int at) {
        return R == L ? double(s0) : s0 + double(at - L) * (s1 - s0) / double(R - L);
    };
    double const px = point(D.left, D.right, S.left, S.right, x), py = point(D.top, D.bottom, S.top, S.bottom, y);
    int const x0 = std::min(int(std::floor(px)), image.GetWidth() - 2);
    int const y0 = std::min(int(std::floor(py)), image.GetHeight() - 2);
    double const fx = px - x0, fy = py - y0;
    auto channel = [&](auto get) {
        double const top = std::nearbyint(get(x0, y0) + (get(x0 + 1, y0) - get(x0, y0)) * fx);
        double const bottom = std::nearbyint(get(x0, y0 + 1) + (get(x0 + 1, y0 + 1) - get(x0, y0 + 1)) * fx);
        return uint8_t(std::nearbyint(top + (bottom - top) * fy));
    };
    return NColor(channel([&](int i, int j) { return double(image.Pixel(i, j).r); }),
                  channel([&](int i, int j) { return double(image.Pixel(i, j).g); }),
                  channel([&](int i, int j) { return double(image.Pixel(i, j).b); }), 255);
}

int ChannelDistance(NColor a, NColor b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Stretches write exactly the pixels the software drawer writes (cut to the clip and to
// where the source points leave the image, whole pixels for a fractional destination) and
// sample its points: against the exact filter at those points within 1 (OpenGL's 8-bit
// weights), nearest pixels for an image one pixel wide or high. Beside the software
// drawer they differ by its filter alone: its weights sum to 255/256 and each of its two
// passes truncates, so it comes out up to 2 darker where it mixes along one axis and up to
// 4 where it mixes along both; and the alpha of an opaque image it mixes falls to 253, so
// under alpha blending 3/256 of the backdrop shows through (up to 6 on black).
TEST(OpenGLBlits, StretchesSampleTheSoftwareDrawersPoints)
{
    NBitmap harsh = Pattern(8, 6);
    NBitmap column = Pattern(1, 5);
    NBitmap row = Pattern(6, 1);
    NBitmap skin(NVector2DT<int>(24, 24));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            skin.Pixel(x, y) = x < 6 || y < 6 || x >= 18 || y >= 18
                                   ? NColor(uint8_t(40 + x * 5), 90, uint8_t(200 - y * 4), 255)
                                   : NColor(230, 220, 120, 255);
    skin.SetChanged();
    enum Kind
    {
        kStretch,
        kFractional,
        kAcross,
        kDown,
        kNineSlice
    };
    constexpr NRectT<int> kNoClip(0, 0, 127, 55);
    // Largest differences from the software drawer: where its filter mixes along one axis,
    // along both, and where it gives nearest pixels.
    constexpr int kOne = 2, kBoth = 4, kNearest = 0;
    struct Case
    {
        char const* name;
        Kind kind;
        NBitmap* image;
        NRectT<int> D;
        NRectT<int> S;
        int fromSoftware;
        // Also within 1 of the exact filter at the software drawer's points.
        bool exact = false;
        NColorOp::Enum op = NColorOp::Copy;
        uint8_t alpha = 255;
        NRectT<int> clip = kNoClip;
        int maxTexture = 2147483647;
    } const cases[] = {
        {"magnified both ways", kStretch, &harsh, {1, 1, 30, 20}, {0, 0, 7, 5}, kBoth, true},
        {"magnified across", kStretch, &harsh, {1, 1, 30, 6}, {0, 0, 7, 5}, kOne, true},
        {"magnified down", kStretch, &harsh, {1, 1, 8, 20}, {0, 0, 7, 5}, kOne, true},
        {"minified", kStretch, &harsh, {1, 1, 4, 3}, {0, 0, 7, 5}, kBoth, true},
        {"a sub-rectangle", kStretch, &harsh, {1, 1, 30, 20}, {2, 1, 5, 4}, kBoth, true},
        {"from an image larger than a texture",
         kStretch,
         &harsh,
         {1, 1, 30, 20},
         {2, 1, 6, 4},
         kBoth,
         true,
         NColorOp::Copy,
         255,
         kNoClip,
         6},
        {"the source past the left and top", kStretch, &harsh, {1, 1, 30, 20}, {-2, -1, 5, 4}, kBoth},
        {"the source past the right and bottom", kStretch, &harsh, {1, 1, 30, 20}, {3, 2, 10, 8}, kBoth},
        {"the clip and the source past the left",
         kStretch,
         &harsh,
         {1, 1, 30, 20},
         {-2, -1, 5, 4},
         kBoth,
         false,
         NColorOp::Copy,
         255,
         {6, 4, 25, 18}},
        {"a fractional destination", kFractional, &harsh, {14, 16, 205, 124}, {0, 0, 7, 5}, kBoth},
        {"a one-pixel column", kStretch, &column, {1, 1, 10, 20}, {0, 0, 0, 4}, kNearest},
        {"a one-pixel row", kStretch, &row, {1, 1, 20, 5}, {0, 0, 5, 0}, kNearest},
        {"stretched across, repeated down", kAcross, &harsh, {1, 1, 30, 20}, {1, 1, 6, 4}, kOne},
        {"repeated across, stretched down", kDown, &harsh, {1, 1, 30, 20}, {1, 1, 6, 4}, kOne},
        {"stretched across past the right", kAcross, &harsh, {1, 1, 30, 20}, {4, 0, 11, 5}, kOne},
        {"alpha 128", kStretch, &harsh, {1, 1, 30, 20}, {0, 0, 7, 5}, kBoth, false, NColorOp::AlphaBlend, 128},
        // The backdrop shows through where the software drawer mixes.
        {"opaque under alpha blending",
         kStretch,
         &harsh,
         {1, 1, 30, 20},
         {0, 0, 7, 5},
         kBoth + 2,
         false,
         NColorOp::AlphaBlend},
        // Corners 1:1; the edges mix along one axis, the centre along both.
        {"a nine-slice skin", kNineSlice, &skin, {4, 3, 123, 52}, {0, 0, 23, 23}, kBoth, false},
        {"a nine-slice skin alpha blended",
         kNineSlice,
         &skin,
         {4, 3, 123, 52},
         {0, 0, 23, 23},
         kBoth + 2,
         false,
         NColorOp::AlphaBlend},
    };
    for (Case const& k : cases)
    {
        Comparison c(128, 56);
        ZN_REQUIRE_GL(c.frame.context);
        NDrawerOpenGL::MaxTextureSize = k.maxTexture;
        OnBoth(c, [&](NDrawer& d) {
            d.SetClipRect(k.clip);
            switch (k.kind)
            {
            case kStretch: d.StretchBlt(k.D, *k.image, k.S, k.alpha, k.op); break;
            case kFractional:
                d.StretchBltF(NRectT<double>(k.D.left / 10.0, k.D.top / 10.0, k.D.right / 10.0, k.D.bottom / 10.0),
                              *k.image, k.S, k.alpha, k.op);
                break;
            case kAcross: d.StretchBltH(k.D, *k.image, k.S, k.alpha, k.op); break;
            case kDown: d.StretchBltV(k.D, *k.image, k.S, k.alpha, k.op); break;
            case kNineSlice:
                d.StretchBltWithCorners(k.D, *k.image, k.S, NVector2DT<int>(6, 6),
                                        NSet<char>(char(NBitmapFill::kStretch)),
                                        NSet<char>(char(NBitmapFill::kStretch)),
                                        NSet<char>(char(NBitmapFill::kStretch)), k.alpha, k.op, 1.0);
                break;
            }
        });
        NBitmap const shot = c.frame.Read();
        NDrawerOpenGL::MaxTextureSize = 2147483647;
        int written = 0, worst = 0, worstExact = 0;
        for (int y = 0; y < 56; ++y)
            for (int x = 0; x < 128; ++x)
            {
                NColor const black(0, 0, 0, 255);
                NColor const gl = shot.Pixel(x, y), sw = c.reference.Pixel(x, y);
                // The pattern has no black pixel: black is a pixel left alone.
                ASSERT_EQ(ChannelDistance(gl, black) == 0, ChannelDistance(sw, black) == 0)
                    << k.name << ": only one drawer wrote " << x << "," << y;
                written += ChannelDistance(sw, black) != 0;
                worst = std::max(worst, ChannelDistance(gl, sw));
                if (k.exact && ChannelDistance(sw, black) != 0)
                    worstExact = std::max(worstExact, ChannelDistance(gl, ExactBilinear(*k.image, k.D, k.S, x, y)));
            }
        EXPECT_GT(written, 0) << k.name;
        EXPECT_LE(worst, k.fromSoftware) << k.name;
        EXPECT_LE(worstExact, 1) << k.name;
    }
}

// A bitmap drawn clamped and then tiled shows tiles, with exact-size and with padded
// power-of-two textures; neither frame after the first uploads anything.
TEST(OpenGLBlits, ClampedThenTiledShowsTiles)
{
    for (bool exact : {true, false})
    {
        Comparison c(64, 32);
        ZN_REQUIRE_GL(c.frame.context);
        NDrawerOpenGL::NPOTTexturesSupported = exact;
        NBitmap bitmap = Pattern(5, 3);
        auto draw = [&](NDrawer& d) {
            d.StretchBlt(NRectT<int>(0, 0, 9, 5), bitmap, NRectT<int>(0, 0, 4, 2), 255, NColorOp::Copy);
            d.PatBltFromRect(NRectT<int>(12, 0, 60, 30), bitmap, NRectT<int>(0, 0, 4, 2), 255, NColorOp::Copy);
        };
        draw(c.frame.drawer);
        c.frame.drawer.FinishPainting();
        c.frame.drawer.StartPainting(NVector2DT<int>(64, 32), NVector2DT<double>(1.0, 1.0));
        {
            Recording rec;
            draw(c.frame.drawer);
            EXPECT_EQ(rec.Count("glTexImage2D"), 0) << (exact ? "exact" : "padded");
        }
        draw(c.software);
        NBitmap const shot = c.frame.Read();
        if (exact)
        {
            for (int y = 0; y <= 30; ++y)
                for (int x = 12; x <= 60; ++x)
                    ASSERT_EQ(shot.Pixel(x, y), c.reference.Pixel(x, y)) << "exact " << x << "," << y;
            continue;
        }
        // Power-of-two storage repeats a resampled copy: not the software drawer's texels,
        // but tiles of 5 x 3 pixels all the same (a clamped texture would smear its edge).
        for (int y = 0; y + 3 <= 30; ++y)
            for (int x = 12; x + 5 <= 60; ++x)
            {
                ASSERT_EQ(shot.Pixel(x, y), shot.Pixel(x + 5, y)) << "padded " << x << "," << y;
                ASSERT_EQ(shot.Pixel(x, y), shot.Pixel(x, y + 3)) << "padded " << x << "," << y;
            }
        EXPECT_NE(shot.Pixel(12, 0), shot.Pixel(16, 0));
        NDrawerOpenGL::NPOTTexturesSupported = true;
    }
}

// The scissor box keeps a blit larger than the clip inside it, as the software drawer's
// clip does.
TEST(OpenGLBlits, ClipCutsBlits)
{
    Comparison c(40, 30);
    ZN_REQUIRE_GL(c.frame.context);
    NBitmap bitmap = Pattern(40, 30);
    OnBoth(c, [&](NDrawer& d) {
        d.SetClipRect(NRectT<int>(5, 4, 20, 17));
        d.BitBlt(NRectT<int>(0, 0, 39, 29), bitmap, NVector2DT<int>(0, 0), 255, NColorOp::Copy);
        d.SetClipRect(NRectT<int>(25, 20, 30, 25));
        d.StretchBlt(NRectT<int>(0, 0, 39, 29), bitmap, NRectT<int>(0, 0, 39, 29), 255, NColorOp::Copy);
    });
    NBitmap const shot = c.frame.Read();
    EXPECT_EQ(c.MaxDifference(shot), 0);
}
} // namespace

namespace
{
// The drawing calls of the image primitives made into nothing for the scope: the
// rasteriser's own allocations (Mesa compiles state variants as it draws) stay out of
// the count of ours.
struct WithoutRasteriser
{
    WithoutRasteriser() : saved(zn::opengl::GL())
    {
        auto& t = zn::opengl::GL();
        t.glColor4ub = [](GLubyte, GLubyte, GLubyte, GLubyte) {};
        t.glBlendFunc = [](GLenum, GLenum) {};
        t.glScissor = [](GLint, GLint, GLsizei, GLsizei) {};
        t.glBindTexture = [](GLenum, GLuint) {};
        t.glTexParameteri = [](GLenum, GLenum, GLint) {};
        t.glBegin = [](GLenum) {};
        t.glEnd = [] {};
        t.glTexCoord2f = [](GLfloat, GLfloat) {};
        t.glVertex2f = [](GLfloat, GLfloat) {};
    }
    ~WithoutRasteriser() { zn::opengl::GL() = saved; }
    WithoutRasteriser(WithoutRasteriser const&) = delete;
    WithoutRasteriser& operator=(WithoutRasteriser const&) = delete;
    zn::opengl::ZnGLTable const saved;
};

// Once its textures exist, a frame of image primitives and text allocates nothing: no
// scratch storage, no temporary images, no report texts.
TEST(OpenGLBlits, NoAllocationAfterWarmUp)
{
    Frame f(96, 64);
    ZN_REQUIRE_GL(f.context);
    NBitmap bitmap = Pattern(12, 9);
    NBitmap large = Pattern(20, 20);
    NAlphaMask mask;
    mask.Create(NVector2DT<int>(9, 7));
    mask.Fill(128);
    NFont::Init();
    NFont font;
    texttest::LoadFont(font, texttest::kDejaVuSans, 12);
    auto draw = [&] {
        NDrawer& d = f.drawer;
        d.BitBlt(NRectT<int>(0, 0, 20, 20), bitmap, NVector2DT<int>(-1, 2), 255, NColorOp::AlphaBlend);
        d.PatBltFromRect(NRectT<int>(20, 0, 50, 20), bitmap, NRectT<int>(1, 1, 5, 5), 200, NColorOp::Copy);
        d.StretchBlt(NRectT<int>(0, 20, 30, 40), large, NRectT<int>(2, 2, 9, 9), 255, NColorOp::Add);
        d.StretchBltF(NRectT<double>(0.5, 20.5, 30.5, 40.5), bitmap, NRectT<int>(0, 0, 11, 8), 255, NColorOp::Modulate);
        d.StretchBltH(NRectT<int>(30, 20, 40, 60), bitmap, NRectT<int>(0, 0, 11, 8), 255, NColorOp::Copy);
        d.StretchBltV(NRectT<int>(40, 20, 90, 30), bitmap, NRectT<int>(0, 0, 11, 8), 255, NColorOp::Copy);
        d.RotatedBlt(NRectT<int>(50, 30, 70, 50), bitmap, NRectT<int>(0, 0, 11, 8), 0.3f, 255, NColorOp::AlphaBlend);
        d.StretchBltArc(NRectT<int>(70, 30, 90, 50), bitmap, NRectT<int>(0, 0, 11, 8), 0.2, 4.0, 255,
                        NColorOp::AlphaBlend);
        d.AlphaMask(NRectT<int>(0, 45, 8, 51), mask, NVector2DT<int>(0, 0), NColor(1, 2, 3, 255), NColorOp::Subtract);
        d.AlignedTextOut(font, NRectT<int>(0, 50, 95, 63), NStringT<60>("Frame 42"), NSet<char>(),
                         NColor(200, 200, 200, 255), NColorOp::AlphaBlend);
    };
    NDrawerOpenGL::MaxTextureSize = 16; // the large bitmap's rectangles are sub-textures
    draw();
    f.drawer.FinishPainting();
    f.drawer.StartPainting(NVector2DT<int>(96, 64), NVector2DT<double>(1.0, 1.0));
    int64_t allocations = 0;
    int calls = 0;
    {
        Recording rec;
        draw();
        calls = rec.Count("glBegin");
    }
    {
        WithoutRasteriser quiet;
        zntest::AllocationScope scope;
        draw();
        allocations = scope.Count();
    }
    EXPECT_EQ(calls, 9 + 7) << "nine image primitives and seven glyphs drawn";
    NDrawerOpenGL::MaxTextureSize = 2147483647;
    EXPECT_EQ(allocations, 0);
    font.Clear();
    NFont::Close();
}
} // namespace

namespace
{
// A failure that is no NException ends the text where it happened, is reported under
// the primitive's name, and the frame goes on.
TEST(OpenGLBlits, TextFailuresReachTheFatalReportHook)
{
    Frame f(64, 32);
    ZN_REQUIRE_GL(f.context);
    NFont::Init();
    NFont font;
    texttest::LoadFont(font, texttest::kDejaVuSans, 12);
    tooltest::FatalReports reports;
    {
        zntest::AllocationScope scope;
        zntest::InjectAllocationFailures(1);
        f.drawer.AlignedTextOut(font, NRectT<int>(0, 0, 63, 31), NStringT<60>("Wq"), NSet<char>(),
                                NColor(255, 255, 255, 255), NColorOp::AlphaBlend);
    }
    EXPECT_EQ(reports.messages, std::vector<std::string>{"SYSTEM EXCEPTION! NDrawerOpenGL::AlignedTextOut"});
    f.drawer.AlignedTextOut(font, NRectT<int>(0, 0, 63, 31), NStringT<60>("Wq"), NSet<char>(),
                            NColor(255, 255, 255, 255), NColorOp::AlphaBlend);
    NBitmap const shot = f.Read();
    int lit = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            lit += shot.Pixel(x, y).r > 0;
    EXPECT_GT(lit, 10) << "drawn once memory is there";
    font.Clear();
    NFont::Close();
}
} // namespace
