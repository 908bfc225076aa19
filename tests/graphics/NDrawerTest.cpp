/*
 * Checks how drawers pass calls along and what finally reaches the pixels. A plain NDrawer is
 * tested as a view that shifts coordinates by its origin before handing them to an inner drawer,
 * with a recording drawer behind it that turns what arrives into strings. NClipRect is tested as a
 * scope guard that narrows or replaces a clip and restores it on leaving. The drawing slots of
 * NDrawerToNBitmap are compared pixel by pixel with direct calls of the bitmap's own templates, or
 * with bytes from a Python reference. Style lookups run against a fake style that logs its
 * questions. Several tests also count allocations around the drawing calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/core/NPolygonT.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NDrawer.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "graphics/NFont.h"
#include "graphics/NGraphColors.h"
#include "graphics/NLineParams.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Polygons only travel by reference through the drawers here, so the tests hand on
// references to a blank block and compare identities.
alignas(16) unsigned char blank[256];
// Slots are 64 bytes apart, so 0 to 3 fit into the block; slot 2 starts at byte 128. No object is
// constructed there, so the reference may be passed on and its address compared, but nothing may
// read through it.
template <class T>
T& Blank(int slot = 0)
{
    return *reinterpret_cast<T*>(blank + 64 * slot);
}

std::string Text(NRectT<int> r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}
std::string Text(NRectT<double> r)
{
    // Keeps one digit after the point by cutting, not rounding: std::to_string(10.5) is
    // "10.500000", the point is at index 2, and the first 4 characters give "10.5".
    auto d = [](double v) { return std::to_string(v).substr(0, std::to_string(v).find('.') + 2); };
    return d(r.left) + "," + d(r.top) + "," + d(r.right) + "," + d(r.bottom);
}
std::string Text(NVector2DT<int> p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}
std::string Text(NVector2DT<double> p)
{
    // Works in rounded tenths so that the expected strings stay free of floating-point noise. The
    // point (10.5, 20.25) becomes 105 and 202.5, and lround takes the half away from zero, giving
    // "105,203/10".
    return Text(NVector2DT<int>(int(std::lround(p.x * 10)), int(std::lround(p.y * 10)))) + "/10";
}

// The drawer behind a view: writes down what reaches it, with the objects' identities.
class RecordingDrawer : public NDrawer
{
public:
    int GetWidth() override { return 100; }
    int GetHeight() override { return 50; }
    // Lookups of colours are logged while sizes, metrics and conversions are not, so a test that
    // mixes them sees just the colour entry in calls.
    NColor GetColor(NStdColor::Enum c) override
    {
        Log("GetColor " + std::to_string(int(c)));
        return NColor(1, 2, 3, 4);
    }
    int GetMetrics(NStyleMetrics::Enum m) override { return 1000 + int(m); }
    // The two axes use different factors, so a view that mixed them up would return a visibly
    // wrong number.
    int ConvertStandardX(int v) override { return v * 2; }
    int ConvertStandardY(int v) override { return v * 3; }
    NRectT<int> GetClipRect() const override { return clip; }
    // Stores the rectangle as well as logging it, so that GetClipRect gives back what a view has
    // set, in this drawer's own coordinates.
    void SetClipRect(NRectT<int> const& r) override
    {
        clip = r;
        Log("SetClipRect " + Text(r));
    }
    // The one entry that also writes down alpha and operation; the other transfers below log their
    // rectangles, points or angles.
    void BitBlt(NRectT<int> r, NBitmap&, NVector2DT<int> p, uint8_t a, NColorOp::Enum op) override
    {
        Log("BitBlt " + Text(r) + " from " + Text(p) + " alpha " + std::to_string(a) + " op " + std::to_string(op));
    }
    void AlphaMask(NRectT<int> r, NAlphaMask&, NVector2DT<int> p, NColor, NColorOp::Enum) override
    {
        Log("AlphaMask " + Text(r) + " from " + Text(p));
    }
    void StretchBlt(NRectT<int> r, NBitmap&, NRectT<int> s, uint8_t, NColorOp::Enum) override
    {
        Log("StretchBlt " + Text(r) + " from " + Text(s));
    }
    void StretchBltF(NRectT<double> r, NBitmap&, NRectT<int> s, uint8_t, NColorOp::Enum) override
    {
        Log("StretchBltF " + Text(r) + " from " + Text(s));
    }
    // The angles are cut to whole numbers for the log, so a test should pass whole angles if it
    // wants to tell them apart.
    void StretchBltArc(NRectT<int> r, NBitmap&, NRectT<int> s, double a0, double a1, uint8_t, NColorOp::Enum) override
    {
        Log("StretchBltArc " + Text(r) + " from " + Text(s) + " " + std::to_string(int(a0)) + " " +
            std::to_string(int(a1)));
    }
    void AlignedTextOutCore(NFont&, NRectT<int> r, NStringT<60> const&, NSet<char> a, NColor, NColorOp::Enum) override
    {
        Log("AlignedTextOutCore " + Text(r) + " flags " + std::to_string(int(a.GetValue())));
    }
    void LineTo(NVector2DT<int> const& p, NLineParams const&) override { Log("LineTo " + Text(p)); }
    void LineF(NVector2DT<double> const& a, NVector2DT<double> const& b, NLineParams const&) override
    {
        Log("LineF " + Text(a) + " " + Text(b));
    }
    void FillRectangle(NRectT<int> r, NColor, NColorOp::Enum) override { Log("FillRectangle " + Text(r)); }
    void Circle(NVector2DT<int> c, int radius, NColor, NColorOp::Enum) override
    {
        Log("Circle " + Text(c) + " radius " + std::to_string(radius));
    }
    void FillTriangle(NVector2DT<int> a, NVector2DT<int> b, NVector2DT<int> c, NColor, NColorOp::Enum) override
    {
        Log("FillTriangle " + Text(a) + " " + Text(b) + " " + Text(c));
    }
    // Compares the address alone and does not touch the polygon, which may be a blank block
    // without a constructed object.
    void FillPolygon(NPolygonT<NVector2DT<int> >& polygon, NColor, NColorOp::Enum, NVector2DT<int> const& o) override
    {
        Log(std::string("FillPolygon ") + (&polygon == expectedPolygon ? "same" : "other") + " offset " + Text(o));
    }
    void PaintHorizontalGraph(NPolygonT<NVector2DT<double> >&, int baseY, NGraphColors&, NColorOp::Enum,
                              NVector2DT<int> const& o) override
    {
        Log("PaintHorizontalGraph base " + std::to_string(baseY) + " offset " + Text(o));
    }
    void SetPixel(NVector2DT<int> const& p, NColor) override { Log("SetPixel " + Text(p)); }

    void Log(std::string s) { calls.push_back(std::move(s)); }
    std::vector<std::string> calls;
    // Inclusive bounds: 10 to 109 is 100 pixels and 20 to 69 is 50, the size reported above,
    // placed so that a view with origin (10, 20) sees it as 0,0,99,49.
    NRectT<int> clip{10, 20, 109, 69};
    // Set by a test to the polygon it is about to pass; while it is null, FillPolygon logs
    // "other".
    void const* expectedPolygon = nullptr;
};
} // namespace

// Without a size of its own the view reports 100 - 10 = 90 by 50 - 20 = 30. A size given to the
// constructor is reported as it stands, whatever the inner drawer measures.
TEST(NDrawer, AViewReportsTheInnerSizeLessItsOriginOrItsOwn)
{
    RecordingDrawer inner;
    NDrawer view(&inner, NVector2DT<int>(10, 20));
    EXPECT_EQ(view.GetWidth(), 90);
    EXPECT_EQ(view.GetHeight(), 30);
    NDrawer sized(&inner, NVector2DT<int>(10, 20), NVector2DT<int>(7, 8));
    EXPECT_EQ(sized.GetWidth(), 7);
    EXPECT_EQ(sized.GetHeight(), 8);
}

// Every forwarded call shifts exactly what carries a target position, and nothing else.
TEST(NDrawer, AViewShiftsTargetsByItsOriginOnce)
{
    RecordingDrawer inner;
    NDrawer view(&inner, NVector2DT<int>(10, 20));
    NBitmap bitmap;
    NAlphaMask mask;
    NFont font;
    NLineParams const line{NColor(1, 2, 3, 4), 1, NColorOp::AlphaBlend};
    auto& polygon = Blank<NPolygonT<NVector2DT<int> > >(1);
    auto& curve = Blank<NPolygonT<NVector2DT<double> > >(2);
    NGraphColorsConstant colors{NColor(), NColor()};
    // Has to be set before the table runs, since the FillPolygon case expects the word "same".
    inner.expectedPolygon = &polygon;
    NColor const c(1, 2, 3, 4);
    // Pairs one call on the view with the single log entry it must cause behind it. The calls
    // capture the locals by reference, so the table must not outlive them.
    struct Case
    {
        std::function<void()> call;
        char const* expected;
    } const cases[] = {
        {[&] { view.FillRectangle(NRectT<int>(0, 0, 9, 9), c, NColorOp::AlphaBlend); }, "FillRectangle 10,20,19,29"},
        {[&] { view.Circle(NVector2DT<int>(5, 5), 3, c, NColorOp::AlphaBlend); }, "Circle 15,25 radius 3"},
        {[&] { view.FillPolygon(polygon, c, NColorOp::AlphaBlend, NVector2DT<int>(1, 2)); },
         "FillPolygon same offset 11,22"},
        {[&] { view.SetClipRect(NRectT<int>(0, 0, 4, 4)); }, "SetClipRect 10,20,14,24"},
        {[&] { view.BitBlt(NRectT<int>(1, 2, 3, 4), bitmap, NVector2DT<int>(5, 6), 77, NColorOp::Screen); },
         "BitBlt 11,22,13,24 from 5,6 alpha 77 op 4"},
        {[&] { view.BitBltImage(NRectT<int>(1, 2, 3, 4), bitmap, NVector2DT<int>(5, 6), 9, NColorOp::Copy); },
         "BitBlt 11,22,13,24 from 5,6 alpha 9 op 12"},
        {[&] { view.BitBltImage(NRectT<int>(0, 0, 1, 1), mask, NVector2DT<int>(3, 3), c, NColorOp::Copy); },
         "AlphaMask 10,20,11,21 from 3,3"},
        {[&] { view.StretchBlt(NRectT<int>(0, 0, 1, 1), bitmap, NRectT<int>(0, 0, 5, 5), 1, NColorOp::Copy); },
         "StretchBlt 10,20,11,21 from 0,0,5,5"},
        {[&] {
             // The target edges move as doubles and keep their fractions: 0.5 + 10 = 10.5 and 10.4
             // + 20 = 30.4. The source rectangle stays in the bitmap's own coordinates.
             view.StretchBltF(NRectT<double>(0.5, 1.5, 9.5, 10.4), bitmap, NRectT<int>(0, 0, 5, 5), 1, NColorOp::Copy);
         },
         "StretchBltF 10.5,21.5,19.5,30.4 from 0,0,5,5"},
        {[&] {
             // The origin moves the target rectangle; the source rectangle and both angles arrive
             // as given.
             view.StretchBltArc(NRectT<int>(0, 0, 1, 1), bitmap, NRectT<int>(1, 1, 2, 2), 3.0, 4.0, 1, NColorOp::Copy);
         },
         "StretchBltArc 10,20,11,21 from 1,1,2,2 3 4"},
        {[&] {
             // Here the rectangle is expected to arrive just as it was passed, 1,1,2,2, without
             // the origin added, and the flags keep their value 17.
             view.AlignedTextOutCore(font, NRectT<int>(1, 1, 2, 2), NStringT<60>("x"), NSet<char>(17), c,
                                     NColorOp::Copy);
         },
         "AlignedTextOutCore 1,1,2,2 flags 17"},
        {[&] { view.LineTo(NVector2DT<int>(1, 1), line); }, "LineTo 11,21"},
        {[&] { view.LineF(NVector2DT<double>(0.5, 0.25), NVector2DT<double>(1, 2), line); }, "LineF 105,203/10 110,220/10"},
        {[&] {
             // Each of the three corners gets the origin: (0, 0), (1, 0) and (0, 1) become (10,
             // 20), (11, 20) and (10, 21).
             view.FillTriangle(NVector2DT<int>(0, 0), NVector2DT<int>(1, 0), NVector2DT<int>(0, 1), c, NColorOp::Copy);
         },
         "FillTriangle 10,20 11,20 10,21"},
        {[&] { view.PaintHorizontalGraph(curve, 5, colors, NColorOp::Copy, NVector2DT<int>()); },
         "PaintHorizontalGraph base 5 offset 10,20"},
        {[&] { view.SetPixel(NVector2DT<int>(-10, -20), c); }, "SetPixel 0,0"},
    };
    for (Case const& k : cases)
    {
        // Clearing before the call lets the comparison demand exactly one entry, so a call
        // forwarded twice or split into several would fail too.
        inner.calls.clear();
        k.call();
        EXPECT_EQ(inner.calls, std::vector<std::string>{k.expected});
    }
    // The SetClipRect case left 10,20,14,24 in the inner drawer. Reading it through the view takes
    // the origin off again, which gives back the rectangle that was set.
    EXPECT_EQ(Text(view.GetClipRect()), "0,0,4,4");
    inner.clip = NRectT<int>(10, 20, 109, 69);
    EXPECT_EQ(Text(view.GetClipRect()), "0,0,99,49");
}

// The outer view shifts by (1, 2) and the middle one by (10, 20), so the origin-sized rectangle
// lands at 11,22. Sizes shrink step by step, 100 - 10 - 1 = 89, and the inner clip 10,20,109,69
// reads as -1,-2,98,47 from outside.
TEST(NDrawer, AViewOfAViewAddsBothOrigins)
{
    RecordingDrawer inner;
    NDrawer middle(&inner, NVector2DT<int>(10, 20));
    NDrawer outer(&middle, NVector2DT<int>(1, 2));
    outer.FillRectangle(NRectT<int>(0, 0, 0, 0), NColor(), NColorOp::Copy);
    EXPECT_EQ(inner.calls, std::vector<std::string>{"FillRectangle 11,22,11,22"});
    EXPECT_EQ(outer.GetWidth(), 89);
    EXPECT_EQ(Text(outer.GetClipRect()), "-1,-2,98,47");
}

// Rectangles from skins may lie anywhere: the shift saturates at the ends of int.
TEST(NDrawer, AViewsShiftSaturatesInsteadOfOverflowing)
{
    RecordingDrawer inner;
    // The origin has one positive and one negative part, so both ends of int are reached in a
    // single call.
    NDrawer view(&inner, NVector2DT<int>(10, -20));
    int const big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
    view.FillRectangle(NRectT<int>(small, small, big, big), NColor(), NColorOp::Copy);
    // Going in, left becomes small + 10 and bottom big - 20, while top and right would leave the
    // range and stay at small and big.
    EXPECT_EQ(inner.calls, std::vector<std::string>{"FillRectangle " + std::to_string(small + 10) + "," +
                                                    std::to_string(small) + "," + std::to_string(big) + "," +
                                                    std::to_string(big - 20)});
    inner.clip = NRectT<int>(small, small, big, big);
    // Coming back the origin is subtracted, so the other two edges saturate: small - 10 stays
    // small and big + 20 stays big, while top becomes small + 20 and right big - 10.
    EXPECT_EQ(Text(view.GetClipRect()), std::to_string(small) + "," + std::to_string(small + 20) + "," +
                                            std::to_string(big - 10) + "," + std::to_string(big));
}

// Colours, metrics and conversions carry no position, so the origin must not touch them:
// converting 5 gives 10 and 15, the recording drawer's plain factors 2 and 3. The log holds the
// colour lookup alone because the recording drawer does not log the others.
TEST(NDrawer, StyleLookupsPassThroughAViewUnchanged)
{
    RecordingDrawer inner;
    NDrawer view(&inner, NVector2DT<int>(10, 20));
    EXPECT_TRUE(view.GetColor(NStdColor::kRed) == NColor(1, 2, 3, 4));
    EXPECT_EQ(view.GetMetrics(NStyleMetrics::kLabelSpace), 1007);
    EXPECT_EQ(view.ConvertStandardX(5), 10);
    EXPECT_EQ(view.ConvertStandardY(5), 15);
    EXPECT_EQ(inner.calls, std::vector<std::string>{"GetColor 2"});
}

// Fault: a drawer with no inner drawer asked for a style lookup or drawing read through a
// null pointer. It now answers neutral values and draws nothing.
TEST(NDrawer, WithoutAnInnerDrawerLookupsAreNeutralAndDrawingIsNothing)
{
    NDrawer drawer;
    EXPECT_TRUE(drawer.GetColor(NStdColor::kText) == NColor(0, 0, 0, 0));
    EXPECT_TRUE(drawer.AdjustColor(NColor(5, 6, 7, 8)) == NColor(5, 6, 7, 8));
    EXPECT_EQ(drawer.GetMetrics(NStyleMetrics::kHSplitterSize), 0);
    EXPECT_EQ(drawer.ConvertStandardX(17), 17);
    EXPECT_EQ(drawer.ConvertStandardY(-3), -3);
    EXPECT_TRUE(drawer.GetIcon(NStdIcon::kLeft).IsEmpty());
    EXPECT_TRUE(drawer.GetBitmap(NStdBitmap::kYes).IsEmpty());
    // Even without an inner drawer there must be a font to refer to. Two different requests yield
    // the same object, which the address comparison below shows.
    NFont& font = drawer.GetFont(NStdFont::kBold);
    EXPECT_EQ(&font, &drawer.GetFont(NStdFont::kNormal));
    EXPECT_EQ(drawer.GetControlState(), 0);
    // With nothing behind it the drawer has no place to keep a state, so the call is accepted and
    // the state still reads 0.
    drawer.SetControlState(NControlState::Hover);
    EXPECT_EQ(drawer.GetControlState(), 0);
    EXPECT_EQ(drawer.GetWidth(), 0);
    EXPECT_TRUE(drawer.GetClipRect().IsEmpty());
    NBitmap bitmap(NVector2DT<int>(2, 2));
    NLineParams const line{NColor(1, 2, 3, 4), 1, NColorOp::AlphaBlend};
    // These calls have no result to check; the test passes this stretch by returning from each of
    // them.
    drawer.SetClipRect(NRectT<int>(0, 0, 1, 1));
    drawer.BitBlt(NRectT<int>(0, 0, 1, 1), bitmap, NVector2DT<int>(), 255, NColorOp::Copy);
    drawer.FillRectangle(NRectT<int>(0, 0, 1, 1), NColor(), NColorOp::Copy);
    drawer.LineTo(NVector2DT<int>(1, 1), line);
    drawer.LineFinish();
    // The guard asks for an intersection with the drawer's empty clip, so it reports empty
    // although the requested rectangle has pixels.
    NClipRect guard(drawer, NRectT<int>(0, 0, 5, 5), 1);
    EXPECT_TRUE(guard.IsEmpty());
}

namespace
{
// One request to the guard, in the view's coordinates: the clip set beforehand, the rectangle
// asked for, whether to intersect (1) or replace (0), whether the guard should call itself empty,
// and the clip expected while it lives.
struct ClipCase
{
    char const* name;
    NRectT<int> before;
    NRectT<int> requested;
    char intersect;
    bool empty;
    NRectT<int> inside;
};
} // namespace

// Over a software drawer seen through a view with origin (10, 20) on a 100 x 50 bitmap.
TEST(NClipRect, NarrowsOrReplacesAndPutsTheSavedClipBack)
{
    ClipCase const cases[] = {
        {"intersect overlapping", {0, 0, 20, 20}, {5, -5, 40, 10}, 1, false, {5, 0, 20, 10}},
        {"intersect disjoint", {0, 0, 20, 20}, {30, 30, 40, 40}, 1, true, {0, 0, 20, 20}},
        {"intersect empty request", {0, 0, 20, 20}, {5, 5, 4, 9}, 1, true, {0, 0, 20, 20}},
        {"replace partly outside", {0, 0, 20, 20}, {5, 5, 40, 25}, 0, false, {5, 5, 40, 25}},
        {"replace empty request", {0, 0, 20, 20}, {5, 5, 9, 4}, 0, true, {0, 0, 20, 20}},
        {"replace clamped by the bitmap", {0, 0, 20, 20}, {-30, -40, 200, 200}, 0, false, {-10, -20, 89, 29}},
    };
    // Seen from the view the bitmap covers -10,-20 to 89,29, the limits the last case is clamped
    // to. In the first case 5,-5,40,10 meets 0,0,20,20 in 5,0,20,10.
    NBitmap bitmap(NVector2DT<int>(100, 50));
    NDrawerToNBitmap soft(&bitmap);
    NDrawer view(&soft, NVector2DT<int>(10, 20));
    for (ClipCase const& k : cases)
    {
        view.SetClipRect(k.before);
        // Read back from the view instead of taken from the table, so the final comparison is with
        // the clip the drawer really held.
        NRectT<int> const saved = view.GetClipRect();
        {
            // The braces end the guard's life before the last check. An empty result leaves
            // changed at 0 and the earlier clip in force, so a caller has to ask IsEmpty before
            // drawing; the clip itself does not stop it.
            NClipRect guard(view, k.requested, k.intersect);
            EXPECT_EQ(guard.IsEmpty(), k.empty) << k.name;
            EXPECT_EQ(guard.changed != 0, !k.empty) << k.name;
            EXPECT_EQ(Text(view.GetClipRect()), Text(k.inside)) << k.name;
        }
        EXPECT_EQ(Text(view.GetClipRect()), Text(saved)) << k.name;
    }
}

// Set on a living guard starts again from the clip saved when the guard was made, not from the one
// it has put in place since.
TEST(NClipRect, ReTargetingIntersectsWithTheSavedClip)
{
    NBitmap bitmap(NVector2DT<int>(100, 50));
    NDrawerToNBitmap soft(&bitmap);
    soft.SetClipRect(NRectT<int>(10, 10, 30, 30));
    {
        NClipRect guard(soft, NRectT<int>(0, 0, 15, 15), 1);
        EXPECT_EQ(Text(soft.GetClipRect()), "10,10,15,15");
        // The clip in force is 10,10,15,15, which does not meet 20,20,60,60 at all. The expected
        // 20,20,30,30 comes from the saved 10,10,30,30.
        guard.Set(NRectT<int>(20, 20, 60, 60), 1);
        EXPECT_FALSE(guard.IsEmpty());
        EXPECT_EQ(Text(soft.GetClipRect()), "20,20,30,30");
        // Outside the saved clip: empty, and the previous clip stays.
        guard.Set(NRectT<int>(40, 40, 60, 60), 1);
        EXPECT_TRUE(guard.IsEmpty());
        EXPECT_EQ(Text(soft.GetClipRect()), "20,20,30,30");
        // Replacing ignores the saved clip, so this rectangle outside of it is accepted; the guard
        // also recovers from the empty result before.
        guard.Set(NRectT<int>(0, 0, 5, 5), 0);
        EXPECT_FALSE(guard.IsEmpty());
        EXPECT_EQ(Text(soft.GetClipRect()), "0,0,5,5");
    }
    // However many times the guard was set, leaving the scope brings back the clip from before its
    // construction.
    EXPECT_EQ(Text(soft.GetClipRect()), "10,10,30,30");
}

namespace
{
// Stands in for the stretch primitive to see what StretchBltF hands on.
class StretchRecorder : public NDrawerToNBitmap
{
public:
    using NDrawerToNBitmap::NDrawerToNBitmap;
    // Keeps the target rectangle in its rounded form and draws nothing, so the test sees the
    // integers StretchBltF arrived at.
    void StretchBlt(NRectT<int> r, NBitmap&, NRectT<int>, uint8_t, NColorOp::Enum) override
    {
        targets.push_back(Text(r));
    }
    std::vector<std::string> targets;
};
} // namespace

TEST(NDrawerToNBitmap, StretchBltFRoundsToTheNearestTiesToEven)
{
    NBitmap bitmap(NVector2DT<int>(4, 4));
    StretchRecorder drawer(&bitmap);
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // Ties go to the even neighbour: 0.5 becomes 0, 1.5 becomes 2 and 9.5 becomes 10, while 10.4
    // simply rounds down to 10.
    drawer.StretchBltF(NRectT<double>(0.5, 1.5, 9.5, 10.4), bitmap, NRectT<int>(0, 0, 3, 3), 255, NColorOp::Copy);
    // The same below zero: -0.5 becomes 0, -1.5 becomes -2, 2.5 becomes 2 and -2.6 becomes -3. The
    // bottom ends up above the top, and the rectangle is still handed on.
    drawer.StretchBltF(NRectT<double>(-0.5, -1.5, 2.5, -2.6), bitmap, NRectT<int>(0, 0, 3, 3), 255, NColorOp::Copy);
    // Not numbers, or beyond int: nothing is handed on.
    drawer.StretchBltF(NRectT<double>(nan, 0, 1, 1), bitmap, NRectT<int>(0, 0, 3, 3), 255, NColorOp::Copy);
    drawer.StretchBltF(NRectT<double>(0, 0, 1e300, 1), bitmap, NRectT<int>(0, 0, 3, 3), 255, NColorOp::Copy);
    // Below 2147483648 as written, but it rounds up to that value, one more than int can hold, so
    // the range has to be judged after rounding.
    drawer.StretchBltF(NRectT<double>(0, 0, 1, 2147483647.6), bitmap, NRectT<int>(0, 0, 3, 3), 255, NColorOp::Copy);
    // Two entries for five calls: the last three must not reach StretchBlt.
    EXPECT_EQ(drawer.targets, (std::vector<std::string>{"0,2,10,10", "0,-2,2,-3"}));
}

namespace
{
std::string Oracle()
{
    return zntest::SourceDir() + "/tests/graphics/colorops_oracle.py";
}
} // namespace

// The drawer's BitBlt picks the instance of each operation with the call's alpha as its
// weight: every operation over the reference's ramps, the whole image byte for byte.
TEST(NDrawerToNBitmap, BitBltDrawsEveryOperationAsTheReference)
{
    int const weight = 200, destAlpha = 128;
    // The source changes with y and the target with x, so the image pairs each source value with
    // each target value in every colour channel. That works for the multiplied channels too: 3 and
    // 5 are odd, so y * 3 + 1 and x * 5 + 7 still run through all 256 byte values.
    NBitmap source(NVector2DT<int>(256, 256));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            source.Pixel(x, y) = NColor(uint8_t(y), uint8_t(y * 3 + 1), uint8_t(255 - y), 255);
    NBitmap target(NVector2DT<int>(256, 256));
    NDrawerToNBitmap drawer(&target);
    for (int op = 1; op <= 26; ++op)
    {
        // The target is painted afresh for each operation, since the previous transfer has
        // overwritten it.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                target.Pixel(x, y) = NColor(uint8_t(x), uint8_t(x + 85), uint8_t(x * 5 + 7), uint8_t(destAlpha));
        drawer.BitBlt(NRectT<int>(0, 0, 255, 255), source, NVector2DT<int>(), uint8_t(weight), NColorOp::Enum(op));
        tooltest::ToolResult const expected =
            tooltest::CaptureStdout({tooltest::kPython, Oracle(), "case", std::to_string(op), std::to_string(weight),
                                     std::to_string(destAlpha), "pixel"});
        ASSERT_EQ(expected.status, 0) << expected.output;
        // The length of the output is used below as the number of bytes to read from the target,
        // so a wrong size has to end the test here.
        ASSERT_EQ(expected.output.size(), 256u * 256u * 4u);
        // Compares the bitmap's memory as one block, which needs its rows to follow each other
        // without gaps and its colours to lie in the reference's byte order.
        EXPECT_EQ(std::string(reinterpret_cast<char const*>(target.pixels), expected.output.size()), expected.output)
            << NColorOp::Names[op];
    }
}

// Valid operations run from 1 to 26, so 0 and 27 are the nearest values outside; -1 and 1000 stand
// for anything further away. The opaque source differs from the target in each channel, so a stray
// pixel would show.
TEST(NDrawerToNBitmap, OperationsOutsideTheRangeDrawNothing)
{
    NBitmap source(NVector2DT<int>(4, 4));
    source.Fill(NColor(9, 9, 9, 255));
    NBitmap target(NVector2DT<int>(4, 4));
    target.Fill(NColor(1, 2, 3, 4));
    NDrawerToNBitmap drawer(&target);
    for (int op : {0, 27, -1, 1000})
        drawer.BitBlt(NRectT<int>(0, 0, 3, 3), source, NVector2DT<int>(), 255, NColorOp::Enum(op));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(target.Pixel(x, y) == NColor(1, 2, 3, 4));
}

// Through a view, a style drawer and the software drawer; the transfer clips to the
// target's clip and nothing on the way allocates.
TEST(NDrawerToNBitmap, ATransferThroughViewsClipsAndAllocatesNothing)
{
    NBitmap source(NVector2DT<int>(8, 8));
    source.Fill(NColor(200, 100, 50, 255));
    NBitmap target(NVector2DT<int>(20, 20));
    target.Fill(NColor(0, 0, 0, 255));
    NDrawerToNBitmap soft(&target);
    // Neither a control nor a style is given, so this drawer acts as a view of the software drawer
    // with origin (10, 10).
    NDrawerUsingStyle<NDrawer> control(nullptr, nullptr, &soft, NVector2DT<int>(10, 10));
    {
        zntest::AllocationScope scope;
        // In the target's coordinates this clip is 8,8 to 13,13. The counting scope is already
        // open, so the guard's own work is counted as well.
        NClipRect clip(control, NRectT<int>(-2, -2, 3, 3), 1);
        // The target rectangle becomes 5 to 17, but the source has 8 pixels and ends at 12.
        // Together with the clip from 8 on, the pixels 8 to 12 remain on both axes.
        control.BitBlt(NRectT<int>(-5, -5, 7, 7), source, NVector2DT<int>(0, 0), 255, NColorOp::Copy);
        EXPECT_EQ(scope.Count(), 0);
    }
    // The guard has gone out of scope, so the bitmap must have its full clip back.
    EXPECT_EQ(Text(target.GetClipRect()), "0,0,19,19");
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
        {
            bool const inside = x >= 8 && x <= 12 && y >= 8 && y <= 12; // the clip, then the source's end
            EXPECT_TRUE(target.Pixel(x, y) == (inside ? NColor(200, 100, 50, 255) : NColor(0, 0, 0, 255)))
                << x << "," << y;
        }
}

namespace
{
// A software drawer whose primitive fails, and which keeps the reports it makes.
class FailingDrawer : public NDrawerToNBitmap
{
public:
    using NDrawerToNBitmap::NDrawerToNBitmap;
    // Throws inside Guarded, the wrapper under test, so the exception has to be dealt with before
    // this slot returns.
    void FillRectangle(NRectT<int>, NColor, NColorOp::Enum) override
    {
        Guarded("NDrawerToNBitmap::FillRectangle", [this] {
            // Chooses between the library's own exception type and a foreign one; the test expects
            // a report for the foreign one alone.
            if (raiseOurs)
                throw NException(NStringT<60>(), NStringT<60>("ours"), 0);
            throw std::runtime_error("foreign");
        });
    }
    // Notes the operation's name, then lets the base class report as usual, so the normal path is
    // exercised too.
    void ReportException(char const* operation) noexcept override
    {
        reports.push_back(operation);
        NDrawerToNBitmap::ReportException(operation);
    }
    bool raiseOurs = false;
    std::vector<std::string> reports;
};
} // namespace

TEST(NDrawerToNBitmap, AFailingPrimitiveEndsQuietlyOrIsReportedAndReturns)
{
    NBitmap target(NVector2DT<int>(4, 4));
    FailingDrawer drawer(&target);
    NDrawer view(&drawer, NVector2DT<int>(1, 1));
    EXPECT_NO_THROW(view.FillRectangle(NRectT<int>(0, 0, 1, 1), NColor(), NColorOp::Copy));
    EXPECT_EQ(drawer.reports, std::vector<std::string>{"NDrawerToNBitmap::FillRectangle"});
    // The second failure uses the library's own exception: the call still returns normally, and
    // the number of reports stays at 1.
    drawer.raiseOurs = true;
    EXPECT_NO_THROW(view.FillRectangle(NRectT<int>(0, 0, 1, 1), NColor(), NColorOp::Copy));
    EXPECT_EQ(drawer.reports.size(), 1u);
}

namespace
{
// A style that answers from small tables and writes down what it was asked.
class FakeStyle : public NStyleLookup
{
public:
    // The icon, bitmap and font lookups hand out references to members, so a test can recognise
    // the answer by its address.
    NAlphaMask& GetIcon(NStdIcon::Enum i, NControl* c, NControlState::Set s) override
    {
        Log("icon", int(i), c, s);
        return icon;
    }
    NBitmap& GetBitmap(NStdBitmap::Enum b, NControl* c, NControlState::Set s) override
    {
        Log("bitmap", int(b), c, s);
        return bitmap;
    }
    NFont& GetFont(NStdFont::Enum f, NControl* c, NControlState::Set s) override
    {
        Log("font", int(f), c, s);
        return font;
    }
    NColor GetColor(NStdColor::Enum k, NControl* c, NControlState::Set s) override
    {
        Log("color", int(k), c, s);
        // The red channel carries the requested colour's number, which lets the test see that the
        // right one was asked for.
        return NColor(uint8_t(k), 0, 0, 255);
    }
    NColor AdjustColor(NColor k, NControl* c, NControlState::Set s) override
    {
        Log("adjust", k.r, c, s);
        // Keeps the red that came in and marks the green with 99, so the result shows both that
        // the colour passed through and that the style adjusted it.
        return NColor(k.r, 99, 0, 255);
    }
    int GetMetrics(NStyleMetrics::Enum m) override { return 500 + int(m); }
    // The factors 2 and 4 differ from each other and, for y, from the 3 of the recording drawer,
    // so the source of an answer can be told.
    int ConvertStandardX(int v) override { return v * 2; }
    int ConvertStandardY(int v) override { return v * 4; }
    // The state a drawer starts with when it has a control; in the log it reads as 5.
    NControlState::Set GetControlState(NControl&) override { return NControlState::Enabled | NControlState::Hover; }
    NStdFont::Enum GetControlFont(NControl&) override { return NStdFont::kLarge2; }
    uint8_t GetTextShadowAlpha(NControl&) override { return 0; }

    // Writes the lookup, its value, whether a control came along and the state, for example "icon
    // 2 control state 5". The control pointer is tested for null and not followed.
    void Log(char const* what, int v, NControl* c, NControlState::Set s)
    {
        calls.push_back(std::string(what) + " " + std::to_string(v) + (c ? " control" : " none") + " state " +
                        std::to_string(int(s)));
    }
    std::vector<std::string> calls;
    NAlphaMask icon;
    NBitmap bitmap;
    NFont font;
};
} // namespace

TEST(NDrawerUsingStyle, AnswersLookupsFromTheStyleWithControlAndState)
{
    FakeStyle style;
    NControl* const control = reinterpret_cast<NControl*>(&style); // only compared, never read
    NBitmap target(NVector2DT<int>(3, 3));
    NDrawerUsingStyle<NDrawerToNBitmap> drawer(control, &style, &target);
    EXPECT_EQ(drawer.GetControlState(), NControlState::Enabled | NControlState::Hover);
    EXPECT_EQ(&drawer.GetIcon(NStdIcon::kUp), &style.icon);
    EXPECT_EQ(&drawer.GetBitmap(NStdBitmap::kNo), &style.bitmap);
    // Font -1 stands for the control's own font. The drawer asks the style for it and looks up
    // kLarge2, so the log shows font 5 and not -1.
    EXPECT_EQ(&drawer.GetFont(NStdFont::Enum(-1)), &style.font);
    // Replaces the state taken from the style; the lookups after this line are logged with state
    // 8, those before it with 5.
    drawer.SetControlState(NControlState::Pressed);
    EXPECT_TRUE(drawer.GetColor(NStdColor::kBlue) == NColor(4, 0, 0, 255));
    EXPECT_TRUE(drawer.AdjustColor(NColor(7, 0, 0, 0)) == NColor(7, 99, 0, 255));
    EXPECT_EQ(drawer.GetMetrics(NStyleMetrics::kSelectorAlpha), 535);
    EXPECT_EQ(drawer.ConvertStandardX(3), 6);
    EXPECT_EQ(drawer.ConvertStandardY(3), 12);
    // Five entries for the five logged lookups. Metrics and the two conversions are answered by
    // the style as well, 500 + 35 = 535 for the metric, but it does not log them.
    EXPECT_EQ(style.calls, (std::vector<std::string>{"icon 2 control state 5", "bitmap 1 control state 5",
                                                     "font 5 control state 5", "color 4 control state 8",
                                                     "adjust 7 control state 8"}));
    // The drawing slots stay the software drawer's.
    EXPECT_EQ(drawer.GetWidth(), 3);
}

// With no control there is nobody to ask for a state or a font, so the state is 0 and font -1
// falls back to font 0. A font named outright goes through unchanged.
TEST(NDrawerUsingStyle, WithoutAControlFontMinusOneIsFontZero)
{
    FakeStyle style;
    NDrawerUsingStyle<NDrawer> drawer(nullptr, &style);
    EXPECT_EQ(drawer.GetControlState(), 0);
    drawer.GetFont(NStdFont::Enum(-1));
    drawer.GetFont(NStdFont::kSmall);
    EXPECT_EQ(style.calls, (std::vector<std::string>{"font 0 none state 0", "font 3 none state 0"}));
}

// The style comes first, then the drawer behind, then the neutral values: the metric is 1000 + 7
// from the recording drawer, and 0 once there is no drawer behind either.
TEST(NDrawerUsingStyle, WithoutAStyleTheDrawerBehindAnswers)
{
    RecordingDrawer inner;
    NDrawerUsingStyle<NDrawer> drawer(nullptr, nullptr, &inner, NVector2DT<int>(1, 1));
    EXPECT_EQ(drawer.GetMetrics(NStyleMetrics::kLabelSpace), 1007);
    NDrawerUsingStyle<NDrawer> alone(nullptr, nullptr);
    EXPECT_EQ(alone.GetMetrics(NStyleMetrics::kLabelSpace), 0);
    EXPECT_EQ(alone.ConvertStandardX(9), 9);
}

namespace
{
// A target with something under every pixel, and a clip that cuts every case.
void Prime(NBitmap& b)
{
    // The pattern depends on the position alone, so two bitmaps of one size start out equal.
    // Neighbouring pixels differ, which makes a result shifted by one pixel visible.
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
            b.Pixel(x, y) = NColor(uint8_t(x * 17), uint8_t(y * 23 + 5), uint8_t(x * y + 40), uint8_t(90 + x + y));
    // In the 16 x 12 bitmaps used below this leaves a frame one pixel wide that no slot may touch.
    b.SetClipRect(NRectT<int>(1, 1, 14, 10));
}

// Both bitmaps must have the same size, since the loops go by the first. Pixels outside the clip
// are compared too, so drawing past it is noticed.
bool SamePixels(NBitmap const& a, NBitmap const& b)
{
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (!(a.Pixel(x, y) == b.Pixel(x, y)))
                return false;
    return true;
}

// The template's instance for one of two operations: checks both that the switch picks the
// instance of the op and that the functor carries the expected colour.
using Expected = std::function<void(NBitmap&, NColorOp::Enum, NColor)>;
template <class Body>
Expected Via(Body body)
{
    // The body is copied into the result because it has to live on in the table after Via returns.
    // Operations other than AlphaBlend end up as Difference, so callers have to keep to these two.
    return [body](NBitmap& b, NColorOp::Enum op, NColor c) {
        if (op == NColorOp::AlphaBlend)
            body(b, NColorOp::AlphaBlendOp{c});
        else
            body(b, NColorOp::DifferenceOp{c});
    };
}

// A five-pointed star drawn as one ring, inside 14 x 11.
template <class T>
NPolygonT<NVector2DT<T>> Pentagram()
{
    // The corners are joined in an order that makes the edges cross, and the middle is wound
    // twice, so the fill rule matters for the result.
    NPolygonT<NVector2DT<T>> p;
    for (auto const& [x, y] : {std::pair{7, 0}, {10, 10}, {1, 3}, {13, 3}, {3, 10}})
        p.Add(NVector2DT<T>(T(x), T(y)));
    return p;
}

// A graph's curve across the target, lowered by dy.
NPolygonT<NVector2DT<double>> Curve(double dy)
{
    // The x values rise from 0.5 to 13, and a positive dy moves the curve down the bitmap.
    // Curve(4.5) therefore serves as the lower edge of a band under Curve(0.0).
    NPolygonT<NVector2DT<double>> c;
    for (auto const& [x, y] : {std::pair{0.5, 3.25}, {4.0, 1.5}, {8.75, 5.0}, {13.0, 2.5}})
        c.Add(NVector2DT<double>(x, y + dy));
    return c;
}

// Ties one call of a drawer slot to the direct template call that must give the same pixels.
struct DispatchCase
{
    char const* name;
    std::function<void(NDrawer&, NColorOp::Enum)> call;
    Expected expected;
    bool bitmapSource; // the functor is (255, 255, 255, alpha), else the call's colour
};
} // namespace

// Each connected slot draws what its bitmap template draws with the functor the slot should
// build; ops 0 and 27 draw nothing; none of it allocates.
TEST(NDrawerToNBitmap, EverySlotDrawsAsItsTemplate)
{
    // Colour and alpha both vary over the source, with alpha from 60 to 212, so a wrong source
    // position or a dropped alpha changes the result.
    NBitmap source(NVector2DT<int>(6, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            source.Pixel(x, y) = NColor(uint8_t(40 * x), uint8_t(50 * y), uint8_t(200 - 30 * x), uint8_t(60 + 38 * y));
    NAlphaMask mask;
    mask.Create(NVector2DT<int>(6, 5));
    // One value for each of the 6 * 5 pixels. They climb in steps of 9 to 252, and the last, 261,
    // wraps to 5.
    for (int i = 0; i < 30; ++i)
        mask.GetCoverage()[i] = uint8_t(i * 9);
    uint8_t const alpha = 200;
    NColor const colour(10, 200, 30, 180);
    // The width of 3 is not reflected in the expected calls, which draw with templates that take
    // no width.
    auto params = [&](NColorOp::Enum op) { return NLineParams{colour, 3, op}; };
    using Vi = NVector2DT<int>;
    using Vd = NVector2DT<double>;
    using Ri = NRectT<int>;
    DispatchCase const cases[] = {
        {"PatBltFromRect",
         [&](NDrawer& d, NColorOp::Enum op) { d.PatBltFromRect(Ri(-1, 2, 12, 9), source, Ri(1, 1, 3, 2), alpha, op); },
         Via([&](NBitmap& b, auto f) { b.PatBltFromRect(Ri(-1, 2, 12, 9), source, Ri(1, 1, 3, 2), f, -1, 2); }), true},
        {"BitBlt", [&](NDrawer& d, NColorOp::Enum op) { d.BitBlt(Ri(2, 1, 9, 8), source, Vi(1, 0), alpha, op); },
         Via([&](NBitmap& b, auto f) { b.BitBlt(Ri(2, 1, 9, 8), source, Vi(1, 0), f); }), true},
        {"AlphaMask", [&](NDrawer& d, NColorOp::Enum op) { d.AlphaMask(Ri(3, 2, 10, 9), mask, Vi(1, 1), colour, op); },
         Via([&](NBitmap& b, auto f) { b.AlphaMask(Ri(3, 2, 10, 9), mask, Vi(1, 1), f, 0); }), false},
        {"StretchBlt",
         [&](NDrawer& d, NColorOp::Enum op) { d.StretchBlt(Ri(0, 0, 13, 11), source, Ri(1, 0, 4, 3), alpha, op); },
         Via([&](NBitmap& b, auto f) { b.StretchBlt(Ri(0, 0, 13, 11), source, 1.f, 0.f, 4.f, 3.f, f, 1); }), true},
        {"StretchBltF",
         [&](NDrawer& d, NColorOp::Enum op) {
             // The expected call uses the rounded target 0,2,12,10: 0.5 goes to 0, 1.5 to 2, 12.5
             // to 12 and 9.6 to 10.
             d.StretchBltF(NRectT<double>(0.5, 1.5, 12.5, 9.6), source, Ri(1, 0, 4, 3), alpha, op);
         },
         Via([&](NBitmap& b, auto f) { b.StretchBlt(Ri(0, 2, 12, 10), source, 1.f, 0.f, 4.f, 3.f, f, 1); }), true},
        {"StretchBltH",
         [&](NDrawer& d, NColorOp::Enum op) { d.StretchBltH(Ri(1, 1, 14, 8), source, Ri(0, 1, 5, 3), alpha, op); },
         Via([&](NBitmap& b, auto f) { b.StretchBltH(Ri(1, 1, 14, 8), source, 0.f, 1, 5.f, 3, f); }), true},
        {"StretchBltV",
         [&](NDrawer& d, NColorOp::Enum op) { d.StretchBltV(Ri(0, 2, 9, 11), source, Ri(1, 0, 3, 4), alpha, op); },
         Via([&](NBitmap& b, auto f) { b.StretchBltV(Ri(0, 2, 9, 11), source, 1, 0.f, 3, 4.f, f); }), true},
        {"RotatedBlt",
         [&](NDrawer& d, NColorOp::Enum op) {
             d.RotatedBlt(Ri(2, 1, 12, 10), source, Ri(0, 0, 5, 4), 0.7f, alpha, op);
         },
         Via([&](NBitmap& b, auto f) { b.RotatedBlt(Ri(2, 1, 12, 10), source, 0.f, 0.f, 5.f, 4.f, 0.7f, f); }), true},
        {"StretchBltArc",
         [&](NDrawer& d, NColorOp::Enum op) {
             // The start angle is larger than the end angle, and both must reach the template in
             // this order, without being sorted.
             d.StretchBltArc(Ri(0, 0, 13, 11), source, Ri(0, 0, 5, 4), 4.0, 0.5, alpha, op);
         },
         Via([&](NBitmap& b, auto f) {
             b.StretchBltArc(Ri(0, 0, 13, 11), source, 0.f, 0.f, 5.f, 4.f, 4.0, 0.5, f);
         }),
         true},
        {"BitBltImage of a mask",
         [&](NDrawer& d, NColorOp::Enum op) { d.BitBltImage(Ri(0, 0, 4, 3), mask, Vi(0, 0), colour, op); },
         Via([&](NBitmap& b, auto f) { b.AlphaMask(Ri(0, 0, 4, 3), mask, Vi(0, 0), f, 0); }), false},
        {"Line", [&](NDrawer& d, NColorOp::Enum op) { d.Line(Vi(13, 9), Vi(0, 0), params(op)); },
         Via([&](NBitmap& b, auto f) { b.Line(Vi(13, 9), Vi(0, 0), f); }), false},
        {"LineF", [&](NDrawer& d, NColorOp::Enum op) { d.LineF(Vd(1.3, 2.6), Vd(12.2, 9.1), params(op)); },
         Via([&](NBitmap& b, auto f) { b.LineF(Vd(1.3, 2.6), Vd(12.2, 9.1), f); }), false},
        // The first step after a finish only places the pen.
        {"LineTo",
         [&](NDrawer& d, NColorOp::Enum op) {
             // Finishing first makes the next step the start of a new line, whatever the pen did
             // before; finishing at the end leaves no open line behind.
             d.LineFinish();
             // Four steps give two lines: the first places the pen at (2, 3), the repeated (12, 5)
             // adds nothing, and the last goes on from there.
             for (Vi p : {Vi(2, 3), Vi(12, 5), Vi(12, 5), Vi(4, 10)})
                 d.LineTo(p, params(op));
             d.LineFinish();
         },
         Via([&](NBitmap& b, auto f) {
             // The template has no placing step, so the starting point is written into the bitmap
             // directly.
             b.currentPoint = Vi(2, 3);
             b.LineTo(Vi(12, 5), f);
             b.LineTo(Vi(4, 10), f);
         }),
         false},
        {"LineToF",
         [&](NDrawer& d, NColorOp::Enum op) {
             d.LineFinish();
             for (Vd p : {Vd(2.5, 3.25), Vd(12.75, 5.5), Vd(3.0, 9.5)})
                 d.LineToF(p, params(op));
             d.LineFinish();
         },
         Via([&](NBitmap& b, auto f) {
             // The pen for fractional points is a field of its own, apart from the one for whole
             // pixels.
             b.currentPointF = Vd(2.5, 3.25);
             b.LineToF(Vd(12.75, 5.5), f);
             b.LineToF(Vd(3.0, 9.5), f);
         }),
         false},
        {"Rectangle", [&](NDrawer& d, NColorOp::Enum op) { d.Rectangle(Ri(12, 9, 2, 1), colour, op); },
         Via([&](NBitmap& b, auto f) { b.Rectangle(Ri(2, 1, 12, 9), f); }), false},
        {"FillRectangle", [&](NDrawer& d, NColorOp::Enum op) { d.FillRectangle(Ri(3, 2, 11, 20), colour, op); },
         Via([&](NBitmap& b, auto f) { b.FillRectangle(Ri(3, 2, 11, 20), f); }), false},
        {"RoundRectangle", [&](NDrawer& d, NColorOp::Enum op) { d.RoundRectangle(Ri(1, 1, 14, 10), 4, colour, op); },
         Via([&](NBitmap& b, auto f) { b.RoundRectangle(Ri(1, 1, 14, 10), 4, f); }), false},
        {"FillRoundRectangle",
         [&](NDrawer& d, NColorOp::Enum op) { d.FillRoundRectangle(Ri(1, 1, 14, 10), 3, colour, op); },
         Via([&](NBitmap& b, auto f) { b.FillRoundRectangle(Ri(1, 1, 14, 10), 3, f); }), false},
        {"Circle", [&](NDrawer& d, NColorOp::Enum op) { d.Circle(Vi(7, 6), 5, colour, op); },
         Via([&](NBitmap& b, auto f) { b.Circle(Vi(7, 6), 5, f); }), false},
        {"FillCircle", [&](NDrawer& d, NColorOp::Enum op) { d.FillCircle(Vi(8, 5), 6, colour, op); },
         Via([&](NBitmap& b, auto f) { b.FillCircle(Vi(8, 5), 6, f); }), false},
        {"FillTriangle", [&](NDrawer& d, NColorOp::Enum op) { d.FillTriangle(Vi(1, 1), Vi(14, 4), Vi(5, 11), colour, op); },
         Via([&](NBitmap& b, auto f) {
             // A triangle is expected to be the polygon fill over its three corners, in the order
             // they were passed.
             NArray<Vi, 3, 0> corners;
             corners[0] = Vi(1, 1), corners[1] = Vi(14, 4), corners[2] = Vi(5, 11);
             b.FillPolygon(corners, f);
         }),
         false},
        {"FillPolygon",
         [&](NDrawer& d, NColorOp::Enum op) {
             // The star is built while allocations are being counted, so its five points have to
             // fit into the polygon's inline room.
             NPolygonT<Vi> star = Pentagram<int>();
             d.FillPolygon(star, colour, op, Vi(2, 1));
         },
         Via([&](NBitmap& b, auto f) { b.FillPolygon(Pentagram<int>(), Vi(2, 1), f); }), false},
        {"FillPolygonF",
         [&](NDrawer& d, NColorOp::Enum op) {
             NPolygonT<Vd> star = Pentagram<double>();
             d.FillPolygonF(star, colour, op, Vi(1, 0));
         },
         Via([&](NBitmap& b, auto f) { b.FillPolygon(Pentagram<double>(), Vi(1, 0), f); }), false},
        {"PolyLine",
         [&](NDrawer& d, NColorOp::Enum op) {
             NPolygonT<Vi> star = Pentagram<int>();
             d.PolyLine(star, params(op), Vi(1, 1));
         },
         Via([&](NBitmap& b, auto f) { b.PolyLine(Pentagram<int>(), Vi(1, 1), f); }), false},
        {"PolyLineF",
         [&](NDrawer& d, NColorOp::Enum op) {
             NPolygonT<Vd> star = Pentagram<double>();
             d.PolyLineF(star, params(op), Vi(0, 1));
         },
         Via([&](NBitmap& b, auto f) { b.PolyLineF(Pentagram<double>(), Vi(0, 1), f); }), false},
        {"PaintHorizontalPolyLine",
         [&](NDrawer& d, NColorOp::Enum op) {
             // The horizontal polyline is held to the same pixels as the ordinary fractional
             // polyline.
             NPolygonT<Vd> curve = Curve(0.0);
             d.PaintHorizontalPolyLine(curve, params(op), Vi(0, 1));
         },
         Via([&](NBitmap& b, auto f) { b.PolyLineF(Curve(0.0), Vi(0, 1), f); }), false},
        // The graph fills close their curve into one ring and fill it whole.
        {"PaintHorizontalGraph",
         [&](NDrawer& d, NColorOp::Enum op) {
             NPolygonT<Vd> curve = Curve(0.0);
             // The two colours differ so that the test can tell which one fills the area: it has
             // to be the second, the one the expected functor carries.
             NGraphColorsConstant colors(NColor(1, 1, 1, 1), colour);
             d.PaintHorizontalGraph(curve, 10, colors, op, Vi(1, 0));
         },
         Via([&](NBitmap& b, auto f) {
             NPolygonT<Vd> ring = Curve(0.0);
             // The ring runs along the curve, drops from its last x to the base line at 10 and
             // returns below its first x; the fill closes it back to the start.
             ring.Add(Vd(13.0, 10.0));
             ring.Add(Vd(0.5, 10.0));
             b.FillPolygon(ring, Vi(1, 0), f);
         }),
         false},
        {"PaintHorizontalIntervalGraph",
         [&](NDrawer& d, NColorOp::Enum op) {
             NPolygonT<Vd> upper = Curve(0.0), lower = Curve(4.5);
             d.PaintHorizontalIntervalGraph(upper, lower, colour, op, Vi(0, 1));
         },
         Via([&](NBitmap& b, auto f) {
             NPolygonT<Vd> ring = Curve(0.0), lower = Curve(4.5);
             // The lower curve is appended from its end, so the ring goes out along the upper
             // curve and back along the lower one. In the original order the outline would cross
             // itself.
             for (int i = lower.GetCount() - 1; i >= 0; --i)
                 ring.Add(lower[i]);
             b.FillPolygon(ring, Vi(0, 1), f);
         }),
         false},
    };
    for (DispatchCase const& k : cases)
        for (NColorOp::Enum op : {NColorOp::AlphaBlend, NColorOp::Difference})
        {
            // One bitmap is drawn through the slot and one by the template, from equal starting
            // pixels and with equal clips.
            NBitmap drawn(NVector2DT<int>(16, 12)), expected(NVector2DT<int>(16, 12));
            Prime(drawn);
            Prime(expected);
            NDrawerToNBitmap drawer(&drawn);
            {
                // The scope surrounds the slot call alone; the template call and the bitmaps may
                // allocate.
                zntest::AllocationScope scope;
                k.call(drawer, op);
                EXPECT_EQ(scope.Count(), 0) << k.name;
            }
            // For bitmap sources the functor must be white with the call's alpha, 200, and for the
            // other slots the call's colour. Building the wrong one shows up as different pixels.
            k.expected(expected, op, k.bitmapSource ? NColor(255, 255, 255, alpha) : colour);
            EXPECT_TRUE(SamePixels(drawn, expected)) << k.name << " op " << int(op);
            // The case draws something, so the comparison says something.
            NBitmap untouched(NVector2DT<int>(16, 12));
            Prime(untouched);
            EXPECT_FALSE(SamePixels(drawn, untouched)) << k.name << " op " << int(op);
        }
    for (DispatchCase const& k : cases)
        for (int op : {0, 27})
        {
            // Runs the same table with the values just outside the valid operations; the expected
            // side is the primed bitmap itself.
            NBitmap drawn(NVector2DT<int>(16, 12)), untouched(NVector2DT<int>(16, 12));
            Prime(drawn);
            Prime(untouched);
            NDrawerToNBitmap drawer(&drawn);
            EXPECT_NO_THROW(k.call(drawer, NColorOp::Enum(op)));
            EXPECT_TRUE(SamePixels(drawn, untouched)) << k.name << " op " << op;
        }
}

// A source with no pixels draws nothing wherever the slot tests for it.
TEST(NDrawerToNBitmap, ASourceBelowOnePixelDrawsNothing)
{
    NBitmap empty;
    NBitmap target(NVector2DT<int>(16, 12)), untouched(NVector2DT<int>(16, 12));
    Prime(target);
    Prime(untouched);
    NDrawerToNBitmap drawer(&target);
    // Both rectangles have a proper extent, so the emptiness of the bitmap is the sole reason to
    // draw nothing.
    NRectT<int> const r(0, 0, 9, 9), s(0, 0, 3, 3);
    drawer.PatBltFromRect(r, empty, s, 255, NColorOp::Copy);
    drawer.StretchBltH(r, empty, s, 255, NColorOp::Copy);
    drawer.StretchBltV(r, empty, s, 255, NColorOp::Copy);
    drawer.RotatedBlt(r, empty, s, 0.0f, 255, NColorOp::Copy);
    drawer.StretchBltArc(r, empty, s, 0.0, 7.0, 255, NColorOp::Copy);
    drawer.StretchBlt(r, empty, s, 255, NColorOp::Copy);
    drawer.BitBlt(r, empty, NVector2DT<int>(), 255, NColorOp::Copy);
    EXPECT_TRUE(SamePixels(target, untouched));
}

// A pen step with an operation that draws nothing still counts, and leaves the pen where it was.
TEST(NDrawerToNBitmap, PenStepsCountEvenWhenTheyDrawNothing)
{
    NBitmap drawn(NVector2DT<int>(16, 12)), expected(NVector2DT<int>(16, 12));
    Prime(drawn);
    Prime(expected);
    NDrawerToNBitmap drawer(&drawn);
    NColor const colour(250, 10, 10, 255);
    // The first step places the pen at (2, 2) even though its operation draws nothing.
    drawer.LineTo(NVector2DT<int>(2, 2), NLineParams{colour, 1, NColorOp::None});
    // Raises the counter to 2 but does not move the pen to (9, 4), because no line was drawn.
    drawer.LineTo(NVector2DT<int>(9, 4), NLineParams{colour, 1, NColorOp::None});
    EXPECT_EQ(drawer.lineCounter, 2);
    // Starts from (2, 2), not from the skipped (9, 4), as the expected line shows, and this time
    // the pen moves on to the end at (5, 9).
    drawer.LineTo(NVector2DT<int>(5, 9), NLineParams{colour, 1, NColorOp::Copy});
    EXPECT_EQ(drawer.lineCounter, 3);
    expected.Line(NVector2DT<int>(2, 2), NVector2DT<int>(5, 9), NColorOp::CopyOp{colour});
    EXPECT_TRUE(SamePixels(drawn, expected));
    EXPECT_TRUE(drawn.currentPoint == NVector2DT<int>(5, 9));
    drawer.LineFinish();
    EXPECT_EQ(drawer.lineCounter, 0);
}

// A view with origin (10, 20) hands the software drawer its points shifted: lines land where
// the template puts the shifted ends, and SetPixel stores the colour's four bytes as they are.
TEST(NDrawerToNBitmap, AViewsLinesLandAtTheShiftedPoints)
{
    NBitmap drawn(NVector2DT<int>(40, 34)), expected(NVector2DT<int>(40, 34));
    drawn.Fill(NColor(0, 0, 0, 255));
    expected.Fill(NColor(0, 0, 0, 255));
    NDrawerToNBitmap soft(&drawn);
    NDrawer view(&soft, NVector2DT<int>(10, 20));
    NColor const colour(200, 150, 100, 128);
    NLineParams const params{colour, 1, NColorOp::AlphaBlend};
    {
        // Covers the view's shift and the software drawer's work together, for thin lines, smooth
        // lines and single pixels.
        zntest::AllocationScope scope;
        view.Line(NVector2DT<int>(0, 0), NVector2DT<int>(10, 3), params);
        view.LineF(NVector2DT<double>(1.5, 5.25), NVector2DT<double>(20.5, 12.75), params);
        // Lands on (0, 0), the first pixel of the bitmap.
        view.SetPixel(NVector2DT<int>(-10, -20), NColor(1, 2, 3, 4));
        // Becomes (-1, 20) after the shift and has to be dropped; the comparison with the expected
        // bitmap would show it anywhere else.
        view.SetPixel(NVector2DT<int>(-11, 0), NColor(1, 2, 3, 4)); // left of the bitmap
        EXPECT_EQ(scope.Count(), 0);
    }
    NColorOp::AlphaBlendOp const f{colour};
    // The same ends with the origin added: (0, 0) and (10, 3) become (10, 20) and (20, 23), and
    // 1.5, 5.25 becomes 11.5, 25.25.
    expected.Line(NVector2DT<int>(10, 20), NVector2DT<int>(20, 23), f);
    expected.LineF(NVector2DT<double>(11.5, 25.25), NVector2DT<double>(30.5, 32.75), f);
    // The plain assignment expresses that SetPixel does not blend: the alpha of 4 replaces the 255
    // that was there.
    expected.Pixel(0, 0) = NColor(1, 2, 3, 4);
    EXPECT_TRUE(SamePixels(drawn, expected));
    // The ends of the thin line at full coverage, where the shift puts them.
    EXPECT_FALSE(drawn.Pixel(10, 20) == NColor(0, 0, 0, 255));
    EXPECT_FALSE(drawn.Pixel(20, 23) == NColor(0, 0, 0, 255));
    // The pixel just left of the start stays as it was, so the line does not begin one pixel
    // early.
    EXPECT_TRUE(drawn.Pixel(9, 20) == NColor(0, 0, 0, 255));
}

namespace
{
// A software drawer whose polygon fill keeps the ring, colour and offset it was given.
struct FillRecorder : NDrawerToNBitmap
{
    using Vd = NVector2DT<double>;
    std::vector<Vd> ring;
    NColor color;
    NColorOp::Enum op = NColorOp::None;
    NVector2DT<int> offset;
    int fills = 0;

    explicit FillRecorder(NBitmap* b) : NDrawerToNBitmap(b) {}
    // Copies the points out, because the curve is lent for the call and loses the added points
    // afterwards. Nothing is drawn.
    void FillPolygonF(NPolygonT<Vd>& points, NColor c, NColorOp::Enum o, NVector2DT<int> const& at) override
    {
        ring.clear();
        for (int i = 0; i < points.GetCount(); ++i)
            ring.push_back(points[i]);
        color = c, op = o, offset = at, ++fills;
    }
};

bool Same(std::vector<NVector2DT<double>> const& got, std::vector<NVector2DT<double>> const& want)
{
    // Given both ends of both lists, std::equal also fails on different lengths. The points are
    // compared exactly, since they should be carried over and not computed anew.
    return std::equal(got.begin(), got.end(), want.begin(), want.end(),
                      [](auto const& a, auto const& b) { return a.x == b.x && a.y == b.y; });
}
} // namespace

// The graph fills go through the drawer's own FillPolygonF with the caller's curve, lent
// for one call and given back with its own points.
TEST(NDrawerToNBitmap, GraphFillsLendTheirCurveToTheDrawersPolygonFill)
{
    using Vd = NVector2DT<double>;
    using Vi = NVector2DT<int>;
    NGraphColorsConstant colors(NColor(1, 2, 3, 4), NColor(9, 8, 7, 6));
    NBitmap bitmap(Vi(8, 8));
    FillRecorder drawer(&bitmap);

    NPolygonT<Vd> curve;
    // A single point spans no area, so the graph must not reach the polygon fill at all.
    curve.Add(Vd(2.5, 10.0));
    drawer.PaintHorizontalGraph(curve, 20, colors, NColorOp::Copy, Vi(1, 2));
    EXPECT_EQ(drawer.fills, 0);
    curve.Add(Vd(12.5, 4.25));
    // Two points would be enough, but with the operation None the fill is skipped as well, and the
    // counter stays at 0.
    drawer.PaintHorizontalGraph(curve, 20, colors, NColorOp::None, Vi(1, 2));
    EXPECT_EQ(drawer.fills, 0);
    drawer.PaintHorizontalGraph(curve, 20, colors, NColorOp::Copy, Vi(1, 2));
    EXPECT_EQ(drawer.fills, 1);
    EXPECT_TRUE(Same(drawer.ring, {Vd(2.5, 10.0), Vd(12.5, 4.25), Vd(12.5, 20.0), Vd(2.5, 20.0)}));
    EXPECT_EQ(drawer.color, NColor(9, 8, 7, 6));
    EXPECT_EQ(drawer.op, NColorOp::Copy);
    EXPECT_EQ(drawer.offset.x, 1);
    EXPECT_EQ(drawer.offset.y, 2);
    // The two points added for the ring are gone again, so the caller can draw the same curve
    // another time.
    EXPECT_EQ(curve.GetCount(), 2);

    // Counts that differ, and a curve that must leave its inline room for the call.
    for (int upperCount : {2, 5, 31, 40})
    {
        // Fresh polygons for each count, so room gained by a longer curve cannot help the next
        // one. With 31 upper points the ring has 31 + 3 = 34.
        NPolygonT<Vd> upper, lower;
        std::vector<Vd> want;
        for (int i = 0; i < upperCount; ++i)
            upper.Add(Vd(i, i * 0.5)), want.push_back(Vd(i, i * 0.5));
        for (int i = 0; i < 3; ++i)
            lower.Add(Vd(i, 30.0 + i));
        // The expected ring takes the lower curve from its last point to its first.
        for (int i = 2; i >= 0; --i)
            want.push_back(Vd(i, 30.0 + i));
        drawer.PaintHorizontalIntervalGraph(upper, lower, NColor(5, 5, 5, 5), NColorOp::Screen, Vi(0, 0));
        EXPECT_TRUE(Same(drawer.ring, want)) << upperCount;
        // Both curves must come back with their own counts, whether or not the points had to move
        // to a larger block for the call.
        EXPECT_EQ(upper.GetCount(), upperCount);
        EXPECT_EQ(lower.GetCount(), 3);
        EXPECT_EQ(drawer.color, NColor(5, 5, 5, 5));
        EXPECT_EQ(drawer.op, NColorOp::Screen);
    }
    // One list as both curves: the band runs out and back along it.
    NPolygonT<Vd> both;
    both.Add(Vd(0, 1)), both.Add(Vd(3, 2));
    // Upper and lower are the same object here, so adding points to one also lengthens the other.
    // The expected ring has just four points, so the lower curve must be taken at its original
    // length of 2.
    drawer.PaintHorizontalIntervalGraph(both, both, NColor(5, 5, 5, 5), NColorOp::Copy, Vi(0, 0));
    EXPECT_TRUE(Same(drawer.ring, {Vd(0, 1), Vd(3, 2), Vd(3, 2), Vd(0, 1)}));
    EXPECT_EQ(both.GetCount(), 2);

    // The counter has grown through the fills above, so the check is for no change instead of a
    // fixed number.
    int const before = drawer.fills;
    NPolygonT<Vd> single, lower;
    single.Add(Vd(1, 1));
    lower.Add(Vd(1, 5));
    // One point on each side makes no band: no fill is made, and the upper curve keeps its single
    // point.
    drawer.PaintHorizontalIntervalGraph(single, lower, NColor(5, 5, 5, 5), NColorOp::Copy, Vi(0, 0));
    EXPECT_EQ(drawer.fills, before);
    EXPECT_EQ(single.GetCount(), 1);
}
