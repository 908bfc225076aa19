// The OpenGL drawer's rectangles, round rectangles and circles on a real headless context
// (Mesa's software rasteriser): their vertices as recorded, the cached masks of small round
// fills, and the pixels read back against the software drawer away from outlines.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/gui/windows/opengl/NDrawerOpenGLShapeTestSupport.h"
#include "tests/support/NFatalReports.h"

namespace
{
using shapetest::Primitive;
using shapetest::RecordedFrame;
using zn::opengl::GL;
using R = NRectT<int>;
using I = NVector2DT<int>;

NColor const kInk(30, 200, 90, 255);

// Notes the masks and rectangles the round fills hand on to the drawer's own primitives.
class SpyDrawer : public NDrawerOpenGL
{
public:
    struct MaskCall
    {
        R dest;
        NAlphaMask const* mask;
        I position;
    };
    void AlphaMask(R r, NAlphaMask& mask, I position, NColor color, NColorOp::Enum op) override
    {
        masks.push_back({r, &mask, position});
        NDrawerOpenGL::AlphaMask(r, mask, position, color, op);
    }
    void FillRectangle(R r, NColor color, NColorOp::Enum op) override
    {
        fills.push_back(r);
        NDrawerOpenGL::FillRectangle(r, color, op);
    }
    std::vector<MaskCall> masks;
    std::vector<R> fills;
};

struct SpyFrame
{
    SpyFrame(int w, int h) : context(w, h)
    {
        if (context.ok)
            drawer.StartPainting(I(w, h), NVector2DT<double>(1.0, 1.0));
    }
    gltest::Context context;
    SpyDrawer drawer;
};

// The pixels a mask call covers fully, with the rectangles filled, as a set of points.
std::set<std::pair<int, int>> Covered(SpyDrawer const& d)
{
    std::set<std::pair<int, int>> out;
    for (auto const& m : d.masks)
        for (int y = m.dest.top; y <= m.dest.bottom; ++y)
            for (int x = m.dest.left; x <= m.dest.right; ++x)
                if (m.mask->At(m.position.x + x - m.dest.left, m.position.y + y - m.dest.top) == 255)
                    out.insert({x, y});
    for (R const& r : d.fills)
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                out.insert({x, y});
    return out;
}
} // namespace

// FillRectangle covers exactly its pixels, whichever way round the corners come; one pixel
// for (0, 0, 0, 0); the gradient draws nothing for reversed corners.
TEST(OpenGLShapes, FillRectangleCoversExactlyItsPixels)
{
    RecordedFrame f(16, 16);
    ZN_REQUIRE_GL(f.frame.context);
    NDrawerOpenGL& d = f.frame.drawer;
    d.FillRectangle(R(5, 5, 2, 2), kInk, NColorOp::Copy);
    auto const drawn = f.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].mode, GLenum(GL_QUADS));
    EXPECT_EQ(drawn[0].vertices, (std::vector<float>{1.5f, 1.5f, 5.5f, 1.5f, 5.5f, 5.5f, 1.5f, 5.5f}));
    d.FillRectangle(R(9, 9, 9, 9), kInk, NColorOp::Copy);
    f.Reset();
    d.FillRectangleGradient(R(5, 5, 2, 2), kInk, kInk, NOrientation::Horizontal, NColorOp::Copy);
    EXPECT_TRUE(f.Drawn().empty());
    NBitmap const pixels = f.frame.Read();
    int painted = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            bool const inside = (x >= 2 && x <= 5 && y >= 2 && y <= 5) || (x == 9 && y == 9);
            painted += inside;
            EXPECT_EQ(pixels.Pixel(x, y), inside ? kInk : NColor(0, 0, 0, 255)) << x << ", " << y;
        }
    EXPECT_EQ(painted, 17);
}

