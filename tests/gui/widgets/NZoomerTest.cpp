// The zoomer: zooming around the centre and around a point, the minimal page, the lock,
// the mapping onto its scroll bar and back, delegated zooming, bound storages, the
// children the definition builds, window state and help.

#include <gtest/gtest.h>

#include <cmath>

#include <limits>
#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NScrollBar.h"
#include "gui/widgets/NZoomer.h"
#include "tests/gui/widgets/NBarsTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using barstest::E;
using barstest::Place;

// One low bit per button: the constructor test gets four buttons from 15, zoom-out and zoom-in
// from 3, and the bare scroll bar from 0.
constexpr char kAllButtons = 15;

// The owner that zooms itself: halves or doubles the view size on request.
struct Owner : NEventTarget
{
    // Clear runs while the object is still an Owner, before its counter and the base part are
    // destroyed.
    ~Owner() override { Clear(); }
    // Changes the view size alone and leaves the start to the zoomer. In the delegated test the
    // size goes from 1.0 to 0.5 here, and the start of 0.25 seen afterwards is the zoomer's own
    // recentring.
    void ZoomInRequest(NOnNotifyParams& p)
    {
        // The cast is unchecked, so this handler may be attached only to events whose sender is an
        // NZoomer.
        auto* z = static_cast<NZoomer*>(p.sender);
        // Assigning through Get() writes straight into the storage behind viewSize, without going
        // through SetPageSize.
        z->viewSize.Get() = z->viewSize.Get() / 2.0;
        ++requests;
    }
    // Doubles without a limit of its own: from 0.5 it arrives exactly at the full range of 1.0.
    void ZoomOutRequest(NOnNotifyParams& p)
    {
        auto* z = static_cast<NZoomer*>(p.sender);
        z->viewSize.Get() = z->viewSize.Get() * 2.0;
        ++requests;
    }
    // Counts both kinds of request together; the delegated test reaches 3 with one in, one out and
    // one in at a point.
    int requests = 0;
};

// Supplies zoomers under the fixture's window together with a change counter. Tests that make one
// zoomer per loop pass delete it at the end of the pass, so that zoomers with the same ID do not
// pile up in the window.
class ZoomerTest : public barstest::BarWindow
{
protected:
    // Creates a horizontal zoomer on the heap. The default minimal page of 1e-8 is far below the
    // sizes a few zoom steps reach, so it stays out of the way unless a test passes its own.
    // OnChange is connected after construction, so nothing the constructor does is counted.
    NZoomer& Make(double minimum, double maximum, double minimalPage = 1e-8, char buttons = kAllButtons)
    {
        auto* z = new NZoomer(*window, NStringT<60>("z"), NOrientation::Horizontal, minimum, maximum,
                              NSet<char>(buttons), minimalPage);
        z->OnChange.Add(&changes, &barstest::Changes::On);
        return *z;
    }
    // A button that was not made counts as disabled, so a passing EXPECT_TRUE(Enabled(b)) also
    // proves that b exists.
    static bool Enabled(NControl* c) { return c != nullptr && c->HasA(NControl::kEnabled); }

    // One counter for all the zoomers Make creates in a test. Calls whose notify argument is 0
    // leave it alone: the lock test still reads 0 after ZoomIn(0, 0).
    barstest::Changes changes;
};
} // namespace

