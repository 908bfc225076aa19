// The OpenGL drawer's triangles, polygons and graphs on a real headless context (Mesa's
// software rasteriser): vertices and colours as recorded, and the areas read back against
// the software drawer away from their outlines, concave and self-crossing outlines included.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/core/NPolygonT.h"
#include "graphics/NGraphColors.h"
#include "tests/gui/windows/opengl/NDrawerOpenGLShapeTestSupport.h"

namespace
{
using shapetest::Primitive;
using shapetest::RecordedFrame;
using zn::opengl::GL;
using I = NVector2DT<int>;
using P = NVector2DT<double>;

NColor const kInk(220, 60, 120, 255);

template <class Point>
NPolygonT<Point> Path(std::vector<Point> const& points)
{
    NPolygonT<Point> p;
    for (Point const& q : points)
        p.Add(q);
    return p;
}

void ExpectSoftwarePicture(std::function<void(NDrawer&)> const& scene, int minimumChecked, int minimumPainted)
{
    bool ok = false;
    NBitmap const ours = shapetest::OnOpenGL(120, 120, scene, &ok);
    if (!ok)
        ZN_GL_MISSING();
    NBitmap const reference = shapetest::Software(120, 120, scene);
    int checked = 0;
    EXPECT_EQ(shapetest::DifferencesAwayFromOutlines(ours, reference, 2, &checked), "none");
    EXPECT_GT(checked, minimumChecked);
    EXPECT_GT(shapetest::Painted(reference), minimumPainted);
}
} // namespace

// The triangle's corners move out along their bisectors: the right angle by sqrt 2 / 2, the
// 45-degree corners by cos 22.5 degrees. A triangle of one point covers nothing.
TEST(OpenGLPolygons, TriangleCornersMoveOutwards)
{
    RecordedFrame f(32, 32);
    ZN_REQUIRE_GL(f.frame.context);
    NDrawerOpenGL& d = f.frame.drawer;
    d.FillTriangle(I(0, 0), I(10, 0), I(0, 10), kInk, NColorOp::AlphaBlend);
    auto const drawn = f.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].mode, GLenum(GL_TRIANGLES));
    double const expected[3][2] = {{-0.5, -0.5}, {10.854, -0.354}, {-0.354, 10.854}};
    ASSERT_EQ(drawn[0].Count(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(drawn[0].X(i), expected[i][0], 5e-4) << i;
        EXPECT_NEAR(drawn[0].Y(i), expected[i][1], 5e-4) << i;
    }
    RecordedFrame g(32, 32);
    g.frame.drawer.FillTriangle(I(7, 7), I(7, 7), I(7, 7), kInk, NColorOp::AlphaBlend);
    EXPECT_EQ(shapetest::Painted(g.frame.Read()), 0);
}

// The offset moves the polygon; three points are filled (they used to draw nothing); the
// convex outline is one polygon, a concave one goes through the tessellator as triangles.
TEST(OpenGLPolygons, PolygonsByTheirVertices)
{
    RecordedFrame f(64, 64);
    ZN_REQUIRE_GL(f.frame.context);
    NDrawerOpenGL& d = f.frame.drawer;
    NPolygonT<I> square = Path<I>({{0, 0}, {8, 0}, {8, 6}, {0, 6}});
    d.FillPolygon(square, kInk, NColorOp::AlphaBlend, I(10, 20));
    NPolygonT<P> triangle = Path<P>({{1.5, 1}, {9, 1.25}, {4, 9}});
    d.FillPolygonF(triangle, kInk, NColorOp::AlphaBlend, I(0, 0));
    NPolygonT<P> two = Path<P>({{1, 1}, {9, 9}});
    d.FillPolygonF(two, kInk, NColorOp::AlphaBlend, I(0, 0));
    auto drawn = f.Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].mode, GLenum(GL_POLYGON));
    EXPECT_EQ(drawn[0].vertices, (std::vector<float>{10, 20, 18, 20, 18, 26, 10, 26}));
    EXPECT_EQ(drawn[1].mode, GLenum(GL_POLYGON));
    EXPECT_EQ(drawn[1].vertices, (std::vector<float>{1.5f, 1, 9, 1.25f, 4, 9}));

    f.Reset();
    // An L: six corners, one of them reflex, so four triangles.
    NPolygonT<I> ell = Path<I>({{0, 0}, {20, 0}, {20, 5}, {5, 5}, {5, 20}, {0, 20}});
    d.FillPolygon(ell, kInk, NColorOp::AlphaBlend, I(2, 3));
    drawn = f.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].how, "glDrawArrays");
    EXPECT_EQ(drawn[0].mode, GLenum(GL_TRIANGLES));
    EXPECT_EQ(drawn[0].Count(), 12);
    double area = 0.0;
    for (int t = 0; t + 2 < drawn[0].Count(); t += 3)
        area += std::fabs((drawn[0].X(t + 1) - drawn[0].X(t)) * (drawn[0].Y(t + 2) - drawn[0].Y(t)) -
                          (drawn[0].X(t + 2) - drawn[0].X(t)) * (drawn[0].Y(t + 1) - drawn[0].Y(t))) /
                2.0;
    EXPECT_DOUBLE_EQ(area, 20.0 * 5.0 + 5.0 * 15.0);
    EXPECT_EQ(GL().glGetError(), GLenum(GL_NO_ERROR));
}

