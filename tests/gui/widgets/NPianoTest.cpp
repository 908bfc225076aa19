// The piano keyboard without a style (standard units are pixels): its geometry and
// labels as painted, clicks on keys and on the gaps between them, marks, zoom limits, the
// wheel, scrolling limits, key colours, and a repaint that allocates nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "gui/widgets/NPiano.h"
#include "gui/widgets/NRepeaterButton.h"
#include "gui/widgets/NZoomer.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using E = NSystemEventParams;

// Records the labels and their strips; draws as the bitmap drawer does.
class RecordingDrawer : public widgettest::ColorDrawer
{
public:
    using ColorDrawer::ColorDrawer;
    // Notes the call first and then forwards it, so the text is still drawn and pixel checks on
    // the same canvas stay valid. The three vectors grow together: index i in each belongs to the
    // i-th label painted.
    void AlignedTextOutCore(NFont& font, NRectT<int> r, NStringT<60> const& text, NSet<char> alignment, NColor color,
                            NColorOp::Enum op) override
    {
        labels.push_back(Narrow(text));
        strips.push_back(r);
        alignments.push_back(alignment.GetValue());
        ColorDrawer::AlignedTextOutCore(font, r, text, alignment, color, op);
    }
    std::vector<std::string> labels;
    std::vector<NRectT<int>> strips;
    std::vector<int> alignments;
};

// Colours are compared through their text form, so a failed check prints readable values.
std::string Hex(NColor c)
{
    return Narrow(c.GetString());
}

// Counts what the piano reports. The piano queues both events, so the counters move only once
// NEventProcessor::Global.ExecuteEvents() has run.
struct Events : NEventTarget
{
    // Clear() is called here, while the whole object still exists, instead of being left until the
    // base class is being destroyed.
    ~Events() override { Clear(); }
    void OnChange(NOnNotifyParams&) { ++changes; }
    void OnKey(NOnNotifyParams&) { ++keyClicks; }
    int changes = 0;
    int keyClicks = 0;
};

// Counts its repaint requests.
class CountingPiano : public NPiano
{
public:
    using NPiano::NPiano;
    // Declaring this one overload hides the base class's other Invalidate functions for calls made
    // through CountingPiano; calls through NPiano& still find them.
    void Invalidate(NRectT<int> const& r) override
    {
        ++invalidations;
        NPiano::Invalidate(r);
    }
    int invalidations = 0;
};

class PianoTest : public widgettest::WindowFixture
{
protected:
    // A style with a real font (the labels) whose standard units are pixels.
    PianoTest() { window->style = &style; }
    // The order matters. The piano is deleted while its window, style and event counters are all
    // alive. Then the window's style pointer is cleared, because style is a member of this class
    // and is destroyed before the base fixture's window.
    ~PianoTest() override
    {
        delete piano;
        window->style = nullptr;
    }
    // Overwrites the piano pointer without deleting the old object, so a test that calls this in a
    // loop must delete piano first. That delete also invalidates the reference returned earlier.
    NPiano& Make(NPianoScrollMode::Enum mode, int width, int height = 80)
    {
        window->SetA(NControl::kFirstInitialized, true);
        piano = new CountingPiano(*window, "piano", mode);
        widgettest::Place(*piano, 0, 0, width, height);
        piano->OnChange.Add(&events, &Events::OnChange);
        piano->OnKeyClick.Add(&events, &Events::OnKey);
        return *piano;
    }
    // Each call starts a new canvas, so the recorded labels are those of this paint alone.
    // Painting also sets the key rectangles that hit testing reads, so tests that click on keys
    // must paint first. The canvas size is separate from the piano's own size.
    void Paint(int width = 1200, int height = 80)
    {
        canvas = std::make_unique<Canvas>(width, height);
        canvas->drawer.shape = shape;
        piano->Paint(canvas->drawer);
    }
    // Sends a press and a release through the window, then runs the queue, so the handlers in
    // events have been called when this returns. The coordinates are the window's, not the
    // piano's.
    void Click(int x, int y)
    {
        window->systemInvalidSet = 0;
        Send(E::kLeftDown, x, y, NSystemEvent::kLeft);
        Send(E::kLeftUp, x, y);
        NEventProcessor::Global.ExecuteEvents();
    }
    // Turns the wheel at (20, 20), which lies over the piano, and returns the dispatcher's result.
    // The invalid mark is cleared first, so that a caller can tell whether this very event asked
    // for a repaint.
    int Wheel(int amount)
    {
        NSystemEventParams e;
        e.control = window;
        e.type = E::kWheel;
        e.x = 20;
        e.y = 20;
        e.wheel = amount;
        window->systemInvalidSet = 0;
        return window->EventDispatcher(e);
    }