// One step in multiplies the view size by 0.8 and one step out divides by it. The centre stays at
// 0.5, so the start becomes 0.5 - 0.8 / 2 = 0.1.
TEST_F(ZoomerTest, ZoomingInAndOutKeepsTheCentreAndFullViewDisablesZoomingOut)
{
    NZoomer& z = Make(0.0, 1.0);
    EXPECT_FALSE(Enabled(z.zoomOutButton)) << "at full size";
    EXPECT_FALSE(Enabled(z.zoomDefaultButton));
    EXPECT_TRUE(Enabled(z.zoomInButton));
    // The first argument asks for the OnChange notification; the second forces the zoom past a
    // lock.
    z.ZoomIn(1, 0);
    EXPECT_NEAR(z.GetViewStart(), 0.1, 1e-12);
    EXPECT_NEAR(z.GetViewSize(), 0.8, 1e-12);
    EXPECT_TRUE(Enabled(z.zoomOutButton));
    EXPECT_TRUE(Enabled(z.zoomDefaultButton));
    EXPECT_EQ(changes.count, 1);
    z.ZoomOut(1, 0);
    EXPECT_NEAR(z.GetViewStart(), 0.0, 1e-12);
    // Compared exactly: the view is back on the whole range, the state in which zooming out and
    // the default are switched off.
    EXPECT_EQ(z.GetViewSize(), 1.0);
    EXPECT_FALSE(Enabled(z.zoomOutButton));
    EXPECT_FALSE(Enabled(z.zoomDefaultButton));
    EXPECT_EQ(changes.count, 2);
}

// The point keeps its relative place, so the new start is at - (at - start) * newSize / size. For
// "in at 0.5" that is 0.5 - 0.3 * 0.8 = 0.26, and the point lies at 0.6 of the view before and
// after. For "out clamped" it would be 0.8 - 0.8 / 0.8 = -0.2, which is limited to 0.
TEST_F(ZoomerTest, ZoomingAtAPointKeepsThatPointsPlaceInTheView)
{
    struct Case
    {
        char const* name;
        bool in;
        // The point is given in the units of the range, not as a fraction of the current view.
        double start, size, at;
        double expectedStart, expectedSize;
    } const cases[] = {
        {"in at 0.2", true, 0.0, 1.0, 0.2, 0.04, 0.8},   {"in at the start", true, 0.0, 1.0, 0.0, 0.0, 0.8},
        {"in at 0.5", true, 0.2, 0.5, 0.5, 0.26, 0.4},   {"out at 0.3", false, 0.2, 0.4, 0.3, 0.175, 0.5},
        {"out clamped", false, 0.0, 0.8, 0.8, 0.0, 1.0},
    };
    for (Case const& c : cases)
    {
        NZoomer& z = Make(0.0, 1.0);
        // Sets range, start and size in one call, so every case begins from its own view; the last
        // argument suppresses the notification.
        z.SetAll(0.0, 1.0, c.start, c.size, 0);
        if (c.in)
            z.ZoomInAtPos(c.at, 0, 0);
        else
            z.ZoomOutAtPos(c.at, 0, 0);
        EXPECT_NEAR(z.GetViewStart(), c.expectedStart, 1e-12) << c.name;
        EXPECT_NEAR(z.GetViewSize(), c.expectedSize, 1e-12) << c.name;
        delete &z;
    }
}

// The sizes run 1, 0.8, 0.64, 0.512, and the next step would give 0.4096. That step is shortened
// to the minimum instead of being refused, which is why the result is exactly 0.5. The remaining
// passes show that it stays there.
TEST_F(ZoomerTest, TheMinimalPageStopsZoomingInAndDisablesTheButton)
{
    NZoomer& z = Make(0.0, 1.0, 0.5);
    for (int i = 0; i < 10; ++i)
        z.ZoomIn(0, 0);
    EXPECT_EQ(z.GetViewSize(), 0.5);
    EXPECT_FALSE(Enabled(z.zoomInButton));
    EXPECT_TRUE(Enabled(z.zoomOutButton));
    // Through the button the request is refused as well.
    z.zoomInButton->Click(NVector2DT<int>(1, 1));
    // The queue is drained after the click, so a zoom triggered from there would show in the next
    // check.
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(z.GetViewSize(), 0.5);
}

