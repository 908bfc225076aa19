// The marker lines: placement, labels, drags (normal, fine, by the label), cursors and texts.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <cmath>
#include <vector>

#include "base/events/NEventTarget.h"
#include "graphics/NBitmap.h"
#include "graphics/NLineParams.h"
#include "dsp/eq/NEqualizerBase.h"
#include "dsp/eq/NEqualizerDisplays.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/framework/NLineGraphHorizontal.h"
#include "gui/graphs/framework/NLineGraphVertical.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using grapheditortest::PointerEvent;
using grapheditortest::Rig;
using grapheditortest::TestDrawer;

// A 200 x 100 field at (10, 10): value v lies at column 10 + 200 v and at row 110 - 100 v.
constexpr int kLeft = 10, kTop = 10, kRight = 210, kBottom = 110;

struct ChangeLog : NEventTarget
{
    ~ChangeLog() override { Clear(); }
    void On(NOnNotifyParams& p)
    {
        ++count;
        sender = p.sender;
    }
    int count = 0;
    void* sender = nullptr;
};

// One line of either kind in an editor, over a 240 x 130 picture.
struct LineRig
{
    explicit LineRig(bool isVertical, bool withFont = false)
        : vertical(isVertical), picture(NVector2DT<int>(240, 130)), drawer(&picture, withFont)
    {
        picture.Fill(NColor(0, 0, 0, 255));
        line = vertical ? static_cast<NLineGraphBase*>(new NLineGraphVertical)
                        : static_cast<NLineGraphBase*>(new NLineGraphHorizontal);
        editor.FieldRect = NRectT<int>(kLeft, kTop, kRight, kBottom);
        editor.AddGraph(*line, 0);
        line->Zoomed(editor);
        line->value = &value;
        line->OnChange.Add(&log, &ChangeLog::On);
    }
    ~LineRig() { delete line; }

    int Send(int type, int x, int y, int flags = 0)
    {
        return line->Event(editor, PointerEvent(type, x, y, flags, contact));
    }
    // The pixel of a value along the line's axis.
    int At(double v) const
    {
        return vertical ? int(std::lround(kLeft + 200 * v)) : int(std::lround(kBottom - 100 * v));
    }
    // A point at offset `along` on the axis, at `across` on the other.
    int Send(int type, int along, int across, int flags, bool)
    {
        return vertical ? Send(type, along, across, flags) : Send(type, across, along, flags);
    }
    void Paint() { line->Paint(editor, drawer); }
    int CountPainted() const
    {
        int n = 0;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x)
            {
                NColor const p = const_cast<NBitmap&>(picture).Pixel(x, y);
                n += p.r != 0 || p.g != 0 || p.b != 0;
            }
        return n;
    }

    bool vertical;
    Rig rig;
    NGraphEditor& editor = rig.editor;
    NBitmap picture;
    TestDrawer drawer;
    NLineGraphBase* line = nullptr;
    double value = 0.5;
    ChangeLog log;
    // The pointer every event comes from: 0 the mouse, above 0 a touch contact.
    int contact = 0;
};

constexpr int kDown = NSystemEventParams::kLeftDown, kMove = NSystemEventParams::kMouseMove,
              kUp = NSystemEventParams::kLeftUp, kCommand = NSystemEvent::kCommand;

TEST(NLineGraph, ConstructionDefaults)
{
    NLineGraphVertical v;
    NLineGraphHorizontal h;
    for (NLineGraphBase* g : {static_cast<NLineGraphBase*>(&v), static_cast<NLineGraphBase*>(&h)})
    {
        EXPECT_EQ(g->flags, 0x73u);
        EXPECT_EQ(int(g->StdColor), 1);
        EXPECT_EQ(g->OwnColor.a, 0);
        EXPECT_FLOAT_EQ(g->AlphaFactor, 0.9f);
        EXPECT_EQ(g->dragPointer, -1);
        EXPECT_EQ(g->value, nullptr);
        EXPECT_TRUE(g->showValueWhileDragging);
        EXPECT_EQ(g->namePosition, 0.0);
        EXPECT_EQ(g->nameSide, 0);
        EXPECT_FALSE(g->thickLine);
        EXPECT_EQ(g->nameRect, NRectT<int>(0, 0, -1, -1));
        EXPECT_EQ(g->PutValueInto01(-3.25), -3.25) << "the value unchanged";
        EXPECT_EQ(g->GetValueFrom01(7.5), 7.5);
    }
}