// Gradients put the two colours on the centres of the first and last pixel column (row), as
// the software drawer does, and shade linearly between: each pixel within 2 of its picture.
// With the colours on the outer edges, as first designed, the end pixels of a ten-pixel
// gradient from 0 to 250 were 12 short of each colour.
TEST(OpenGLShapes, GradientsMatchTheSoftwareDrawer)
{
    struct Case
    {
        char const* name;
        R rect;
        NOrientation::Enum orientation;
    } const cases[] = {
        {"horizontal, one row", R(0, 0, 9, 0), NOrientation::Horizontal},
        {"horizontal", R(3, 2, 40, 20), NOrientation::Horizontal},
        {"vertical", R(5, 1, 30, 47), NOrientation::Vertical},
        {"one column", R(7, 3, 7, 30), NOrientation::Horizontal},
        {"two rows", R(2, 10, 40, 11), NOrientation::Vertical},
    };
    NColor const red(250, 0, 0, 255), blue(0, 10, 250, 255);
    for (Case const& c : cases)
    {
        auto const draw = [&](NDrawer& d) {
            d.FillRectangleGradient(c.rect, red, blue, c.orientation, NColorOp::Copy);
        };
        bool ok = false;
        NBitmap const ours = shapetest::OnOpenGL(48, 48, draw, &ok);
        if (!ok)
            ZN_GL_MISSING();
        NBitmap const reference = shapetest::Software(48, 48, draw);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                ASSERT_TRUE(shapetest::Near(ours.Pixel(x, y), reference.Pixel(x, y), 2))
                    << c.name << " at (" << x << ", " << y << "): " << shapetest::Hex(ours.Pixel(x, y))
                    << ", the software drawer's " << shapetest::Hex(reference.Pixel(x, y));
    }
}

// The outlines: a radius the sides limit (the corners used to overlap past half the shorter
// side), a radius below 1 as a plain rectangle, and the circle of radius 1 as an 8-vertex loop
// with its diagonals at sin 45 degrees.
TEST(OpenGLShapes, OutlinesByTheirVertices)
{
    RecordedFrame f(32, 32);
    ZN_REQUIRE_GL(f.frame.context);
    NDrawerOpenGL& d = f.frame.drawer;

    d.RoundRectangle(R(0, 0, 9, 5), 100, kInk, NColorOp::AlphaBlend);
    auto drawn = f.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].mode, GLenum(GL_LINE_LOOP));
    ASSERT_EQ(drawn[0].Count(), 4 * 2 + 8) << "radius limited to 2";
    for (int i = 0; i < drawn[0].Count(); ++i)
    {
        EXPECT_GE(drawn[0].X(i), 0.0f);
        EXPECT_LE(drawn[0].X(i), 9.0f);
        EXPECT_GE(drawn[0].Y(i), 0.0f);
        EXPECT_LE(drawn[0].Y(i), 5.0f);
    }
    EXPECT_EQ(std::vector<float>(drawn[0].vertices.begin(), drawn[0].vertices.begin() + 4),
              (std::vector<float>{2, 0, 7, 0}));

    for (int radius : {0, -5})
    {
        f.Reset();
        d.RoundRectangle(R(9, 8, 1, 2), radius, kInk, NColorOp::AlphaBlend);
        drawn = f.Drawn();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].mode, GLenum(GL_LINE_LOOP));
        EXPECT_EQ(drawn[0].vertices, (std::vector<float>{1, 2, 9, 2, 9, 8, 1, 8}));
    }

    f.Reset();
    d.Circle(I(10, 10), 1, kInk, NColorOp::AlphaBlend);
    drawn = f.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].mode, GLenum(GL_LINE_LOOP));
    ASSERT_EQ(drawn[0].Count(), 8);
    float const s = float(std::sin(M_PI / 4));
    float const expected[8][2] = {{10, 9},  {10 + s, 10 - s}, {11, 10}, {10 + s, 10 + s},
                                  {10, 11}, {10 - s, 10 + s}, {9, 10},  {10 - s, 10 - s}};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_NEAR(drawn[0].X(i), expected[i][0], 1e-6) << i;
        EXPECT_NEAR(drawn[0].Y(i), expected[i][1], 1e-6) << i;
    }
    EXPECT_EQ(GL().glGetError(), GLenum(GL_NO_ERROR));
}

