// The band between two X values: its fill, and the press-and-stretch of an editable band.
#include <gtest/gtest.h>

#include "base/events/NEventTarget.h"
#include "graphics/NBitmap.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NRectangleGraphHorizontal.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"

namespace
{
using grapheditortest::Rig;
using grapheditortest::TestDrawer;

// A 200-pixel field from column 10: value v lies at column 10 + 200 v.
struct BandRig
{
    // Field columns run from 10 to 210, so a value is (x - 10) / 200: column 60 is 0.25 and column
    // 160 is 0.75. The picture is larger than the field, which lets a test see paint that spills
    // over its edges.
    BandRig() : picture(NVector2DT<int>(240, 130)), drawer(&picture)
    {
        picture.Fill(NColor(0, 0, 0, 255));
        editor.FieldRect = NRectT<int>(10, 10, 210, 110);
        editor.AddGraph(band, 0);
        band.Zoomed(editor);
        band.OnChange.Add(&log, &Log::On);
    }
    // Calls the band directly and returns its answer, 1 for consumed and 0 for passed on. Row 50
    // lies inside the field, and contact 0 is the mouse.
    int Send(int type, int x, int y = 50, int contact = 0)
    {
        return band.Event(editor, grapheditortest::PointerEvent(type, x, y, 0, contact));
    }
    struct Log : NEventTarget
    {
        // The log is the last member of the rig and so is destroyed first. Clear detaches it while
        // the band that calls it still exists.
        ~Log() override { Clear(); }
        void On(NOnNotifyParams&) { ++count; }
        int count = 0;
    };