// The line is one pixel column (row) across the field and nothing outside it.
TEST(NLineGraph, PaintsOneLineAcrossTheFieldOnly)
{
    for (bool vertical : {true, false})
    {
        LineRig r(vertical);
        r.Paint();
        int const at = r.At(0.5);
        int painted = 0, outside = 0;
        for (int y = 0; y < 130; ++y)
            for (int x = 0; x < 240; ++x)
            {
                NColor const p = r.picture.Pixel(x, y);
                if (p.r == 0 && p.g == 0 && p.b == 0)
                    continue;
                ++painted;
                bool const onLine = vertical ? x == at : y == at;
                outside += !onLine || x < kLeft || x > kRight || y < kTop || y > kBottom;
            }
        EXPECT_EQ(outside, 0) << vertical;
        EXPECT_EQ(painted, vertical ? kBottom - kTop + 1 : kRight - kLeft + 1) << vertical;
        // The shape colour at 0.9 of its alpha over black: (229 + 1) x 200 / 256 in blue.
        NColor const p = vertical ? r.picture.Pixel(at, 50) : r.picture.Pixel(50, at);
        EXPECT_NEAR(p.b, 200 * 229 / 255, 2);
    }
}

TEST(NLineGraph, ANullValueDrawsNothingShowsNoCursorAndPassesEveryEventOn)
{
    for (bool vertical : {true, false})
    {
        LineRig r(vertical);
        r.line->value = nullptr;
        r.line->Name = NStringT<60>("HP");
        r.Paint();
        EXPECT_EQ(r.CountPainted(), 0);
        int const at = r.At(0.5);
        for (int type : {kDown, kMove, kUp})
            EXPECT_EQ(r.Send(type, at, 50, 0, true), 0) << type;
        EXPECT_EQ(r.line->GetCursor(r.editor, vertical ? NVector2DT<int>(at, 50) : NVector2DT<int>(50, at), nullptr),
                  -1);
        EXPECT_EQ(r.log.count, 0);
    }
}

// Fine mode: 0.0002 of the position per pixel, from the last position, up raising a
// horizontal line; the position stops at 0 and 1.
TEST(NLineGraph, AFineDragOf100PixelsMovesThePositionBy002)
{
    struct Case
    {
        char const* name;
        bool vertical;
        int moved; // along the axis, in pixels
        double expected;
    } const cases[] = {
        {"vertical, right", true, 100, 0.52},
        {"vertical, left", true, -100, 0.48},
        {"horizontal, up", false, -100, 0.52},
        {"horizontal, down", false, 100, 0.48},
        {"vertical, far right stops at 1", true, 5000, 1.0},
        {"horizontal, far down stops at 0", false, 5000, 0.0},
    };
    for (Case const& c : cases)
    {
        LineRig r(c.vertical);
        int const at = r.At(0.5);
        ASSERT_EQ(r.Send(kDown, at, 50, 0, true), 1) << c.name;
        EXPECT_EQ(r.line->dragPointer, 0);
        EXPECT_EQ(r.Send(kMove, at + c.moved, 50, kCommand, true), 1) << c.name;
        EXPECT_NEAR(r.value, c.expected, 1e-12) << c.name;
        EXPECT_EQ(r.log.count, 1) << c.name;
        EXPECT_EQ(r.log.sender, static_cast<void*>(r.line));
        EXPECT_EQ(r.line->GetCursor(r.editor, NVector2DT<int>(0, 0), nullptr), int(NStdCursor::kHollow));
        EXPECT_EQ(r.Send(kUp, at + c.moved, 50, 0, true), 1);
        EXPECT_EQ(r.line->dragPointer, -1);
    }
    // Each move counts from the last: two moves of 50 are one of 100.
    LineRig r(true);
    r.Send(kDown, r.At(0.5), 50);
    r.Send(kMove, r.At(0.5) + 50, 50, kCommand);
    r.Send(kMove, r.At(0.5) + 100, 50, kCommand);
    EXPECT_NEAR(r.value, 0.52, 1e-12);
}

