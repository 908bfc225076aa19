/*
 * Drives NTimer on a simulated millisecond clock, so tick times are exact and no test sleeps. The
 * fixture installs a clock that reads virtualNow, AdvanceTo moves it one step at a time and pumps
 * the queue, and handlers record NTimer::Now() for comparison with a list of expected times.
 * Timers are local to a test or a loop pass, and TearDown checks that their queue entries went
 * with them. The tests cover periods, restarts, one-shots, destruction inside and outside a
 * handler, overriding OnTimer and handlers that throw.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/events/NEventTarget.h"
#include "platform/layers/carbon/ZnTimerQueue.h"
#include "system/timers/NTimer.h"

namespace
{
// Kept outside the fixture so that the clock lambda needs no capture. Tests also set it directly
// to begin a case at a chosen time.
int64_t virtualNow = 0;

// Timers on a clock the test moves, pumped at every millisecond as a main
// loop would; the queue must be empty again afterwards.
class NTimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        virtualNow = 0;
        NTimer::SetClock([] { return virtualNow; });
    }
    void TearDown() override
    {
        // Runs after the test body's locals are gone, so whatever is still queued was not removed
        // by its timer's destructor.
        EXPECT_EQ(ZnTimerQueueCount(), 0) << "a timer outlived its test";
        NTimer::SetClock(nullptr);
    }
    // Returns the sum of what the pumps report. The clock moves before each pump: from 0 to 3 it
    // pumps at 1, 2 and 3, never at 0, and a time already reached pumps nothing.
    static int AdvanceTo(int64_t t)
    {
        int ran = 0;
        while (virtualNow < t)
        {
            ++virtualNow;
            ran += NTimer::Pump();
        }
        return ran;
    }
};

struct Listener : NEventTarget
{
    std::vector<std::string>* log = nullptr;
    std::string name;
    void OnTick(NOnNotifyParams& p)
    {
        EXPECT_EQ(p.sender, nullptr);
        log->push_back(name + "@" + std::to_string(NTimer::Now()));
    }
    void OnThrow(NOnNotifyParams&) { throw NException(NStringT<60>(), NStringT<60>("handler failed"), 0); }
};

// Counts ticks in place of the default behaviour; with callBase set it also runs the base, which
// raises OnTimerEvent.
struct CountingTimer : NTimer
{
    bool callBase = false;
    int ticks = 0;
    void OnTimer() override
    {
        ++ticks;
        if (callBase)
            NTimer::OnTimer();
    }
};
} // namespace

TEST_F(NTimerTest, TicksOnePeriodAfterStartThenEveryPeriod)
{
    struct Case
    {
        char const* name;
        int64_t startAt;
        int periodMs;
        int64_t until;
        // Start plus whole periods up to `until`: from 10 with 25 ms that is 35, 60 and 85, as 110
        // lies past 90.
        std::vector<int64_t> ticks;
    };
    Case const cases[] = {
        {"25 ms from 0", 0, 25, 80, {25, 50, 75}},
        {"25 ms from 10", 10, 25, 90, {35, 60, 85}},
        {"1 ms", 0, 1, 4, {1, 2, 3, 4}},
        {"100 ms, the host interface's period", 3, 100, 310, {103, 203, 303}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The clock can jump back here because the previous case's timer was destroyed at the end
        // of its pass.
        virtualNow = c.startAt;
        std::vector<int64_t> seen;
        NTimer timer;
        timer.Start(c.periodMs, [&] { seen.push_back(NTimer::Now()); });
        EXPECT_TRUE(timer.IsRunning());
        AdvanceTo(c.until);
        EXPECT_EQ(seen, c.ticks);
    }
}

TEST_F(NTimerTest, StartAgainReplacesTheRunningTimer)
{
    std::vector<int64_t> seen;
    NTimer timer;
    timer.Start(25, [&] { seen.push_back(NTimer::Now()); });
    AdvanceTo(30);
    timer.Start(40); // the handler stays, the old period goes
    AdvanceTo(120);
    // The first period ticks at 25 and would be due again at 50. The restart at 30 counts from
    // that moment: 30 + 40 = 70, then 110.
    EXPECT_EQ(seen, (std::vector<int64_t>{25, 70, 110}));
    EXPECT_EQ(ZnTimerQueueCount(), 1);
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(AdvanceTo(200), 0);
}

// Start(0) used to become a 1 ms periodic timer: a thousand ticks a second.
TEST_F(NTimerTest, StartZeroTicksOnceAndNeverSpins)
{
    struct Case
    {
        char const* name;
        int ms;
    };
    for (Case const c : {Case{"zero", 0}, Case{"negative", -5}})
    {
        SCOPED_TRACE(c.name);
        int ticks = 0;
        NTimer timer;
        timer.Start(c.ms, [&] { ++ticks; });
        EXPECT_EQ(NTimer::Pump(), 1) << "due at once, without the clock moving";
        EXPECT_EQ(AdvanceTo(virtualNow + 1000), 0);
        EXPECT_EQ(ticks, 1);
        EXPECT_TRUE(timer.IsRunning()) << "a fired one-shot stays installed until removed";
    }
}

TEST_F(NTimerTest, AOneShotRestartingItselfTicksOncePerPump)
{
    int ticks = 0;
    NTimer timer;
    // Each restart is due at once, yet the pump must leave it for the next call; otherwise a
    // single Pump would never return while the clock stands still.
    timer.Start(0, [&] {
        ++ticks;
        timer.Start(0);
    });
    for (int pump = 1; pump <= 5; ++pump)
    {
        EXPECT_EQ(NTimer::Pump(), 1);
        EXPECT_EQ(ticks, pump);
    }
}

TEST_F(NTimerTest, DestroyingARunningTimerRemovesItBeforeItsEventGoes)
{
    std::vector<std::string> log;
    Listener listener;
    listener.log = &log;
    listener.name = "l";
    auto timer = std::make_unique<NTimer>();
    timer->OnTimerEvent.Add(&listener, &Listener::OnTick);
    timer->Start(10);
    AdvanceTo(15);
    EXPECT_EQ(ZnTimerQueueCount(), 1);
    // At 15 the next tick would be due at 20, so the log would gain an entry if the queue still
    // held the timer.
    timer.reset();
    EXPECT_EQ(ZnTimerQueueCount(), 0);
    EXPECT_EQ(AdvanceTo(100), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"l@10"}));
}

TEST_F(NTimerTest, AHandlerMayDestroyOrRestartItsOwnTimer)
{
    std::vector<std::string> log;
    Listener listener;
    listener.log = &log;
    listener.name = "event";
    {
        // Destroyed in its handler: the event is not raised on the dead timer.
        auto timer = std::make_unique<NTimer>();
        timer->OnTimerEvent.Add(&listener, &Listener::OnTick);
        // The lambda destroys the timer that is calling it. The event would come after the
        // handler, so an empty log shows that nothing more was done with the timer.
        timer->Start(5, [&] { timer.reset(); });
        AdvanceTo(20);
        EXPECT_EQ(timer, nullptr);
        EXPECT_TRUE(log.empty());
    }
    {
        // Restarted with another handler in its handler: the running one is a copy.
        virtualNow = 0;
        std::vector<int64_t> seen;
        NTimer timer;
        std::string const captured(64, 'x'); // a handler too large to sit inline
        timer.Start(5, [&timer, &seen, captured] {
            if (captured.empty())
                return;
            seen.push_back(NTimer::Now());
            // Replaces the handler while it is running. The minus sign marks ticks of the new one:
            // 5 + 7 = 12, then 19, with 26 past the end.
            timer.Start(7, [&seen] { seen.push_back(-NTimer::Now()); });
        });
        AdvanceTo(20);
        EXPECT_EQ(seen, (std::vector<int64_t>{5, -12, -19}));
    }
}

TEST_F(NTimerTest, TheDefaultRaisesTheEventAndAnOverrideReplacesIt)
{
    struct Case
    {
        char const* name;
        bool callBase;
        std::vector<std::string> events;
    };
    Case const cases[] = {
        {"override alone", false, {}},
        {"override calling the base", true, {"a@20", "b@20", "a@40", "b@40"}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        virtualNow = 0;
        std::vector<std::string> log;
        Listener a, b;
        a.log = b.log = &log;
        a.name = "a";
        b.name = "b";
        CountingTimer timer;
        timer.callBase = c.callBase;
        timer.OnTimerEvent.Add(&a, &Listener::OnTick);
        timer.OnTimerEvent.Add(&b, &Listener::OnTick);
        timer.Start(20);
        AdvanceTo(45);
        // Ticks fall at 20 and 40 in both cases, so the log differs only by whether the base was
        // called.
        EXPECT_EQ(timer.ticks, 2);
        EXPECT_EQ(log, c.events);
    }
}

TEST_F(NTimerTest, AFailingEventHandlerIsSwallowedAndTheTimerGoesOn)
{
    std::vector<std::string> log;
    Listener failing, after;
    failing.log = after.log = &log;
    after.name = "after";
    NTimer timer;
    // Added first, so its exception comes before the second listener's turn and would cut that one
    // off if it were not caught per handler.
    timer.OnTimerEvent.Add(&failing, &Listener::OnThrow);
    timer.OnTimerEvent.Add(&after, &Listener::OnTick);
    timer.Start(10);
    EXPECT_NO_THROW(AdvanceTo(20));
    EXPECT_EQ(log, (std::vector<std::string>{"after@10", "after@20"}));
}