    // The drawer keeps a pointer to the bitmap, so the bitmap must stay declared before it:
    // members are built in this order and destroyed in reverse. The opaque black fill lets a test
    // recognise pixels that the piano left alone.
    struct Canvas
    {
        Canvas(int w, int h) : bitmap(NVector2DT<int>(w, h)), drawer(&bitmap) { bitmap.Fill(NColor(0, 0, 0, 255)); }
        NBitmap bitmap;
        RecordingDrawer drawer;
    };
    widgettest::FontStyle style;
    NColor shape{10, 10, 200, 255};
    std::unique_ptr<Canvas> canvas;
    CountingPiano* piano = nullptr;
    Events events;
};

} // namespace

TEST_F(PianoTest, DefaultKeysAre1194PixelsWideWithElevenOctaveLabelsTheLastEndingAtKey127)
{
    NPiano& p = Make(NPianoScrollMode::kArrows, 1200);
    // An octave is 112 pixels wide, so 128 keys take 128 / 12 x 112 = 1194.67, cut to 1194. This
    // is narrower than what is drawn: the last key's lower part reaches 1197.
    EXPECT_EQ(p.GetTotalWidth(), 1194);
    int w = 0, h = 0;
    p.GetMinimalClientAreaSize(w, h);
    EXPECT_EQ(w, 1194);
    EXPECT_EQ(h, 56);
    Paint();
    std::vector<std::string> expected;
    for (int o = -1; o <= 9; ++o)
        expected.push_back("C" + std::to_string(o));
    EXPECT_EQ(canvas->drawer.labels, expected);
    // A fatal check, because back() and the index 0 below would be undefined on an empty list.
    ASSERT_EQ(canvas->drawer.strips.size(), 11u);
    // Key 127 is a G: its lower part ends at octave 10's start + 78 - 1.
    EXPECT_EQ(p.lowerRects[127].right, 1120 + 77);
    EXPECT_EQ(canvas->drawer.strips.back().left, 1120);
    EXPECT_EQ(canvas->drawer.strips.back().right, p.lowerRects[127].right);
    // Labels fill the bottom 14 rows, below the keys.
    EXPECT_EQ(canvas->drawer.strips[0].top, 80 - 14);
    // Rectangles include their right and bottom edges. The keys end at row 65 and the labels start
    // at row 66, so the two touch without overlapping.
    EXPECT_EQ(p.lowerRects[0].bottom, 79 - 14);
    EXPECT_EQ(canvas->drawer.alignments[0], 8) << "numbered labels are vertically centred from the left";
    // The black key C# has no lower part.
    EXPECT_EQ(p.lowerRects[1].left, 0);
    // With inclusive edges a right side of -1 against a left side of 0 is an empty rectangle,
    // which no point can hit.
    EXPECT_EQ(p.lowerRects[1].right, -1);
}

TEST_F(PianoTest, OctaveNamesReplaceTheNumbersAndAreCentred)
{
    NPiano& p = Make(NPianoScrollMode::kArrows, 300);
    // 24 keys are exactly two octaves, matching the two names below; a third octave would read
    // past the end of the array.
    p.keyCount = 24;
    // The array is static because the piano keeps only a pointer to it and is deleted by the
    // fixture's destructor, after the locals of this test are gone.
    static char const* names[] = {"low", "high"};
    p.octaveNames = names;
    Paint(300);
    EXPECT_EQ(canvas->drawer.labels, (std::vector<std::string>{"low", "high"}));
    EXPECT_EQ(canvas->drawer.alignments[0], 9);
}

