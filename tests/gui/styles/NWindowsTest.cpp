// The window manager's heartbeat on a virtual clock and its repaint queue fed from
// other threads, against a scripted window system that records what reaches it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/core/NException.h"
#include "base/events/NEvent.h"
#include "base/events/NEventProcessor.h"
#include "gui/core/NControl.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "params/parameters/NParameter.h"
#include "system/module/NGlobals.h"
#include "system/timers/NTimer.h"
#include "tests/gui/core/NScriptedWindowSystem.h"

namespace
{
// Time in milliseconds as the tests set it. Moving it forward fires nothing by itself; a due beat
// runs only inside the next NTimer::Pump.
int64_t virtualNow = 0;
int64_t VirtualClock()
{
    return virtualNow;
}

// Counts what reaches the control; may raise on request.
class CountingControl : public NControl
{
public:
    using NControl::Invalidate;
    using NControl::NControl;

    // The call is counted before it may raise, so a failing repaint still shows as one attempt. A
    // raised call never gets to NControl::Invalidate, so nothing of it arrives at the window
    // system.
    void Invalidate(NRectT<int> const& r) override
    {
        ++invalidations;
        // Kept per call because UpdateStyle sets the flag back before it returns; only a reading
        // taken during the call can show that pumping was held.
        flushDuring = NWindows::FlushMessagesEnabled;
        if (raise == 1)
            throw std::runtime_error("broken control");
        if (raise == 2)
            throw NException(NStringT<60>("test"), NStringT<60>("broken control"), 7);
        NControl::Invalidate(r);
    }

    int invalidations = 0;
    int raise = 0;
    int flushDuring = -1;
};

class TestWindows : public NWindows
{
public:
    using NWindows::NWindows;

    // Counts the beat before the base class runs, so a beat that ends early on an exception is
    // counted as well.
    void OnTimer() override
    {
        ++beats;
        NWindows::OnTimer();
    }
    // Collects the text instead of showing it. Each character is narrowed to char, which is enough
    // for the ASCII messages compared here.
    void ReportFailure(NStringT<60> const& text) override
    {
        std::string s;
        for (int i = 0; i < text.GetLength(); ++i)
            s += char(text.GetCharacter(i).value);
        reports.push_back(s);
    }

    int beats = 0;
    std::vector<std::string> reports;
};

struct Listener : NEventTarget
{
    ~Listener() override { Clear(); }
    void On(NOnNotifyParams&) { ++count; }
    int count = 0;
};

// A 200 x 100 window with controls placed in a row at (10 + 12 i, 10), 10 x 10 each,
// partial repaint, registered as open.
class WindowsTest : public ::testing::Test
{
protected:
    void SetUp() override { window = Make(*module.desktop, "w", NVector2DT<int>(0, 0), NVector2DT<int>(200, 100)); }
    // The manager is told about the window while the object still exists, then the window is
    // deleted. The clock and FPS are static and would otherwise carry over into the next test: the
    // heartbeat test, for one, leaves FPS at -3.
    void TearDown() override
    {
        windows.NotifyDestroyControl(*window);
        delete window;
        NTimer::SetClock(nullptr);
        NWindows::FPS = 40;
    }

    // Builds a control and wires up by hand what the repaint path needs. With the desktop as
    // parent it becomes an open window with a scripted system window; with any other parent it
    // only gets its offset inside the window.
    CountingControl* Make(NControl& parent, char const* id, NVector2DT<int> at, NVector2DT<int> size)
    {
        auto* c = new CountingControl(parent, NStringT<60>(id));
        c->position = at;
        c->size = size;
        // Inclusive edges: a size of 10 gives 0 to 9. The rectangles the window system receives
        // have exclusive edges, so the same control at x = 10 shows there as 10 to 20.
        c->hitRect = NRectT<int>(0, 0, size.x - 1, size.y - 1);
        if (parent.IsDesktop())
        {
            system.MakeWindow(*c, size);
            c->SetA(NControl::kFirstInitialized, true);
            windows.windows.Add(c);
        }
        else
            c->originInWindow = parent.originInWindow + at;
        return c;
    }
    // Fifteen controls to a line, then the next line starts 12 lower. Control 1 sits at (22, 10),
    // control 15 at (10, 22) and control 39 at (118, 34).
    std::vector<CountingControl*> Row(int n)
    {
        std::vector<CountingControl*> row;
        for (int i = 0; i < n; ++i)
            row.push_back(
                Make(*window, "c", NVector2DT<int>(10 + 12 * (i % 15), 10 + 12 * (i / 15)), NVector2DT<int>(10, 10)));
        return row;
    }
    // The one rectangle the window system got since the last call (exclusive edges).
    std::vector<NRectT<int>> TakeInvalidated()
    {
        // The swap with an empty vector returns the record and clears it in one step, so the next
        // call sees only newer rectangles.
        std::vector<NRectT<int>> r;
        r.swap(system.invalidated);
        return r;
    }

