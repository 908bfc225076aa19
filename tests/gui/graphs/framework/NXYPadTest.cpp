// The XY pad: corner geometry and weights, the point's mapping, the relative drag, wheel,
// keys and Esc through the window's dispatcher, painting recorded call by call (weights
// checked against numpy), and the help lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "gui/graphs/framework/NXYPad.h"
#include "params/values/NValueNumber.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"

namespace
{
using Number = NValueNumber<double, double, 0, 0>;
using E = NSystemEventParams;

// The range is 0 to 1, so the number given here is also the ratio that X() and Y() read back. The
// object is allocated on the heap for the pad to own, so a test must not delete it as well.
Number* MakeNumber(double v)
{
    return new Number(NTypeStorage<double, double>(v), 0.0, 1.0);
}

// Records the text boxes as well.
class TextRecorder : public grapheditortest::Recorder
{
public:
    using Recorder::Recorder;
    // Keeps the box, the alignment bits and the colour of each text and draws nothing. The order
    // of calls is kept in texts, so a test can look for one text among several.
    void AlignedTextOutCore(NFont&, NRectT<int> r, NStringT<60> const& text, NSet<char> alignment, NColor c,
                            NColorOp::Enum) override
    {
        texts.push_back({r, Narrow(text), int(alignment.GetValue()), c});
    }
    struct Text
    {
        NRectT<int> r;
        std::string text;
        int alignment;
        NColor c;
    };
    std::vector<Text> texts;
    // Cuts each character to one char, so it serves plain ASCII such as the axis names and " = ".
    static std::string Narrow(NStringT<60> const& s)
    {
        std::string out;
        for (int i = 0; i < s.GetLength(); ++i)
            out += char(s[i]);
        return out;
    }
};

// A pad of w x h at (0, 0) of the fixture's window, owning both values.
class XYPadTest : public widgettest::WindowFixture
{
protected:
    // The style is a member of this fixture, while the window belongs to the base class and lives
    // longer. The destructor therefore has to detach it, or the window would keep a pointer to a
    // destroyed style.
    XYPadTest() { window->SetStyle(&fontStyle); }
    ~XYPadTest() override
    {
        // Tests that build several pads delete each one and set the pointer to null, which makes
        // this delete harmless for them.
        delete pad;
        window->SetStyle(static_cast<NStyle*>(nullptr));
    }
    // Overwrites the pad pointer without deleting the pad before it. A test that calls this in a
    // loop must delete the old pad first, or it leaks and stays in the window beside the new one.
    NXYPad& MakePad(double x, double y, int corners, int w = 100, int h = 100)
    {
        pad = new NXYPad(*window, "pad", NStringT<60>("X"), MakeNumber(x), NStringT<60>("Y"), MakeNumber(y), 1, 1,
                         corners);
        widgettest::Place(*pad, 0, 0, w, h);
        return *pad;
    }
    // The pad keeps X as its value and Y as its maximum value. Both are ratios of the stored
    // numbers, not of the screen: with the Y axis inverted, Y 0.6 lies 0.4 down from the top.
    double X() const { return pad->GetValue()->GetRatio(); }
    double Y() const { return pad->GetMaxValue()->GetRatio(); }
    widgettest::FontStyle fontStyle;
    NXYPad* pad = nullptr;
};

// With four corners the weights are products of the distances to the sides: at (0.25, 0.5) a left
// corner gets 0.75 x 0.5 = 0.375 and a right one 0.25 x 0.5 = 0.125. Other counts place the
// corners on a circle of radius 0.5 around (0.5, 0.5).
TEST(NXYPadGeometryUse, KnownWeightsAndCornerPositions)
{
    struct Case
    {
        int n;
        NVector2DT<double> p;
        double power;
        std::vector<double> weights;
    };
    std::vector<Case> const cases = {
        {4, {0.25, 0.5}, 3.0, {0.375, 0.125, 0.375, 0.125}},
        {4, {0.0, 0.0}, 3.0, {1.0, 0.0, 0.0, 0.0}},
        // On corner 0 of three (the top centre): practically all the weight.
        {3, {0.5, 0.0}, 3.0, {1.0, 0.0, 0.0}},
        // Exponent 0: every corner the same.
        {5, {0.3, 0.8}, 0.0, {0.2, 0.2, 0.2, 0.2, 0.2}},
    };
    for (Case const& c : cases)
    {
        double w[8] = {};
        NXYPad::GetCornerWeights(c.n, c.p, w, nullptr, c.power);
        for (int i = 0; i < c.n; ++i)
            EXPECT_NEAR(w[i], c.weights[size_t(i)], 1e-9) << c.n << " corner " << i;
    }
    NVector2DT<double> pos[6];
    // Three corners start at the top and run anticlockwise on the screen: corner 1 is at the lower
    // left, x = 0.5 - 0.5 sin 120° = 0.067.
    NXYPad::GetCornerPositions(3, pos);
    EXPECT_NEAR(pos[0].x, 0.5, 1e-9);
    EXPECT_NEAR(pos[0].y, 0.0, 1e-9);
    EXPECT_NEAR(pos[1].x, 0.0669872981, 1e-9);
    EXPECT_NEAR(pos[1].y, 0.75, 1e-9);
    EXPECT_NEAR(pos[2].x, 0.9330127019, 1e-9);
    EXPECT_NEAR(pos[2].y, 0.75, 1e-9);
    // Six corners start at the right and run clockwise, since y grows downwards: corner 1 is at
    // 60°, x = 0.5 + 0.5 cos 60° = 0.75 and y = 0.5 + 0.5 sin 60° = 0.933.
    NXYPad::GetCornerPositions(6, pos);
    EXPECT_NEAR(pos[0].x, 1.0, 1e-9);
    EXPECT_NEAR(pos[0].y, 0.5, 1e-9);
    EXPECT_NEAR(pos[1].x, 0.75, 1e-9);
    EXPECT_NEAR(pos[1].y, 0.9330127019, 1e-9);
}

TEST_F(XYPadTest, DefaultsAndCorners)
{
    NXYPad& p = MakePad(0.5, 0.5, 4);
    EXPECT_EQ(p.controlType, NControlType::kDisplay);
    EXPECT_TRUE(p.HasA(NControl::kLayoutSaveRatioX));
    EXPECT_TRUE(p.HasA(NControl::kLayoutSaveRatioY));
    EXPECT_TRUE(p.HasPadFlag(NXYPad::kShowValues));
    EXPECT_TRUE(p.HasPadFlag(NXYPad::kInvertY));
    EXPECT_FALSE(p.HasPadFlag(NXYPad::kCircular));
    EXPECT_EQ(p.PowerSource, &p.Power);
    EXPECT_TRUE(p.HasHelpInfo());
    EXPECT_EQ(TextRecorder::Narrow(p.GetValueName(1)), "Y");

    // Same count: custom colours stay; another count: the hue wheel again.
    p.CornerColors[1] = NColor(1, 2, 3, 4);
    p.SetCornerCount(4);
    EXPECT_EQ(p.CornerColors[1], NColor(1, 2, 3, 4));
    // The count goes from 4 to 5 here, so the custom colour of corner 1 must give way to hue 1/5
    // in the loop below.
    p.ConfigureCircularPad(5);
    EXPECT_TRUE(p.HasPadFlag(NXYPad::kCircular));
    EXPECT_TRUE(p.HasPadFlag(NXYPad::kShowCornerLabels));
    EXPECT_FALSE(p.HasPadFlag(NXYPad::kShowAxes));
    ASSERT_EQ(p.CornerColors.GetCount(), 5);
    ASSERT_EQ(p.CornerLabels.GetCount(), 5);
    for (int i = 0; i < 5; ++i)
    {
        NColor c;
        c.SetHSV(float(i) / 5.0f, 0.5f, 0.5f);
        c.a = 255;
        EXPECT_EQ(p.CornerColors[i], c) << i;
    }
}

// Ratios (1, 1) are the screen corner (1, 0) once Y is inverted, 0.707 from the centre. Scaled
// back to the radius 0.5, each offset becomes 0.3536, which gives 0.8536 and 0.1464. The pixel
// drops the fraction: 853.55 becomes 853.
TEST_F(XYPadTest, CircularPointIsHeldOnTheDisc)
{
    NXYPad& p = MakePad(1.0, 1.0, 5, 1000, 1000);
    NVector2DT<double> const s = p.GetScreenRatios();
    EXPECT_NEAR(s.x, 0.8535533906, 1e-9);
    EXPECT_NEAR(s.y, 0.1464466094, 1e-9);
    NVector2DT<double> const at = p.GetPointPos();
    EXPECT_EQ(at.x, 853.0);
    EXPECT_EQ(at.y, 146.0);
}

// Only Y is missing. The pad answers (-1, -1) as its point, and painting returns (0, 0) without a
// line or a fill.
TEST_F(XYPadTest, MissingValueGivesNoPointAndPassesEvents)
{
    pad = new NXYPad(*window, "pad", NStringT<60>(), MakeNumber(0.5), NStringT<60>(), nullptr, 1, 0, 4);
    widgettest::Place(*pad, 0, 0, 100, 100);
    EXPECT_EQ(pad->GetPointPos(), NVector2DT<double>(-1.0, -1.0));
    grapheditortest::ShapeStyle style;
    grapheditortest::Recorder rec(style);
    EXPECT_EQ(pad->PaintXYPad(rec, NColor(0, 0, 0, 255), 1, 1), NVector2DT<int>(0, 0));
    EXPECT_TRUE(rec.lines.empty());
    EXPECT_TRUE(rec.fills.empty());
}

// The pad is only 100 pixels wide, yet the whole range takes 200 pixels of travel. The two moves
// add up to 200 and bring X from 0 to 1; with Command the same travel gives a fifth of that, 0.2.
TEST_F(XYPadTest, DragIsRelativeAndSpansAtLeast200Pixels)
{
    struct Case
    {
        int flags;
        double expectedX;
    };
    for (Case const c : {Case{0, 1.0}, Case{E::kCommand, 0.2}})
    {
        MakePad(0.0, 0.5, 4);
        Send(E::kLeftDown, 10, 50);
        // The press alone does not move the point.
        EXPECT_DOUBLE_EQ(X(), 0.0);
        Send(E::kMouseMove, 110, 50, c.flags);
        Send(E::kMouseMove, 210, 50, c.flags);
        EXPECT_NEAR(X(), c.expectedX, 1e-12) << c.flags;
        EXPECT_NEAR(Y(), 0.5, 1e-12);
        // Moving up raises Y (inverted screen axis).
        Send(E::kMouseMove, 210, 30, c.flags);
        EXPECT_GT(Y(), 0.5);
        Send(E::kLeftUp, 210, 30);
        EXPECT_FALSE(pad->HasPadFlag(NXYPad::kDragging));
        delete pad;
        pad = nullptr;
    }
}

TEST_F(XYPadTest, OptionDragAboveLeftOfTheDiagonalChangesOnlyY)
{
    MakePad(0.5, 0.5, 4);
    // (10, 10): p.y - top = 10 < right - p.x = 89: the Y half.
    Send(E::kLeftDown, 10, 10, E::kOption);
    Send(E::kMouseMove, 60, 0, E::kOption);
    // The pointer went 50 right and 10 up. Only the 10 count: 10 / 200 = 0.05 on top of 0.5.
    EXPECT_DOUBLE_EQ(X(), 0.5);
    EXPECT_NEAR(Y(), 0.55, 1e-12);
    Send(E::kLeftUp, 60, 0);
    // (90, 90): the X half locks Y.
    Send(E::kLeftDown, 90, 90, E::kOption);
    Send(E::kMouseMove, 130, 50, E::kOption);
    EXPECT_NEAR(X(), 0.7, 1e-12);
    EXPECT_NEAR(Y(), 0.55, 1e-12);
}

TEST_F(XYPadTest, EscapeDuringDragRestoresBothAndTheDragGoesOn)
{
    MakePad(0.2, 0.3, 4);
    EXPECT_NE(Send(E::kKeyDown, 50, 50, 0, 27), 2); // no drag: nothing restored
    Send(E::kLeftDown, 50, 50);
    Send(E::kMouseMove, 90, 10);
    ASSERT_NE(X(), 0.2);
    Send(E::kKeyDown, 90, 10, 0, 27);
    EXPECT_DOUBLE_EQ(X(), 0.2);
    EXPECT_DOUBLE_EQ(Y(), 0.3);
    EXPECT_TRUE(pad->HasPadFlag(NXYPad::kDragging));
    // The drag continues from the pointer's place at Esc, not from the press: 90 to 110 is 20 /
    // 200 = 0.1 on the restored 0.2. Counted from the press at 50 it would give 0.5.
    Send(E::kMouseMove, 110, 10);
    EXPECT_NEAR(X(), 0.3, 1e-12);
}

// A notch is 120, so -240 is two notches or -8 increments, while 60 still counts as a whole notch
// and gives 4.
TEST_F(XYPadTest, WheelStepsFourIncrementsPerNotchOnTheTargetValue)
{
    struct Case
    {
        int wheel;
        int flags;
        int increments; // 0: left to the base control
    };
    for (Case const c : {Case{60, 0, 4}, Case{-240, 0, -8}, Case{120, E::kShift, 0}})
    {
        MakePad(0.5, 0.5, 4);
        // A second number of the same range is stepped directly, so the test holds whatever the
        // size of an increment is. With 0 increments it stays at 0.5, the result expected with
        // Shift.
        Number reference(NTypeStorage<double, double>(0.5), 0.0, 1.0);
        reference.Increase(c.increments);
        NSystemEventParams e;
        e.control = window;
        e.type = E::kWheel;
        e.x = 90; // X half
        e.y = 90;
        e.wheel = c.wheel;
        e.flags = uint8_t(c.flags);
        window->EventDispatcher(e);
        EXPECT_DOUBLE_EQ(X(), reference.GetRatio()) << c.wheel;
        EXPECT_DOUBLE_EQ(Y(), 0.5);
        delete pad;
        pad = nullptr;
    }
}

// Both values are present, so it is the corner count alone that stops the painting here.
TEST_F(XYPadTest, TwoCornersPaintNothing)
{
    NXYPad& p = MakePad(0.5, 0.5, 2);
    grapheditortest::ShapeStyle style;
    TextRecorder rec(style);
    EXPECT_EQ(p.PaintXYPad(rec, NColor(0, 0, 0, 255), 1, 1), NVector2DT<int>(0, 0));
    EXPECT_TRUE(rec.lines.empty());
    EXPECT_TRUE(rec.fills.empty());
    EXPECT_TRUE(rec.texts.empty());
}

TEST_F(XYPadTest, ReferenceCrossesTheAxesWithTiesToEven)
{
    NXYPad& p = MakePad(0.5, 0.5, 4, 101, 101);
    p.Reference = NVector2DT<double>(0.5, 0.5);
    // Without this the value text would be recorded too, and the count of one text below would
    // fail.
    p.SetPadFlag(NXYPad::kShowValues, false);
    grapheditortest::ShapeStyle style;
    TextRecorder rec(style);
    NColor const c(10, 20, 30, 255);
    p.PaintXYPad(rec, c, 1, 0);
    ASSERT_GE(rec.fills.size(), 2u);
    // Half of 101 pixels is 50.5, and both lines must land on 50, not 51. Equal left and right, or
    // top and bottom, mark a line one pixel thick.
    EXPECT_EQ(rec.fills[0].r, NRectT<int>(50, 0, 50, 100));
    EXPECT_EQ(rec.fills[1].r, NRectT<int>(0, 50, 100, 50));
    // The X name in the upper-right quarter, right-aligned at the bottom on one line.
    ASSERT_EQ(rec.texts.size(), 1u);
    EXPECT_EQ(rec.texts[0].text, "X");
    EXPECT_EQ(rec.texts[0].r, NRectT<int>(52, 2, 98, 48));
    // The quarter grid: five columns, the last just outside the field.
    std::vector<int> columns;
    // Full-height columns of alpha 40 are the grid. The reference line at 50 has the same shape
    // but another alpha, so 50 appears once. Fractions are dropped: 0.75 x 101 = 75.75 gives 75.
    for (auto const& f : rec.fills)
        if (f.r.left == f.r.right && f.r.top == 0 && f.r.bottom == 100 && f.c.a == ((255 * 40 + 40) >> 8))
            columns.push_back(f.r.left);
    EXPECT_EQ(columns, (std::vector<int>{0, 25, 50, 75, 101}));
}

// A weight falls with the distance to the corner raised to the exponent, and the heaviest corner
// gets the full alpha. The point is 0.316 from corner 0 and 0.378 from corner 4: exponent 1 gives
// 255 x 0.836 = 213, exponent 3 gives 255 x 0.584 = 148.
TEST_F(XYPadTest, FiveCornerLinesFollowTheNormalisedWeights)
{
    struct Case
    {
        double power;
        std::vector<int> alphas; // numpy: 255 x w / max(w), truncated in single precision
    };
    std::vector<Case> const cases = {{3.0, {255, 41, 21, 31, 148}}, {1.0, {255, 139, 111, 127, 213}}};
    for (Case const& c : cases)
    {
        NXYPad& p = MakePad(0.7, 0.6, 5);
        // The pad is handed the address of this local, so the pad is deleted before the loop body
        // ends.
        double exponent = c.power;
        p.SetCircleRatioPower(&exponent);
        grapheditortest::ShapeStyle style;
        TextRecorder rec(style);
        NColor const line(0, 0, 0, 255);
        NVector2DT<int> const at = p.PaintXYPad(rec, line, 0, 0);
        EXPECT_EQ(at, NVector2DT<int>(70, 40));
        ASSERT_EQ(rec.lines.size(), 5u);
        // Corners are rounded to the nearest pixel: corner 1 at (65.45, 97.55) becomes (65, 98).
        std::vector<NVector2DT<int>> const corners = {{100, 50}, {65, 98}, {10, 79}, {10, 21}, {65, 2}};
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_EQ(int(rec.lines[i].c.a), c.alphas[i]) << c.power << " corner " << i;
            EXPECT_EQ(rec.lines[i].a, corners[i]);
            EXPECT_EQ(rec.lines[i].b, at);
        }
        delete pad;
        pad = nullptr;
    }
}

