// What every line and shape primitive promises, with OpenGL replaced by entry points that do
// nothing (or fail): once a frame has drawn every kind at its size, drawing them again
// allocates nothing (only the drawer's own allocations are counted; the driver's are its own
// business); and a failure inside a primitive is dropped when it is an NException and reported
// under the primitive's name otherwise, the colour array left off.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/core/NPolygonT.h"
#include "graphics/NGraphColors.h"
#include "graphics/NLineParams.h"
#include "gui/windows/opengl/NDrawerOpenGL.h"
#include "platform/layers/opengl/ZnGL.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NFatalReports.h"

namespace
{
// Two tests run the drawer against a process-wide table of OpenGL entry points that NoOpenGL swaps
// out and puts back. A macro list generates one stub per entry point, and the same list installs
// them, so none is left pointing at a driver. The first test draws a fixed set of shapes once,
// then counts allocations over three repeats. The second overlays throwing stubs on the quiet ones
// and runs a table of primitives twice, once per exception kind, comparing the collected reports.
// Stubs are plain functions, so they share state with the tests through the namespace's globals.
template <class T>
T Zero()
{
    return T();
}
template <class... A>
void Ignore(A const&...)
{
}

// One stub per listed entry point. args arrives with its parentheses, so "Ignore args" becomes a
// call that uses up the parameters, or an empty call when there are none. Zero<ret>() also fits
// void entry points, because a void function may return void().
#define ZN_GL_NOOP(ret, name, params, args)                                                                            \
    ret APIENTRY Noop_##name params                                                                                    \
    {                                                                                                                  \
        Ignore args;                                                                                                   \
        return Zero<ret>();                                                                                            \
    }
ZN_GL_FUNCTIONS(ZN_GL_NOOP)
#undef ZN_GL_NOOP

// Puts the do-nothing entry points in the drawing table for its scope.
struct NoOpenGL
{
    // The initialiser copies the table before the body overwrites it; the other way round, the
    // destructor would restore the stubs.
    NoOpenGL() : saved(zn::opengl::GL())
    {
#define ZN_GL_SET_NOOP(ret, name, params, args) zn::opengl::GL().name = &Noop_##name;
        ZN_GL_FUNCTIONS(ZN_GL_SET_NOOP)
#undef ZN_GL_SET_NOOP
    }
    ~NoOpenGL()
    {
        zn::opengl::GL() = saved;
    }
    // A copy would write the table back a second time, at the end of its own scope.
    NoOpenGL(NoOpenGL const&) = delete;
    NoOpenGL& operator=(NoOpenGL const&) = delete;
    zn::opengl::ZnGLTable saved;
};

using I = NVector2DT<int>;
using P = NVector2DT<double>;
using R = NRectT<int>;

void DrawEveryShape(NDrawerOpenGL& d, NPolygonT<I>& path, NPolygonT<P>& pathF, NPolygonT<P>& curve,
                    NGraphColors& scheme)
{
    NColor const ink(10, 20, 30, 200);
    for (int width : {1, 2, 5})
    {
        NLineParams params;
        params.color = ink;
        params.width = width;
        d.LineTo(I(1, 1), params);
        d.LineToF(P(5.5, 9), params);
        d.LineFinish();
        d.Line(I(0, 0), I(30, 9), params);
        d.LineF(P(0, 0), P(30, 9.5), params);
        d.PolyLine(path, params, I(1, 2));
        d.PolyLineF(pathF, params, I(1, 2));
        d.PaintHorizontalPolyLine(curve, params, I(0, 3));
    }
    d.Rectangle(R(1, 1, 50, 40), ink, NColorOp::AlphaBlend);
    d.FillRectangle(R(1, 1, 50, 40), ink, NColorOp::Add);
    d.FillRectangleGradient(R(1, 1, 50, 40), ink, NColor(1, 2, 3, 4), NOrientation::Vertical, NColorOp::Copy);
    d.RoundRectangle(R(1, 1, 150, 140), 12, ink, NColorOp::AlphaBlend);
    // Radii 70 here and 90 for FillCircle lie past 64, up to which round fills use cached masks,
    // so the geometric forms are warmed up too.
    d.FillRoundRectangle(R(1, 1, 150, 140), 70, ink, NColorOp::AlphaBlend);
    d.Circle(I(60, 60), 40, ink, NColorOp::AlphaBlend);
    d.FillCircle(I(60, 60), 90, ink, NColorOp::AlphaBlend);
    d.FillTriangle(I(0, 0), I(40, 3), I(7, 33), ink, NColorOp::AlphaBlend);
    d.FillPolygon(path, ink, NColorOp::AlphaBlend, I(0, 0));
    d.FillPolygonF(pathF, ink, NColorOp::AlphaBlend, I(0, 0));
    d.PaintHorizontalGraph(curve, 40, scheme, NColorOp::AlphaBlend, I(0, 0));
    // The curves differ in length, 300 points against 100; the band ends with the shorter one.
    d.PaintHorizontalIntervalGraph(curve, pathF, ink, NColorOp::AlphaBlend, I(0, 0));
}
} // namespace