    // The order of declaration matters: windows takes the address of system, so system has to be
    // built first and destroyed last.
    guitest::ScriptedWindowSystem system;
    TestWindows windows{&system};
    NWindowsModule module;
    CountingControl* window = nullptr;
};

bool SameRect(NRectT<int> const& a, NRectT<int> const& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The period is an integer division, so 60 gives 1000 / 60 = 16 ms. Each table row is a run of its
// own that starts at virtual time 1000.
TEST_F(WindowsTest, HeartbeatFiresEveryThousandOverFPSMilliseconds)
{
    struct Case
    {
        int fps;
        std::vector<std::pair<int64_t, int>> beatsAt; // virtual time, beats by then
    };
    Case const cases[] = {
        {40, {{24, 0}, {25, 1}, {49, 1}, {50, 2}, {100, 4}}},
        {20, {{49, 0}, {50, 1}, {99, 1}, {150, 3}}},
        {60, {{15, 0}, {16, 1}, {32, 2}}},
        // Past 1000 a beat every millisecond, not a single one.
        {2000, {{1, 1}, {2, 2}, {5, 5}}},
        // A rate below 1 counts as 40.
        {0, {{24, 0}, {25, 1}, {50, 2}}},
        {-3, {{24, 0}, {25, 1}}},
    };
    // The clock is swapped before the heartbeat starts, so its due times count from virtual time
    // and the test does not depend on real waiting.
    NTimer::SetClock(&VirtualClock);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.fps);
        virtualNow = 1000;
        windows.beats = 0;
        NWindows::FPS = c.fps;
        windows.StartHeartbeat();
        // The steps may span several periods. At FPS 40 the time jumps from 50 to 100 ms with a
        // single Pump, and the count must go from 2 to 4: beats that fell due in between are made
        // up, not merged.
        for (auto const& [t, expected] : c.beatsAt)
        {
            virtualNow = 1000 + t;
            NTimer::Pump();
            EXPECT_EQ(windows.beats, expected) << "at " << t << " ms";
        }
        // Stopping ends this rate's timer, so its beats cannot be counted into the next case.
        windows.StopHeartbeat();
    }
}

TEST_F(WindowsTest, HeartbeatRunsQueuedEventsThenQueuedRepaintsAndHandsThemOn)
{
    std::vector<CountingControl*> const row = Row(2);
    Listener listener;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> event;
    event.Add(&listener, &Listener::On);
    NTimer::SetClock(&VirtualClock);
    virtualNow = 0;
    windows.StartHeartbeat();

    // Both requests come from another thread, which is joined before anything is checked. The test
    // thread then knows they were made and that only the heartbeat is left to run them.
    std::thread([&] {
        event.Execute(NEventProcessor::Global, NOnNotifyParams(nullptr, 0));
        row[1]->InvalidateThreadSafe();
    }).join();
    // Only the repaint request is counted here; the queued event waits in the event processor.
    EXPECT_EQ(windows.GetQueuedCount(), 1);
    // One millisecond before the first beat at 25 ms: pumping must run neither the event nor the
    // repaint.
    virtualNow = 24;
    NTimer::Pump();
    EXPECT_EQ(listener.count, 0);
    EXPECT_EQ(row[1]->invalidations, 0);

    virtualNow = 25;
    NTimer::Pump();
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(row[0]->invalidations, 0);
    EXPECT_EQ(row[1]->invalidations, 1);
    EXPECT_EQ(windows.GetQueuedCount(), 0);
    std::vector<NRectT<int>> const handed = TakeInvalidated();
    ASSERT_EQ(handed.size(), 1u);
    // Control 1 starts at x = 10 + 12 = 22 and is 10 wide and high, which gives 22 to 32 and 10 to
    // 20.
    EXPECT_TRUE(SameRect(handed[0], NRectT<int>(22, 10, 32, 20))) << "the second control, exclusive edges";
    EXPECT_TRUE(row[1]->HasA(NControl::kKnownToWindowManager)) << "word A bit 8 follows the mark";

    // Stopped event processing: the heartbeat leaves everything waiting.
    windows.eventProcessingStopped = true;
    // Asked for while processing is stopped. The beat at 50 ms falls due but must leave both the
    // event and the repaint in place.
    row[0]->InvalidateThreadSafe();
    event.Execute(NEventProcessor::Global, NOnNotifyParams(nullptr, 0));
    virtualNow = 50;
    NTimer::Pump();
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(row[0]->invalidations, 0);
    EXPECT_TRUE(TakeInvalidated().empty());
    windows.eventProcessingStopped = false;
    // The next beat does the work held back at 50 ms exactly once: the listener goes from 1 to 2
    // and the first control from 0 to 1.
    virtualNow = 75;
    NTimer::Pump();
    EXPECT_EQ(listener.count, 2);
    EXPECT_EQ(row[0]->invalidations, 1);
    EXPECT_EQ(TakeInvalidated().size(), 1u);
}