// A key click is raised for each click, even when it hits no key, while a change is raised only
// when the selection moves. Key 0 is selected from the start, so a click at (3, 5) changes
// nothing, and (20, 60) falls into D's lower part, 16 to 30, and selects key 2.
TEST_F(PianoTest, ClicksWithoutMarksSelectAndAlwaysRaiseTheKeyClick)
{
    struct Case
    {
        char const* what;
        int x, y;
        int changes;
        bool repaint;
        int selected;
    };
    // At zoom 1: C's upper part is 0..9, D's lower part 16..30, and column 46 between E
    // and F belongs to no key.
    Case const cases[] = {
        {"the selected key", 3, 5, 0, false, 0},
        {"another key", 20, 60, 1, true, 2},
        {"the gap between E and F, upper part", 46, 5, 0, false, 0},
        {"the gap between E and F, lower part", 46, 60, 0, false, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        events.changes = events.keyClicks = 0;
        delete piano;
        NPiano& p = Make(NPianoScrollMode::kArrows, 300);
        Paint(300);
        // Building and painting may ask for repaints too; from here on only those of the click
        // count.
        piano->invalidations = 0;
        // Calls the handler directly instead of going through the window, so nothing has run the
        // event queue yet and the check that both events are queued is possible.
        p.ProcessClick(NVector2DT<int>(c.x, c.y));
        EXPECT_EQ(piano->invalidations != 0, c.repaint);
        EXPECT_EQ(events.changes + events.keyClicks, 0) << "both events are queued";
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_EQ(events.changes, c.changes);
        EXPECT_EQ(events.keyClicks, 1);
        EXPECT_EQ(p.selectedKey.Get(), c.selected);
    }
}

TEST_F(PianoTest, ALeftPressThroughTheWindowSelectsTheKeyUnderIt)
{
    NPiano& p = Make(NPianoScrollMode::kArrows, 300, 80);
    p.position = NVector2DT<int>(10, 20);
    // Both positions are set by hand and are equal because the piano is a direct child of the
    // window.
    p.originInWindow = NVector2DT<int>(10, 20);
    Paint(300);
    int leftClicks = 0;
    // A local struct cannot use the test's local variables, so the counter is reached through a
    // pointer. It must be set before the first click.
    struct Clicks : NEventTarget
    {
        ~Clicks() override { Clear(); }
        void On(NOnClickParams&) { ++*count; }
        int* count = nullptr;
    } clicks;
    clicks.count = &leftClicks;
    p.OnLeftClick.Add(&clicks, &Clicks::On);
    // The window point (30, 80) minus the piano's origin (10, 20) gives (20, 60) in the piano,
    // which is D, key 2.
    Click(10 + 20, 20 + 60);
    EXPECT_EQ(p.selectedKey.Get(), 2);
    EXPECT_EQ(leftClicks, 1) << "owners hear the control's own click event on release";
    EXPECT_EQ(events.changes, 1);
    EXPECT_EQ(events.keyClicks, 1);
}

TEST_F(PianoTest, TwoClicksOnAMarkedKeyboardRestoreTheKeyAndChangeTwice)
{
    NPiano& p = Make(NPianoScrollMode::kArrows, 300);
    // One byte for each of the 128 default keys, set to zero by the trailing parentheses. With
    // kOwnsMarks set the test leaves the array to the piano and does not delete it.
    p.marks = new uint8_t[128]();
    p.SetFlag(NPiano::kOwnsMarks, true);
    Paint(300);
    Click(20, 60);
    EXPECT_EQ(p.marks[2], 1);
    Click(20, 60);
    EXPECT_EQ(p.marks[2], 0);
    EXPECT_EQ(events.changes, 2);
    EXPECT_EQ(events.keyClicks, 2);
    EXPECT_EQ(p.selectedKey.Get(), 0) << "marks leave the selection alone";
}

// An owner that shrinks the keyboard and its marks between a paint and a click: a click on
// a key painted before but gone now marks nothing.
TEST_F(PianoTest, AClickOnAKeyTheOwnerRemovedSinceThePaintMarksNothing)
{
    NPiano& p = Make(NPianoScrollMode::kArrows, 300);
    p.marks = new uint8_t[128]();
    p.SetFlag(NPiano::kOwnsMarks, true);
    Paint(300);
    // The old array is deleted by hand because its pointer is about to be overwritten. The flag
    // stays set, so the new array belongs to the piano in turn.
    delete[] p.marks;
    p.marks = new uint8_t[2]();
    p.keyCount = 2;
    // The rectangles of the last paint still put key 2 under this point, but the new array has
    // only the indices 0 and 1. The click must therefore be checked against the current keyCount,
    // or it would write past the end of the marks.
    Click(20, 60);
    EXPECT_EQ(p.marks[0] + p.marks[1], 0);
    EXPECT_EQ(events.changes, 0);
}

TEST_F(PianoTest, ZoomStaysWithinOneToSixteen)
{
    struct Case
    {
        int from;
        bool in;
        int to;
    };
    Case const cases[] = {{16, true, 16}, {1, false, 1}, {5, true, 6}, {5, false, 4}, {15, true, 16}, {2, false, 1}};
    NPiano& p = Make(NPianoScrollMode::kZoomerWithButtons, 300);
    NOnNotifyParams none;
    for (Case const& c : cases)
    {
        // The zoom is written directly, so each case starts from its own value whatever the one
        // before left behind.
        p.zoom.Get() = c.from;
        if (c.in)
            p.OnZoomIn(none);
        else
            p.OnZoomOut(none);
        EXPECT_EQ(p.zoom.Get(), c.to) << c.from << (c.in ? " in" : " out");
        // The division is done in integers before the conversion: at zoom 16 the view is 300 / 16
        // = 18, not 18.75.
        EXPECT_DOUBLE_EQ(p.zoomer->GetViewSize(), double(300 / c.to));
    }
}

TEST_F(PianoTest, TheWheelMovesTwentyPixelsAStepAndOneStepForSmallAmounts)
{
    struct Case
    {
        int amount;
        int moved;
    };
    // 120 units make one step of 20 pixels, and an amount other than zero moves at least one step
    // in its direction. So 240 gives 2 steps or 40 pixels, -360 gives -3 steps or -60, while 60
    // and -1 are raised to one full step each.
    Case const cases[] = {{60, 20}, {240, 40}, {-1, -20}, {0, 0}, {-360, -60}};
    NPiano& p = Make(NPianoScrollMode::kArrows, 300);
    for (Case const& c : cases)
    {
        // 200 leaves room on both sides: the position may run from 0 to 1194 - 300 = 894, so no
        // case is cut off by a limit.
        p.scrollPosition.Get() = 200;
        EXPECT_EQ(Wheel(c.amount), 1);
        EXPECT_EQ(p.scrollPosition.Get(), 200 + c.moved) << c.amount;
        EXPECT_NE(window->systemInvalidSet, 0) << "every wheel event repaints";
    }
}

// All keys are visible in this mode, so there is nothing to scroll, yet the event still counts as
// handled and marks the window for painting.
TEST_F(PianoTest, InFitModeTheWheelOnlyRepaints)
{
    NPiano& p = Make(NPianoScrollMode::kFit, 300);
    EXPECT_EQ(Wheel(240), 1);
    EXPECT_EQ(p.scrollPosition.Get(), 0);
    EXPECT_EQ(p.GetCurrentPosition(), 0);
    EXPECT_NE(window->systemInvalidSet, 0);
}

TEST_F(PianoTest, WithoutAZoomerThePositionStaysOnTheKeys)
{
    struct Case
    {
        int width, wanted, stored;
    };
    // 1194 keys wide: at most 1194 - width; 0 when that is below 1 or the keys fit.
    Case const cases[] = {{300, 5000, 894}, {300, -5, 0}, {300, 100, 100}, {1194, 50, 0}, {1300, 50, 0}};
    for (Case const& c : cases)
    {
        delete piano;
        NPiano& p = Make(NPianoScrollMode::kArrows, c.width);
        // 5000 is cut to 1194 - 300 = 894. At a width of 1194 the limit is 0, and at 1300 it would
        // be -106, so in both cases any wanted position ends at 0.
        p.SetScrollBarPosition(c.wanted);
        EXPECT_EQ(p.scrollPosition.Get(), c.stored) << c.width << " " << c.wanted;
    }
}

TEST_F(PianoTest, EnsureVisibleKeepsALeftEdgeInViewAndScrollsForOneJustPastTheRight)
{
    NPiano& p = Make(NPianoScrollMode::kArrows, 336);
    // Key k starts at int(k x 0.08333333333333333 x 112) in double arithmetic (Python
    // gives 112 for key 12 and 336 for key 36).
    p.scrollPosition.Get() = 112;
    p.EnsureVisible(12);
    EXPECT_EQ(p.scrollPosition.Get(), 112) << "x = left is visible";
    p.scrollPosition.Get() = 0;
    p.EnsureVisible(36);
    // A key out of view is brought to the middle: the position becomes 168, and the key that
    // starts at 336 is then shown at 336 - 168 = 168, half of the client width.
    EXPECT_EQ(p.scrollPosition.Get(), 336 - 336 / 2) << "x = left + client width is not";
}

TEST_F(PianoTest, FitModeSqueezes128KeysInto597PixelsAtHalfScale)
{
    // 597 is half of 1194, so the scale is exactly 0.5 and odd coordinates land halfway between
    // two pixels. That makes the rounding rule itself visible in the results.
    NPiano& p = Make(NPianoScrollMode::kFit, 597);
    Paint(597);
    // 9 x 0.5 = 4.5 rounds to even; C's lower part ends at 15 x 0.5 = 7.5, rounded to 8, minus 1.
    EXPECT_EQ(p.upperRects[0].right, 4);
    EXPECT_EQ(p.lowerRects[0].right, 7);
    // The last octave starts at nearest(0.5 x 1120) = 560.
    EXPECT_EQ(p.upperRects[120].left, 560);
}

// Hovering adds 20 to each channel and to the alpha: 20 becomes 40 and 200 becomes 220, while 250
// + 20 stops at 255 instead of wrapping round in the byte. A C is darkened from 240 to 180 only
// when there are more than 12 keys. A selected key takes the mark colour and ignores the alpha of
// the shape.
TEST_F(PianoTest, KeyColoursFollowMarksHoverAndTheKeyCount)
{
    struct Case
    {
        char const* what;
        int keyCount, key, hover, shapeAlpha, selected;
        NColor expected;
    };
    Case const cases[] = {
        {"hovered black key", 128, 1, 1, 200, -1, NColor(40, 40, 40, 220)},
        {"hovered black key, alpha limited", 128, 1, 1, 250, -1, NColor(40, 40, 40, 255)},
        {"black key", 128, 1, -1, 200, -1, NColor(20, 20, 20, 200)},
        {"white key", 128, 2, -1, 200, -1, NColor(240, 240, 240, 200)},
        {"C of a long keyboard", 128, 12, -1, 200, -1, NColor(180, 180, 180, 200)},
        {"C of 13 keys", 13, 12, -1, 200, -1, NColor(180, 180, 180, 200)},
        {"C of one octave", 12, 0, -1, 200, -1, NColor(240, 240, 240, 200)},
        // Key 0 is selected: marked, in the red standard colour (the drawer's "other").
        {"selected C", 128, 0, -1, 200, 0, NColor(0, 200, 0, 255)},
    };
    NPiano& p = Make(NPianoScrollMode::kArrows, 300);
    // The drawer has no bitmap: GetKeyColor is asked for a colour only, and nothing is painted
    // with it here.
    widgettest::ColorDrawer drawer(nullptr);
    for (Case const& c : cases)
    {
        p.keyCount = c.keyCount;
        p.hoverKey = c.hover;
        // -1 stands for no selection; without it the default key 0 would be shown as marked in the
        // cases about plain keys.
        p.selectedKey.Get() = c.selected;
        drawer.shape.a = uint8_t(c.shapeAlpha);
        NColor const got = p.GetKeyColor(drawer, c.key);
        EXPECT_EQ(Hex(got), Hex(c.expected)) << c.what;
    }
    // A selected black key: its mark colour dimmed to 0.6.
    p.hoverKey = -1;
    p.selectedKey.Get() = 1;
    // 200 x 0.6 = 120 in the green channel; the alpha is not dimmed.
    EXPECT_EQ(Hex(p.GetKeyColor(drawer, 1)), Hex(NColor(0, 120, 0, 255)));
}

TEST_F(PianoTest, APlainWhiteKeyShadesFromWhiteAtTheTopTo200AtTheBottom)
{
    Make(NPianoScrollMode::kArrows, 300);
    Paint(300);
    NPiano& p = *piano;
    // Key 2 is a D: not selected by default, not hovered and not a C, so it gets no tint on top of
    // its shading.
    NRectT<int> const upper = p.upperRects[2], lower = p.lowerRects[2];
    NColor const top = canvas->bitmap.Pixel(upper.left + 2, upper.top);
    // The bottom edge is inclusive, so this is the last row of the key. The offset of 2 keeps the
    // sample away from the key's left edge.
    NColor const bottom = canvas->bitmap.Pixel(lower.left + 2, lower.bottom);
    EXPECT_EQ(Hex(top), Hex(NColor(255, 255, 255, 255)));
    EXPECT_EQ(Hex(bottom), Hex(NColor(200, 200, 200, 255)));
    // The column between E and F stays as it was.
    EXPECT_EQ(Hex(canvas->bitmap.Pixel(46, 5)), Hex(NColor(0, 0, 0, 255)));
}

TEST_F(PianoTest, TheMouseHoversAKeyAndLeavingClearsIt)
{
    NPiano& p = Make(NPianoScrollMode::kArrows, 300);
    Paint(300);
    window->systemInvalidSet = 0;
    // Column 14 in the upper part lies beyond C's 0 to 9 and belongs to the black key, although
    // the same column further down is C's lower part.
    Send(E::kMouseMove, 14, 5);
    EXPECT_EQ(p.hoverKey, 1);
    EXPECT_NE(window->systemInvalidSet, 0);
    window->systemInvalidSet = 0;
    Send(E::kMouseMove, 15, 6);
    EXPECT_EQ(p.hoverKey, 1);
    EXPECT_EQ(window->systemInvalidSet, 0) << "the same key repaints nothing";
    NSystemEventParams leave;
    leave.type = E::kMouseLeave;
    leave.control = &p;
    // The leave event is addressed to the piano itself and handed over directly, without the
    // window's dispatcher.
    EXPECT_EQ(p.Event(leave), 1);
    EXPECT_EQ(p.hoverKey, -1);
}

// The key rectangles are still empty because nothing has been painted, so a click finds no key and
// changes nothing. The key click is raised all the same, so a listener cannot take it as proof
// that a key was hit.
TEST_F(PianoTest, BeforeTheFirstPaintNoKeyIsHit)
{
    NPiano& p = Make(NPianoScrollMode::kArrows, 300);
    Click(20, 60);
    EXPECT_EQ(events.changes, 0);
    EXPECT_EQ(events.keyClicks, 1);
    EXPECT_EQ(p.HitTest(NVector2DT<int>(20, 60)), -1);
}

// The kind of storage decides what happens: a pointer binds the selection to an outside integer, a
// value is written to whatever is bound, and an empty storage ends the binding.
TEST_F(PianoTest, SetSelectedBindsWritesAndReturnsToTheOwnValue)
{
    NPiano& p = Make(NPianoScrollMode::kArrows, 300);
    int outside = 40;
    p.SetSelected(NTypeStorage<int, int>(&outside), 0);
    EXPECT_EQ(p.selectedKey.pointer, &outside);
    p.SetSelected(NTypeStorage<int, int>(45), 0);
    EXPECT_EQ(outside, 45) << "a value goes into the bound integer";
    // The binding must end before outside goes out of scope, because the piano lives on until the
    // fixture's destructor.
    p.SetSelected(NTypeStorage<int, int>(), 0);
    EXPECT_FALSE(p.selectedKey.IsBound());
    // The piano's own integer was not touched while the outside one was bound: it still holds 0,
    // not 40 or 45.
    EXPECT_EQ(p.selectedKey.Get(), 0);
    // With ensureVisible the key is scrolled to: key 60 starts at 560.
    p.SetSelected(NTypeStorage<int, int>(60), 1);
    // Key 60 starts five octaves in, at 5 x 112 = 560, and is centred by taking off half of the
    // width of 300, which gives 410.
    EXPECT_EQ(p.scrollPosition.Get(), 560 - 150);
}

TEST_F(PianoTest, ArrowsScrollByFiftyFiveUnits)
{
    NPiano& p = Make(NPianoScrollMode::kArrows, 300);
    // Fatal checks, because both pointers are passed on as the senders of the clicks below.
    ASSERT_NE(p.leftButton, nullptr);
    ASSERT_NE(p.rightButton, nullptr);
    // The handler tells the direction from the sender stored in the parameters, so calling it
    // directly with each button stands for a press on that button.
    NOnClickParams right(static_cast<NControl*>(p.rightButton), NVector2DT<int>());
    p.OnButtonClick(right);
    p.OnButtonClick(right);
    EXPECT_EQ(p.scrollPosition.Get(), 110);
    NOnClickParams left(static_cast<NControl*>(p.leftButton), NVector2DT<int>());
    p.OnButtonClick(left);
    EXPECT_EQ(p.scrollPosition.Get(), 55);
}

TEST_F(PianoTest, ARepaintAllocatesNothingAfterTheFirst)
{
    NPiano& p = Make(NPianoScrollMode::kArrows, 1200);
    // A hovered key is included so that its colour path is measured as well.
    p.hoverKey = 5;
    // The fixture's own canvas would not do here: its recording drawer appends to vectors, and
    // those heap calls would be counted against the piano.
    widgettest::Canvas plain(1200, 80);
    p.Paint(plain.drawer);
    zntest::AllocationScope scope;
    for (int i = 0; i < 3; ++i)
        p.Paint(plain.drawer);
    EXPECT_EQ(scope.Count(), 0);
}

TEST_F(PianoTest, CommandAndTheWheelZoomThroughTheZoomerAndOptionLeavesTheWheelAlone)
{
    NPiano& p = Make(NPianoScrollMode::kZoomer, 300);
    // Command is read from the window system's button state, while Option below travels in the
    // flags of the event. A test has to set the right one of the two.
    wm.system.buttons = NSystemEvent::kCommand;
    EXPECT_EQ(Wheel(120), 1);
    EXPECT_EQ(p.zoom.Get(), 2);
    EXPECT_EQ(Wheel(120), 1);
    EXPECT_EQ(p.zoom.Get(), 3);
    EXPECT_EQ(Wheel(-120), 1);
    EXPECT_EQ(p.zoom.Get(), 2);
    // Each step of 120 changes the zoom by one, 1 to 2 to 3 and back to 2, and the view follows:
    // 300 / 2 = 150.
    EXPECT_DOUBLE_EQ(p.zoomer->GetViewSize(), 150.0);
    // Command has to be released first, or the next wheel event would be sent with both keys held.
    wm.system.buttons = 0;
    NSystemEventParams e;
    e.control = window;
    e.type = E::kWheel;
    e.x = e.y = 20;
    e.wheel = 120;
    e.flags = NSystemEvent::kOption;
    int const before = p.GetCurrentPosition();
    window->EventDispatcher(e);
    EXPECT_EQ(p.GetCurrentPosition(), before);
    EXPECT_EQ(p.zoom.Get(), 2);
}

TEST_F(PianoTest, InitialisationShowsTheSelectedKeyWhenAsked)
{
    NPiano& p = Make(NPianoScrollMode::kArrows, 300);
    // Written directly instead of through SetSelected, so the selection itself does not scroll and
    // any movement comes from InitializeControl.
    p.selectedKey.Get() = 60;
    p.InitializeControl();
    EXPECT_EQ(p.scrollPosition.Get(), 0) << "without the flag";
    p.SetFlag(NPiano::kEnsureSelectedVisible, true);
    p.InitializeControl();
    EXPECT_EQ(p.scrollPosition.Get(), 560 - 150);
    // The position goes back to 0 so that a scroll caused by the next initialisation would be
    // seen. The flag stays set, which leaves the marks as the only difference.
    p.scrollPosition.Get() = 0;
    p.marks = new uint8_t[128]();
    p.SetFlag(NPiano::kOwnsMarks, true);
    p.InitializeControl();
    EXPECT_EQ(p.scrollPosition.Get(), 0) << "marks have no selected key to show";
}

TEST_F(PianoTest, HelpNamesThePianoAndItsTwoUsageLines)
{
    NPiano& p = Make(NPianoScrollMode::kArrows, 300);
    NXmlItem item;
    p.GetHelpInfo(item);
    EXPECT_EQ(Utf8(item.GetAttribute(NControl::HelpInfoControlName, NStringT<60>())), "Piano");
    EXPECT_EQ(Utf8(item.GetAttribute(NControl::HelpInfoControlAttribute, NStringT<60>())),
              "Piano provides an easy way to mark a set of keys for some purpose.");
    std::vector<std::string> lines;
    // Only the usage lines are collected, in the order of the list, and the comparison below
    // checks their text, number and order.
    for (NXmlItem* i = item.children.first; i != nullptr; i = i->next)
        if (Utf8(i->name) == "controlitem")
            lines.push_back(Utf8(i->value.GetString()));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "<control>Left mouse button</control> marks or unmarks a particular key.",
                         "<control>Mouse-wheel</control> or <control>border buttons</control> scroll the piano if the "
                         "display does not fit in the available space."}));
    EXPECT_TRUE(p.HasHelpInfo());
    // The arrow buttons have no help of their own to show and are marked to use the piano's.
    EXPECT_TRUE(p.leftButton->HasA(NControl::kUseParentHelp));
}