TEST_F(ZoomerTest, TheLockDisablesTheButtonsAndOnlyAForcedZoomPasses)
{
    NZoomer& z = Make(0.0, 1.0);
    z.ZoomIn(0, 0);
    // A char passed by value sets the lock's value; passing a pointer would bind the lock to that
    // variable, as the storages test does.
    z.SetLocked(NTypeStorage<char, char>(char(1)), 0);
    EXPECT_TRUE(z.IsLocked());
    EXPECT_FALSE(Enabled(z.zoomInButton));
    EXPECT_FALSE(Enabled(z.zoomOutButton));
    EXPECT_FALSE(Enabled(z.zoomDefaultButton));
    z.ZoomIn(1, 0);
    z.ZoomOut(1, 0);
    z.ZoomInAtPos(0.5, 1, 0);
    // Still the size from the one step made before locking.
    EXPECT_NEAR(z.GetViewSize(), 0.8, 1e-12);
    // The refused calls asked for a notification, and none was sent.
    EXPECT_EQ(changes.count, 0);
    // Buttons clicked while locked do nothing either.
    z.zoomDefaultButton->Click(NVector2DT<int>(1, 1));
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_NEAR(z.GetViewSize(), 0.8, 1e-12);
    // With the second argument at 1 the step passes the lock: 0.8 * 0.8 = 0.64.
    z.ZoomIn(1, 1);
    EXPECT_NEAR(z.GetViewSize(), 0.64, 1e-12);
    EXPECT_EQ(changes.count, 2) << "the forced zoom and the default button's refresh";
    // The lock button shows the lock, red while it is on.
    ASSERT_NE(z.zoomLockButton, nullptr);
    EXPECT_TRUE(z.zoomLockButton->HasFlag(NButton::kSwitchable));
    EXPECT_EQ(z.zoomLockButton->switchedState.Get(), 1);
    // The secondary content is what the button shows while switched on. It is checked for null
    // first, because the next line dereferences it.
    ASSERT_NE(z.zoomLockButton->secondaryContent.GetData(), nullptr);
    EXPECT_EQ(z.zoomLockButton->secondaryContent.GetData()->imageColor, NStdColor::kRed);
    // Asks the button for its content on every call, since the answer changes with the switched
    // state. Without content it returns -1, which differs from red, instead of dereferencing null.
    auto const shownColour = [&z] {
        NContent const shown = z.zoomLockButton->GetContent(nullptr, NVector2DT<int>());
        return shown.GetData() != nullptr ? shown.GetData()->imageColor : NStdColor::Enum(-1);
    };
    EXPECT_EQ(shownColour(), NStdColor::kRed) << "locked: the lock shows red";
    // Clicking it toggles the lock and the buttons follow.
    z.zoomLockButton->Click(NVector2DT<int>(1, 1));
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_FALSE(z.IsLocked());
    EXPECT_NE(shownColour(), NStdColor::kRed) << "unlocked: the plain lock";
    EXPECT_TRUE(Enabled(z.zoomInButton));
    EXPECT_TRUE(Enabled(z.zoomOutButton));
    // A second click must lock again, so the toggle is checked in both directions.
    z.zoomLockButton->Click(NVector2DT<int>(1, 1));
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_TRUE(z.IsLocked());
    EXPECT_FALSE(Enabled(z.zoomInButton));
}