// Whatever the heartbeat runs, it runs holding the window timer lock.
TEST_F(WindowsTest, HeartbeatWorkRunsUnderTheWindowTimerLock)
{
    struct Prober : NEventTarget
    {
        ~Prober() override { Clear(); }
        // The try has to come from a second thread, because the question is whether others are
        // kept out while the beat's own thread holds the lock. A successful try is undone at once
        // so the probe leaves the lock free. The plain bool is enough, since it is read only after
        // the join.
        static bool OtherThreadGets()
        {
            bool got = false;
            std::thread([&] {
                NLock& lock = NGetGlobals().windowTimerLock;
                got = lock.Enter(false, 0, false);
                if (got)
                    lock.Exit(0);
            }).join();
            return got;
        }
        // Runs inside OnTimer on the test thread, so the probe sees the lock as it stands in the
        // middle of a beat.
        void On(NOnNotifyParams&) { heldDuringEvent = !OtherThreadGets(); }
        bool heldDuringEvent = false;
    } prober;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> event;
    event.Add(&prober, &Prober::On);
    event.Execute(NEventProcessor::Global, NOnNotifyParams(nullptr, 0));
    windows.OnTimer();
    EXPECT_TRUE(prober.heldDuringEvent);
    EXPECT_TRUE(Prober::OtherThreadGets()) << "and lets it go after the beat";
}

// Eight threads ask for every control a thousand times before one heartbeat: each
// control waits once and is repainted once, whichever way its request went.
TEST_F(WindowsTest, RequestsFromEightThreadsQueueEachControlOnceAndRepaintItOnce)
{
    std::vector<CountingControl*> const row = Row(40);
    // Starting gate: each thread counts itself in and spins until all eight are there, so that the
    // requests really overlap instead of running one thread after the other.
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            ready.fetch_add(1);
            while (ready.load() < 8)
            {
            }
            // With 40 controls, 1000 requests are 25 for each control from each thread, so 200 for
            // each control in total. All but one of them must find the control already waiting.
            for (int k = 0; k < 1000; ++k)
                row[size_t(k) % row.size()]->InvalidateThreadSafe();
        });
    for (std::thread& t : threads)
        t.join();
    // Only an upper limit, because a request that finds the lock busy does not enter the hand-off
    // but leaves its control marked. How many do so depends on timing; the pending count covers
    // both ways and is exact.
    EXPECT_LE(windows.GetQueuedCount(), int(row.size()));
    EXPECT_EQ(windows.GetPendingCount(), int(row.size())) << "each control waits once";

    windows.OnTimer();
    for (CountingControl* c : row)
        EXPECT_EQ(c->invalidations, 1);
    std::vector<NRectT<int>> const handed = TakeInvalidated();
    ASSERT_EQ(handed.size(), 1u);
    // Fifteen columns end at 10 + 12 * 14 + 10 = 188. Forty controls fill three lines, the last of
    // which starts at 34 and ends at 44.
    EXPECT_TRUE(SameRect(handed[0], NRectT<int>(10, 10, 188, 44))) << "the union of the 40 controls";
    EXPECT_EQ(windows.GetPendingCount(), 0);

    windows.OnTimer();
    for (CountingControl* c : row)
        EXPECT_EQ(c->invalidations, 1) << "nothing left for a second heartbeat";
    EXPECT_TRUE(TakeInvalidated().empty());
}

