// The OpenGL drawer reuses what it made: once frames on Mesa have drawn every primitive family
// (its scratch lists grown, its round masks made, its bitmaps, masks and glyphs uploaded), the
// same families drawn again allocate nothing. Only the drawer's own allocations count: for the
// counted pass the driver's entry points do nothing (llvmpipe allocates per frame, also on its
// threads). GLU stays real: its tessellator builds a mesh of its own for each non-convex
// outline, so a concave fill may allocate what GLU alone allocates for that outline, no more.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/core/NPolygonT.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NFont.h"
#include "graphics/NGraphColors.h"
#include "graphics/NLineParams.h"
#include "tests/graphics/NTextTestSupport.h"
#include "tests/gui/windows/opengl/NOpenGLTestSupport.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using I = NVector2DT<int>;
using P = NVector2DT<double>;
using R = NRectT<int>;

// An opaque bitmap whose colour changes from pixel to pixel. The casts to uint8_t wrap: at x = 15
// the red value 258 becomes 2.
NBitmap Pattern(int w, int h)
{
    NBitmap b(I(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.Pixel(x, y) = NColor(uint8_t(17 * x + 3), uint8_t(29 * y + 5), uint8_t((x * y * 7) & 255), 255);
    // The pixels were written directly, so the bitmap is told of the change by hand.
    b.SetChanged();
    return b;
}

// What one pass draws, made before any counting starts.
struct Assets
{
    // The shapes are fixed here once, so each pass draws the same geometry and building it is not
    // part of a count.
    Assets()
    {
        photo = Pattern(32, 24);
        tile = Pattern(8, 8);
        mask.Create(I(9, 7));
        mask.Fill(160);
        // Rounded to pixels, 24 points of a circle of radius 40 stay convex (60 would not).
        for (int i = 0; i < 24; ++i)
        {
            double const a = double(i) * (2.0 * M_PI / 24.0);
            convex.Add(I(int(std::lround(100 + 40 * std::cos(a))), int(std::lround(100 + 40 * std::sin(a)))));
        }
        for (int i = 0; i < 60; ++i)
        {
            double const a = double(i) * (2.0 * M_PI / 60.0);
            // These points are not rounded, so 60 of them still form a convex outline.
            convexF.Add(P(300.0 + 40.0 * std::cos(a), 100.0 + 40.0 * std::sin(a)));
        }
        // A star: concave, so it goes through the tessellator.
        for (int i = 0; i < 10; ++i)
        {
            // Ten points 36 degrees apart, starting straight up, with radius 30 for even and 12
            // for odd indices. The first is (60, 220): 30 above the centre at (60, 250).
            double const a = -M_PI / 2 + double(i) * M_PI / 5;
            double const r = (i % 2) != 0 ? 12.0 : 30.0;
            star.Add(I(int(std::lround(60 + r * std::cos(a))), int(std::lround(250 + r * std::sin(a)))));
            starF.Add(P(160.0 + r * std::cos(a), 250.0 + r * std::sin(a)));
        }
        for (int x = 0; x < 200; ++x)
        {
            // This curve stays between y 180 and 220 and the lower one between 230 and 250, so the
            // two do not cross and the interval between them has one orientation throughout.
            curve.Add(P(double(x), 200.0 + 20.0 * std::sin(double(x) * 0.1)));
            lower.Add(P(double(x), 240.0 + 10.0 * std::cos(double(x) * 0.07)));
        }
        // Forty points 9 apart whose height jumps by 14 each time, so each inner joint is a sharp
        // corner. The last x is 361, inside the 400-pixel frame.
        for (int i = 0; i < 40; ++i)
            zigzag.Add(P(10.0 + i * 9.0, 300.0 + ((i % 2) != 0 ? 14.0 : 0.0)));
        NFont::Init();
        texttest::LoadFont(font, texttest::kDejaVuSans, 12);
    }
    ~Assets()
    {
        // The font member is destroyed after this body has run, which would be after NFont::Close,
        // so it is emptied here first.
        font.Clear();
        NFont::Close();
    }
    Assets(Assets const&) = delete;
    Assets& operator=(Assets const&) = delete;
    NBitmap photo;
    NBitmap tile;
    NAlphaMask mask;
    NPolygonT<I> convex;
    NPolygonT<P> convexF;
    NPolygonT<I> star;
    NPolygonT<P> starF;
    NPolygonT<P> curve;
    NPolygonT<P> lower;
    NPolygonT<P> zigzag;
    NFont font;
    // Two equal colours give a graph without shading. The next one differs in colour and in alpha,
    // 255 against 120.
    NGraphColorsConstant constant{NColor(80, 220, 120, 255), NColor(80, 220, 120, 255)};
    NGraphColorsConstant shaded{NColor(80, 220, 120, 255), NColor(20, 40, 160, 120)};
    // Must stay declared before nineStops, which is built from it: members are initialised in the
    // order of their declaration.
    NColor const stops[9] = {NColor(255, 0, 0, 255),   NColor(255, 128, 0, 255), NColor(255, 255, 0, 255),
                             NColor(128, 255, 0, 255), NColor(0, 255, 0, 255),   NColor(0, 255, 128, 255),
                             NColor(0, 255, 255, 255), NColor(0, 128, 255, 255), NColor(0, 0, 255, 255)};
    NGraphColorsValueToColorT<9> nineStops{stops, NColor(10, 10, 10, 255)};
};

// One group of drawing calls that is counted on its own. draw is called once in each of the three
// passes and must make the same calls each time, or the last pass would meet something the warm-up
// had not prepared.
struct Family
{
    char const* name;
    std::function<void(NDrawer&, Assets&)> draw;
    // Outlines the tessellator cuts (its own allocations are allowed, no more).
    bool tessellates = false;
};

// Widths up to 4 keep the green value in a byte: 60 * 4 = 240, while a width of 5 would wrap to
// 44.
NLineParams Pen(int width)
{
    NLineParams p;
    p.color = NColor(255, uint8_t(60 * width), 40, 220);
    p.width = width;
    return p;
}

// The lambdas outlive this function, so those that need ink hold a copy of it.
std::vector<Family> Families()
{
    NColor const ink(90, 200, 255, 230);
    return {
        {"lines",
         [](NDrawer& d, Assets&) {
             for (int w = 1; w <= 4; ++w)
             {
                 d.Line(I(5, 5 + w * 6), I(120, 9 + w * 6), Pen(w));
                 d.LineF(P(5.5, 40.0 + w * 6), P(120.0, 47.5 + w * 6), Pen(w));
                 d.LineTo(I(130, 5), Pen(w));
                 d.LineTo(I(180, 30), Pen(w));
                 d.LineToF(P(150.5, 60.5), Pen(w));
                 // Closes the chain of LineTo calls within the same turn, so no open line is
                 // carried into the next width, family or pass.
                 d.LineFinish();
             }
         }},
        {"polylines of widths 1 to 4",
         [](NDrawer& d, Assets& a) {
             for (int w = 1; w <= 4; ++w)
             {
                 d.PolyLine(a.convex, Pen(w), I(w, 0));
                 d.PolyLineF(a.zigzag, Pen(w), I(0, w * 3));
                 d.PaintHorizontalPolyLine(a.curve, Pen(w), I(0, w * 4));
             }
         }},
        {"rectangles",
         [ink](NDrawer& d, Assets&) {
             d.Rectangle(R(2, 2, 90, 60), ink, NColorOp::AlphaBlend);
             d.FillRectangle(R(10, 10, 80, 50), ink, NColorOp::Copy);
             d.FillRectangleGradient(R(100, 10, 190, 50), ink, NColor(0, 0, 0, 255), NOrientation::Horizontal,
                                     NColorOp::Copy);
             d.FillRectangleGradient(R(200, 10, 290, 50), ink, NColor(0, 0, 0, 255), NOrientation::Vertical,
                                     NColorOp::AlphaBlend);
         }},
        {"round rectangles",
         [ink](NDrawer& d, Assets&) {
             // The radii run from 3 to 80 and the fills use blending, copying and adding, so the
             // warm-up meets each combination that the counted pass draws.
             d.RoundRectangle(R(10, 70, 120, 130), 9, ink, NColorOp::AlphaBlend);
             d.FillRoundRectangle(R(130, 70, 220, 130), 8, ink, NColorOp::AlphaBlend);
             d.FillRoundRectangle(R(230, 70, 310, 150), 3, ink, NColorOp::Copy);
             d.FillRoundRectangle(R(10, 150, 200, 349), 80, ink, NColorOp::Add);
         }},
        {"circles small and large",
         [ink](NDrawer& d, Assets&) {
             d.Circle(I(50, 50), 20, ink, NColorOp::AlphaBlend);
             d.Circle(I(200, 200), 90, ink, NColorOp::AlphaBlend);
             d.FillCircle(I(40, 300), 6, ink, NColorOp::AlphaBlend);
             d.FillCircle(I(100, 300), 30, ink, NColorOp::Copy);
             d.FillCircle(I(200, 200), 64, ink, NColorOp::Add);
             d.FillCircle(I(300, 200), 90, ink, NColorOp::AlphaBlend);
         }},
        {"triangles",
         [ink](NDrawer& d, Assets&) {
             d.FillTriangle(I(0, 0), I(40, 3), I(7, 33), ink, NColorOp::AlphaBlend);
             d.FillTriangle(I(300, 300), I(390, 250), I(350, 390), ink, NColorOp::Copy);
         }},
        {"convex polygons",
         [ink](NDrawer& d, Assets& a) {
             d.FillPolygon(a.convex, ink, NColorOp::AlphaBlend, I(0, 0));
             d.FillPolygonF(a.convexF, ink, NColorOp::AlphaBlend, I(0, 5));
         }},
        {"concave polygons",
         [ink](NDrawer& d, Assets& a) {
             d.FillPolygon(a.star, ink, NColorOp::AlphaBlend, I(0, 0));
             d.FillPolygonF(a.starF, ink, NColorOp::AlphaBlend, I(0, 0));
         },
         true},
        {"graphs of constant, shaded and nine-stop colours",
         [ink](NDrawer& d, Assets& a) {
             // The curve is 200 wide, so the offsets 0, 100 and 200 keep all three graphs in the
             // 400-pixel frame; the last one ends at x = 399.
             d.PaintHorizontalGraph(a.curve, 300, a.constant, NColorOp::AlphaBlend, I(0, 0));
             d.PaintHorizontalGraph(a.curve, 300, a.shaded, NColorOp::AlphaBlend, I(100, 0));
             d.PaintHorizontalGraph(a.curve, 300, a.nineStops, NColorOp::AlphaBlend, I(200, 0));
             d.PaintHorizontalIntervalGraph(a.curve, a.lower, ink, NColorOp::AlphaBlend, I(0, 50));
         }},
        {"blits of cached bitmaps and masks",
         [](NDrawer& d, Assets& a) {
             // Rectangles include both corners, so 10 to 41 by 10 to 33 is the photo's own 32 x
             // 24, drawn unscaled. The stretched copy below is 64 x 48, twice the size, and the
             // tiled area of 100 x 40 takes 12.5 tiles across and 5 down.
             d.BitBlt(R(10, 10, 41, 33), a.photo, I(0, 0), 255, NColorOp::AlphaBlend);
             d.BitBlt(R(50, 10, 81, 33), a.photo, I(0, 0), 255, NColorOp::Copy);
             d.StretchBlt(R(100, 10, 163, 57), a.photo, R(0, 0, 31, 23), 255, NColorOp::Copy);
             d.PatBltFromRect(R(200, 64, 299, 103), a.tile, R(0, 0, 7, 7), 255, NColorOp::Copy);
             d.AlphaMask(R(10, 120, 18, 126), a.mask, I(0, 0), NColor(250, 240, 200, 255), NColorOp::AlphaBlend);
         }},
        {"text",
         [](NDrawer& d, Assets& a) {
             // The same string in the same font in each pass, so the counted pass needs no glyph
             // that the warm-up did not draw.
             d.AlignedTextOut(a.font, R(4, 110, 395, 145), NStringT<60>("Zentrave: GPU = software?"), NSet<char>(0),
                              NColor(250, 240, 200, 255), NColorOp::AlphaBlend);
         }},
    };
}

// Lets one macro body serve every return type: numbers give 0, pointers null, and for void the
// expression T() is still valid in a return statement.
template <class T>
T Zero()
{
    return T();
}
// Takes the parameters of a stub so that they count as used. In the macro, args brings its own
// parentheses, so "Discard args" becomes a call.
template <class... A>
void Discard(A const&...)
{
}
// Makes one stub for each entry in the function list, with the same parameters, return type and
// calling convention, so that its address fits the table's pointer of that name.
#define ZN_GL_NOOP(ret, name, params, args)                                                                            \
    ret APIENTRY Noop_##name params                                                                                    \
    {                                                                                                                  \
        Discard args;                                                                                                  \
        return Zero<ret>();                                                                                            \
    }
ZN_GL_FUNCTIONS(ZN_GL_NOOP)
#undef ZN_GL_NOOP

// The driver's entry points do nothing for the scope; GLU's are kept.
struct WithoutDriver
{
    // Copies the whole table before the body overwrites it. That copy is what the destructor puts
    // back.
    WithoutDriver() : saved(zn::opengl::GL())
    {
// The macro receives GLU entries as well, so the name is checked as text. Case matters: gluNewTess
// starts with "glu" and is kept, whereas a name such as glUniform1f starts with "glU" and is
// replaced.
#define ZN_GL_SET_NOOP(ret, name, params, args)                                                                        \
    if (std::string_view(#name).substr(0, 3) != "glu")                                                                 \
        zn::opengl::GL().name = &Noop_##name;
        ZN_GL_FUNCTIONS(ZN_GL_SET_NOOP)
#undef ZN_GL_SET_NOOP
    }
    ~WithoutDriver()
    {
        zn::opengl::GL() = saved;
    }
    WithoutDriver(WithoutDriver const&) = delete;
    WithoutDriver& operator=(WithoutDriver const&) = delete;
    zn::opengl::ZnGLTable const saved;
};

void APIENTRY Ignore(void*, void*)
{
}
// GLU calls this when it needs a vertex that the outline does not have, such as at a crossing. A
// null vertex is enough because the vertex callback ignores what it is given.
void APIENTRY IgnoreCombine(GLdouble[3], void* [4], GLfloat[4], void** out, void*)
{
    *out = nullptr;
}

// The allocations of GLU itself tessellating the outlines, with callbacks that keep nothing.
int64_t TessellatorAllocations(std::vector<std::vector<double>> const& outlines)
{
    auto& gl = zn::opengl::GL();
    GLUtesselator* const tess = gl.gluNewTess();
    // The -1 makes a missing tessellator show up as a failure: no count of allocations is less
    // than or equal to it.
    if (tess == nullptr)
        return -1;
    gl.gluTessCallback(tess, GLU_TESS_VERTEX_DATA, (_GLUfuncptr)&Ignore);
    gl.gluTessCallback(tess, GLU_TESS_COMBINE_DATA, (_GLUfuncptr)&IgnoreCombine);
    // With an edge flag callback set, GLU delivers separate triangles instead of fans and strips.
    gl.gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, (_GLUfuncptr)&Ignore);
    gl.gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    // The outlines lie in the plane z = 0, so the normal is given and GLU need not work it out.
    gl.gluTessNormal(tess, 0.0, 0.0, 1.0);
    int64_t count = 0;
    {
        // Opened after the tessellator has been made and set up, so the count covers cutting the
        // outlines and not creating the object.
        zntest::AllocationScope scope;
        for (auto const& v : outlines)
        {
            gl.gluTessBeginPolygon(tess, nullptr);
            gl.gluTessBeginContour(tess);
            // Each vertex takes three doubles, and the bound i + 2 stops before an incomplete one.
            // The vertex pointer is just a number counted from 1, so it is not null: i = 0 gives 1
            // and i = 27 gives 10. Nothing dereferences it, as the callbacks ignore it.
            for (size_t i = 0; i + 2 < v.size(); i += 3)
                gl.gluTessVertex(tess, const_cast<double*>(v.data() + i), (void*)(intptr_t)(i / 3 + 1));
            gl.gluTessEndContour(tess);
            gl.gluTessEndPolygon(tess);
        }
        count = scope.Count();
    }
    gl.gluDeleteTess(tess);
    return count;
}

// Flattens the points to x, y, 0 triples, the layout TessellatorAllocations walks; the ten-point
// star becomes 30 numbers.
std::vector<double> Outline(NPolygonT<I> const& p)
{
    std::vector<double> v;
    for (int i = 0; i < p.GetCount(); ++i)
        v.insert(v.end(), {double(p[i].x), double(p[i].y), 0.0});
    return v;
}
// Each coordinate goes through float before it is widened again, so GLU is measured on values of
// float precision and not on the full doubles.
std::vector<double> Outline(NPolygonT<P> const& p)
{
    std::vector<double> v;
    for (int i = 0; i < p.GetCount(); ++i)
        v.insert(v.end(), {double(float(p[i].x)), double(float(p[i].y)), 0.0});
    return v;
}

// Every family drawn in two frames on Mesa, then in a third one family at a time, each counted
// on its own so a failure names the family.
TEST(OpenGLDrawer, NoAllocationPerPrimitiveAfterWarmUp)
{
    gltest::Frame f(400, 400);
    ZN_REQUIRE_GL(f.context);
    // Declared after the frame and so destroyed before it, while the frame's context still exists.
    Assets a;
    // Built once up front: the vector and its function objects allocate, and that must not fall
    // into a count.
    std::vector<Family> const families = Families();
    for (auto const& family : families)
        family.draw(f.drawer, a);
    f.drawer.FinishPainting();
    f.drawer.StartPainting(I(400, 400), NVector2DT<double>(1.0, 1.0));
    // Mesa's own buffers settle in the first frames: a second warm frame, then the counted one.
    for (auto const& family : families)
        family.draw(f.drawer, a);
    f.drawer.FinishPainting();
    // The third frame is opened while the driver's real entry points are in place; only the
    // drawing calls themselves run on the stubs.
    f.drawer.StartPainting(I(400, 400), NVector2DT<double>(1.0, 1.0));
    // Mesa's threads idle before counting starts: they allocate for the frames they draw.
    zn::opengl::GL().glFinish();
    // Measured with both stars because the concave family fills both in its one pass, so the sum
    // is the limit for that family.
    int64_t const glu = TessellatorAllocations({Outline(a.star), Outline(a.starF)});
    for (auto const& family : families)
    {
        int64_t count = 0;
        {
            // The order matters: the table is copied and the stubs are set before counting starts,
            // and the count is read before either object goes.
            WithoutDriver quiet;
            zntest::AllocationScope scope;
            family.draw(f.drawer, a);
            count = scope.Count();
        }
        // Checked after both scopes have closed, so the text a failing check builds is not
        // counted.
        if (family.tessellates)
            EXPECT_LE(count, glu) << family.name << ": more than GLU's own " << glu;
        else
            EXPECT_EQ(count, 0) << family.name;
    }
    // Works on the real driver again, since each turn of the loop has restored the table.
    f.Read();
}
} // namespace
