// Editing the equaliser's bands on its band graph: the texts, the hit zones, the drags and
// their steps, the wheel, double-clicks, right clicks, contacts the window system should not
// send, and the engine's response after a drag against the cookbook peak of the new settings.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/events/NEvent.h"
#include "base/events/NEventProcessor.h"
#include "base/locks/NLock.h"
#include "dsp/eq/NDynamicEqProcessor.h"
#include "dsp/eq/NEqualizerProcessor.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/modules/NEqualizerBandGraphType.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using E = NSystemEventParams;
using grapheditortest::PointerEvent;
using grapheditortest::Rig;
using Traits = NPullPointTraits<NPullPointList<NEqualizerBandPoint>>;

// Seventeen significant digits are enough for a double to survive the trip through text, so the
// Python script computes from the same frequency, gain and Q as the C++ side. The longest such
// text has 24 characters, well within the buffer.
std::string Exact(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

constexpr int kCommand = E::kCommand, kOption = E::kOption, kShift = E::kShift;

// Counts the graph's item events and, as the product's host does, lets the engine design
// from the band's new values on every change notice.
struct Host : NEventTarget
{
    explicit Host(NEqualizerBase& equalizer) : eq(equalizer) {}
    // Bands declares its host last, so this destructor runs first, while the graph and the
    // equaliser still exist.
    ~Host() override { Clear(); }
    void OnChange(NOnItemParams<int>& p)
    {
        changes.push_back(p.item);
        // The snapshot has to be taken after the drag has written the band. The impulse response
        // test later compares snapshotX and snapshotWidth with the band's own values.
        eq.bands[p.item].RefreshSnapshot();
        eq.needsInitialize = true;
    }
    void OnRightClick(NOnItemParams<int>& p)
    {
        rightClicks.push_back(p.item);
        // The filter-type menu's choice: a low shelf.
        eq.bands[p.item].type = 2;
    }
    void OnEnable(NOnItemParams<int>& p) { enables.push_back(p.item); }

    NEqualizerBase& eq;
    // Band indices in the order the notices arrive; some cases compare the order as well as the
    // content.
    std::vector<int> changes, rightClicks, enables;
};

// Six bands of an equaliser on a graph with a field of 600 x 300 pixels.
template <class Eq = NEqualizerProcessor<0>>
struct Bands
{
    // Members are built in the order of their declaration, not of this list. The comma expression
    // runs Create before the graph receives the equaliser, so the six bands and the lock are in
    // place by then. The rectangle's last pixels are 599 and 299, which is why the expected values
    // below divide by these and not by 600 and 300.
    Bands() : rig(NRectT<int>(0, 0, 599, 299)), graph((Create(), eq)), host(eq)
    {
        rig.editor.AddGraph(graph, 0);
        graph.Zoomed(rig.editor);
        graph.OnPointChange.Add(&host, &Host::OnChange);
        graph.OnPointRightClick.Add(&host, &Host::OnRightClick);
        graph.OnPointEnable.Add(&host, &Host::OnEnable);
    }
    void Create()
    {
        eq.Create(nullptr, 6, 0);
        // The equaliser keeps a pointer to the lock, so the lock is declared before it and
        // outlives it.
        eq.synchronizer = &lock;
        for (int i = 0; i < 6; ++i)
        {
            auto& b = eq.bands[i];
            b.Enabled = true;
            b.type = 0;
            // X is the base-10 logarithm of the frequency: the bands lie at 1.6, 2.1 and so on to
            // 4.1, about 40 Hz to 12.6 kHz. With 3 units across 599 pixels, neighbours are about
            // 100 pixels apart, so a press 30 pixels beside one band is still 70 from the next.
            b.X = 1.6 + 0.5 * i;
            b.Y = 0.0;
            b.width = kEqDefaultWidth;
            b.dynamics.Enabled = true;
        }
    }
    // Truncated pixel position, as the hit tests take it.
    int Px(int i) { return int(graph.ValueToPixelX(eq.bands[i].X)); }
    // Truncation drops the fraction of a pixel. Relative drags don't notice it, but where a band
    // is placed at the pointer, the expected value must be computed from the truncated pixel too.
    int Py(int i) { return int(graph.ValueToPixelY(eq.bands[i].Y)); }
    // Hands the event straight to the graph and returns its answer: 1 where the graph took the
    // event, 0 where it leaves it to the editor. A test that sets the contact must also pass the
    // flags and the wheel before it.
    int Send(int type, int x, int y, int flags = 0, int wheel = 0, int contact = 0)
    {
        E e = PointerEvent(type, x, y, flags, contact);
        e.wheel = wheel;
        return graph.Event(rig.editor, e);
    }
    NEqualizerBandPoint& B(int i) { return eq.bands[i]; }

    // The order of these members matters: each one is used by a later one during construction, and
    // destruction runs the other way.
    NLock lock;
    Eq eq;
    Rig rig;
    NEqualizerBandGraphType graph;
    Host host;
};
} // namespace