// The slow ways: the lock held by another thread, or more requests than the hand-off
// holds. The request returns at once and the next heartbeat still repaints.
TEST_F(WindowsTest, RequestThatCannotEnterTheHandOffIsRepaintedByTheNextHeartbeat)
{
    struct Case
    {
        char const* name;
        bool holdLock;
        int controls;
    };
    Case const cases[] = {
        {"lock held by another thread", true, 3},
        {"hand-off full", false, NWindows::kQueueCapacity + 5},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<CountingControl*> const row = Row(c.controls);
        // Handshake with the holder thread: 1 means the lock is held, 2 tells it to let go.
        std::atomic<int> stage{0};
        std::thread holder;
        if (c.holdLock)
        {
            // The lock is taken on a thread of its own, as the requests come from the test thread
            // and must find it held by someone else. The same thread that enters also leaves.
            holder = std::thread([&] {
                windows.windowsLock.Enter(true, 0, false);
                stage.store(1);
                while (stage.load() != 2)
                {
                }
                windows.windowsLock.Exit(0);
            });
            // Without this wait the first requests could be made before the lock is taken and
            // would enter the hand-off after all.
            while (stage.load() != 1)
            {
            }
        }
        for (CountingControl* control : row)
            control->InvalidateThreadSafe();
        if (c.holdLock)
        {
            stage.store(2);
            holder.join();
            EXPECT_EQ(windows.GetQueuedCount(), 0) << "nothing entered while the lock was held";
        }
        else
            EXPECT_EQ(windows.GetQueuedCount(), NWindows::kQueueCapacity);
        // Pending counts the controls in the hand-off and those only marked. In the full case that
        // is kQueueCapacity in the hand-off plus the 5 that no longer fit.
        EXPECT_EQ(windows.GetPendingCount(), c.controls);

        windows.OnTimer();
        for (CountingControl* control : row)
            EXPECT_EQ(control->invalidations, 1);
        EXPECT_EQ(windows.GetPendingCount(), 0);
        // Called only to empty the record, so that rectangles of this case do not stay for the
        // next one.
        TakeInvalidated();
        // Removes this case's row, so the next one starts with new controls whose counters are 0.
        window->DestroyControls(0);
    }
}

// A waiting control can be known to the manager in two ways, through the hand-off or through its
// mark alone, and destroying it must clear both. Otherwise the next beat would call into a deleted
// object.
TEST_F(WindowsTest, ControlDestroyedWhileQueuedIsForgotten)
{
    for (bool const lockHeld : {false, true})
    {
        SCOPED_TRACE(lockHeld ? "found by its mark" : "in the hand-off");
        std::vector<CountingControl*> const row = Row(3);
        if (lockHeld)
        {
            std::atomic<int> stage{0};
            std::thread holder([&] {
                windows.windowsLock.Enter(true, 0, false);
                stage.store(1);
                while (stage.load() != 2)
                {
                }
                windows.windowsLock.Exit(0);
            });
            // The requests may start only when the holder has the lock; then all three controls
            // wait by their marks and none is in the hand-off.
            while (stage.load() != 1)
            {
            }
            for (CountingControl* control : row)
                control->InvalidateThreadSafe();
            stage.store(2);
            holder.join();
        }
        else
            std::thread([&] {
                for (CountingControl* control : row)
                    control->InvalidateThreadSafe();
            }).join();
        // Deleted between request and beat. From here on row[1] dangles, so only the other two are
        // looked at.
        delete row[1];
        // The count drops from 3 to 2 at the deletion itself, before any beat has run.
        EXPECT_EQ(windows.GetPendingCount(), 2);
        EXPECT_EQ(windows.GetQueuedCount(), lockHeld ? 0 : 2);

        windows.OnTimer();
        EXPECT_EQ(row[0]->invalidations, 1);
        EXPECT_EQ(row[2]->invalidations, 1);
        EXPECT_EQ(windows.GetPendingCount(), 0);
        window->DestroyControls(0);
    }
}