// Filled round rectangles: (0, 0, 9, 5) with radius 100 uses radius 2 (corner masks of 4 x 4);
// (0, 0, 2, 2) with radius 5 uses radius 1, whose 2 x 2 mask is wholly covered, so every
// one of the nine pixels is drawn; radius 0 is FillRectangle; above 64 one hard-edged strip.
TEST(OpenGLShapes, FillRoundRectangleRadiusAndCorners)
{
    SpyFrame f(160, 160);
    ZN_REQUIRE_GL(f.context);
    SpyDrawer& d = f.drawer;

    d.FillRoundRectangle(R(0, 0, 9, 5), 100, kInk, NColorOp::AlphaBlend);
    ASSERT_EQ(d.masks.size(), 4u);
    EXPECT_EQ(d.masks[0].mask, &d.cornerMasks[1]);
    EXPECT_EQ(d.cornerMasks[1].GetSize(), I(4, 4));
    struct Corner
    {
        R dest;
        I position;
    } const corners[] = {
        {R(0, 0, 1, 1), I(0, 0)}, {R(0, 4, 1, 5), I(0, 2)}, {R(8, 0, 9, 1), I(2, 0)}, {R(8, 4, 9, 5), I(2, 2)}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(d.masks[size_t(i)].dest, corners[i].dest) << i;
        EXPECT_EQ(d.masks[size_t(i)].position, corners[i].position) << i;
    }
    EXPECT_EQ(d.fills, (std::vector<R>{R(2, 0, 7, 1), R(2, 4, 7, 5), R(0, 2, 9, 3)}));

    d.masks.clear();
    d.fills.clear();
    d.FillRoundRectangle(R(2, 2, 0, 0), 5, kInk, NColorOp::AlphaBlend);
    EXPECT_EQ(d.cornerMasks[0].GetSize(), I(2, 2));
    std::set<std::pair<int, int>> all;
    for (int y = 0; y <= 2; ++y)
        for (int x = 0; x <= 2; ++x)
            all.insert({x, y});
    EXPECT_EQ(Covered(d), all);

    d.masks.clear();
    d.fills.clear();
    d.FillRoundRectangle(R(3, 3, 20, 9), 0, kInk, NColorOp::AlphaBlend);
    EXPECT_TRUE(d.masks.empty());
    EXPECT_EQ(d.fills, std::vector<R>{R(3, 3, 20, 9)});

    d.fills.clear();
    gltest::Recording recording;
    d.StartPainting(I(160, 160), NVector2DT<double>(1.0, 1.0));
    zn::opengl::ZnGLRecorder::Reset();
    d.FillRoundRectangle(R(0, 0, 150, 140), 65, kInk, NColorOp::AlphaBlend);
    EXPECT_TRUE(d.masks.empty());
    auto const drawn = shapetest::Primitives(recording.Calls());
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].mode, GLenum(GL_TRIANGLE_STRIP));
    ASSERT_EQ(drawn[0].Count(), 4 * 65 + 4);
    // The strip starts on the left edge and ends on the right, half a pixel outside.
    EXPECT_EQ(std::vector<float>(drawn[0].vertices.begin(), drawn[0].vertices.begin() + 4),
              (std::vector<float>{-0.5f, 64.5f, -0.5f, 75.5f}));
    EXPECT_FLOAT_EQ(drawn[0].X(4 * 65 + 3), 150.5f);
}

