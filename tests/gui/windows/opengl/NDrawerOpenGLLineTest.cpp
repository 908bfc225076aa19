// The OpenGL drawer's lines and polylines on a real headless context (Mesa's software
// rasteriser): the strips, widths and thick-line bands by their recorded vertices, the
// sideways offsets against their geometry, and thin lines against the software drawer's
// picture away from the anti-aliased band.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/core/NPolygonT.h"
#include "graphics/NLineParams.h"
#include "gui/windows/opengl/NDrawerOpenGLLines.h"
#include "tests/support/NFatalReports.h"
#include "tests/gui/windows/opengl/NDrawerOpenGLShapeTestSupport.h"

namespace
{
using shapetest::Primitive;
using shapetest::RecordedFrame;
using zn::opengl::GL;

NColor const kInk(200, 120, 40, 255);

NLineParams Params(int width, NColorOp::Enum op = NColorOp::AlphaBlend, NColor color = kInk)
{
    NLineParams p;
    p.color = color;
    p.width = width;
    p.op = op;
    return p;
}

template <class Point>
NPolygonT<Point> Path(std::vector<Point> const& points)
{
    NPolygonT<Point> p;
    for (Point const& q : points)
        p.Add(q);
    return p;
}

using P = NVector2DT<double>;
using I = NVector2DT<int>;

std::vector<double> ArgsOf(std::vector<zn::opengl::ZnGLCall> const& calls, char const* name)
{
    std::vector<double> all;
    for (auto const& c : calls)
        if (c.name == name)
            all.insert(all.end(), c.args.begin(), c.args.end());
    return all;
}
} // namespace

// The offsets of thick lines against their geometry: a path to the right has normals
// pointing down, a right-angle corner the unit bisector, a path that goes out and back
// keeps the segment's normal at the turn, and the length scales every offset.
TEST(OpenGLLineShift, NormalsBisectorsAndLength)
{
    double const h = std::sqrt(0.5);
    struct Case
    {
        char const* name;
        std::vector<P> points;
        double length;
        std::vector<P> expected;
    } const cases[] = {
        {"to the right", {{0, 0}, {5, 0}, {9, 0}}, 1.0, {{0, 1}, {0, 1}, {0, 1}}},
        {"two points", {{3, 3}, {3, 8}}, 1.0, {{-1, 0}, {-1, 0}}},
        {"right angle", {{0, 0}, {10, 0}, {10, 10}}, 1.0, {{0, 1}, {-h, h}, {-1, 0}}},
        {"out and back", {{0, 0}, {10, 0}, {0, 0}}, 1.0, {{0, 1}, {0, 1}, {0, -1}}},
        {"length 2.5", {{0, 0}, {0, -4}}, 2.5, {{2.5, 0}, {2.5, 0}}},
        {"repeated point", {{0, 0}, {0, 0}, {4, 0}}, 1.0, {{0, 0}, {0, 1}, {0, 1}}},
    };
    for (Case const& c : cases)
    {
        NPolygonT<P> path = Path(c.points);
        NStaticList<NVector2DT<double>, 0> shifts;
        NDrawerOpenGLGenerateLineShift(shifts, path, c.length);
        ASSERT_EQ(shifts.GetCount(), int(c.expected.size())) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_NEAR(shifts[int(i)].x, c.expected[i].x, 1e-9) << c.name << " point " << i;
            EXPECT_NEAR(shifts[int(i)].y, c.expected[i].y, 1e-9) << c.name << " point " << i;
        }
    }
}

// LineTo p0, p1, p2 and LineFinish: one strip of three points with the first call's width
// and operation; a single point draws nothing; a stray LineFinish calls no glEnd.
TEST(OpenGLLines, StripTakesTheFirstPointsWidth)
{
    RecordedFrame f(64, 64);
    ZN_REQUIRE_GL(f.frame.context);
    NDrawerOpenGL& d = f.frame.drawer;
    d.LineTo(I(2, 2), Params(3, NColorOp::Add));
    d.LineTo(I(20, 2), Params(5, NColorOp::Copy));
    d.LineToF(P(20.5, 30.25), Params(7));
    EXPECT_EQ(d.openLinePoints, 3u);
    d.LineFinish();
    EXPECT_EQ(d.openLinePoints, 0u);
    auto const drawn = f.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].mode, GLenum(GL_LINE_STRIP));
    EXPECT_EQ(drawn[0].vertices, (std::vector<float>{2, 2, 20, 2, 20.5f, 30.25f}));
    EXPECT_EQ(ArgsOf(f.recording.Calls(), "glLineWidth"), std::vector<double>{3.0});
    EXPECT_EQ(ArgsOf(f.recording.Calls(), "glBlendFunc"), (std::vector<double>{GL_SRC_ALPHA, GL_ONE}));

    RecordedFrame g(16, 16);
    g.frame.drawer.LineTo(I(5, 5), Params(1));
    g.frame.drawer.LineFinish();
    g.frame.drawer.LineFinish();
    EXPECT_EQ(g.recording.Count("glEnd"), 1);
    EXPECT_EQ(g.frame.drawer.openLinePoints, 0u);
    EXPECT_EQ(GL().glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(shapetest::Painted(g.frame.Read()), 0);
}