// The bar works in whole units from 0 to 1073741823, and the view is scaled onto them. A start of
// 15 in 10..20 is half the range, 536870911.5 units, and the expected position is the whole number
// below it.
TEST_F(ZoomerTest, TheViewMapsOntoTheScrollBarAndADragToTheStartGivesTheRangeStart)
{
    NZoomer& z = Make(10.0, 20.0);
    z.SetAll(10.0, 20.0, 15.0, 2.0, 0);
    ASSERT_NE(z.scrollBar, nullptr);
    NScrollBar& bar = *z.scrollBar;
    EXPECT_EQ(bar.minimum, 0);
    EXPECT_EQ(bar.maximum, NZoomer::kBarUnits);
    EXPECT_EQ(bar.position, 536870911);
    // 2 x 1073741823 / 10 = 214748364.6, rounded.
    EXPECT_EQ(bar.pageSize, 214748365);
    EXPECT_TRUE(bar.HasA(NControl::kEnabled));

    // The bar along the zoomer's width, dragged by its thumb to the start.
    Place(z, 20, 100, 300, 16);
    Place(bar, 0, 0, 240, 16);
    // The rectangles were set by hand, so the control chain is brought up to date before mouse
    // events are sent through the window.
    window->ActualiseControlChain();
    // The thumb's place has to be computed for the new size before thumbStart is read below.
    bar.CalculateLocatorPosition(NScrollBar::kDefaultArrowSize, 16);
    // From bar to window coordinates: 20 is the bar's left edge, and 2 pixels more land inside the
    // thumb. The y of 108 is the middle of the 16-pixel bar.
    int const thumb = 20 + bar.thumbStart + 2;
    Mouse(E::kLeftDown, thumb, 108, 1);
    ASSERT_EQ(bar.dragging, 1);
    Mouse(E::kMouseMove, 20, 108, 1);
    Mouse(E::kLeftUp, 20, 108, 0);
    EXPECT_EQ(bar.position, 0);
    // Both values are exact. Position 0 must give the range's minimum itself, and the size must
    // not be recomputed from the rounded page: 214748365 units would give slightly more than 2.
    EXPECT_EQ(z.GetViewStart(), 10.0);
    EXPECT_EQ(z.GetViewSize(), 2.0);
    // How many notifications a drag sends is left open; at least one is required.
    EXPECT_GE(changes.count, 1);

    // The full view: the page is the bar's whole range of units, 0..1073741823 minus one.
    z.SetAll(10.0, 20.0, 10.0, 10.0, 0);
    EXPECT_EQ(bar.pageSize, NZoomer::kBarUnits);
    EXPECT_EQ(bar.position, 0);
}

// With zoomDelegated set, the zoomer raises a request and the owner changes the size. The zoomer
// then moves the start so that the centre stays: from 0..1 at size 0.5 the start becomes 0.25.
// Calling ZoomOut directly takes the same path as a button click.
TEST_F(ZoomerTest, DelegatedZoomingAsksTheOwnerAndKeepsTheViewCentred)
{
    Owner owner;
    NZoomer& z = Make(0.0, 1.0);
    z.zoomDelegated = true;
    z.OnZoomInRequest.Add(&owner, &Owner::ZoomInRequest);
    z.OnZoomOutRequest.Add(&owner, &Owner::ZoomOutRequest);
    z.zoomInButton->Click(NVector2DT<int>(1, 1));
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(owner.requests, 1);
    EXPECT_EQ(z.GetViewSize(), 0.5);
    EXPECT_EQ(z.GetViewStart(), 0.25);
    EXPECT_EQ(changes.count, 1);
    z.ZoomOut(0, 0);
    EXPECT_EQ(z.GetViewSize(), 1.0);
    EXPECT_EQ(z.GetViewStart(), 0.0);
    // At a point only the request runs.
    z.ZoomInAtPos(0.9, 1, 0);
    EXPECT_EQ(owner.requests, 3);
    // The owner has halved the size again, but the start stays at 0.0; recentring would have moved
    // it to 0.25.
    EXPECT_EQ(z.GetViewStart(), 0.0);
}

