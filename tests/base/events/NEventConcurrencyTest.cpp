// Cross-thread use of events. Run under ThreadSanitizer (-DZN_TSAN=ON) and
// AddressSanitizer: they turn a racy handler list or a call into a destroyed
// target into a report.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "tests/base/events/NEventTestUtil.h"

namespace
{
constexpr uint32_t kAlive = 0xA11CEu;

struct CountingTarget : NEventTarget
{
    ~CountingTarget() override
    {
        Clear(); // unhook before the members go
        magic = 0;
    }
    void On(NOnNotifyParams&)
    {
        // A call into a destroyed target reads a dead magic (or trips the
        // sanitizers); reading it a while widens the window for that.
        for (int i = 0; i < 64; ++i)
        {
            if (magic != kAlive)
                isCalledWhenDead.store(true);
        }
        calls.fetch_add(1, std::memory_order_relaxed);
    }
    uint32_t magic = kAlive;
    std::atomic<int64_t> calls{0};
    static inline std::atomic<bool> isCalledWhenDead{false};
};

class NEventConcurrencyTest : public NEventLockedTest
{
};

// The fault this pins: the audio thread raised an immediate event while the
// main thread attached and detached handlers, reading a list being reallocated.
TEST_F(NEventConcurrencyTest, ImmediateRaiseIsSafeAgainstAttachAndDetachOnAnotherThread)
{
    NotifyEvent event;
    CountingTarget permanent;
    event.Add(&permanent, &CountingTarget::On);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> raises{0};

    std::thread audio([&] {
        while (!stop.load(std::memory_order_acquire))
        {
            NOnNotifyParams record(nullptr, 0);
            event.ExecuteImmediately(record);
            raises.fetch_add(1, std::memory_order_relaxed);
        }
    });
    // Main thread: targets come and go; the heartbeat frees old lists.
    for (int round = 0; round < 300; ++round)
    {
        std::vector<std::unique_ptr<CountingTarget>> targets;
        for (int i = 0; i < 1 + round % 5; ++i)
        {
            targets.push_back(std::make_unique<CountingTarget>());
            event.Add(targets.back().get(), &CountingTarget::On);
        }
        if (round % 3 == 0)
            event.Delete(targets.front().get());
        targets.clear();
        if (round % 10 == 0)
            NEventProcessor::Global.ExecuteEvents();
    }
    // Let the audio thread see the final list at least once.
    int64_t const seen = raises.load();
    while (raises.load() < seen + 2)
        std::this_thread::yield();
    stop.store(true);
    audio.join();

    EXPECT_FALSE(CountingTarget::isCalledWhenDead.load());
    // The permanent handler ran exactly once per raise: none skipped, none doubled.
    EXPECT_EQ(permanent.calls.load(), raises.load());
    EXPECT_EQ(event.GetHandlerCount(), 1);
}

TEST_F(NEventConcurrencyTest, QueuedRaisesFromManyThreadsAllRunOnTheDrainingThread)
{
    constexpr int kThreads = 4;
    constexpr int kRaisesEach = 2000;
    NEventProcessor processor; // outlives the event, which remembers it
    NotifyEvent event;
    CountingTarget target;
    event.Add(&target, &CountingTarget::On);
    std::thread::id drainer = std::this_thread::get_id();
    std::atomic<bool> isWrongThread{false};
    struct ThreadCheck : NEventTarget
    {
        std::thread::id expected;
        std::atomic<bool>* isWrong;
        void On(NOnNotifyParams&)
        {
            if (std::this_thread::get_id() != expected)
                isWrong->store(true);
        }
    } check;
    check.expected = drainer;
    check.isWrong = &isWrongThread;
    event.Add(&check, &ThreadCheck::On);

    std::atomic<int> done{0};
    std::vector<std::thread> raisers;
    for (int t = 0; t < kThreads; ++t)
    {
        raisers.emplace_back([&] {
            for (int i = 0; i < kRaisesEach; ++i)
                EXPECT_TRUE(event.Execute(processor, NOnNotifyParams(nullptr, i)));
            done.fetch_add(1);
        });
    }
    while (done.load() < kThreads)
        processor.ExecuteEvents();
    for (auto& r : raisers)
        r.join();
    processor.ExecuteEvents();
    EXPECT_EQ(target.calls.load(), int64_t(kThreads) * kRaisesEach);
    EXPECT_EQ(processor.GetCount(), 0);
    EXPECT_FALSE(isWrongThread.load());
}

TEST_F(NEventConcurrencyTest, ImmediateHandlersOfOneTargetSeeTheirEventsFromTwoThreads)
{
    // Two raising threads and one attaching thread on the same events.
    NotifyEvent a, b;
    CountingTarget fixed;
    a.Add(&fixed, &CountingTarget::On);
    b.Add(&fixed, &CountingTarget::On);
    std::atomic<bool> stop{false};
    auto raiser = [&](NotifyEvent& e) {
        while (!stop.load())
            e.ExecuteImmediately(NOnNotifyParams(nullptr, 0));
    };
    std::thread t1(raiser, std::ref(a)), t2(raiser, std::ref(b));
    for (int i = 0; i < 200; ++i)
    {
        CountingTarget temp;
        a.Add(&temp, &CountingTarget::On);
        b.AddAvoidDuplicates(&temp, &CountingTarget::On);
    }
    stop.store(true);
    t1.join();
    t2.join();
    NEventReclaimSnapshots();
    EXPECT_FALSE(CountingTarget::isCalledWhenDead.load());
    EXPECT_EQ(a.GetHandlerCount(), 1);
    EXPECT_EQ(b.GetHandlerCount(), 1);
}
} // namespace