// Normal mode: the line follows the pointer and stops at the graph range's ends.
TEST(NLineGraph, ANormalDragFollowsThePointerAndStopsAtTheRangeEnds)
{
    for (bool vertical : {true, false})
    {
        LineRig r(vertical);
        int const at = r.At(0.5);
        ASSERT_EQ(r.Send(kDown, at + 3, 50, 0, true), 1) << "within 8 pixels";
        EXPECT_EQ(r.line->grabOffset, -3);
        r.Send(kMove, r.At(0.25) + 3, 50, 0, true);
        EXPECT_NEAR(r.value, 0.25, 1e-12) << vertical;
        EXPECT_EQ(r.line->GetCursor(r.editor, NVector2DT<int>(0, 0), nullptr),
                  vertical ? int(NStdCursor::kArrowlr) : int(NStdCursor::kArrowud));
        r.Send(kMove, at + 3000, 50, 0, true);
        EXPECT_EQ(r.value, vertical ? 1.0 : 0.0);
        r.Send(kMove, at - 3000, 50, 0, true);
        EXPECT_EQ(r.value, vertical ? 0.0 : 1.0);
        EXPECT_EQ(r.log.count, 3);
        // A move outside a drag and a release of nothing are not used.
        r.Send(kUp, 0, 0);
        EXPECT_EQ(r.Send(kMove, at, 50, 0, true), 0);
        EXPECT_EQ(r.Send(kUp, at, 50, 0, true), 0);
        // 8 pixels away is a miss.
        r.value = 0.5;
        EXPECT_EQ(r.Send(kDown, at + 8, 50, 0, true), 0);
        EXPECT_EQ(r.Send(kDown, at - 7, 50, 0, true), 1);
    }
}

TEST(NLineGraph, CursorsNearTheLineOnly)
{
    for (bool vertical : {true, false})
    {
        LineRig r(vertical);
        int const at = r.At(0.5);
        auto const cursorAt = [&](int along) {
            return r.line->GetCursor(r.editor, vertical ? NVector2DT<int>(along, 50) : NVector2DT<int>(50, along),
                                     nullptr);
        };
        EXPECT_EQ(cursorAt(at + 7), vertical ? int(NStdCursor::kArrowlr) : int(NStdCursor::kArrowud));
        EXPECT_EQ(cursorAt(at + 8), -1);
    }
}

// A touch contact hits within twice the mouse's 8 pixels, on either side of either line,
// and the press records the contact as the drag's pointer.
TEST(NLineGraph, TouchContactsHitWithinTwiceTheMousesTolerance)
{
    struct Case
    {
        char const* name;
        int contact;
        int offset;
        bool hit;
    } const cases[] = {
        {"mouse, 7 after", 0, 7, true},       {"mouse, 8 after", 0, 8, false},
        {"mouse, 7 before", 0, -7, true},     {"mouse, 8 before", 0, -8, false},
        {"touch 1, 15 after", 1, 15, true},   {"touch 1, 16 after", 1, 16, false},
        {"touch 1, 15 before", 1, -15, true}, {"touch 1, 16 before", 1, -16, false},
        {"touch 15, 15 after", 15, 15, true}, {"touch 15, 16 after", 15, 16, false},
    };
    for (bool vertical : {true, false})
        for (Case const& c : cases)
        {
            LineRig r(vertical);
            r.contact = c.contact;
            EXPECT_EQ(r.Send(kDown, r.At(0.5) + c.offset, 50, 0, true), c.hit ? 1 : 0) << c.name << ", " << vertical;
            EXPECT_EQ(r.line->dragPointer, c.hit ? c.contact : -1) << c.name << ", " << vertical;
        }
}