// Convex, concave and self-crossing outlines against the software drawer's scan conversion
// (non-zero winding: the pentagram's centre is filled), away from the edges.
TEST(OpenGLPolygons, FillsMatchTheSoftwareDrawerAwayFromOutlines)
{
    ExpectSoftwarePicture(
        [](NDrawer& d) {
            NPolygonT<I> convex = Path<I>({{5, 5}, {50, 8}, {45, 40}, {10, 35}});
            NPolygonT<I> concave = Path<I>({{60, 5}, {115, 5}, {115, 50}, {100, 50}, {100, 20}, {75, 20}, {60, 50}});
            NPolygonT<P> star;
            for (int i = 0; i < 5; ++i)
            {
                double const a = -M_PI / 2 + double(i * 2) * (2 * M_PI / 5);
                star.Add(P(30.0 + 25.0 * std::cos(a), 85.0 + 25.0 * std::sin(a)));
            }
            NPolygonT<P> bowtie = Path<P>({{65, 65}, {115, 115}, {115, 65}, {65, 115}});
            d.FillPolygon(convex, NColor(255, 255, 255, 255), NColorOp::Copy, I(0, 0));
            d.FillPolygon(concave, NColor(40, 200, 40, 255), NColorOp::Copy, I(0, 0));
            d.FillPolygonF(star, NColor(200, 40, 40, 255), NColorOp::Copy, I(0, 0));
            d.FillPolygonF(bowtie, NColor(40, 40, 200, 255), NColorOp::AlphaBlend, I(0, 0));
            d.FillTriangle(I(50, 100), I(58, 60), I(60, 118), NColor(200, 200, 40, 255), NColorOp::Copy);
        },
        8000, 5000);
}

// The graph's columns take the scheme's colours: a constant scheme one colour, a shaded one
// the curve colour at the curve and the base colour at the base line, the nine-stop map a
// colour per column from its position i / n, uniform within the column. Two points draw.
TEST(OpenGLPolygons, GraphColumnsTakeTheSchemesColours)
{
    RecordedFrame f(64, 64);
    ZN_REQUIRE_GL(f.frame.context);
    NDrawerOpenGL& d = f.frame.drawer;
    NPolygonT<P> curve = Path<P>({{0, 10}, {1, 30}, {2, 40}, {3, 5}, {4, 50}, {5, 12}, {6, 33}});
    int const n = curve.GetCount();
    NColor const a(10, 20, 30, 255), b(200, 100, 50, 128);
    NColor const stops[9] = {{255, 0, 0, 255},     {0, 255, 0, 255},   {0, 0, 255, 255},
                             {255, 255, 0, 255},   {0, 255, 255, 255}, {255, 0, 255, 255},
                             {128, 128, 128, 255}, {0, 0, 0, 255},     {255, 255, 255, 255}};
    NGraphColorsConstant constant(a, a), shaded(a, b);
    NGraphColorsValueToColorT<9> map(stops, b);
    struct Case
    {
        char const* name;
        NGraphColors* scheme;
    } const cases[] = {{"constant", &constant}, {"shaded", &shaded}, {"nine stops", &map}};
    for (Case const& c : cases)
    {
        f.Reset();
        d.PaintHorizontalGraph(curve, 25, *c.scheme, NColorOp::AlphaBlend, I(3, 4));
        auto const drawn = f.Drawn();
        ASSERT_EQ(drawn.size(), 1u) << c.name;
        EXPECT_EQ(drawn[0].mode, GLenum(GL_TRIANGLE_STRIP));
        ASSERT_EQ(drawn[0].Count(), 2 * n);
        ASSERT_EQ(drawn[0].colors.size(), size_t(8 * n));
        for (int i = 0; i < n; ++i)
        {
            EXPECT_FLOAT_EQ(drawn[0].X(2 * i), float(curve[i].x + 3));
            EXPECT_FLOAT_EQ(drawn[0].Y(2 * i), float(curve[i].y + 4));
            EXPECT_FLOAT_EQ(drawn[0].X(2 * i + 1), float(curve[i].x + 3));
            EXPECT_FLOAT_EQ(drawn[0].Y(2 * i + 1), 29.0f);
            float const t = float(i) * (1.0f / float(n));
            NColor const top = c.scheme->GetColor(t);
            NColor const bottom = c.scheme == &shaded ? b : top;
            for (int k = 0; k < 4; ++k)
            {
                EXPECT_EQ(drawn[0].colors[size_t(8 * i + k)], (&top.r)[k]) << c.name << " column " << i;
                EXPECT_EQ(drawn[0].colors[size_t(8 * i + 4 + k)], (&bottom.r)[k]) << c.name << " column " << i;
            }
        }
    }
    // The nine-stop map gives different colours along the graph.
    EXPECT_FALSE(map.GetColor(0.0f) == map.GetColor(3.0f / 7.0f));

    f.Reset();
    NPolygonT<P> two = Path<P>({{10, 10}, {20, 10}});
    d.PaintHorizontalGraph(two, 20, constant, NColorOp::AlphaBlend, I(0, 0));
    ASSERT_EQ(f.Drawn().size(), 1u) << "two points draw";
    EXPECT_EQ(GL().glIsEnabled(GL_COLOR_ARRAY), GLboolean(GL_FALSE));
}