TEST_F(XYPadTest, ValueTextGoesToTheHalfAwayFromThePoint)
{
    struct Case
    {
        double y;
        bool textBelow;
    };
    // With Y inverted, Y 0.9 puts the point near the top and Y 0.2 near the bottom.
    for (Case const c : {Case{0.9, true}, Case{0.2, false}})
    {
        NXYPad& p = MakePad(0.5, c.y, 4);
        grapheditortest::ShapeStyle style;
        TextRecorder rec(style);
        p.PaintXYPad(rec, NColor(0, 0, 0, 255), 1, 1);
        // Axis names may be recorded as well, so the value text is found by its " = ". The pointer
        // stays valid because nothing more is painted into the recorder.
        TextRecorder::Text const* value = nullptr;
        for (auto const& t : rec.texts)
            if (t.text.find(" = ") != std::string::npos)
                value = &t;
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->c.a, (255 * 150 + 150) >> 8);
        if (c.textBelow)
        {
            EXPECT_GE(value->r.top, 49);
            EXPECT_EQ(value->r.bottom, 99);
        }
        else
        {
            EXPECT_EQ(value->r.top, 0);
            EXPECT_LE(value->r.bottom, 49);
        }
        delete pad;
        pad = nullptr;
    }
}

// Painted for real: the point in the line colour, each corner's dot in its own colour,
// over a ground the rest of the picture keeps.
TEST_F(XYPadTest, PaintedPadShowsThePointAndTheCornerDots)
{
    for (int corners : {5, 4})
    {
        NXYPad& p = MakePad(0.7, 0.6, corners, 200, 200);
        NBitmap picture(NVector2DT<int>(200, 200));
        picture.Fill(NColor(0, 0, 0, 255));
        grapheditortest::TestDrawer drawer(&picture);
        p.Paint(drawer);
        grapheditortest::KeepPicture(picture, "xypad_" + std::to_string(corners));
        // The pad fills the picture from (0, 0), so pad and picture pixels agree: the point is at
        // (140, 80), with Y 0.6 inverted to 0.4.
        NVector2DT<int> const at(int(0.7 * 200), int(0.4 * 200));
        NColor const point = picture.Pixel(at.x, at.y);
        EXPECT_EQ(point.r, drawer.shape.r);
        EXPECT_EQ(point.g, drawer.shape.g);
        EXPECT_EQ(point.b, drawer.shape.b);
        if (corners == 5)
        {
            NVector2DT<double> pos[5];
            NXYPad::GetCornerPositions(5, pos);
            for (int i = 0; i < 5; ++i)
            {
                // A pixel two in from the corner towards the centre lies inside its dot.
                int const x = int(std::nearbyint(pos[i].x * 200 + (pos[i].x < 0.5 ? 2 : -2)));
                int const y = int(std::nearbyint(pos[i].y * 200 + (pos[i].y < 0.5 ? 2 : -2)));
                NColor const c = picture.Pixel(x, y);
                // A faint line may cross the dot there: one or two steps of blend.
                EXPECT_NEAR(c.r, p.CornerColors[i].r, 2) << i;
                EXPECT_NEAR(c.g, p.CornerColors[i].g, 2) << i;
                EXPECT_NEAR(c.b, p.CornerColors[i].b, 2) << i;
            }
        }
        delete pad;
        pad = nullptr;
    }
}

// Typed value entry adds one help line, 8 instead of 7. Each pass fills a fresh item, which keeps
// the two counts apart.
TEST_F(XYPadTest, HelpHasSevenLinesWithoutTextEditing)
{
    for (bool edit : {true, false})
    {
        NXYPad& p = MakePad(0.5, 0.5, 4);
        p.SetTypedValueEntry(edit);
        NXmlItem item;
        p.GetHelpInfo(item);
        EXPECT_EQ(item.GetSubItemCountRecursive(NStringT<60>("controlitem")), edit ? 8 : 7);
        delete pad;
        pad = nullptr;
    }
}
} // namespace