TEST(NEqualizerBandGraphEdit, WidthAndDepthTexts)
{
    struct Case
    {
        double width;
        char const* text;
    };
    // The text follows Q = 20 - 19.95 * width^(1/4), the formula the impulse response test uses.
    // Width 0 gives 20, width 1 gives 0.05, and the default width of about 0.875 gives 0.71, so a
    // larger width means a smaller Q.
    for (Case const c : {Case{kEqDefaultWidth, "Q 0.71"}, Case{1.0, "Q 0.05"}, Case{0.0, "Q 20"}})
    {
        Bands<> s;
        s.B(0).width = c.width;
        EXPECT_EQ(Utf8(Traits::GetWidthText(s.eq.bands, 0)), c.text) << c.width;
    }
    // The depth text is checked on the dynamic equaliser, with a sign for positive values as well
    // and two decimals.
    Bands<NDynamicEqProcessor> d;
    d.B(0).dynamics.Depth = 3.5;
    EXPECT_EQ(Utf8(Traits::GetHeightText(d.eq.bands, 0)), "Dynamic gain +3.50 dB");
    d.B(0).dynamics.Depth = -24.0;
    EXPECT_EQ(Utf8(Traits::GetHeightText(d.eq.bands, 0)), "Dynamic gain -24.00 dB");
}

// h = 3r/2 = 12 at scale 1: 12 pixels right of a band still hit it, 13 reach its width zone.
TEST(NEqualizerBandGraphEdit, HitZoneAndWidthZone)
{
    Bands<> s;
    int const x = s.Px(0), y = s.Py(0);
    // Twelve pixels is the last distance that counts as the band itself. The press also makes the
    // band the listened one until the release sets it back to -1.
    EXPECT_EQ(s.Send(E::kLeftDown, x + 12, y), 1);
    EXPECT_EQ(s.graph.contacts[0].point, 0);
    EXPECT_EQ(s.eq.listenedBand, 0);
    s.Send(E::kLeftUp, x + 12, y);
    EXPECT_EQ(s.eq.listenedBand, -1);
    EXPECT_EQ(s.Send(E::kLeftDown, x + 13, y), 1);
    EXPECT_EQ(s.graph.contacts[0].point, -1);
    // One pixel further the same contact holds the width handle instead: point stays -1 and width
    // carries the band's index.
    EXPECT_EQ(s.graph.contacts[0].width, 0);
    // The cursor depends on the state as well as the place: hollow while the handle is held, a
    // left-right arrow at the same pixel after the release.
    EXPECT_EQ(s.graph.GetCursor(s.rig.editor, NVector2DT<int>(x + 13, y), nullptr), NStdCursor::kHollow);
    s.Send(E::kLeftUp, x + 13, y);
    EXPECT_EQ(s.graph.GetCursor(s.rig.editor, NVector2DT<int>(x + 13, y), nullptr), NStdCursor::kArrowlr);
    EXPECT_EQ(s.graph.GetCursor(s.rig.editor, NVector2DT<int>(x, y), nullptr), NStdCursor::kMove);
    // Beyond the outer reach of 58, or 9 pixels off vertically: nothing.
    EXPECT_EQ(s.graph.PointWidthAtPos(s.rig.editor, -1, x - 58, y, 0), 0);
    EXPECT_EQ(s.graph.PointWidthAtPos(s.rig.editor, -1, x - 59, y, 0), -1);
    EXPECT_EQ(s.graph.PointWidthAtPos(s.rig.editor, -1, x + 20, y + 9, 0), -1);
    // The static equaliser has no depth handle above a band.
    EXPECT_EQ(s.graph.PointHeightAtPos(s.rig.editor, -1, x, y - 30, 0), -1);
}