// The contact that pressed owns the drag: moves and releases of another pointer pass on.
TEST(NLineGraph, TheContactThatPressedOwnsTheDrag)
{
    for (bool vertical : {true, false})
    {
        LineRig r(vertical);
        int const at = r.At(0.5);
        r.contact = 2;
        ASSERT_EQ(r.Send(kDown, at, 50, 0, true), 1);
        r.contact = 0;
        EXPECT_EQ(r.Send(kMove, r.At(0.25), 50, 0, true), 0) << "the mouse moves nothing";
        EXPECT_EQ(r.Send(kUp, r.At(0.25), 50, 0, true), 0);
        EXPECT_EQ(r.value, 0.5);
        EXPECT_EQ(r.line->dragPointer, 2);
        r.contact = 2;
        EXPECT_EQ(r.Send(kMove, r.At(0.25), 50, 0, true), 1);
        EXPECT_NEAR(r.value, 0.25, 1e-12) << vertical;
        EXPECT_EQ(r.Send(kUp, r.At(0.25), 50, 0, true), 1);
        EXPECT_EQ(r.line->dragPointer, -1);
    }
}

// A click on the label far from the line grabs it, and the drag keeps that offset.
TEST(NLineGraph, AClickOnTheLabelStartsADragThatKeepsThePointersOffset)
{
    for (bool vertical : {true, false})
    {
        LineRig r(vertical, true);
        r.line->Name = NStringT<60>("Threshold");
        r.line->nameSide = 1;
        r.line->namePosition = 0.5;
        r.Paint();
        NRectT<int> const box = r.line->nameRect;
        ASSERT_LE(box.left, box.right);
        int const at = r.At(0.5);
        // The far corner of the label, well beyond the 8-pixel tolerance.
        NVector2DT<int> const grab =
            vertical ? NVector2DT<int>(box.right, box.bottom) : NVector2DT<int>(box.right, box.top);
        int const distance = vertical ? grab.x - at : at - grab.y;
        ASSERT_GE(distance, 8) << vertical;
        r.line->Name = NStringT<60>();
        EXPECT_EQ(r.line->GetCursor(r.editor, grab, nullptr), vertical ? 12 : 11) << "nameRect is kept until painted";
        ASSERT_EQ(r.Send(kDown, grab.x, grab.y), 1) << vertical;
        EXPECT_EQ(r.line->grabOffset, vertical ? at - grab.x : at - grab.y);
        // 30 pixels of pointer move the line 30 pixels: 0.15 across, 0.3 up.
        if (vertical)
            r.Send(kMove, grab.x + 30, grab.y);
        else
            r.Send(kMove, grab.x, grab.y - 30);
        EXPECT_NEAR(r.value, vertical ? 0.65 : 0.8, 1e-12) << vertical;
        // Without a name the label is gone and so is its hit area.
        r.Send(kUp, 0, 0);
        r.Paint();
        EXPECT_EQ(r.line->nameRect, NRectT<int>(0, 0, -1, -1));
    }
}