// Filled circles: radius 64 draws the cached disc (a (2r + 1)-square mask) through AlphaMask,
// radius 65 the polygon with its fading ring (8 x 65 + 10 = 530 ring vertices); below 1 one pixel.
TEST(OpenGLShapes, FillCircleMaskOrRing)
{
    SpyFrame f(160, 160);
    ZN_REQUIRE_GL(f.context);
    SpyDrawer& d = f.drawer;
    d.FillCircle(I(80, 80), 64, kInk, NColorOp::AlphaBlend);
    ASSERT_EQ(d.masks.size(), 1u);
    EXPECT_EQ(d.masks[0].mask, &d.discMasks[63]);
    EXPECT_EQ(d.masks[0].dest, R(16, 16, 144, 144));
    EXPECT_EQ(d.discMasks[63].GetSize(), I(129, 129));
    EXPECT_EQ(d.discMasks[63].At(64, 64), 255);
    EXPECT_EQ(d.discMasks[63].At(0, 0), 0);

    d.masks.clear();
    gltest::Recording recording;
    d.StartPainting(I(160, 160), NVector2DT<double>(1.0, 1.0));
    zn::opengl::ZnGLRecorder::Reset();
    d.FillCircle(I(80, 80), 65, kInk, NColorOp::AlphaBlend);
    EXPECT_TRUE(d.masks.empty());
    auto const drawn = shapetest::Primitives(recording.Calls());
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].mode, GLenum(GL_POLYGON));
    ASSERT_EQ(drawn[0].Count(), 4 * 65 + 4);
    EXPECT_EQ(drawn[1].mode, GLenum(GL_TRIANGLE_STRIP));
    ASSERT_EQ(drawn[1].Count(), 530);
    ASSERT_EQ(drawn[1].colors.size(), 4u * 530u);
    for (int i = 0; i < 530; ++i)
    {
        double const distance = std::hypot(drawn[1].X(i) - 80.0, drawn[1].Y(i) - 80.0);
        EXPECT_NEAR(distance, i % 2 == 0 ? 64.5 : 65.5, 1e-4) << i;
        EXPECT_EQ(drawn[1].colors[size_t(4 * i + 3)], i % 2 == 0 ? 255 : 0) << i;
        if (i % 2 == 0 && i / 2 < drawn[0].Count())
        {
            EXPECT_FLOAT_EQ(drawn[1].X(i), drawn[0].X(i / 2));
            EXPECT_FLOAT_EQ(drawn[1].Y(i), drawn[0].Y(i / 2));
        }
    }
    EXPECT_EQ(std::vector<float>(drawn[1].vertices.end() - 4, drawn[1].vertices.end()),
              std::vector<float>(drawn[1].vertices.begin(), drawn[1].vertices.begin() + 4))
        << "the last pair repeats the first";
    EXPECT_EQ(GL().glIsEnabled(GL_COLOR_ARRAY), GLboolean(GL_FALSE));
}

// A small round shape drawn again reuses its mask: a byte written into the cached mask
// after the first call survives the second.
TEST(OpenGLShapes, SmallRoundMasksAreMadeOnce)
{
    SpyFrame f(64, 64);
    ZN_REQUIRE_GL(f.context);
    SpyDrawer& d = f.drawer;
    d.FillCircle(I(20, 20), 5, kInk, NColorOp::AlphaBlend);
    d.FillRoundRectangle(R(2, 2, 40, 30), 6, kInk, NColorOp::AlphaBlend);
    uint8_t* const disc = d.discMasks[4].GetCoverage();
    uint8_t* const corner = d.cornerMasks[5].GetCoverage();
    ASSERT_NE(disc, nullptr);
    ASSERT_NE(corner, nullptr);
    d.discMasks[4].At(0, 0) = 77;
    d.cornerMasks[5].At(0, 0) = 78;
    d.FillCircle(I(40, 40), 5, kInk, NColorOp::AlphaBlend);
    d.FillRoundRectangle(R(10, 10, 50, 50), 6, kInk, NColorOp::AlphaBlend);
    EXPECT_EQ(d.discMasks[4].GetCoverage(), disc);
    EXPECT_EQ(d.discMasks[4].At(0, 0), 77);
    EXPECT_EQ(d.cornerMasks[5].At(0, 0), 78);
    int made = 0;
    for (int i = 0; i < 64; ++i)
        made += !d.discMasks[i].IsEmpty() + !d.cornerMasks[i].IsEmpty();
    EXPECT_EQ(made, 2);
}