// A foreign exception is reported, an NException ends the beat silently; either way the
// rest waits for the next beat.
TEST_F(WindowsTest, HeartbeatFailureEndsTheBeatAndTheRestWaitsForTheNextOne)
{
    for (int const raise : {1, 2})
    {
        SCOPED_TRACE(raise == 1 ? "foreign exception" : "NException");
        windows.reports.clear();
        std::vector<CountingControl*> const row = Row(2);
        // The first control in the queue raises, so the second one is still waiting when the beat
        // ends.
        row[0]->raise = raise;
        row[0]->InvalidateThreadSafe();
        row[1]->InvalidateThreadSafe();

        windows.OnTimer();
        std::vector<std::string> const expected =
            raise == 1 ? std::vector<std::string>({"SYSTEM EXCEPTION! NWindows::OnTimer"}) : std::vector<std::string>();
        EXPECT_EQ(windows.reports, expected);
        EXPECT_EQ(row[1]->invalidations, 0);

        // The first control would still raise. An unchanged report list and a count that stays at
        // 1 show that its request was dropped and not run again.
        windows.OnTimer();
        EXPECT_EQ(windows.reports, expected);
        EXPECT_EQ(row[0]->invalidations, 1) << "the failing request is not retried";
        EXPECT_EQ(row[1]->invalidations, 1);
        // A single rectangle, from the second control; the raising one never passed its repaint
        // on.
        EXPECT_EQ(TakeInvalidated().size(), 1u);
        window->DestroyControls(0);
    }
}

// The engine's change reaches the control through the queued parameter event, which
// the same heartbeat runs before it hands the repaint on.
TEST_F(WindowsTest, ParameterChangeFromAnotherThreadRepaintsItsControlAtTheNextHeartbeat)
{
    std::vector<CountingControl*> const row = Row(2);
    NParameterWithGUI parameter;
    parameter.RegisterEditor(*row[1]);
    // The change only queues an event for the editor. The control is not touched on this thread,
    // which the count of 0 after the join confirms.
    std::thread([&] { parameter.SetParameterEdited(0.75); }).join();
    EXPECT_EQ(row[1]->invalidations, 0);

    windows.OnTimer();
    EXPECT_EQ(row[0]->invalidations, 0);
    EXPECT_EQ(row[1]->invalidations, 1);
    std::vector<NRectT<int>> const handed = TakeInvalidated();
    ASSERT_EQ(handed.size(), 1u);
    // The parameter was registered with control 1, so its rectangle comes out, 22 to 32 across.
    EXPECT_TRUE(SameRect(handed[0], NRectT<int>(22, 10, 32, 20)));
}

TEST_F(WindowsTest, ModuleDesktopHoldsWindowsThatTakeTheDefaultStyle)
{
    EXPECT_TRUE(module.desktop->HasA(NControl::kDesktop));
    EXPECT_TRUE(window->IsTopLevel());
    // The window was made with the desktop as its parent argument, yet it reports no parent and
    // does not count among the desktop's children.
    EXPECT_EQ(window->GetParent(), nullptr);
    EXPECT_EQ(module.desktop->GetSubControlCount(), 0) << "a window is not a desktop child";
    CountingControl* const child = Row(1)[0];
    // The child was given no style of its own, so the module's plain style is what it must end up
    // with.
    EXPECT_EQ(child->GetWindowStyle(), &module.plainStyle);
    EXPECT_EQ(module.plainStyle.windowsModule, &module);
}
TEST(WindowsHeartbeat, PeriodIsThousandOverFPSAndAtLeastOneMillisecond)
{
    struct Case
    {
        int32_t fps;
        int periodMs;
    };
    // 0 would divide by zero, a negative rate give a negative period, a rate past 1000 a 0.
    Case const cases[] = {{40, 25}, {60, 16}, {1, 1000}, {1000, 1}, {0, 25}, {-40, 25}, {5000, 1}};
    // There is no fixture here to restore the static rate, so the test saves it and puts it back
    // itself.
    int32_t const saved = NWindows::FPS;
    for (Case const& c : cases)
    {
        NWindows::FPS = c.fps;
        // Worked through: 1000 / 60 = 16 by integer division; 0 and -40 count as 40 and give 25;
        // 1000 / 5000 = 0 is raised to 1.
        EXPECT_EQ(NWindows::GetHeartbeatPeriod(), c.periodMs) << "FPS " << c.fps;
    }
    NWindows::FPS = saved;
}