TEST(OpenGLShapes, NoAllocationAfterWarmUp)
{
    // Declared before the drawer, so it is destroyed after it: whatever the drawer calls while
    // being destroyed still meets the stubs.
    NoOpenGL none;
    NDrawerOpenGL d;
    d.StartPainting(I(200, 200), NVector2DT<double>(1.0, 1.0));
    NPolygonT<I> path;
    NPolygonT<P> pathF, curve;
    // A convex outline, so the polygon fills need no tessellation (GLU allocates its own).
    for (int i = 0; i < 100; ++i)
    {
        // The last angle is 99 * 0.0628 = 6.2172, just short of a full turn, so the first point
        // (110, 60) is not repeated; the last integer point is (109, 56).
        double const a = double(i) * 0.0628;
        path.Add(I(int(60 + 50 * std::cos(a)), int(60 + 50 * std::sin(a))));
        pathF.Add(P(60.0 + 50.0 * std::cos(a), 60.0 + 50.0 * std::sin(a)));
    }
    for (int x = 0; x < 300; ++x)
        curve.Add(P(double(x), 40.0 + 20.0 * std::sin(double(x) * 0.1)));
    NColor const stops[9] = {};
    NGraphColorsValueToColorT<9> scheme(stops, NColor(1, 1, 1, 1));
    // The warm-up must come before the scope opens, or the first growth of the drawer's buffers
    // would be counted. The repeats use the same sizes, as a larger shape could rightly allocate
    // again.
    DrawEveryShape(d, path, pathF, curve, scheme);
    zntest::AllocationScope scope;
    for (int frame = 0; frame < 3; ++frame)
        DrawEveryShape(d, path, pathF, curve, scheme);
    EXPECT_EQ(scope.Count(), 0);
}

namespace
{
// What the failing entry points raise: an NException, or anything else.
bool raiseNException = false;
// Follows GL_COLOR_ARRAY through the two Note functions below; it is not reset between cases, so
// an array left on can fail later cases as well.
bool colorArrayOn = false;
void APIENTRY Fail()
{
    if (raiseNException)
        throw NException(NStringT<60>("test"), NStringT<60>("failing entry point"), 1);
    throw std::runtime_error("failing entry point");
}
// This and the next two only adapt Fail to the signatures of their table slots; glEnd takes no
// arguments and uses Fail directly.
void APIENTRY FailColor(GLubyte, GLubyte, GLubyte, GLubyte)
{
    Fail();
}
void APIENTRY FailBegin(GLenum)
{
    Fail();
}
void APIENTRY FailDraw(GLenum, GLint, GLsizei)
{
    Fail();
}
void APIENTRY NoteEnable(GLenum array)
{
    // Other arrays leave the flag as it was: enabling GL_VERTEX_ARRAY while it is false keeps it
    // false.
    colorArrayOn = colorArrayOn || array == GL_COLOR_ARRAY;
}
void APIENTRY NoteDisable(GLenum array)
{
    colorArrayOn = colorArrayOn && array != GL_COLOR_ARRAY;
}
} // namespace

