/*
 * Drives the timer queue with a clock the tests set by hand, so due times are exact and nothing
 * sleeps. The fixture points the queue at virtualNow; a test installs timers, moves the clock and
 * pumps, then compares the pump's count and the names that callbacks appended to fired. The queue
 * is shared by the whole process, so ids are collected and removed in teardown, or a leftover
 * timer would run in the next test. The last test goes through the Carbon-style calls, which take
 * seconds where the queue counts milliseconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/layers/carbon/ZnTimerQueue.h"

namespace
{
int64_t virtualNow = 0;
std::vector<std::string> fired;

class ZnTimerQueueTest : public ::testing::Test
{
protected:
    // The clock has to be in place before the first Add, because a delay counts from the time at
    // installation.
    void SetUp() override
    {
        virtualNow = 0;
        fired.clear();
        ZnTimerQueueSetClock([] { return virtualNow; });
    }
    void TearDown() override
    {
        // Some tests remove their timers themselves, so this relies on a second removal of the
        // same id doing nothing.
        for (int id : ids)
            ZnTimerQueueRemove(id);
        EXPECT_EQ(ZnTimerQueueCount(), 0);
        ZnTimerQueueSetClock(nullptr);
    }

public:
    // Public because a callback below calls it through a ZnTimerQueueTest pointer, which protected
    // access would not allow from a derived test. The name itself is the callback's context, so it
    // must outlive the timer; the callers pass literals.
    int Add(int64_t delay, int64_t interval, char const* name)
    {
        ids.push_back(ZnTimerQueueAdd(
            delay, interval, [](void* c) { fired.push_back(static_cast<char const*>(c)); }, const_cast<char*>(name)));
        return ids.back();
    }

protected:
    std::vector<int> ids;
};
} // namespace

TEST_F(ZnTimerQueueTest, FiresInDueOrderWithTiesInInstallationOrder)
{
    Add(10, 0, "a");
    Add(5, 0, "b");
    Add(10, 0, "c");
    Add(5, 0, "d");
    Add(11, 0, "late");
    virtualNow = 10;
    // At time 10 both timers due at 5 run before both due at 10, and the one due at 11 waits.
    EXPECT_EQ(ZnTimerQueuePump(), 4);
    EXPECT_EQ(fired, (std::vector<std::string>{"b", "d", "a", "c"}));
}

TEST_F(ZnTimerQueueTest, APeriodicTimerCatchesUpOncePerDueTick)
{
    Add(10, 10, "p");
    virtualNow = 35;
    // At 35 the ticks of 10, 20 and 30 are owed, so one pump runs the callback three times; the
    // next tick is due at 40.
    EXPECT_EQ(ZnTimerQueuePump(), 3);
    EXPECT_EQ(ZnTimerQueuePump(), 0);
    virtualNow = 40;
    EXPECT_EQ(ZnTimerQueuePump(), 1);
}

TEST_F(ZnTimerQueueTest, AOneShotStaysInstalledAndSilentUntilRemoved)
{
    struct Case
    {
        char const* name;
        int64_t delay, interval;
    };
    for (Case const c : {Case{"interval 0", 3, 0}, Case{"negative interval", 3, -4}, Case{"negative delay", -9, 0}})
    {
        SCOPED_TRACE(c.name);
        fired.clear();
        int const id = Add(c.delay, c.interval, c.name);
        virtualNow += 3;
        EXPECT_EQ(ZnTimerQueuePump(), 1);
        // However far the clock moves, a spent one-shot does not run again, yet it still counts as
        // installed until it is removed.
        virtualNow += 1000;
        EXPECT_EQ(ZnTimerQueuePump(), 0);
        EXPECT_EQ(ZnTimerQueueCount(), 1);
        ZnTimerQueueRemove(id);
        EXPECT_EQ(ZnTimerQueueCount(), 0);
    }
}

TEST_F(ZnTimerQueueTest, CallbacksMayAddAndRemoveTimers)
{
    struct Context
    {
        ZnTimerQueueTest* test;
        int victim;
    } context{this, 0};
    // A timer added in a callback waits for the next pump; one removed there never runs.
    ids.push_back(ZnTimerQueueAdd(
        5, 0,
        [](void* p) {
            auto* c = static_cast<Context*>(p);
            fired.push_back("adder");
            // With delay 0 this timer is due at once, but the running pump must leave it alone;
            // otherwise a callback that keeps adding such timers would never let the pump return.
            c->test->Add(0, 0, "added");
            ZnTimerQueueRemove(c->victim);
        },
        &context));
    // Due at the same time as the adder but installed after it, so the adder runs first and
    // removes it before its turn. The callback reads the id through the context at pump time,
    // which is why it can be filled in this late.
    context.victim = Add(5, 0, "victim");
    virtualNow = 5;
    EXPECT_EQ(ZnTimerQueuePump(), 1);
    EXPECT_EQ(fired, (std::vector<std::string>{"adder"}));
    EXPECT_EQ(ZnTimerQueuePump(), 1);
    EXPECT_EQ(fired, (std::vector<std::string>{"adder", "added"}));
}

TEST_F(ZnTimerQueueTest, AThrowingCallbackLeavesTheQueueConsistent)
{
    ids.push_back(ZnTimerQueueAdd(
        10, 10, [](void*) { throw std::runtime_error("callback"); }, nullptr));
    virtualNow = 10;
    EXPECT_THROW(ZnTimerQueuePump(), std::runtime_error);
    // The tick at 10 is used up although its callback threw, so the timer is next due at 20 rather
    // than stuck on the failing tick.
    EXPECT_EQ(ZnTimerQueuePump(), 0) << "the tick that threw is spent";
    virtualNow = 20;
    EXPECT_THROW(ZnTimerQueuePump(), std::runtime_error);
}

TEST_F(ZnTimerQueueTest, EventLoopTimersInTheirPlatformShape)
{
    using namespace zn::carbon;
    struct Seen
    {
        std::vector<int64_t> at;
        EventLoopTimerRef ref = nullptr;
    } seen;
    EventLoopTimerUPP const proc = [](EventLoopTimerRef timer, void* user) {
        auto* s = static_cast<Seen*>(user);
        s->at.push_back(ZnTimerQueueNow());
        // seen.ref is already filled here, since callbacks run from a pump and the first pump
        // comes after the install call.
        EXPECT_EQ(timer, s->ref);
    };
    EXPECT_EQ(InstallEventLoopTimer(GetMainEventLoop(), 0.025, 0.025, proc, &seen, &seen.ref), noErr);
    ASSERT_NE(seen.ref, nullptr);
    // Steps of one millisecond make the recorded times exact. A single pump at 80 would run all
    // three ticks with the clock reading 80.
    for (virtualNow = 1; virtualNow <= 80; ++virtualNow)
        ZnTimerQueuePump();
    EXPECT_EQ(seen.at, (std::vector<int64_t>{25, 50, 75}));
    EXPECT_EQ(RemoveEventLoopTimer(seen.ref), noErr);
    EXPECT_EQ(ZnTimerQueueCount(), 0);

    struct Bad
    {
        char const* name;
        EventLoopRef loop;
        double delay, interval;
        EventLoopTimerUPP proc;
        bool withOutput;
    };
    // Its address gives a loop reference that is not null and yet differs from the main loop.
    static char otherLoop;
    Bad const bad[] = {
        {"no loop", nullptr, 0.1, 0.1, proc, true},
        {"another loop", reinterpret_cast<EventLoopRef>(&otherLoop), 0.1, 0.1, proc, true},
        {"no callback", GetMainEventLoop(), 0.1, 0.1, nullptr, true},
        {"no output", GetMainEventLoop(), 0.1, 0.1, proc, false},
        {"NaN delay", GetMainEventLoop(), std::nan(""), 0.1, proc, true},
        {"infinite interval", GetMainEventLoop(), 0.1, INFINITY, proc, true},
    };
    for (Bad const& b : bad)
    {
        EventLoopTimerRef out = nullptr;
        EXPECT_EQ(InstallEventLoopTimer(b.loop, b.delay, b.interval, b.proc, &seen, b.withOutput ? &out : nullptr),
                  paramErr)
            << b.name;
    }
    // A refused install must not leave a timer behind.
    EXPECT_EQ(ZnTimerQueueCount(), 0);
    EXPECT_EQ(RemoveEventLoopTimer(nullptr), paramErr);
}