// A step is a sixteenth of the page: with a view size of 0.16 that is 0.01 of the range. Two
// positive steps go from 0.5 to 0.48, and one negative step returns to 0.49.
TEST_F(ZoomerTest, ScrollingMovesTheViewBySixteenthsTowardsTheStartForPositiveSteps)
{
    NZoomer& z = Make(0.0, 1.0);
    z.SetAll(0.0, 1.0, 0.5, 0.16, 0);
    int const step = z.scrollBar->GetStep();
    int const before = z.scrollBar->position;
    z.Scroll(2, 1);
    EXPECT_EQ(z.scrollBar->position, before - 2 * step);
    // The view is read back from whole bar units, each about 1e-9 of this range, so the tolerance
    // is wider than the 1e-12 used for direct zooming.
    EXPECT_NEAR(z.GetViewStart(), 0.5 - 2 * 0.01, 1e-8);
    z.Scroll(-1, 1);
    EXPECT_NEAR(z.GetViewStart(), 0.5 - 0.01, 1e-8);
    // Without notification only the bar moves.
    double const start = z.GetViewStart();
    z.Scroll(-3, 0);
    EXPECT_EQ(z.GetViewStart(), start);
    // Actualise derives the bar from the view, not the view from the bar, so the three steps
    // without notification are undone.
    z.Actualise(0);
    EXPECT_EQ(z.scrollBar->position, before - step) << "put back where the view is";
}

// A storage given a pointer binds to that variable, one given a value writes into whatever is
// bound, and an empty one unbinds. The zoomer then reads and writes the bound variable directly.
TEST_F(ZoomerTest, StoragesBindWriteAndReturnToTheZoomersOwn)
{
    NZoomer& z = Make(0.0, 1.0);
    double outsideStart = 0.3, outsideSize = 0.2;
    z.SetPageSize(NTypeStorage<double, double>(&outsideSize), 0);
    z.SetPosition(NTypeStorage<double, double>(&outsideStart), 1);
    EXPECT_EQ(changes.count, 1);
    // The view 0.3..0.5 has its centre at 0.4; the new size is 0.2 * 0.8 = 0.16 and the new start
    // 0.4 - 0.08 = 0.32.
    z.ZoomIn(0, 0);
    EXPECT_NEAR(outsideSize, 0.16, 1e-12) << "the owner's variable is the view size";
    EXPECT_NEAR(outsideStart, 0.32, 1e-12);
    // Binding the same variable again is no change.
    z.SetPosition(NTypeStorage<double, double>(&outsideStart), 1);
    EXPECT_EQ(changes.count, 1);
    // A value is written into the bound variable.
    z.SetPosition(NTypeStorage<double, double>(0.5), 0);
    EXPECT_EQ(outsideStart, 0.5);
    // Empty: back to the own storage, which keeps its old value.
    z.SetPosition(NTypeStorage<double, double>(), 0);
    EXPECT_FALSE(z.viewStart.IsBound());
    z.SetAll(0.0, 1.0, 0.1, 0.5, 0);
    EXPECT_EQ(outsideStart, 0.5) << "no longer bound";

    char outsideLock = 1;
    z.SetLocked(NTypeStorage<char, char>(&outsideLock), 0);
    EXPECT_TRUE(z.IsLocked());
    // The button points at the same variable as the lock, so the two cannot disagree.
    EXPECT_EQ(z.zoomLockButton->switchedState.pointer, &outsideLock);
    // The variable changes behind the zoomer's back; the buttons follow once the handler runs. The
    // handler re-reads the lock and does not toggle it: with 0 stored, zooming in is enabled
    // again.
    outsideLock = 0;
    NOnClickParams click;
    z.OnZoomLockHandler(click);
    EXPECT_TRUE(Enabled(z.zoomInButton));
    // The owner's variables end before the zoomer: back to its own storages.
    z.SetLocked(NTypeStorage<char, char>(), 0);
    z.SetPageSize(NTypeStorage<double, double>(), 0);
    EXPECT_FALSE(z.lock.IsBound());
    // The button's pointer must move back together with the lock, or it would go on pointing at
    // outsideLock.
    EXPECT_EQ(z.zoomLockButton->switchedState.pointer, &z.lock.value);
    EXPECT_FALSE(z.viewSize.IsBound());
}