// A graph filled to its base line against the software drawer, where both colour the columns
// alike (a constant scheme): the columns on either side of the base line are filled.
TEST(OpenGLPolygons, GraphMatchesTheSoftwareDrawerAwayFromOutlines)
{
    ExpectSoftwarePicture(
        [](NDrawer& d) {
            NPolygonT<P> curve;
            for (int x = 5; x <= 115; ++x)
                curve.Add(P(double(x), 60.0 + 40.0 * std::sin(double(x) / 15.0)));
            NGraphColorsConstant scheme(NColor(250, 200, 20, 255), NColor(250, 200, 20, 255));
            d.PaintHorizontalGraph(curve, 60, scheme, NColorOp::Copy, I(0, 0));
            NPolygonT<P> upper = Path<P>({{5, 5}, {60, 15}, {115, 5}});
            NPolygonT<P> lower = Path<P>({{5, 20}, {60, 25}, {115, 20}});
            d.PaintHorizontalIntervalGraph(upper, lower, NColor(20, 200, 250, 255), NColorOp::Copy, I(0, 0));
        },
        8000, 3000);
}

// The band between two curves: equal curves leave every pixel alone, a shorter second curve
// ends the band (nothing is read past its end), two points draw.
TEST(OpenGLPolygons, IntervalGraphBands)
{
    RecordedFrame f(64, 64);
    ZN_REQUIRE_GL(f.frame.context);
    NDrawerOpenGL& d = f.frame.drawer;
    NPolygonT<P> curve = Path<P>({{0, 10}, {10, 30}, {20, 15}, {30, 40}});
    d.PaintHorizontalIntervalGraph(curve, curve, kInk, NColorOp::AlphaBlend, I(5, 5));
    NPolygonT<P> upper = Path<P>({{0, 10}, {10, 12}, {20, 11}, {30, 10}, {40, 10}});
    NPolygonT<P> lower = Path<P>({{0, 20}, {10, 22}, {20, 21}});
    f.Reset();
    d.PaintHorizontalIntervalGraph(upper, lower, kInk, NColorOp::AlphaBlend, I(0, 0));
    auto const drawn = f.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].mode, GLenum(GL_TRIANGLE_STRIP));
    EXPECT_EQ(drawn[0].vertices, (std::vector<float>{0, 10, 0, 20, 10, 12, 10, 22, 20, 11, 20, 21}));
    NPolygonT<P> two = Path<P>({{0, 40}, {20, 40}}), twoLower = Path<P>({{0, 50}, {20, 50}});
    f.Reset();
    d.PaintHorizontalIntervalGraph(two, twoLower, kInk, NColorOp::AlphaBlend, I(0, 0));
    EXPECT_EQ(f.Drawn().size(), 1u);

    RecordedFrame g(64, 64);
    g.frame.drawer.PaintHorizontalIntervalGraph(curve, curve, kInk, NColorOp::AlphaBlend, I(5, 5));
    EXPECT_EQ(shapetest::Painted(g.frame.Read()), 0);
}

// Operations that draw nothing make no drawing call; a point that is no number leaves the
// polygon undrawn, as in the software drawer.
TEST(OpenGLPolygons, NothingToDrawMakesNoCall)
{
    RecordedFrame f(32, 32);
    ZN_REQUIRE_GL(f.frame.context);
    NDrawerOpenGL& d = f.frame.drawer;
    NPolygonT<I> square = Path<I>({{0, 0}, {8, 0}, {8, 6}, {0, 6}});
    NPolygonT<P> curve = Path<P>({{0, 10}, {1, 30}, {2, 40}});
    NGraphColorsConstant scheme(kInk, kInk);
    for (int op : {0, 27})
    {
        NColorOp::Enum const o = NColorOp::Enum(op);
        d.FillTriangle(I(0, 0), I(10, 0), I(0, 10), kInk, o);
        d.FillPolygon(square, kInk, o, I(0, 0));
        d.FillPolygonF(curve, kInk, o, I(0, 0));
        d.PaintHorizontalGraph(curve, 5, scheme, o, I(0, 0));
        d.PaintHorizontalIntervalGraph(curve, curve, kInk, o, I(0, 0));
    }
    NPolygonT<P> broken = Path<P>({{0, 0}, {10, 0}, {std::nan(""), 5}, {0, 10}});
    d.FillPolygonF(broken, kInk, NColorOp::AlphaBlend, I(0, 0));
    EXPECT_TRUE(f.Drawn().empty());
    EXPECT_EQ(shapetest::Painted(f.frame.Read()), 0);
}