// A width of 0 or less used to reach glLineWidth, whose GL_INVALID_VALUE the next texture
// upload then took for its own failure: every line gets at least width 1 and leaves no error.
TEST(OpenGLLines, WidthsBelowOneDrawOnePixelWideWithoutError)
{
    RecordedFrame f(64, 64);
    ZN_REQUIRE_GL(f.frame.context);
    NDrawerOpenGL& d = f.frame.drawer;
    struct Case
    {
        int width;
        double expected;
    } const cases[] = {{0, 1.0}, {-4, 1.0}, {1, 1.0}, {4, 4.0}};
    for (Case const& c : cases)
    {
        f.Reset();
        d.Line(I(1, 1), I(30, 1), Params(c.width));
        d.LineF(P(1, 3), P(30, 3), Params(c.width));
        d.LineTo(I(1, 5), Params(c.width));
        d.LineTo(I(30, 5), Params(c.width));
        d.LineFinish();
        NPolygonT<I> path = Path<I>({{1, 7}, {30, 7}, {30, 9}});
        d.PolyLine(path, Params(c.width), I(0, 0));
        EXPECT_EQ(ArgsOf(f.recording.Calls(), "glLineWidth"), std::vector<double>(4, c.expected))
            << "width " << c.width;
        EXPECT_EQ(GL().glGetError(), GLenum(GL_NO_ERROR)) << "width " << c.width;
    }
}

// PolyLineF: width 1 one line strip; width 2 a core of +-0.5 with fringes fading out to
// +-1.5; width 3 +-1 and +-2. The path runs to the right, so the offsets point down.
TEST(OpenGLLines, PolyLineFBandsByWidth)
{
    RecordedFrame f(64, 64);
    ZN_REQUIRE_GL(f.frame.context);
    NDrawerOpenGL& d = f.frame.drawer;
    NPolygonT<P> path = Path<P>({{0, 10}, {8, 10}, {16, 10}});
    NVector2DT<int> const offset(3, 4);

    d.PolyLineF(path, Params(1), offset);
    auto thin = f.Drawn();
    ASSERT_EQ(thin.size(), 1u);
    EXPECT_EQ(thin[0].how, "glDrawArrays");
    EXPECT_EQ(thin[0].mode, GLenum(GL_LINE_STRIP));
    EXPECT_EQ(thin[0].vertices, (std::vector<float>{3, 14, 11, 14, 19, 14}));

    struct Case
    {
        int width;
        float core, fringe;
    } const cases[] = {{2, 0.5f, 1.5f}, {3, 1.0f, 2.0f}, {6, 2.5f, 3.5f}};
    for (Case const& c : cases)
    {
        f.Reset();
        d.PolyLineF(path, Params(c.width), offset);
        auto const drawn = f.Drawn();
        ASSERT_EQ(drawn.size(), 3u) << "width " << c.width;
        EXPECT_EQ(f.recording.Count("glLineWidth"), 0);
        for (Primitive const& p : drawn)
        {
            EXPECT_EQ(p.mode, GLenum(GL_TRIANGLE_STRIP));
            ASSERT_EQ(p.Count(), 6);
        }
        float const y = 14.0f;
        for (int i = 0; i < 3; ++i)
        {
            float const x = 3.0f + 8.0f * float(i);
            // Below the path, then above it: outer edge transparent, inner edge full.
            EXPECT_FLOAT_EQ(drawn[0].X(2 * i), x);
            EXPECT_FLOAT_EQ(drawn[0].Y(2 * i), y + c.fringe);
            EXPECT_FLOAT_EQ(drawn[0].Y(2 * i + 1), y + c.core);
            EXPECT_FLOAT_EQ(drawn[1].Y(2 * i), y - c.fringe);
            EXPECT_FLOAT_EQ(drawn[1].Y(2 * i + 1), y - c.core);
            EXPECT_FLOAT_EQ(drawn[2].Y(2 * i), y + c.core);
            EXPECT_FLOAT_EQ(drawn[2].Y(2 * i + 1), y - c.core);
            for (int side = 0; side < 2; ++side)
            {
                ASSERT_EQ(drawn[side].colors.size(), 24u);
                EXPECT_EQ(drawn[side].colors[size_t(8 * i + 3)], 0) << "outer edge transparent";
                EXPECT_EQ(drawn[side].colors[size_t(8 * i + 7)], 255) << "inner edge full";
                EXPECT_EQ(drawn[side].colors[size_t(8 * i + 4)], kInk.r);
            }
            EXPECT_TRUE(drawn[2].colors.empty()) << "the core is drawn in the current colour";
        }
    }
    EXPECT_EQ(GL().glIsEnabled(GL_COLOR_ARRAY), GLboolean(GL_FALSE));
}