// Positions 0 and 1 put the label flush at the ends; in between it is centred on the point.
TEST(NLineGraph, NamePositionsZeroAndOnePutTheLabelFlushAtTheEnds)
{
    for (bool vertical : {true, false})
        for (double position : {0.0, 1.0, 0.5, 0.25})
        {
            LineRig r(vertical, true);
            r.line->Name = NStringT<60>("LP");
            r.line->namePosition = position;
            r.line->nameSide = 0;
            r.Paint();
            grapheditortest::KeepPicture(r.picture, std::string("line_") + (vertical ? "v_" : "h_") +
                                                        std::to_string(int(position * 100)));
            NVector2DT<int> const size = r.drawer.font.GetTextSize(r.line->Name);
            NRectT<int> const box = r.line->nameRect;
            if (vertical)
            {
                EXPECT_EQ(box.bottom - box.top, size.y + 7);
                if (position == 0.0)
                {
                    EXPECT_EQ(box.top, kTop);
                }
                else if (position == 1.0)
                {
                    EXPECT_EQ(box.bottom, kBottom);
                }
                else
                {
                    EXPECT_NEAR((box.top + box.bottom) / 2.0, kTop + position * (kBottom - kTop + 1), 1.0);
                }
                // Centred across the line.
                EXPECT_NEAR((box.left + box.right) / 2.0, r.At(0.5), 1.0);
                // The fill reaches 1 pixel above the box, clipped to the field.
                EXPECT_NE(r.picture.Pixel(box.left, box.top).b, 0);
            }
            else
            {
                if (position == 0.0)
                {
                    EXPECT_EQ(box.left, kLeft);
                    EXPECT_EQ(box.right, kLeft + size.x + 8 - 1);
                }
                else if (position == 1.0)
                {
                    EXPECT_EQ(box.right, kRight);
                    EXPECT_EQ(box.left, kRight - (size.x + 8) + 1);
                }
                else
                {
                    EXPECT_NEAR((box.left + box.right) / 2.0, kLeft + position * (kRight - kLeft + 1), 1.0);
                }
                EXPECT_NEAR((box.top + box.bottom) / 2.0, r.At(0.5), 1.0);
                if (position == 0.0 || position == 1.0)
                {
                    EXPECT_NE(r.picture.Pixel(position == 0.0 ? kLeft : kRight, box.top).b, 0) << "flush";
                }
            }
        }
}

// Side 0 on a horizontal line: pointed at both ends, so the middle row reaches further out
// than the top and bottom rows.
TEST(NLineGraph, SideZeroOnAHorizontalLineGivesALabelPointedAtBothEnds)
{
    LineRig r(false, true);
    r.line->Name = NStringT<60>("Gate");
    r.line->namePosition = 0.5;
    r.line->nameSide = 0;
    r.Paint();
    grapheditortest::KeepPicture(r.picture, "line_h_pointed");
    NRectT<int> const box = r.line->nameRect;
    int const middle = (box.top + box.bottom) / 2;
    int const a = (box.bottom - box.top + 1) / 2;
    ASSERT_GE(a, 3);
    auto const painted = [&](int x, int y) { return r.picture.Pixel(x, y).b != 0; };
    EXPECT_TRUE(painted(box.left - a + 2, middle)) << "left point";
    EXPECT_TRUE(painted(box.right + a - 2, middle)) << "right point";
    EXPECT_FALSE(painted(box.left - a + 2, box.top + 1));
    EXPECT_FALSE(painted(box.right + a - 2, box.top + 1));
    EXPECT_FALSE(painted(box.left - a + 2, box.bottom - 1));
    // The name is drawn in white on the dark blue label.
    int white = 0;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
            white += r.picture.Pixel(x, y).r > 128;
    EXPECT_GT(white, 5);
}

// The value texts are the editor's axis texts; while dragging they become the cursor text.
TEST(NLineGraph, ValueTextsAreTheEditorsAxisTextsAndShowWhileDragging)
{
    for (bool vertical : {true, false})
    {
        LineRig r(vertical);
        r.editor.SetXUnitCallback(&NGraphEditor::NumberUnitNameCallback);
        r.editor.SetYUnitCallback(&NGraphEditor::GainUnitNameCallback);
        NStringT<60> const expected = vertical ? r.editor.GetXUnitText(0.375) : r.editor.GetYUnitText(0.375);
        EXPECT_EQ(Utf8(r.line->GetValueText(r.editor, 0.375)), Utf8(expected));
        EXPECT_NE(Utf8(r.editor.GetXUnitText(0.375)), Utf8(r.editor.GetYUnitText(0.375)));
        r.value = 0.375;
        r.Paint();
        EXPECT_TRUE(r.editor.CursorText.IsEmpty()) << "no drag";
        r.Send(kDown, r.At(0.375), 50, 0, true);
        r.Paint();
        EXPECT_EQ(Utf8(r.editor.CursorText), Utf8(expected));
        EXPECT_EQ(r.editor.CursorTextColor.a, 0);
        EXPECT_EQ(r.editor.CursorTextColor.r, 0);
        EXPECT_EQ(r.editor.CursorTextPos, NVector2DT<int>(INT_MAX, INT_MAX));
    }
}