    Rig rig;
    NGraphEditor& editor = rig.editor;
    NBitmap picture;
    TestDrawer drawer;
    NRectangleGraphHorizontal band;
    Log log;
};

TEST(NRectangleGraph, ConstructionDefaults)
{
    NRectangleGraphHorizontal band;
    EXPECT_EQ(band.flags, 0x73u);
    EXPECT_FLOAT_EQ(band.AlphaFactor, 0.3f);
    EXPECT_EQ(int(band.StdColor), 1);
    EXPECT_FALSE(band.editable);
    // -1 means that no contact is dragging. It can't be 0, since that is the mouse.
    EXPECT_EQ(band.dragPointer, -1);
    EXPECT_FALSE(band.start.IsBound());
    EXPECT_EQ(band.start.Get(), 0.0);
    EXPECT_EQ(band.end.Get(), 0.0);
    EXPECT_EQ(band.PutValueInto01(-2.5), -2.5) << "the value unchanged";
    EXPECT_EQ(band.GetValueFrom01(3.5), 3.5);
}

// The band covers the rounded columns of both ends, inclusive, top to bottom of the field,
// in either order of its ends.
TEST(NRectangleGraph, EndsInReverseOrderPaintTheSameBand)
{
    struct Case
    {
        char const* name;
        double start, end;
    } const cases[] = {{"in order", 0.2, 0.6}, {"reversed", 0.6, 0.2}};
    for (Case const& c : cases)
    {
        // Each case gets a new rig, as paint left in the picture by the first would count as the
        // second's.
        BandRig r;
        r.band.start.Get() = c.start;
        r.band.end.Get() = c.end;
        r.band.Paint(r.editor, r.drawer);
        int outside = 0, inside = 0;
        for (int y = 0; y < 130; ++y)
            for (int x = 0; x < 240; ++x)
            {
                bool const painted = r.picture.Pixel(x, y).b != 0;
                // 0.2 is column 10 + 40 = 50 and 0.6 is column 10 + 120 = 130. Both columns belong
                // to the band, as do rows 10 and 110.
                bool const expected = x >= 50 && x <= 130 && y >= 10 && y <= 110;
                outside += painted && !expected;
                inside += expected && !painted;
            }
        EXPECT_EQ(outside, 0) << c.name;
        EXPECT_EQ(inside, 0) << c.name;
        // 0.3 of the shape's alpha: trunc(0.3 x 255) = 76 over black.
        EXPECT_NEAR(r.picture.Pixel(90, 60).b, 200 * 77 / 256, 1) << c.name;
    }
}

TEST(NRectangleGraph, ABandThatIsNotEditableIgnoresClicks)
{
    BandRig r;
    r.band.start.Get() = 0.2;
    r.band.end.Get() = 0.6;
    // With editable off, press, move and release are all passed on, so neither end changes and no
    // notification is raised.
    for (int type : {NSystemEventParams::kLeftDown, NSystemEventParams::kMouseMove, NSystemEventParams::kLeftUp})
        EXPECT_EQ(r.Send(type, 100), 0);
    EXPECT_EQ(r.band.start.Get(), 0.2);
    EXPECT_EQ(r.band.end.Get(), 0.6);
    EXPECT_EQ(r.log.count, 0);
}

// A press collapses the band to the clicked point; dragging stretches its end.
TEST(NRectangleGraph, AnEditableBandCollapsesToTheClickedPointAndStretches)
{
    BandRig r;
    r.band.editable = true;
    r.band.start.Get() = 0.2;
    r.band.end.Get() = 0.6;
    // (160 - 10) / 200 = 0.75, and both ends take it: the band that was there is given up at the
    // press, before any movement.
    ASSERT_EQ(r.Send(NSystemEventParams::kLeftDown, 160), 1);
    EXPECT_DOUBLE_EQ(r.band.start.Get(), 0.75);
    EXPECT_DOUBLE_EQ(r.band.end.Get(), 0.75);
    EXPECT_EQ(r.band.dragPointer, 0);
    EXPECT_EQ(r.band.lastMouse, NVector2DT<int>(160, 50));
    // Dragging left of the start is allowed. The end becomes (60 - 10) / 200 = 0.25 and stays
    // below the start; the two are not swapped.
    EXPECT_EQ(r.Send(NSystemEventParams::kMouseMove, 60), 1);
    EXPECT_DOUBLE_EQ(r.band.start.Get(), 0.75);
    EXPECT_DOUBLE_EQ(r.band.end.Get(), 0.25);
    // Beyond the field: the range's end.
    r.Send(NSystemEventParams::kMouseMove, -500);
    EXPECT_EQ(r.band.end.Get(), 0.0);
    // One notification for the press and one for each of the two moves. The count is taken before
    // the release.
    EXPECT_EQ(r.log.count, 3);
    // The release is consumed even far outside the field, otherwise the band would remain in its
    // drag.
    EXPECT_EQ(r.Send(NSystemEventParams::kLeftUp, -500), 1);
    EXPECT_EQ(r.band.dragPointer, -1);
    EXPECT_EQ(r.Send(NSystemEventParams::kMouseMove, 100), 0) << "no drag";
    EXPECT_EQ(r.band.end.Get(), 0.0);
}

// An end bound to the owner's double is written through, and the press binds the start to
// the same double; an inline end gives an inline start.
TEST(NRectangleGraph, ABoundEndBindsTheStartToTheSameDouble)
{
    BandRig r;
    r.band.editable = true;
    double ownerEnd = 0.9, ownerStart = 0.1;
    // The storage either holds a number of its own or points to a double of the owner. Here both
    // ends point to separate doubles, so the test can tell which of them is written.
    r.band.end = NTypeStorage<double, double>(&ownerEnd);
    r.band.start = NTypeStorage<double, double>(&ownerStart);
    r.Send(NSystemEventParams::kLeftDown, 60);
    EXPECT_DOUBLE_EQ(ownerEnd, 0.25);
    EXPECT_TRUE(r.band.end.isSet);
    // The start now points to the double of the end and no longer to its own, which is why
    // ownerStart keeps 0.1.
    EXPECT_EQ(r.band.start.pointer, &ownerEnd);
    EXPECT_EQ(ownerStart, 0.1) << "the old start is left alone";

    BandRig inlineRig;
    inlineRig.band.editable = true;
    inlineRig.Send(NSystemEventParams::kLeftDown, 60);
    EXPECT_FALSE(inlineRig.band.start.IsBound());
    // Without a bound double the press gave the start a number of its own, so this move changes
    // the end and leaves the start at 0.25.
    inlineRig.Send(NSystemEventParams::kMouseMove, 160);
    EXPECT_DOUBLE_EQ(inlineRig.band.start.Get(), 0.25) << "an independent copy";
    EXPECT_DOUBLE_EQ(inlineRig.band.end.Get(), 0.75);
}
// The contact that pressed owns the drag: another's moves and releases pass on.
TEST(NRectangleGraph, TheContactThatPressedOwnsTheDrag)
{
    struct Case
    {
        char const* name;
        int contact, other;
    } const cases[] = {{"the mouse, a touch beside it", 0, 1},
                       {"touch 1, the mouse beside it", 1, 0},
                       {"touch 15, touch 2 beside it", 15, 2}};
    // In every case the other contact tries to move and release first. Both must return 0 and
    // leave end and owner as they were; then the owning contact does the same and succeeds.
    for (Case const& c : cases)
    {
        BandRig r;
        r.band.editable = true;
        ASSERT_EQ(r.Send(NSystemEventParams::kLeftDown, 160, 50, c.contact), 1) << c.name;
        EXPECT_EQ(r.band.dragPointer, c.contact) << c.name;
        EXPECT_EQ(r.Send(NSystemEventParams::kMouseMove, 60, 50, c.other), 0) << c.name;
        EXPECT_DOUBLE_EQ(r.band.end.Get(), 0.75) << c.name << ": another pointer stretches nothing";
        EXPECT_EQ(r.Send(NSystemEventParams::kLeftUp, 60, 50, c.other), 0) << c.name;
        EXPECT_EQ(r.band.dragPointer, c.contact) << c.name << ": still dragging";
        EXPECT_EQ(r.Send(NSystemEventParams::kMouseMove, 60, 50, c.contact), 1) << c.name;
        EXPECT_DOUBLE_EQ(r.band.end.Get(), 0.25) << c.name;
        EXPECT_EQ(r.Send(NSystemEventParams::kLeftUp, 60, 50, c.contact), 1) << c.name;
        EXPECT_EQ(r.band.dragPointer, -1) << c.name;
    }
}
} // namespace