// One table of gestures and what they leave in the bands.
TEST(NEqualizerBandGraphEdit, GesturesTable)
{
    // The gesture may hold expectations of its own for states that pass before it ends. The check
    // sees the bands with the button still down wherever the gesture sent no release.
    struct Case
    {
        char const* name;
        std::function<void(Bands<>&)> gesture;
        std::function<void(Bands<>&)> check;
    };
    double const y0 = 0.0;
    std::vector<Case> const cases = {
        {"width drag away from the point widens 0.005 per pixel",
         [](Bands<>& s) {
             // Thirty pixels lies inside the width zone of 13 to 58. On the left side moving left
             // is moving away, so 10 pixels widen by 10 * 0.005 = 0.05.
             s.Send(E::kLeftDown, s.Px(0) - 30, s.Py(0));
             s.Send(E::kMouseMove, s.Px(0) - 40, s.Py(0));
         },
         [](Bands<>& s) { EXPECT_NEAR(s.B(0).width, kEqDefaultWidth + 0.05, 1e-12); }},
        {"width drag with Command: 0.0005 per pixel",
         [](Bands<>& s) {
             s.Send(E::kLeftDown, s.Px(0) + 30, s.Py(0));
             s.Send(E::kMouseMove, s.Px(0) + 40, s.Py(0), kCommand);
         },
         [](Bands<>& s) { EXPECT_NEAR(s.B(0).width, kEqDefaultWidth + 0.005, 1e-12); }},
        {"Shift keeps the frequency",
         [](Bands<>& s) {
             s.Send(E::kLeftDown, s.Px(1), s.Py(1));
             // The pointer moves on both axes, so the check proves that the horizontal 20 pixels
             // were dropped. The 10 upward pixels give 10 * 48 / 299, about 1.61 dB.
             s.Send(E::kMouseMove, s.Px(1) + 20, s.Py(1) - 10, kShift);
         },
         [y0](Bands<>& s) {
             EXPECT_EQ(s.B(1).X, 1.6 + 0.5 * 1);
             EXPECT_NEAR(s.B(1).Y, y0 + 10 * 48.0 / 299.0, 1e-9);
         }},
        {"Option keeps the gain",
         [](Bands<>& s) {
             s.Send(E::kLeftDown, s.Px(1), s.Py(1));
             s.Send(E::kMouseMove, s.Px(1) + 20, s.Py(1) - 10, kOption);
         },
         [](Bands<>& s) {
             EXPECT_NEAR(s.B(1).X, 2.1 + 20 * 3.0 / 599.0, 1e-9);
             EXPECT_EQ(s.B(1).Y, 0.0);
         }},
        {"Command moves 0.0005 of the visible range per pixel",
         [](Bands<>& s) {
             s.Send(E::kLeftDown, s.Px(1), s.Py(1));
             // 100 pixels * 0.0005 = 0.05 of each range: 0.15 of the 3 units across and 2.4 of the
             // 48 dB in height.
             s.Send(E::kMouseMove, s.Px(1) + 100, s.Py(1) - 100, kCommand);
         },
         [](Bands<>& s) {
             EXPECT_NEAR(s.B(1).X, 2.1 + 0.05 * 3.0, 1e-9);
             EXPECT_NEAR(s.B(1).Y, 0.05 * 48.0, 1e-9);
         }},
        {"a drag past the top stops at +24 dB and moving back moves at once",
         [](Bands<>& s) {
             int const x = s.Px(2);
             int y = s.Py(2);
             s.Send(E::kLeftDown, x, y);
             // Eight steps of 50 pixels would add about 64 dB, so the limit is reached in the
             // third step and the pointer ends far outside the field.
             for (int k = 0; k < 8; ++k)
                 s.Send(E::kMouseMove, x, y -= 50);
             EXPECT_EQ(s.B(2).Y, 24.0);
             // One pixel back lowers the gain by 48 / 299, about 0.16 dB. If the overshoot were
             // stored up, the band would stay at 24 here.
             s.Send(E::kMouseMove, x, y + 1);
         },
         [](Bands<>& s) { EXPECT_NEAR(s.B(2).Y, 24.0 - 48.0 / 299.0, 1e-9); }},
        {"Option and Shift: X follows the pointer, moving up widens, the listen flag is on",
         [](Bands<>& s) {
             // A grab of a width handle on its left side leaves the contact's direction at 1.
             s.Send(E::kLeftDown, s.Px(1) - 30, s.Py(1));
             s.Send(E::kLeftUp, s.Px(1) - 30, s.Py(1));
             s.Send(E::kLeftDown, s.Px(1), s.Py(1));
             s.Send(E::kMouseMove, s.Px(1) + 20, s.Py(1) - 10, kOption | kShift);
             // Checked here because the release in the check below clears the flag.
             EXPECT_TRUE(s.eq.listenFlag);
         },
         [](Bands<>& s) {
             // In this mode X is taken from the pointer's pixel and not added to the old value, so
             // the expectation starts from the truncated pixel. Adding 20 * 3 / 599 to 2.1 could
             // miss by up to one pixel, about 0.005.
             EXPECT_NEAR(s.B(1).X, s.graph.PixelToValueX(int(s.graph.ValueToPixelX(1.6 + 0.5)) + 20), 1e-9);
             EXPECT_EQ(s.B(1).Y, 0.0);
             EXPECT_NEAR(s.B(1).width, kEqDefaultWidth + 0.05, 1e-12);
             s.Send(E::kLeftUp, 0, 0);
             EXPECT_FALSE(s.eq.listenFlag);
         }},
        {"wheel +120 adds 1/40 to the width",
         [](Bands<>& s) { EXPECT_EQ(s.Send(E::kWheel, s.Px(3), s.Py(3), 0, 120), 1); },
         [](Bands<>& s) { EXPECT_NEAR(s.B(3).width, kEqDefaultWidth + 1.0 / 40.0, 1e-12); }},
        {"wheel with Option is the editor's",
         [](Bands<>& s) { EXPECT_EQ(s.Send(E::kWheel, s.Px(3), s.Py(3), kOption, 120), 0); },
         [](Bands<>& s) { EXPECT_EQ(s.B(3).width, kEqDefaultWidth); }},
        {"double-click on empty space adds the nearer disabled band, cleared and placed",
         [](Bands<>& s) {
             s.B(2).Enabled = false;
             s.B(4).Enabled = false;
             // An unusual width shows that the band is reset when it is added, not merely enabled.
             s.B(4).width = 0.1;
             // Nearer to band 4 (X 3.6) than to band 2 (X 2.6).
             int const x = int(s.graph.ValueToPixelX(3.4)), y = int(s.graph.ValueToPixelY(-20.0));
             EXPECT_EQ(s.Send(E::kLeftDoubleClick, x, y), 1);
             // Holding the button drags the new band.
             s.Send(E::kMouseMove, x, y - 10);
         },
         [](Bands<>& s) {
             EXPECT_TRUE(s.B(4).Enabled);
             EXPECT_FALSE(s.B(2).Enabled);
             EXPECT_EQ(s.B(4).width, kEqDefaultWidth);
             EXPECT_NEAR(s.B(4).X, s.graph.PixelToValueX(int(s.graph.ValueToPixelX(3.4))), 1e-9);
             EXPECT_NEAR(s.B(4).Y, s.graph.PixelToValueY(int(s.graph.ValueToPixelY(-20.0)) - 10), 1e-9);
             EXPECT_EQ(s.host.enables, std::vector<int>{4});
         }},
        {"double-click on a band switches it off",
         [](Bands<>& s) { EXPECT_EQ(s.Send(E::kLeftDoubleClick, s.Px(5), s.Py(5)), 1); },
         [](Bands<>& s) {
             EXPECT_FALSE(s.B(5).Enabled);
             // Switching off is reported through the same notice as switching on; the handler has
             // to read Enabled to tell them apart.
             EXPECT_EQ(s.host.enables, std::vector<int>{5});
         }},
        {"right click on a band queues OnPointRightClick, whose handler changes the type",
         [](Bands<>& s) {
             EXPECT_EQ(s.Send(E::kRightDown, s.Px(1), s.Py(1)), 1);
             EXPECT_EQ(s.Send(E::kRightUp, s.Px(1), s.Py(1)), 1);
             // Queued: nothing yet.
             EXPECT_TRUE(s.host.rightClicks.empty());
             NEventProcessor::Global.ExecuteEvents();
         },
         [](Bands<>& s) {
             EXPECT_EQ(s.host.rightClicks, std::vector<int>{1});
             EXPECT_EQ(s.B(1).type, 2);
         }},
        {"right press on a band and release on empty space does nothing",
         [](Bands<>& s) {
             s.Send(E::kRightDown, s.Px(1), s.Py(1));
             EXPECT_EQ(s.Send(E::kRightUp, s.Px(1), s.Py(1) + 100), 1);
             // The queue is run here too; otherwise an empty list would only show that the notice
             // had not been delivered yet.
             NEventProcessor::Global.ExecuteEvents();
         },
         [](Bands<>& s) {
             EXPECT_TRUE(s.host.rightClicks.empty());
             EXPECT_EQ(s.B(1).type, 0);
         }},
        {"right click on a width handle resets every selected band to Q = 1/sqrt 2",
         [](Bands<>& s) {
             for (int i : {0, 2, 3})
             {
                 s.B(i).selected = true;
                 // The widths become 0.2, 0.4 and 0.5, all different from the default. Band 5 is
                 // changed but not selected, so it must keep its 0.1.
                 s.B(i).width = 0.2 + 0.1 * i;
             }
             s.B(5).width = 0.1;
             s.Send(E::kRightDown, s.Px(2) + 30, s.Py(2));
             s.Send(E::kRightUp, s.Px(2) + 30, s.Py(2));
         },
         [](Bands<>& s) {
             for (int i : {0, 2, 3})
                 EXPECT_EQ(s.B(i).width, kEqDefaultWidth) << i;
             EXPECT_EQ(s.B(5).width, 0.1);
             // The band under the pointer is reported first, then the other selected ones by
             // rising index, each once.
             EXPECT_EQ(s.host.changes, (std::vector<int>{2, 0, 3}));
         }},
        {"a selection moves together, each band clamped",
         [](Bands<>& s) {
             s.B(0).selected = s.B(1).selected = true;
             s.B(0).Y = 20.0;
             s.Send(E::kLeftDown, s.Px(1), s.Py(1));
             // 50 pixels are about 8.03 dB. Band 0 would reach 28.03 and stops at 24, while band 1
             // still gets its full step: one band at its limit doesn't hold back the rest.
             s.Send(E::kMouseMove, s.Px(1), s.Py(1) - 50);
         },
         [](Bands<>& s) {
             // Pressing a band that is already selected must leave the selection alone, or band 0
             // would not have moved.
             EXPECT_TRUE(s.B(0).selected && s.B(1).selected);
             EXPECT_NEAR(s.B(1).Y, 50 * 48.0 / 299.0, 1e-9);
             EXPECT_EQ(s.B(0).Y, 24.0);
         }},
        {"a rubber band selects the enabled bands inside it",
         [](Bands<>& s) {
             s.B(2).Enabled = false;
             // From left of band 1 to right of band 3, across the zero line.
             EXPECT_EQ(s.Send(E::kLeftDown, s.Px(1) - 30, s.Py(1) - 40), 0);
             EXPECT_EQ(s.graph.contacts[0].selecting, 1);
             EXPECT_EQ(s.Send(E::kMouseMove, s.Px(3) + 30, s.Py(3) + 40), 1);
         },
         [](Bands<>& s) {
             for (int i = 0; i < 6; ++i)
                 EXPECT_EQ(s.B(i).selected, i == 1 || i == 3) << i;
         }},
        {"a Shift press on empty space clears the selection and starts no rubber band",
         [](Bands<>& s) {
             s.B(0).selected = true;
             EXPECT_EQ(s.Send(E::kLeftDown, s.Px(1) - 30, s.Py(1) - 40, kShift), 0);
         },
         [](Bands<>& s) {
             EXPECT_FALSE(s.B(0).selected);
             EXPECT_EQ(s.graph.contacts[0].selecting, 0);
         }},
        {"contacts outside 0..15 are ignored",
         [](Bands<>& s) {
             // 16 is the first number past the end, and -1 and 1000000 stand for anything further
             // out. The position is right on band 0, so an accepted event would show up as a
             // changed gain, a disabled band or a held point.
             EXPECT_EQ(s.Send(E::kLeftDown, s.Px(0), s.Py(0), 0, 0, 16), 0);
             EXPECT_EQ(s.Send(E::kMouseMove, s.Px(0), s.Py(0) - 40, 0, 0, 16), 0);
             EXPECT_EQ(s.Send(E::kLeftDoubleClick, s.Px(0), s.Py(0), 0, 0, -1), 0);
             EXPECT_EQ(s.Send(E::kLeftDown, s.Px(0), s.Py(0), 0, 0, 1000000), 0);
         },
         [](Bands<>& s) {
             EXPECT_EQ(s.B(0).Y, 0.0);
             EXPECT_TRUE(s.B(0).Enabled);
             EXPECT_TRUE(s.host.changes.empty());
             for (auto const& c : s.graph.contacts)
                 EXPECT_EQ(c.point, -1);
         }},
        {"focus loss ends a drag without a release notice",
         [](Bands<>& s) {
             s.Send(E::kLeftDown, s.Px(0), s.Py(0));
             // Drops whatever the press may have reported, so the empty list in the check speaks
             // for the focus loss and the move after it.
             s.host.changes.clear();
             s.Send(E::kFocusLost, 0, 0);
             s.Send(E::kMouseMove, s.Px(0), s.Py(0) - 40);
         },
         [](Bands<>& s) {
             EXPECT_EQ(s.B(0).Y, 0.0);
             EXPECT_TRUE(s.host.changes.empty());
         }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case gets new bands, so neither a selection nor an open drag carries over to the
        // next one.
        Bands<> s;
        c.gesture(s);
        // The check comes before the release because some cases look at the contacts or the listen
        // flag while the button is down.
        c.check(s);
        s.Send(E::kLeftUp, 0, 0);
    }
}

// The dynamic equaliser's depth handle: moving up raises the depth by 0.24 dB per pixel;
// a press above the band grabs it, the label is the depth text.
TEST(NEqualizerBandGraphEdit, DepthDragOfTheDynamicEqualizer)
{
    Bands<NDynamicEqProcessor> s;
    int const x = s.Px(0), y = s.Py(0);
    // The same spot gives -1 on the static equaliser. Everything below needs the handle, hence
    // ASSERT.
    ASSERT_EQ(s.Send(E::kLeftDown, x, y - 30), 1);
    EXPECT_EQ(s.graph.contacts[0].depth, 0);
    EXPECT_EQ(s.graph.GetCursor(s.rig.editor, NVector2DT<int>(x, y - 30), nullptr), NStdCursor::kHollow);
    s.Send(E::kMouseMove, x, y - 40);
    EXPECT_NEAR(s.B(0).dynamics.Depth, 2.4, 1e-9);
    // Each move counts from the previous one: 10 pixels gave 10 * 0.24 = 2.4 dB, and these 5 with
    // Command add a tenth of the usual step, 5 * 0.024 = 0.12.
    s.Send(E::kMouseMove, x, y - 45, kCommand);
    EXPECT_NEAR(s.B(0).dynamics.Depth, 2.4 + 0.12, 1e-9);
    s.Send(E::kLeftUp, x, y - 45);
    // Double-click on the depth handle: back to 0 dB.
    EXPECT_EQ(s.Send(E::kLeftDoubleClick, x, y - 30), 1);
    EXPECT_EQ(s.B(0).dynamics.Depth, 0.0);
    // A band of type LowSlope (8) has no width handle.
    s.B(1).type = 8;
    EXPECT_EQ(s.graph.PointWidthAtPos(s.rig.editor, -1, s.Px(1) + 20, s.Py(1), 0), -1);
}

// A scripted drag reaches the engine: its impulse response equals the cookbook peak of the
// band's new frequency, gain and Q (scipy).
TEST(NEqualizerBandGraphEdit, ImpulseResponseAfterADragIsTheCookbookPeak)
{
    Bands<> s;
    // With the other bands off, the output is the response of one peak filter, which the script
    // can compute alone.
    for (int i = 1; i < 6; ++i)
        s.B(i).Enabled = false;
    s.B(0).X = 3.0;
    s.B(0).Y = 0.0;
    s.eq.Setup(1, 48000.0);
    int const x = s.Px(0), y = s.Py(0);
    s.Send(E::kLeftDown, x, y);
    s.Send(E::kMouseMove, x + 40, y - 60);
    s.Send(E::kMouseMove, x + 60, y - 90);
    s.Send(E::kLeftUp, x + 60, y - 90);
    // The band now sits 60 pixels right and 90 up, so its width handle is grabbed relative to that
    // place. Twenty pixels outward add 20 * 0.005 = 0.1.
    s.Send(E::kLeftDown, x + 60 + 30, y - 90);
    s.Send(E::kMouseMove, x + 60 + 50, y - 90);
    s.Send(E::kLeftUp, x + 60 + 50, y - 90);
    auto const& b = s.B(0);
    // The two moves add up to 60 and 90 pixels: X becomes about 3.3005, close to 1998 Hz, and the
    // gain about 14.45 dB.
    EXPECT_NEAR(b.X, 3.0 + 60 * 3.0 / 599.0, 1e-9);
    EXPECT_NEAR(b.Y, 90 * 48.0 / 299.0, 1e-9);
    EXPECT_NEAR(b.width, kEqDefaultWidth + 0.1, 1e-12);
    ASSERT_FALSE(s.host.changes.empty());
    // Equal snapshots show that the last change notice came after the last change of the band.
    EXPECT_EQ(b.snapshotX, b.X);
    EXPECT_EQ(b.snapshotWidth, b.width);

    s.eq.Initialize();
    // A single 1 followed by zeros, filtered in place, leaves the impulse response in the same
    // buffer.
    std::vector<float> h(4096, 0.0f);
    h[0] = 1.0f;
    NEqualizerProcessor<0>::State state;
    s.eq.ProcessSamples(0, state, h.data(), h.data(), int(h.size()));
    tooltest::Bytes bytes(h.size() * sizeof(float));
    std::memcpy(bytes.data(), h.data(), bytes.size());
    // The width of about 0.975 gives a Q of about 0.13, which is what the cookbook formula needs.
    double const q = 20.0 - 19.95 * std::sqrt(std::sqrt(b.width));
    tooltest::ToolResult const r =
        tooltest::RunPython(R"(import sys
import numpy as np
from scipy.signal import lfilter
f0, gain, q, fs = [float(v) for v in sys.argv[1:5]]
h = np.frombuffer(sys.stdin.buffer.read(), dtype=np.float32).astype(float)
A = 10 ** (gain / 40)
w0 = 2 * np.pi * f0 / fs
alpha = np.sin(w0) / (2 * q)
b = [1 + alpha * A, -2 * np.cos(w0), 1 - alpha * A]
a = [1 + alpha / A, -2 * np.cos(w0), 1 - alpha / A]
x = np.zeros(len(h)); x[0] = 1
ref = lfilter(b, a, x)
err = np.max(np.abs(ref - h))
if err > 1e-5:
    print('largest difference', err); sys.exit(1)
)",
                            {Exact(std::pow(10.0, b.X)), Exact(b.Y), Exact(q), "48000"}, bytes);
    // The script exits with 1 when any sample differs by more than 1e-5. An uncaught Python error,
    // such as a failed import, also ends with a nonzero status, and the output tells which it was.
    EXPECT_EQ(r.status, 0) << r.output;
}

// The help: the graph's four usage lines, then the band graph's right-click line.
TEST(NEqualizerBandGraphEdit, HelpLines)
{
    Bands<> s;
    NXmlItem help;
    s.graph.GetHelpInfo(help);
    std::vector<std::string> lines;
    for (NXmlItem* ch = help.children.first; ch != nullptr; ch = ch->next)
    {
        EXPECT_EQ(Narrow(ch->name), Narrow(NControl::HelpInfoControlItemElement));
        lines.push_back(Utf8(ch->value.GetString()));
    }
    // ASSERT stops the test here if the count is wrong, since the lines below index up to 4.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "<control>Left mouse button double-click</control> enables or disables the point.");
    EXPECT_EQ(lines[4], "<control>Right mouse button</control> can be used to change filter type of a band.");
}