// The order of the children is fixed, with the scroll bar first, and a cleared bit leaves its
// button out without changing the order of the others.
TEST_F(ZoomerTest, TheConstructorMakesTheButtonsOfTheSetAtTheBarsEnd)
{
    struct Case
    {
        NOrientation::Enum orientation;
        char buttons;
        std::vector<std::string> ids;
    } const cases[] = {
        {NOrientation::Horizontal, kAllButtons, {"ScrollBar", "ZoomDefault", "ZoomOut", "ZoomIn", "ZoomLock"}},
        {NOrientation::Vertical, 3, {"ScrollBar", "ZoomOut", "ZoomIn"}},
        {NOrientation::Vertical, 0, {"ScrollBar"}},
    };
    for (Case const& c : cases)
    {
        // A local zoomer, destroyed at the end of each pass while its window still exists.
        NZoomer z(*window, NStringT<60>("z"), c.orientation, 0.0, 1.0, NSet<char>(c.buttons), 0.1);
        std::vector<std::string> ids;
        for (int i = 0; i < z.GetSubControlCount(); ++i)
            ids.push_back(Narrow(z.GetSubControl(i)->id));
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(z.controlType, NControlType::kEmpty);
        // The bar is the client child and takes the space the buttons' side layouts leave.
        EXPECT_EQ(z.clientLayoutChild, z.scrollBar);
        EXPECT_EQ(z.scrollBar->controlType,
                  c.orientation == NOrientation::Horizontal ? NControlType::kHscrollbar : NControlType::kVscrollbar);
        EXPECT_EQ(z.layouts.GetCount(), int(c.ids.size()) - 1) << "one side layout per button";
        // Starts at 1 because child 0 is the scroll bar.
        for (int i = 1; i < z.GetSubControlCount(); ++i)
        {
            NControl* b = z.GetSubControl(i);
            EXPECT_EQ(b->controlType, NControlType::kNobackground);
            EXPECT_TRUE(b->HasA(NControl::kUseParentHelp));
            EXPECT_FALSE(b->HasA(NControl::kTabStop));
        }
    }
}

// The short constructor leaves the zoomer without children, so LoadDefinition has to build them
// before scrollBar may be used. The definition names no button set and all four buttons appear.
TEST_F(ZoomerTest, TheDefinitionBuildsEveryChildAndTheStateKeepsTheView)
{
    NZoomer& z = *new NZoomer(*window, NStringT<60>("z"));
    EXPECT_EQ(z.GetSubControlCount(), 0) << "the loader's form makes no children";
    EXPECT_EQ(z.minimalPageSize, 0.1);
    NXmlItem item;
    item.SetAttribute(NStringAndHashT<24>("vertical"), NVariant(int8_t(0)));
    item.SetAttribute(NStringAndHashT<24>("mmin"), NVariant(2.0));
    item.SetAttribute(NStringAndHashT<24>("mmax"), NVariant(6.0));
    item.SetAttribute(NStringAndHashT<24>("pagesize"), NVariant(1.0));
    // A view of size 1 starting at 5.5 would end at 6.5, past the maximum of 6, so the start is
    // pulled back to 5.
    item.SetAttribute(NStringAndHashT<24>("position"), NVariant(5.5));
    z.LoadDefinition(item);
    EXPECT_EQ(z.GetSubControlCount(), 5);
    ASSERT_NE(z.scrollBar, nullptr);
    EXPECT_TRUE(z.scrollBar->IsHorizontal());
    EXPECT_EQ(z.GetViewSize(), 1.0);
    EXPECT_EQ(z.GetViewStart(), 5.0) << "limited to the range";

    NXmlItem state;
    ASSERT_TRUE(z.SaveState(state));
    // Made with a different range, so the values checked below can only have come from the state.
    NZoomer other(*window, NStringT<60>("o"), NOrientation::Horizontal, 0.0, 1.0, NSet<char>(kAllButtons), 0.01);
    other.LoadState(state);
    EXPECT_EQ(other.rangeMinimum, 2.0);
    EXPECT_EQ(other.rangeMaximum, 6.0);
    EXPECT_EQ(other.GetViewStart(), 5.0);
    EXPECT_EQ(other.GetViewSize(), 1.0);

    NXmlItem help;
    z.GetHelpInfo(help);
    EXPECT_EQ(Utf8(help.GetAttribute(NControl::HelpInfoControlName, NStringT<60>())), "Zoomer");
    EXPECT_EQ(Utf8(help.GetAttribute(NControl::HelpInfoControlAttribute, NStringT<60>())),
              "Zoomer provides a simple way to zoom and move in an enlargeable view. ");
    std::vector<std::string> lines;
    // Walks the linked children in order, so both the sequence of the help lines and their text
    // are compared.
    for (NXmlItem* c = help.children.first; c != nullptr; c = c->next)
        lines.push_back(Utf8(c->name) + ": " + Utf8(c->value.GetString()));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "controlitem: <control><img icon=zoomin> Plus button</control> zooms-in.",
                         "controlitem: <control><img icon=zoomout> Minus button</control> zooms-out.",
                         "controlitem: <control><img icon=zoomdefault> Zoom default button</control> zooms to the "
                         "default ratio, which typically means full zoom-out.",
                         "controlitem: <control><img icon=lock> Lock button</control> locks the zoom ratio.",
                     }));
}