// Whether the drawer's own AlphaMask draws: the small round fills hand their masks to it.
bool MasksAreDrawn()
{
    gltest::Frame f(4, 4);
    if (!f.context.ok)
        return false;
    NAlphaMask m;
    m.Create(I(1, 1));
    m.Fill(255);
    f.drawer.AlphaMask(R(1, 1, 1, 1), m, I(0, 0), NColor(255, 255, 255, 255), NColorOp::Copy);
    return f.Read().Pixel(1, 1) == NColor(255, 255, 255, 255);
}

void ExpectSoftwarePicture(std::function<void(NDrawer&)> const& scene, int minimumChecked)
{
    bool ok = false;
    NBitmap const ours = shapetest::OnOpenGL(200, 200, scene, &ok);
    if (!ok)
        ZN_GL_MISSING();
    NBitmap reference = shapetest::Software(200, 200, scene);
    // Compared as the window shows them: the frame is read back opaque, as the software path
    // presents its back buffer (a translucent Copy leaves alpha below 255 in the bitmap).
    for (int y = 0; y < reference.GetHeight(); ++y)
        for (int x = 0; x < reference.GetWidth(); ++x)
            reference.Pixel(x, y).a = 255;
    int checked = 0;
    EXPECT_EQ(shapetest::DifferencesAwayFromOutlines(ours, reference, 2, &checked), "none");
    EXPECT_GT(checked, minimumChecked);
}

// Filled shapes against the software drawer's picture, away from their outlines (where the
// ring and the hard edges are smoothed differently): the geometric disc and round rectangle,
// rectangles and outlines.
TEST(OpenGLShapes, GeometricShapesMatchTheSoftwareDrawerAwayFromOutlines)
{
    ExpectSoftwarePicture(
        [](NDrawer& d) {
            NColor const white(255, 255, 255, 255);
            d.FillCircle(I(110, 110), 70, NColor(200, 40, 40, 255), NColorOp::Copy);
            d.FillRoundRectangle(R(2, 2, 150, 145), 66, NColor(40, 200, 40, 255), NColorOp::AlphaBlend);
            d.FillRectangle(R(150, 150, 190, 190), NColor(40, 40, 200, 255), NColorOp::Copy);
            d.Rectangle(R(100, 190, 195, 198), white, NColorOp::Copy);
            d.RoundRectangle(R(10, 5, 60, 30), 6, white, NColorOp::Copy);
            d.RoundRectangle(R(170, 10, 190, 14), 30, white, NColorOp::Copy);
            d.Circle(I(160, 60), 15, white, NColorOp::Copy);
        },
        30000);
}

// The small round fills, drawn from their cached masks through the drawer's AlphaMask, over
// a grey ground, under the operations that blend as the software drawer does: the pixels
// a mask leaves uncovered keep the ground (under Copy the mask's square would otherwise take
// the colour at alpha 0), and Copy of a transparent colour writes its colour at alpha 0 over
// the covered pixels, as the software drawer's shapes do.
TEST(OpenGLShapes, MaskedShapesMatchTheSoftwareDrawerAwayFromOutlines)
{
    {
        gltest::Context probe(4, 4);
        ZN_REQUIRE_GL(probe);
    }
    ASSERT_TRUE(MasksAreDrawn()) << "the drawer's AlphaMask draws nothing";
    struct Case
    {
        char const* name;
        NColorOp::Enum op;
        uint8_t alpha;
    };
    Case const cases[] = {{"AlphaBlend", NColorOp::AlphaBlend, 255},
                          {"AlphaBlend, translucent", NColorOp::AlphaBlend, 140},
                          {"Copy", NColorOp::Copy, 255},
                          {"Copy, translucent", NColorOp::Copy, 140},
                          {"Copy, transparent", NColorOp::Copy, 0},
                          {"Add", NColorOp::Add, 255},
                          {"Add, translucent", NColorOp::Add, 140},
                          {"Modulate", NColorOp::Modulate, 255}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectSoftwarePicture(
            [&c](NDrawer& d) {
                d.FillRectangle(R(0, 0, 199, 199), NColor(60, 70, 80, 255), NColorOp::Copy);
                d.FillCircle(I(40, 40), 12, NColor(255, 255, 255, c.alpha), c.op);
                d.FillCircle(I(100, 40), 2, NColor(200, 140, 40, c.alpha), c.op);
                d.FillCircle(I(120, 70), 64, NColor(200, 40, 200, c.alpha), c.op);
                d.FillRoundRectangle(R(70, 120, 150, 150), 8, NColor(40, 200, 40, c.alpha), c.op);
                d.FillRoundRectangle(R(5, 110, 60, 190), 3, NColor(255, 255, 255, c.alpha), c.op);
                d.FillRoundRectangle(R(160, 150, 199, 199), 64, NColor(250, 250, 120, c.alpha), c.op);
            },
            25000);
    }
}