// Two-point polylines used to draw nothing, where the software drawer draws the segment:
// each polyline form draws it, fewer points draw nothing.
TEST(OpenGLLines, TwoPointPolylinesDrawTheirSegment)
{
    RecordedFrame f(64, 64);
    ZN_REQUIRE_GL(f.frame.context);
    NDrawerOpenGL& d = f.frame.drawer;
    NPolygonT<I> two = Path<I>({{4, 20}, {40, 20}});
    NPolygonT<P> twoF = Path<P>({{4, 20}, {40, 20}});
    NPolygonT<P> one = Path<P>({{4, 20}});
    NPolygonT<P> none;
    d.PolyLineF(one, Params(3), I(0, 0));
    d.PolyLineF(none, Params(1), I(0, 0));
    d.PaintHorizontalPolyLine(one, Params(3), I(0, 0));
    EXPECT_TRUE(f.Drawn().empty());
    struct Case
    {
        char const* name;
        std::function<void()> draw;
        size_t primitives;
    } const cases[] = {
        {"PolyLine", [&] { d.PolyLine(two, Params(1), I(0, 0)); }, 1},
        {"PolyLineF thin", [&] { d.PolyLineF(twoF, Params(1), I(0, 0)); }, 1},
        {"PolyLineF thick", [&] { d.PolyLineF(twoF, Params(3), I(0, 0)); }, 3},
        {"PaintHorizontalPolyLine", [&] { d.PaintHorizontalPolyLine(twoF, Params(3), I(0, 0)); }, 3},
    };
    for (Case const& c : cases)
    {
        f.Reset();
        c.draw();
        auto const drawn = f.Drawn();
        ASSERT_EQ(drawn.size(), c.primitives) << c.name;
        EXPECT_EQ(drawn.back().Count(), drawn.size() == 1 ? 2 : 4) << c.name;
    }
    NBitmap const pixels = f.frame.Read();
    EXPECT_EQ(pixels.Pixel(20, 20), NColor(kInk.r, kInk.g, kInk.b, 255));
}

// The graph curve: width 1 is exactly PolyLineF; one point per column widens each band over
// two columns to the left and one to the right at width 4; points two columns apart are not
// widened.
TEST(OpenGLLines, HorizontalPolyLineWidening)
{
    RecordedFrame f(64, 64);
    ZN_REQUIRE_GL(f.frame.context);
    NDrawerOpenGL& d = f.frame.drawer;
    std::vector<double> const ys = {10, 20, 12, 30, 15, 15};
    std::vector<P> dense, sparse;
    for (size_t i = 0; i < ys.size(); ++i)
    {
        dense.push_back(P(double(i), ys[i]));
        sparse.push_back(P(2.0 * double(i), ys[i]));
    }
    NPolygonT<P> densePath = Path(dense), sparsePath = Path(sparse);

    d.PaintHorizontalPolyLine(densePath, Params(1), I(1, 2));
    auto const asGraph = f.Drawn();
    f.Reset();
    d.PolyLineF(densePath, Params(1), I(1, 2));
    auto const asPolyLine = f.Drawn();
    ASSERT_EQ(asGraph.size(), 1u);
    ASSERT_EQ(asPolyLine.size(), 1u);
    EXPECT_EQ(asGraph[0].vertices, asPolyLine[0].vertices);

    int const n = int(ys.size());
    float const h = 1.5f; // width 4: 4 / 2 - 0.5
    for (bool widened : {true, false})
    {
        f.Reset();
        d.PaintHorizontalPolyLine(widened ? densePath : sparsePath, Params(4), I(0, 0));
        auto const drawn = f.Drawn();
        ASSERT_EQ(drawn.size(), 3u);
        Primitive const& core = drawn[2];
        ASSERT_EQ(core.Count(), 2 * n);
        for (int i = 0; i < n; ++i)
        {
            double top = ys[size_t(i)] - h, bottom = ys[size_t(i)] + h;
            if (widened)
                for (int j = std::max(0, i - 2); j <= std::min(n - 1, i + 1); ++j)
                {
                    top = std::min(top, ys[size_t(j)] - h);
                    bottom = std::max(bottom, ys[size_t(j)] + h);
                }
            EXPECT_FLOAT_EQ(core.Y(2 * i), float(top)) << (widened ? "dense" : "sparse") << " point " << i;
            EXPECT_FLOAT_EQ(core.Y(2 * i + 1), float(bottom)) << (widened ? "dense" : "sparse") << " point " << i;
        }
    }
}