// A damaged window-state file: whatever numbers it holds, the view stays inside the range
// it names and the scroll bar inside its units.
TEST_F(ZoomerTest, DamagedStateValuesLeaveAConsistentView)
{
    double const inf = std::numeric_limits<double>::infinity();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        char const* name;
        double minimum, maximum, start, size;
    } const cases[] = {
        {"not a number everywhere", nan, nan, nan, nan}, {"infinite range", -inf, inf, 0.0, 1.0},
        {"infinite view", 0.0, 1.0, inf, inf},           {"reversed range", 5.0, 1.0, 2.0, 1.0},
        {"huge numbers", -1e308, 1e308, 1e307, 1e300},   {"empty range", 3.0, 3.0, 3.0, 0.0},
    };
    for (Case const& c : cases)
    {
        NZoomer& z = Make(0.0, 1.0);
        NXmlItem state;
        state.SetAttribute(NStringAndHashT<24>("mmin"), NVariant(c.minimum));
        state.SetAttribute(NStringAndHashT<24>("mmax"), NVariant(c.maximum));
        // The state calls the view's start "pos", while the definition above uses "position".
        state.SetAttribute(NStringAndHashT<24>("pos"), NVariant(c.start));
        state.SetAttribute(NStringAndHashT<24>("pagesize"), NVariant(c.size));
        z.LoadState(state);
        NScrollBar const& bar = *z.scrollBar;
        // Even an empty range or a view of size 0 has to leave a page of at least one unit.
        EXPECT_GE(bar.pageSize, 1) << c.name;
        EXPECT_LE(bar.pageSize, 1 << 30) << c.name;
        EXPECT_GE(bar.position, 0) << c.name;
        // Added in 64 bits, because two values near 1 << 30 could overflow an int and hide a
        // position that is too large.
        EXPECT_LE(int64_t(bar.position) + bar.pageSize, int64_t(1) << 30) << c.name;
        // Loading a state does not notify. The counter is shared by all cases, so it must stay at
        // 0 throughout the loop.
        EXPECT_EQ(changes.count, 0) << c.name;
        EXPECT_TRUE(std::isfinite(z.GetViewStart()) && std::isfinite(z.GetViewSize())) << c.name;
        delete &z;
    }
}