TEST_F(PianoTest, ModesBuildTheirChildrenAndFlags)
{
    struct Case
    {
        NPianoScrollMode::Enum mode;
        bool zoomer, arrows, fit, zoomerFlag;
        int minimalWidth;
    };
    // The modes that show a zoomer ask for a minimal width of 1, since their view can be smaller
    // than the keys. The fit and arrow modes ask for the full 1194, although both accept the 300
    // given here.
    Case const cases[] = {{NPianoScrollMode::kFit, false, false, true, false, 1194},
                          {NPianoScrollMode::kArrows, false, true, false, false, 1194},
                          {NPianoScrollMode::kZoomer, true, false, false, true, 1},
                          {NPianoScrollMode::kZoomerWithButtons, true, false, false, true, 1}};
    for (Case const& c : cases)
    {
        delete piano;
        NPiano& p = Make(c.mode, 300);
        EXPECT_EQ(p.zoomer != nullptr, c.zoomer) << c.mode;
        EXPECT_EQ(p.leftButton != nullptr && p.rightButton != nullptr, c.arrows) << c.mode;
        EXPECT_EQ(p.HasFlag(NPiano::kFitMode), c.fit) << c.mode;
        EXPECT_EQ(p.HasFlag(NPiano::kZoomerMode), c.zoomerFlag) << c.mode;
        EXPECT_TRUE(p.HasFlag(NPiano::kShowLabels));
        EXPECT_TRUE(p.HasA(NControl::kTabStop));
        EXPECT_EQ(p.controlType, NControlType::kNobackground);
        int w = 0, h = 0;
        p.GetMinimalClientAreaSize(w, h);
        EXPECT_EQ(w, c.minimalWidth) << c.mode;
        // The other two modes have no zoomer, so its fields may be read only here.
        if (c.zoomer)
        {
            EXPECT_TRUE(p.zoomer->zoomDelegated);
            EXPECT_EQ(p.zoomer->zoomInButton != nullptr, c.mode == NPianoScrollMode::kZoomerWithButtons);
        }
    }
}