// Thin lines and polylines against the software drawer, away from the smoothed band: the
// same pixels are reached and nothing is drawn far from the path.
TEST(OpenGLLines, ThinLinesMatchTheSoftwareDrawerAwayFromTheirEdges)
{
    auto const scene = [](NDrawer& d) {
        NPolygonT<I> path = Path<I>({{5, 5}, {50, 5}, {50, 40}, {10, 50}});
        NPolygonT<P> pathF = Path<P>({{5, 58}, {30, 58}, {58, 20}});
        d.PolyLine(path, Params(1, NColorOp::Copy, NColor(255, 255, 255, 255)), I(0, 0));
        d.PolyLineF(pathF, Params(1, NColorOp::Copy, NColor(255, 255, 255, 255)), I(0, 0));
        d.Line(I(20, 20), I(40, 20), Params(1, NColorOp::Copy, NColor(255, 255, 255, 255)));
    };
    bool ok = false;
    NBitmap const ours = shapetest::OnOpenGL(64, 64, scene, &ok);
    if (!ok)
        ZN_GL_MISSING();
    NBitmap const reference = shapetest::Software(64, 64, scene);
    int checked = 0;
    EXPECT_EQ(shapetest::DifferencesAwayFromOutlines(ours, reference, 2, &checked), "none");
    EXPECT_GT(checked, 2000);
    // Pixels on a horizontal run are reached by both.
    EXPECT_GT(int(ours.Pixel(30, 5).r), 100);
    EXPECT_GT(int(ours.Pixel(30, 20).r), 100);
}

// Operations that draw nothing (None and values past the last) make no drawing call.
TEST(OpenGLLines, OperationsThatDrawNothingMakeNoCall)
{
    RecordedFrame f(32, 32);
    ZN_REQUIRE_GL(f.frame.context);
    NDrawerOpenGL& d = f.frame.drawer;
    NPolygonT<I> path = Path<I>({{1, 1}, {20, 1}, {20, 20}});
    NPolygonT<P> pathF = Path<P>({{1, 1}, {20, 1}, {20, 20}});
    for (int op : {0, 27, 1000})
    {
        NLineParams const p = Params(3, NColorOp::Enum(op));
        d.Line(I(1, 1), I(9, 9), p);
        d.LineF(P(1, 1), P(9, 9), p);
        d.PolyLine(path, p, I(0, 0));
        d.PolyLineF(pathF, p, I(0, 0));
        d.PaintHorizontalPolyLine(pathF, p, I(0, 0));
    }
    EXPECT_TRUE(f.Drawn().empty());
    EXPECT_EQ(shapetest::Painted(f.frame.Read()), 0);
}

// Failures inside a primitive reach the fatal-exception hook under the primitive's name and
// the frame goes on: a path too long for any scratch list is refused as an allocation.
TEST(OpenGLLines, FailuresAreReportedByName)
{
    RecordedFrame f(32, 32);
    ZN_REQUIRE_GL(f.frame.context);
    tooltest::FatalReports reports;
    // Over the largest scratch list once widened (four floats a point), cheaper than a circle's.
    NPolygonT<P> huge;
    huge.SetCount((1 << 22) + 1);
    for (int i = 0; i < huge.GetCount(); ++i)
        huge[i] = P(double(i % 7), double(i % 5));
    f.frame.drawer.PolyLineF(huge, Params(3), I(0, 0));
    f.frame.drawer.PaintHorizontalPolyLine(huge, Params(3), I(0, 0));
    EXPECT_EQ(reports.messages, (std::vector<std::string>{"SYSTEM EXCEPTION! NDrawerOpenGL::PolyLineF",
                                                          "SYSTEM EXCEPTION! NDrawerOpenGL::PaintHorizontalPolyLine"}));
    EXPECT_EQ(GL().glIsEnabled(GL_COLOR_ARRAY), GLboolean(GL_FALSE));
}