TEST(WindowsHeartbeat, TickWithoutWindowsFiresTheTimerEventThenRunsQueuedEvents)
{
    guitest::ScriptedWindowSystem system;
    NWindows windows(&system);
    std::vector<std::string> order;
    struct Recorder : NEventTarget
    {
        ~Recorder() override { Clear(); }
        void OnBeat(NOnNotifyParams&) { order->push_back("timer event"); }
        void OnQueued(NOnNotifyParams&) { order->push_back("queued event"); }
        std::vector<std::string>* order = nullptr;
    } recorder;
    // Has to be set before the first beat, because both handlers write through this pointer.
    recorder.order = &order;
    windows.GetHeartbeatEvent().Add(&recorder, &Recorder::OnBeat);
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> queued;
    queued.Add(&recorder, &Recorder::OnQueued);
    // Queued from another thread before the beat, and still it must run after the timer event,
    // which fires first within the beat.
    std::thread([&] { queued.Execute(NEventProcessor::Global, NOnNotifyParams(nullptr, 0)); }).join();
    EXPECT_TRUE(order.empty());

    windows.OnTimer();
    EXPECT_EQ(order, std::vector<std::string>({"timer event", "queued event"}));
    EXPECT_TRUE(system.invalidated.empty());
    windows.OnTimer();
    // Two entries from the first beat and one from the second make 3; the queued event has been
    // used up.
    EXPECT_EQ(order.size(), 3u) << "the timer event each beat, the queued one once";
}

TEST_F(WindowsTest, ControlInvalidatedTwiceByAWorkerBeforeATickIsInvalidatedOnce)
{
    CountingControl* const control = Row(1)[0];
    // The second request finds the control already waiting and adds nothing, so one entry and one
    // repaint remain.
    std::thread([&] {
        control->InvalidateThreadSafe();
        control->InvalidateThreadSafe();
    }).join();
    EXPECT_EQ(windows.GetQueuedCount(), 1);
    windows.OnTimer();
    EXPECT_EQ(control->invalidations, 1);
    windows.OnTimer();
    EXPECT_EQ(control->invalidations, 1);
}

// The hue uses only the low byte of the product, so a huge n must not overflow into something
// else: for 0x7fffffff it is 255 * 47 = 11985, and 11985 & 255 = 209, giving 46. A negative n
// counts as 0.
TEST(WindowsColorList, HueStepsDownBy47OfTheSaturationAndValueGiven)
{
    struct Case
    {
        int n;
        uint8_t hue;
    };
    // 255 - ((max(n, 0) * 47) & 255); n = 6: 282 & 255 = 26.
    Case const cases[] = {{0, 255}, {1, 208}, {2, 161}, {5, 20}, {6, 229}, {-7, 255}, {0x7fffffff, 255 - 209}};
    for (Case const& c : cases)
    {
        NColor expected;
        expected.SetHSV(c.hue, uint8_t(128), uint8_t(200));
        NColor const got = NWindows::GetColorList(c.n, 128, 200);
        EXPECT_EQ(got.r, expected.r) << c.n;
        EXPECT_EQ(got.g, expected.g) << c.n;
        EXPECT_EQ(got.b, expected.b) << c.n;
        EXPECT_EQ(got.a, 255) << c.n;
    }
}

// Windows are initialised again with system events held back; a failure ends the round,
// reported unless it is an NException, and event pumping comes back either way.
TEST_F(WindowsTest, UpdateStyleInitialisesEveryWindowWithEventPumpingHeld)
{
    for (int const raise : {0, 1, 2})
    {
        SCOPED_TRACE(raise);
        windows.reports.clear();
        window->invalidations = 0;
        // A value the flag does not take in these checks, so a window that was never invalidated
        // cannot pass for one invalidated with pumping held.
        window->flushDuring = -1;
        window->raise = raise;
        windows.UpdateStyle(module.plainStyle);
        // At least one, since initialising a window may invalidate it more than once. A raising
        // call counts too, because the counter goes up before the throw.
        EXPECT_GE(window->invalidations, 1);
        EXPECT_EQ(window->flushDuring, 0);
        EXPECT_EQ(NWindows::FlushMessagesEnabled, 1);
        std::vector<std::string> const expected =
            raise == 1 ? std::vector<std::string>({"SYSTEM EXCEPTION! NWindows::UpdateStyle"})
                       : std::vector<std::string>();
        EXPECT_EQ(windows.reports, expected);
    }
    // The last round leaves the window raising; it is reset so that the teardown works with a
    // normal window.
    window->raise = 0;
}

} // namespace