// Report names, each primitive made to fail at its first colour, primitive or draw call.
TEST(OpenGLShapes, FailuresAreDroppedOrReportedByName)
{
    NoOpenGL none;
    // These replacements must follow the construction of NoOpenGL, which overwrites every slot;
    // its destructor undoes them as well.
    zn::opengl::GL().glColor4ub = &FailColor;
    zn::opengl::GL().glBegin = &FailBegin;
    zn::opengl::GL().glEnd = &Fail;
    zn::opengl::GL().glDrawArrays = &FailDraw;
    zn::opengl::GL().glEnableClientState = &NoteEnable;
    zn::opengl::GL().glDisableClientState = &NoteDisable;
    NDrawerOpenGL d;
    NPolygonT<I> path;
    NPolygonT<P> pathF;
    for (int i = 0; i < 5; ++i)
    {
        // A zigzag, (0, 0), (10, 10), (20, 0), (30, 10), (40, 0), so the polygon cases do not get
        // a convex outline.
        path.Add(I(i * 10, (i % 2) * 10));
        pathF.Add(P(double(i), double(i % 2) * 10.0));
    }
    NColor const ink(1, 2, 3, 4);
    NLineParams params;
    params.color = ink;
    NLineParams thick = params;
    thick.width = 4;
    NGraphColorsConstant scheme(ink, NColor(5, 6, 7, 8));
    struct Case
    {
        // The name expected in the report, which is not always the method called: LineF and
        // LineFinish report as LineToF, and FillPolygonF as FillPolygon.
        char const* name;
        std::function<void()> draw;
    } const cases[] = {
        {"LineTo", [&] { d.LineTo(I(1, 1), params); }},
        {"Line", [&] { d.Line(I(1, 1), I(5, 5), params); }},
        {"LineToF", [&] { d.LineToF(P(1, 1), params); }},
        {"LineToF", [&] { d.LineF(P(1, 1), P(5, 5), params); }},
        {"LineToF",
         [&] {
             // Set by hand, because with failing entry points no earlier call can be relied on to
             // leave an open line for LineFinish to draw.
             d.openLinePoints = 2;
             d.LineFinish();
         }},
        {"PolyLine", [&] { d.PolyLine(path, params, I(0, 0)); }},
        {"PolyLineF", [&] { d.PolyLineF(pathF, params, I(0, 0)); }},
        {"PolyLineF", [&] { d.PolyLineF(pathF, thick, I(0, 0)); }},
        {"PaintHorizontalPolyLine", [&] { d.PaintHorizontalPolyLine(pathF, thick, I(0, 0)); }},
        {"Rectangle", [&] { d.Rectangle(R(0, 0, 5, 5), ink, NColorOp::AlphaBlend); }},
        {"FillRectangle", [&] { d.FillRectangle(R(0, 0, 5, 5), ink, NColorOp::AlphaBlend); }},
        {"FillRectangleGradient",
         [&] { d.FillRectangleGradient(R(0, 0, 5, 5), ink, ink, NOrientation::Vertical, NColorOp::AlphaBlend); }},
        {"RoundRectangle", [&] { d.RoundRectangle(R(0, 0, 50, 50), 5, ink, NColorOp::AlphaBlend); }},
        {"FillRoundRectangle", [&] { d.FillRoundRectangle(R(0, 0, 500, 500), 100, ink, NColorOp::AlphaBlend); }},
        {"Circle", [&] { d.Circle(I(50, 50), 5, ink, NColorOp::AlphaBlend); }},
        {"FillCircle", [&] { d.FillCircle(I(50, 50), 100, ink, NColorOp::AlphaBlend); }},
        {"FillTriangle", [&] { d.FillTriangle(I(0, 0), I(9, 0), I(0, 9), ink, NColorOp::AlphaBlend); }},
        {"FillPolygon", [&] { d.FillPolygon(path, ink, NColorOp::AlphaBlend, I(0, 0)); }},
        {"FillPolygon", [&] { d.FillPolygonF(pathF, ink, NColorOp::AlphaBlend, I(0, 0)); }},
        {"PaintHorizontalGraph", [&] { d.PaintHorizontalGraph(pathF, 3, scheme, NColorOp::AlphaBlend, I(0, 0)); }},
        {"PaintHorizontalIntervalGraph",
         [&] { d.PaintHorizontalIntervalGraph(pathF, pathF, ink, NColorOp::AlphaBlend, I(0, 0)); }},
    };
    for (bool nexception : {false, true})
    {
        raiseNException = nexception;
        for (Case const& c : cases)
        {
            // A fresh collector per case, in place before the draw, so the list holds this case's
            // messages alone. Comparing whole lists also catches a failure reported twice by
            // nested primitives.
            tooltest::FatalReports reports;
            c.draw();
            std::vector<std::string> const expected =
                nexception ? std::vector<std::string>{}
                           : std::vector<std::string>{std::string("SYSTEM EXCEPTION! NDrawerOpenGL::") + c.name};
            EXPECT_EQ(reports.messages, expected) << c.name;
            EXPECT_FALSE(colorArrayOn) << c.name;
            // Drops any line a failed case left open, so that it cannot carry over into the next
            // case.
            d.openLinePoints = 0;
        }
    }
    // The colour arrays were really reached: the thick line fails in its first fringe.
    colorArrayOn = false;
    // The loop's last pass left this true, which would have the failure dropped instead of
    // reported.
    raiseNException = false;
    {
        tooltest::FatalReports reports;
        // With colours succeeding again, PolyLineF gets as far as enabling the colour array before
        // a call that still throws.
        zn::opengl::GL().glColor4ub = &Noop_glColor4ub;
        int enables = 0;
        // Only a lambda without captures converts to a plain function pointer, so the count is
        // reached through a static. It points at a local and is valid only inside this block.
        static int* counter = nullptr;
        counter = &enables;
        zn::opengl::GL().glEnableClientState = [](GLenum array) {
            if (array == GL_COLOR_ARRAY)
                ++*counter;
            NoteEnable(array);
        };
        d.PolyLineF(pathF, thick, I(0, 0));
        // Exactly one enable shows that the array was turned on and that drawing stopped there;
        // without this, the check below would also pass if the array had never been used.
        EXPECT_EQ(enables, 1);
        EXPECT_FALSE(colorArrayOn);
        EXPECT_EQ(reports.messages, std::vector<std::string>{"SYSTEM EXCEPTION! NDrawerOpenGL::PolyLineF"});
    }
}
