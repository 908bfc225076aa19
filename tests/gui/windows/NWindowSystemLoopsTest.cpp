// Modal loops, the application loop and pumping pending events on the headless backend.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/styles/NWindows.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "platform/layers/appkit/ZnNativeEvent.h"
#include "platform/layers/appkit/ZnRunLoop.h"
#include "system/timers/NTimer.h"
#include "tests/gui/windows/NWindowsTestSupport.h"

namespace
{
// Notes the heartbeats of the window manager.
class Manager : public windowstest::Headless
{
public:
    // Each heartbeat: its time on the virtual clock, then the test's step.
    void OnTimer() override
    {
        // The time is noted before the step runs, so onBeat sees beats.size() with the current
        // beat included: a size of 3 means the third beat. The base class's OnTimer is not called.
        beats.push_back(NTimer::Now());
        if (onBeat)
            onBeat();
    }
    std::vector<int64_t> beats;
    // May stay empty. The steps capture locals of their test by reference, so they are good only
    // while those locals live.
    std::function<void()> onBeat;
};

// No loop runs here: EndModal is called directly on a shown window. The second call, with 2, must
// not overwrite the 1 already stored, and ending must take the window off the screen.
TEST(HeadlessLoops, TheFirstModalResultWins)
{
    Manager m;
    NControl w;
    w.size = NVector2DT<int>(50, 40);
    m.system.CreateWindowControl(w, NStringT<60>(), 0, NVector2DT<int>(), w.size, 0);
    m.system.Show(w);
    m.system.EndModal(w, NModalValue::Enum(1));
    m.system.EndModal(w, NModalValue::Enum(2));
    EXPECT_EQ(w.modalResult, NModalValue::Enum(1));
    EXPECT_FALSE(m.system.IsVisible(w)) << "ordered out";
    m.system.DestroyWindowControl(w);
}

// Checks both what FlushMessages returns and what it leaves queued: of 150 pending events it sends
// 100 and leaves 50. With the switch at 0 it sends none and keeps all 150.
TEST(HeadlessLoops, FlushMessagesSendsAtMost100)
{
    struct Case
    {
        char const* name;
        int pending;
        int32_t enabled;
        int sent;
        size_t left;
    };
    Case const cases[] = {
        {"150 pending", 150, 1, 100, 50},
        {"3 pending", 3, 1, 3, 0},
        {"none", 0, 1, 0, 0},
        {"while windows re-initialise", 150, 0, 0, 150},
    };
    for (Case const& k : cases)
    {
        // A new manager for each case: its constructor and destructor clear the event queue, so
        // the 50 or 150 events one case leaves do not count in the next.
        Manager m;
        NControl w;
        w.size = NVector2DT<int>(50, 40);
        m.system.CreateWindowControl(w, NStringT<60>(), 0, NVector2DT<int>(), w.size, 0);
        zn::appkit::ZnNativeEvent e;
        e.view = NWindowSystemCocoa::Find(w)->view;
        for (int i = 0; i < k.pending; ++i)
            zn::appkit::ZnMainEventQueue().Push(e);
        // The switch is global, so the old value is put back right after the one call. EXPECT_EQ
        // does not leave the function when it fails, so the restoring line is still reached.
        int32_t const saved = NWindowSwitches::FlushMessagesEnabled;
        NWindowSwitches::FlushMessagesEnabled = k.enabled;
        EXPECT_EQ(m.system.FlushMessages(w), k.sent) << k.name;
        NWindowSwitches::FlushMessagesEnabled = saved;
        EXPECT_EQ(zn::appkit::ZnMainEventQueue().Count(), k.left) << k.name;
        m.system.DestroyWindowControl(w);
    }
}

// A window with a panel, open for the test.
struct Panel
{
    explicit Panel(Manager& m_) : m(m_)
    {
        control.size = NVector2DT<int>(50, 40);
        m.system.CreateWindowControl(control, NStringT<60>(), 0, NVector2DT<int>(), control.size, 0);
    }
    // Also runs when a test has already destroyed the window, as the test of the window that goes
    // under its own loop does, so it relies on a second DestroyWindowControl for the same control
    // being harmless.
    ~Panel() { m.system.DestroyWindowControl(control); }
    Panel(Panel const&) = delete;
    Panel& operator=(Panel const&) = delete;
    // Dereferences what Find returns, so it may be called only while the control has its window.
    bool Key() { return NWindowSystemCocoa::Find(control)->window->key; }
    // Must outlive the panel, whose destructor uses it. The tests declare the manager first, so it
    // is destroyed last.
    Manager& m;
    NControl control;
};

// The period is 1000 / FPS milliseconds: 40 gives 25, so from a clock at 1000 the beats come at
// 1025, 1050 and 1075. At FPS 2000 the quotient is below one millisecond, and the expected beats
// show it held at 1.
TEST(HeadlessLoops, ModalHeartbeatBeatsEvery1000OverFpsMs)
{
    struct Case
    {
        int32_t fps;
        std::vector<int64_t> beats;
        NModalValue::Enum result;
    };
    // FPS 0 starts the timer with period 0: one beat, after which nothing can wake the
    // loop and it ends cancelled instead of hanging.
    Case const cases[] = {
        {40, {1025, 1050, 1075}, NModalValue::kOk},
        {25, {1040, 1080, 1120}, NModalValue::kOk},
        {2000, {1001, 1002, 1003}, NModalValue::kOk},
        {0, {1000}, NModalValue::kCancel},
    };
    for (Case const& k : cases)
    {
        Manager m;
        // Set before DoModal so that the loop's timer counts from 1000. The manager's destructor
        // switches the virtual clock off again.
        zn::appkit::ZnRunLoopUseVirtualClock(true, 1000);
        int32_t const saved = NWindowSwitches::FPS;
        NWindowSwitches::FPS = k.fps;
        Panel p(m);
        // Ends the loop on the third beat. With FPS 0 there is no third beat, so this never calls
        // EndModal and the result has to come from the loop itself.
        m.onBeat = [&] {
            if (m.beats.size() == 3)
                m.system.EndModal(p.control, NModalValue::kOk);
        };
        EXPECT_EQ(p.control.DoModal(), k.result) << k.fps;
        NWindowSwitches::FPS = saved;
        EXPECT_EQ(m.beats, k.beats) << k.fps;
        EXPECT_EQ(m.system.ModalDepth(), 0);
    }
}

// The window manager's own heartbeat pauses while a modal loop's timer beats it: 40
// beats a second at FPS 40, not twice as many.
TEST(HeadlessLoops, TheHeartbeatKeepsItsRateDuringAModalLoop)
{
    // This test does not use the Headless fixture, so it resets the backend and sets the clock
    // itself, and undoes both at the end.
    NHeadlessBackend::Get().Reset();
    zn::appkit::ZnRunLoopUseVirtualClock(true, 0);
    int32_t const saved = NWindowSwitches::FPS;
    NWindowSwitches::FPS = 40;
    {
        // Declared before windows, which keeps a pointer to it, and so destroyed after it.
        NWindowSystemCocoa system;
        struct Counting : NWindows
        {
            using NWindows::NWindows;
            void OnTimer() override
            {
                ++beats;
                if (onBeat)
                    onBeat();
                // Unlike Manager above, this passes the beat on, so the real manager's own work on
                // a beat is part of the test.
                NWindows::OnTimer();
            }
            int beats = 0;
            std::function<void()> onBeat;
        } windows(&system);
        system.Initialize(windows);
        windows.StartHeartbeat();
        NControl w;
        w.size = NVector2DT<int>(50, 40);
        system.CreateWindowControl(w, NStringT<60>(), 0, NVector2DT<int>(), w.size, 0);
        int atEnd = -1;
        windows.onBeat = [&] {
            // At 25 ms a beat the clock reaches 1000 on beat 40, already counted because beats
            // goes up before onBeat runs. Two timers beating together would give about 80. The
            // test on atEnd keeps the first reading.
            if (NTimer::Now() >= 1000 && atEnd < 0)
            {
                atEnd = windows.beats;
                system.EndModal(w, NModalValue::kOk);
            }
        };
        system.DoModal(w);
        EXPECT_EQ(atEnd, 40);
        EXPECT_EQ(windows.modalHeartbeats, 0);
        // After the loop the manager's own timer beats again.
        windows.onBeat = nullptr;
        // Counts from here, so beats made during the modal loop cannot satisfy the check. One more
        // beat in the eight passes is enough.
        int const before = windows.beats;
        for (int i = 0; i < 8; ++i)
            zn::appkit::ZnRunLoopRunOnce(nullptr, nullptr);
        EXPECT_GT(windows.beats, before);
        windows.StopHeartbeat();
        system.DestroyWindowControl(w);
    }
    NWindowSwitches::FPS = saved;
    zn::appkit::ZnRunLoopUseVirtualClock(false);
    NHeadlessBackend::Get().Reset();
}

TEST(HeadlessLoops, NestedModalLoopsReturnTheirOwnResults)
{
    struct Case
    {
        char const* name;
        // When the outer window is ended: while the inner loop runs, or after it.
        bool endOuterInside;
    };
    for (Case const k :
         {Case{"outer ended after the inner loop", false}, Case{"outer ended inside, not ending the inner loop", true}})
    {
        Manager m;
        zn::appkit::ZnRunLoopUseVirtualClock(true, 0);
        Panel outer(m);
        Panel inner(m);
        // Owned, as a window opened from another is: the owner's deactivation then
        // closes nothing.
        inner.control.ownerWindow = &outer.control;
        outer.control.ownedWindows.Add(&inner.control);
        NModalValue::Enum innerResult = NModalValue::kNone;
        bool innerRan = false;
        bool outerKeyInside = true;
        bool innerKeyInside = false;
        int depthInside = 0;
        // The modal depth picks the step. The first beat at depth 1 opens the inner loop from
        // within the outer loop's beat; the first at depth 2 notes the key windows and ends the
        // inner loop; a later one at depth 1 ends the outer loop if it still runs.
        m.onBeat = [&] {
            if (m.system.ModalDepth() == 1 && !innerRan)
            {
                innerRan = true;
                innerResult = inner.control.DoModal();
            }
            else if (m.system.ModalDepth() == 2 && depthInside == 0)
            {
                depthInside = 2;
                outerKeyInside = outer.Key();
                innerKeyInside = inner.Key();
                // The outer result is set first, while the inner loop is on top. The inner loop
                // must still return its own kYes, and the outer one kNo once control is back in
                // it.
                if (k.endOuterInside)
                    m.system.EndModal(outer.control, NModalValue::kNo);
                m.system.EndModal(inner.control, NModalValue::kYes);
            }
            else if (m.system.ModalDepth() == 1)
            {
                m.system.EndModal(outer.control, NModalValue::kNo);
            }
        };
        EXPECT_EQ(outer.control.DoModal(), NModalValue::kNo) << k.name;
        EXPECT_EQ(innerResult, NModalValue::kYes) << k.name;
        EXPECT_EQ(depthInside, 2) << k.name;
        EXPECT_TRUE(innerKeyInside) << k.name;
        EXPECT_FALSE(outerKeyInside) << k.name << ": one key window";
        EXPECT_EQ(m.system.ModalDepth(), 0) << k.name;
        // The links were made by hand, so they are undone while both panels live: inner is
        // destroyed first, and outer's list would otherwise still hold its address.
        outer.control.ownedWindows.Clear();
        inner.control.ownerWindow = nullptr;
    }
}

TEST(HeadlessLoops, ModalLoopHandlesQueuedEventsAndEndsWhenItsWindowGoes)
{
    Manager m;
    zn::appkit::ZnRunLoopUseVirtualClock(true, 0);
    // On the heap so that the control outlives its window: the beat destroys just the window, and
    // the control is deleted after the loop has returned and been checked.
    auto* p = new Panel(m);
    zn::appkit::ZnNativeEvent e;
    e.view = NWindowSystemCocoa::Find(p->control)->view;
    for (int i = 0; i < 5; ++i)
        zn::appkit::ZnMainEventQueue().Push(e);
    m.onBeat = [&] {
        EXPECT_EQ(zn::appkit::ZnMainEventQueue().Count(), 0u) << "handled before the first beat";
        // The window goes away under its own loop: the loop ends instead of reading it.
        m.system.DestroyWindowControl(p->control);
    };
    m.system.DoModal(p->control);
    EXPECT_EQ(m.beats.size(), 1u);
    EXPECT_EQ(m.system.ModalDepth(), 0);
    delete p;
}

// The timer fires at 10, 20 and 30 on the virtual clock and the third tick ends the loop. Were the
// early EndNWindows remembered, the loop could return before any tick and the count would fall
// short of 3.
TEST(HeadlessLoops, ApplicationLoopRunsUntilEndNWindows)
{
    Manager m;
    zn::appkit::ZnRunLoopUseVirtualClock(true, 0);
    // Asked while no loop runs, it has nothing to end.
    m.system.EndNWindows();
    int ticks = 0;
    NTimer timer;
    timer.Start(10, [&] {
        if (++ticks == 3)
            m.system.EndNWindows();
    });
    m.system.DoNWindows();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(NTimer::Now(), 30);
    // Needed before the second loop: ticks is already 3, so a timer still running would count on
    // past it, not call EndNWindows again, and keep waking the loop.
    timer.Stop();
    // Nothing left that could wake it: the loop returns.
    m.system.DoNWindows();
}

TEST(HeadlessLoops, OneKeyPanelAndItsControlsActivation)
{
    Manager m;
    Panel a(m);
    Panel b(m);
    struct Step
    {
        char const* name;
        std::function<void()> run;
        bool aKey, bKey;
    };
    // The steps build on each other, so their order matters. Showing b takes the key state from a,
    // and hiding a at the end does not hand it to b, although b is still shown.
    Step const steps[] = {
        {"show a", [&] { m.system.Show(a.control); }, true, false},
        {"show b", [&] { m.system.Show(b.control); }, false, true},
        {"activate a", [&] { m.system.Activate(a.control); }, true, false},
        {"hide a", [&] { m.system.Hide(a.control); }, false, false},
    };
    for (Step const& k : steps)
    {
        k.run();
        EXPECT_EQ(a.Key(), k.aKey) << k.name;
        EXPECT_EQ(b.Key(), k.bKey) << k.name;
        EXPECT_EQ(a.control.HasA(NControl::kActive), k.aKey) << k.name;
        EXPECT_EQ(b.control.HasA(NControl::kActive), k.bKey) << k.name;
    }
}

TEST(HeadlessLoops, MovingAPanelReadsThePositionBack)
{
    Manager m;
    Panel p(m);
    // Both corners are inclusive: 100 to 149 is 50 wide and 80 to 119 is 40 high, the size the
    // panel already has, so this is a pure move.
    NRectT<int> const r(100, 80, 149, 119);
    m.system.SetPositionAndSize(p.control, r);
    EXPECT_EQ(p.control.position, NVector2DT<int>(100, 80));
    NHeadlessPanel& panel = *NWindowSystemCocoa::Find(p.control)->window;
    // A copy is changed and given to SetFrame, as a move that does not come from
    // SetPositionAndSize. The control must follow it: x is 100 + 7 = 107, and y, which counts
    // downwards in the control, is 80 + 5 = 85.
    NPointFrame f = panel.frame;
    f.x += 7;
    f.y -= 5; // y upwards: 5 points lower on the screen
    panel.SetFrame(f);
    EXPECT_EQ(p.control.position, NVector2DT<int>(107, 85));
}
} // namespace