// The software drawer draws thin lines whatever the width; the width asked for is checked.
struct WidthDrawer : TestDrawer
{
    using TestDrawer::TestDrawer;
    void LineF(NVector2DT<double> const& a, NVector2DT<double> const& b, NLineParams const& params) override
    {
        widths.push_back(params.width);
        ends.push_back(a);
        ends.push_back(b);
    }
    std::vector<int> widths;
    std::vector<NVector2DT<double>> ends;
};

TEST(NLineGraph, AThickLineIsThreeStandardPixelsWide)
{
    for (bool thick : {false, true})
    {
        LineRig r(true);
        WidthDrawer d(&r.picture);
        d.scale = 2;
        r.line->thickLine = thick;
        r.value = 0.3;
        r.line->Paint(r.editor, d);
        ASSERT_EQ(d.widths.size(), 1u);
        EXPECT_EQ(d.widths[0], thick ? 6 : 1);
        // From the field's top to its bottom at the exact column.
        EXPECT_EQ(d.ends[0].x, kLeft + 200 * 0.3);
        EXPECT_EQ(d.ends[0].y, kTop);
        EXPECT_EQ(d.ends[1].y, kBottom);
    }
}
} // namespace

namespace
{
// In a window: events come in window coordinates, and a fine drag puts the pointer back
// where the drag last stood, so the next move counts from there.
class LineInWindow : public widgettest::WindowFixture
{
protected:
    LineInWindow()
    {
        editor = new NGraphEditor(*window, NStringT<60>("editor"));
        widgettest::Place(*editor, 20, 30, 240, 130);
        editor->FieldRect = NRectT<int>(kLeft, kTop, kRight, kBottom);
        editor->AddGraph(line, 0);
        line.Zoomed(*editor);
        line.value = &value;
    }
    int SendToLine(int type, int x, int y, int flags = 0)
    {
        return line.Event(*editor, PointerEvent(type, x, y, flags, contact));
    }
    bool PointerPutAt(std::string const& where) const
    {
        for (std::string const& t : wm.system.trace)
            if (t.rfind("pointer " + where, 0) == 0)
                return true;
        return false;
    }
    NGraphEditor* editor = nullptr;
    NLineGraphVertical line;
    double value = 0.5;
    int contact = 0;
};

TEST_F(LineInWindow, AFineDragPutsThePointerBackAndCountsFromThere)
{
    // The line at editor column 110 is window column 130.
    ASSERT_EQ(SendToLine(kDown, 130, 80), 1);
    EXPECT_EQ(line.lastMouse, NVector2DT<int>(110, 50));
    SendToLine(kMove, 230, 80, kCommand);
    EXPECT_NEAR(value, 0.52, 1e-12);
    EXPECT_TRUE(PointerPutAt("130,80")) << "back at the press";
    EXPECT_EQ(line.lastMouse, NVector2DT<int>(110, 50));
    SendToLine(kMove, 180, 80, kCommand);
    EXPECT_NEAR(value, 0.53, 1e-12);

    // A window system that refuses leaves the pointer where it is; moves count from there.
    wm.system.pointerMoves = false;
    SendToLine(kMove, 230, 80, kCommand);
    EXPECT_EQ(line.lastMouse, NVector2DT<int>(210, 50));
    EXPECT_NEAR(value, 0.55, 1e-12) << "100 pixels from 110";
    SendToLine(kMove, 240, 80, kCommand);
    EXPECT_NEAR(value, 0.552, 1e-12) << "10 pixels from 210";
    SendToLine(kUp, 240, 80);
    EXPECT_EQ(line.dragPointer, -1);
}

// A fine drag puts the mouse back but never a touch contact, which counts each move from
// where it last stood.
TEST_F(LineInWindow, AFineDragNeverMovesATouchContact)
{
    struct Case
    {
        char const* name;
        int contact;
        bool putBack;
        NVector2DT<int> lastMouse; // after the first move
        double second;             // after the move back to window column 180
    } const cases[] = {
        {"mouse", 0, true, NVector2DT<int>(110, 50), 0.53},
        {"touch 1", 1, false, NVector2DT<int>(210, 50), 0.51},
        {"touch 15", 15, false, NVector2DT<int>(210, 50), 0.51},
    };
    for (Case const& c : cases)
    {
        value = 0.5;
        contact = c.contact;
        wm.system.trace.clear();
        ASSERT_EQ(SendToLine(kDown, 130, 80), 1) << c.name;
        SendToLine(kMove, 230, 80, kCommand);
        EXPECT_NEAR(value, 0.52, 1e-12) << c.name;
        EXPECT_EQ(PointerPutAt("130,80"), c.putBack) << c.name;
        EXPECT_EQ(line.lastMouse, c.lastMouse) << c.name;
        SendToLine(kMove, 180, 80, kCommand);
        EXPECT_NEAR(value, c.second, 1e-12) << c.name;
        EXPECT_EQ(PointerPutAt(""), c.putBack) << c.name << ": no pointer move at all";
        SendToLine(kUp, 180, 80);
        EXPECT_EQ(line.dragPointer, -1) << c.name;
    }
}

// A press in window coordinates far from the editor's origin misses a line that an
// editor-local reading would hit.
TEST_F(LineInWindow, PressesAreReadRelativeToTheEditor)
{
    EXPECT_EQ(SendToLine(kDown, 110, 80), 0);
    EXPECT_EQ(SendToLine(kDown, 133, 80), 1);
}
} // namespace