// A lock bound later is the one the lock button shows: red while that storage is on.
TEST_F(ZoomerTest, TheLockButtonShowsTheBoundLock)
{
    NZoomer& z = Make(0.0, 1.0);
    ASSERT_NE(z.zoomLockButton, nullptr);
    // True only if the button has content and its image is red; the content is fetched anew on
    // each call.
    auto const red = [&z] {
        NContent const shown = z.zoomLockButton->GetContent(nullptr, NVector2DT<int>());
        return shown.GetData() != nullptr && shown.GetData()->imageColor == NStdColor::kRed;
    };
    char outside = 1;
    z.SetLocked(NTypeStorage<char, char>(&outside), 0);
    EXPECT_TRUE(red());
    // Only the variable changes and the zoomer is not told, so the button must read the bound
    // storage whenever it is asked for its content.
    outside = 0;
    EXPECT_FALSE(red());
    // Unbound again: the zoomer's own lock (off) counts, the outside char no longer.
    z.SetLocked(NTypeStorage<char, char>(), 0);
    // Set after unbinding: a button still reading this variable would turn red.
    outside = 1;
    EXPECT_FALSE(red()) << "back on the zoomer's own lock";
    EXPECT_FALSE(z.IsLocked());
    delete &z;
}

// Input by its effect: pressing and releasing the mouse over the zoom-in button zooms,
// over the default button zooms back out, and the wheel over the bar scrolls the view.
TEST_F(ZoomerTest, ClickingTheButtonsZoomsAndTheWheelOverTheBarScrolls)
{
    NZoomer& z = Make(0.0, 1.0);
    // As the side layouts place them: the bar, then four 16-pixel buttons at the right end.
    Place(z, 10, 100, 300, 16);
    // Four buttons of 16 pixels take 64 of the 300, which leaves 236 for the bar.
    Place(*z.scrollBar, 0, 0, 236, 16);
    NControl* const buttons[] = {z.zoomDefaultButton, z.zoomOutButton, z.zoomInButton, z.zoomLockButton};
    for (int i = 0; i < 4; ++i)
    {
        // The first button goes to the far right, at x 284, and the lock ends up next to the bar,
        // at x 236.
        Place(*buttons[i], 300 - 16 * (i + 1), 0, 16, 16);
        buttons[i]->clientRect = buttons[i]->hitRect;
    }
    window->ActualiseControlChain();
    // Presses and releases at the centre of a 16-pixel button, then drains the queue so that the
    // effect is visible to the checks that follow.
    auto Click = [&](NControl& c) {
        int const x = c.originInWindow.x + 8, y = c.originInWindow.y + 8;
        Mouse(E::kLeftDown, x, y, 1);
        Mouse(E::kLeftUp, x, y, 0);
        NEventProcessor::Global.ExecuteEvents();
    };
    Click(*z.zoomInButton);
    EXPECT_NEAR(z.GetViewSize(), 0.8, 1e-12);
    EXPECT_NEAR(z.GetViewStart(), 0.1, 1e-12);
    Click(*z.zoomInButton);
    EXPECT_NEAR(z.GetViewSize(), 0.64, 1e-12);
    NScrollBar& bar = *z.scrollBar;
    int const before = bar.position;
    // One wheel step of 120. The bar moves towards the end here, whereas a positive step given to
    // the zoomer's own Scroll moves towards the start.
    Mouse(E::kWheel, bar.originInWindow.x + 30, bar.originInWindow.y + 8, 0, 120);
    EXPECT_EQ(bar.position, before + bar.GetStep()) << "a horizontal bar moves on for a positive step";
    // A sixteenth of the view further: 0.18 + 0.64 / 16.
    EXPECT_NEAR(z.GetViewStart(), 0.22, 1e-8);
    Click(*z.zoomOutButton);
    EXPECT_NEAR(z.GetViewSize(), 0.8, 1e-12);
    Click(*z.zoomDefaultButton);
    EXPECT_EQ(z.GetViewSize(), 1.0);
    EXPECT_EQ(z.GetViewStart(), 0.0);
    EXPECT_FALSE(Enabled(z.zoomDefaultButton));
    // Two steps in, the wheel, one step out and the default button: one notification each.
    EXPECT_EQ(changes.count, 5);
}