// Operations that draw nothing (None and values past the last) make no drawing call and
// change no pixel, whichever form a shape takes.
TEST(OpenGLShapes, OperationsThatDrawNothingMakeNoCall)
{
    RecordedFrame f(200, 200);
    ZN_REQUIRE_GL(f.frame.context);
    NDrawerOpenGL& d = f.frame.drawer;
    for (int op : {0, 27, -1})
    {
        NColorOp::Enum const o = NColorOp::Enum(op);
        d.Rectangle(R(1, 1, 20, 20), kInk, o);
        d.FillRectangle(R(1, 1, 20, 20), kInk, o);
        d.FillRectangleGradient(R(1, 1, 20, 20), kInk, kInk, NOrientation::Vertical, o);
        d.RoundRectangle(R(1, 1, 20, 20), 4, kInk, o);
        d.FillRoundRectangle(R(1, 1, 20, 20), 4, kInk, o);
        d.FillRoundRectangle(R(0, 0, 190, 190), 80, kInk, o);
        d.Circle(I(50, 50), 10, kInk, o);
        d.Circle(I(50, 50), 0, kInk, o);
        d.FillCircle(I(50, 50), 10, kInk, o);
        d.FillCircle(I(100, 100), 80, kInk, o);
        d.FillCircle(I(50, 50), 0, kInk, o);
    }
    EXPECT_TRUE(f.Drawn().empty());
    EXPECT_EQ(shapetest::Painted(f.frame.Read()), 0);
}

// A radius too large for any scratch list is refused as an allocation would be, reported
// under the primitive's name, and the frame goes on.
TEST(OpenGLShapes, HugeRadiiAreReportedByName)
{
    RecordedFrame f(32, 32);
    ZN_REQUIRE_GL(f.frame.context);
    NDrawerOpenGL& d = f.frame.drawer;
    tooltest::FatalReports reports;
    d.Circle(I(10, 10), INT_MAX, kInk, NColorOp::AlphaBlend);
    d.FillCircle(I(10, 10), INT_MAX, kInk, NColorOp::AlphaBlend);
    d.RoundRectangle(R(INT_MIN, INT_MIN, INT_MAX, INT_MAX), INT_MAX, kInk, NColorOp::AlphaBlend);
    d.FillRoundRectangle(R(INT_MIN, INT_MIN, INT_MAX, INT_MAX), INT_MAX, kInk, NColorOp::AlphaBlend);
    EXPECT_EQ(reports.messages, (std::vector<std::string>{"SYSTEM EXCEPTION! NDrawerOpenGL::Circle",
                                                          "SYSTEM EXCEPTION! NDrawerOpenGL::FillCircle",
                                                          "SYSTEM EXCEPTION! NDrawerOpenGL::RoundRectangle",
                                                          "SYSTEM EXCEPTION! NDrawerOpenGL::FillRoundRectangle"}));
    d.FillRectangle(R(0, 0, 3, 3), kInk, NColorOp::Copy);
    EXPECT_EQ(f.frame.Read().Pixel(1, 1), kInk);
}