namespace
{
// The equaliser's section line paints with its marker's value, colour, tag and width.
TEST(NLineGraphVerticalLogFrequencyLooks, TakesItsMarkersSettingsWhenPainted)
{
    double frequencyLog = MINEQFREQUENCYLOG + 1.5; // the middle of three decades
    NEqualizerMarkerLine marker;
    marker.value = &frequencyLog;
    marker.color = NColor(0, 0, 128, 255);
    marker.tag = NStringT<60>("HP");
    marker.tagPosition = 0.0;
    marker.tagDirection = 1;
    marker.wide = true;
    NLineGraphVerticalLogFrequency line(&marker);
    Rig rig;
    rig.editor.FieldRect = NRectT<int>(kLeft, kTop, kRight, kBottom);
    rig.editor.AddGraph(line, 0);
    line.Zoomed(rig.editor);
    NBitmap picture(NVector2DT<int>(240, 130));
    picture.Fill(NColor(0, 0, 0, 255));
    WidthDrawer drawer(&picture);
    line.Paint(rig.editor, drawer);
    EXPECT_EQ(line.value, &frequencyLog);
    EXPECT_EQ(line.OwnColor, marker.color);
    EXPECT_EQ(Utf8(line.Name), "HP");
    EXPECT_EQ(line.namePosition, 0.0);
    EXPECT_EQ(line.nameSide, 1);
    EXPECT_TRUE(line.thickLine);
    ASSERT_EQ(drawer.ends.size(), 2u);
    EXPECT_NEAR(drawer.ends[0].x, kLeft + 100, 1e-9) << "632 Hz in the middle";
    EXPECT_EQ(drawer.widths[0], 3);

    // A direction beyond 1 is still the right side; the line drags in its own scale.
    marker.tagDirection = 5;
    line.Paint(rig.editor, drawer);
    EXPECT_EQ(line.nameSide, 1);
    NSystemEventParams e;
    e.type = kDown;
    e.x = kLeft + 100;
    e.y = 60;
    ASSERT_EQ(line.Event(rig.editor, e), 1);
    e.type = kMove;
    e.x = kLeft + 200 + 50;
    line.Event(rig.editor, e);
    EXPECT_NEAR(frequencyLog, MAXEQFREQUENCYLOG, 1e-12) << "20 kHz at the right end";
}
} // namespace
