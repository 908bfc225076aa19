// The main run loop: descriptors with their pumps, queued events and the virtual clock.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "platform/layers/appkit/ZnRunLoop.h"
#include "platform/layers/carbon/ZnTimerQueue.h"

namespace
{
using namespace zn::appkit;

struct Pipe
{
    Pipe() { EXPECT_EQ(pipe(fd), 0); }
    ~Pipe()
    {
        close(fd[0]);
        close(fd[1]);
    }
    Pipe(Pipe const&) = delete;
    Pipe& operator=(Pipe const&) = delete;
    int fd[2] = {-1, -1};
};

// Reads one byte and turns it into a key event, as a display connection's pump would.
void PumpByte(void* context)
{
    int const fd = *static_cast<int*>(context);
    char c = 0;
    if (read(fd, &c, 1) == 1)
    {
        ZnNativeEvent e;
        e.kind = ZnEventKind::kKeyDown;
        e.keyCode = uint16_t(c);
        ZnMainEventQueue().Push(e);
    }
}

TEST(ZnRunLoop, ReadySourcesBecomeHandledEvents)
{
    Pipe p;
    int readEnd = p.fd[0];
    int const id = ZnRunLoopAddSource(readEnd, &PumpByte, &readEnd);
    ASSERT_GT(id, 0);
    std::vector<uint16_t> keys;
    auto handler = [](ZnNativeEvent const& e, void* c) {
        static_cast<std::vector<uint16_t>*>(c)->push_back(e.keyCode);
    };
    ASSERT_EQ(write(p.fd[1], "A", 1), 1);
    EXPECT_TRUE(ZnRunLoopRunOnce(handler, &keys));
    EXPECT_EQ(keys, std::vector<uint16_t>{65});
    ZnRunLoopRemoveSource(id);
    EXPECT_EQ(ZnRunLoopSourceCount(), 0);
    // With no source, no timer and no event nothing could wake it.
    EXPECT_FALSE(ZnRunLoopRunOnce(handler, &keys));
}

// A connection library reads events while it waits for a reply, so they can sit in its
// queue with nothing left on the descriptor: a pass looks at every source before it waits.
TEST(ZnRunLoop, EventsAConnectionAlreadyHoldsAreHandledBeforeTheWait)
{
    Pipe p; // never written: the descriptor is never ready
    struct Held
    {
        int events = 0;
    } held;
    auto pump = [](void* c) {
        auto* h = static_cast<Held*>(c);
        for (; h->events > 0; --h->events)
        {
            ZnNativeEvent e;
            e.kind = ZnEventKind::kKeyDown;
            e.keyCode = 72;
            ZnMainEventQueue().Push(e);
        }
    };
    int const source = ZnRunLoopAddSource(p.fd[0], pump, &held);
    ASSERT_GT(source, 0);
    // A timer's work made a round trip, and the reply came after an event.
    int const timer = ZnTimerQueueAdd(
        0, 0, [](void* c) { static_cast<Held*>(c)->events = 1; }, &held);
    int const later = ZnTimerQueueAdd(
        3000, 0, [](void*) {}, nullptr);
    std::vector<uint16_t> keys;
    auto handler = [](ZnNativeEvent const& e, void* c) {
        static_cast<std::vector<uint16_t>*>(c)->push_back(e.keyCode);
    };
    EXPECT_TRUE(ZnRunLoopRunOnce(handler, &keys)) << "the timer";
    EXPECT_TRUE(ZnRunLoopRunOnce(handler, &keys));
    EXPECT_TRUE(ZnRunLoopRunOnce(handler, &keys));
    EXPECT_EQ(keys, std::vector<uint16_t>{72});
    ZnTimerQueueRemove(timer);
    ZnTimerQueueRemove(later);
    ZnRunLoopRemoveSource(source);
}

// A descriptor that is hung up or closed stays ready for ever; its source gets one last
// pump and goes, so the loop ends instead of spinning.
TEST(ZnRunLoop, DropsASourceWhoseDescriptorIsDead)
{
    struct Case
    {
        char const* name;
        bool closeReadEnd; // else the writer goes (a hang-up)
    };
    for (Case const k : {Case{"the writer closed", false}, Case{"the descriptor itself closed", true}})
    {
        int fd[2] = {-1, -1};
        ASSERT_EQ(pipe(fd), 0);
        struct Counted
        {
            int fd;
            int pumps = 0;
        } counted{fd[0]};
        auto pump = [](void* c) {
            auto* s = static_cast<Counted*>(c);
            ++s->pumps;
            char b = 0;
            (void)!read(s->fd, &b, 1);
        };
        ASSERT_GT(ZnRunLoopAddSource(fd[0], pump, &counted), 0) << k.name;
        close(fd[1]);
        if (k.closeReadEnd)
            close(fd[0]);
        int passes = 0;
        while (passes < 10 && ZnRunLoopRunOnce(nullptr, nullptr))
            ++passes;
        EXPECT_EQ(counted.pumps, 1) << k.name;
        EXPECT_EQ(ZnRunLoopSourceCount(), 0) << k.name;
        EXPECT_LT(passes, 10) << k.name << ": the loop ended";
        if (!k.closeReadEnd)
            close(fd[0]);
    }
}

// The observer runs after each pass that did something, never after an idle one.
TEST(ZnRunLoop, PassObserverFollowsBusyPasses)
{
    int passes = 0;
    ZnRunLoopSetPassObserver([](void* c) { ++*static_cast<int*>(c); }, &passes);
    ZnNativeEvent e;
    ZnMainEventQueue().Push(e);
    EXPECT_TRUE(ZnRunLoopRunOnce(nullptr, nullptr));
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(ZnRunLoopRunOnce(nullptr, nullptr)) << "idle";
    EXPECT_EQ(passes, 1);
    int other = 0;
    ZnRunLoopRemovePassObserver(&other);
    ZnMainEventQueue().Push(e);
    ZnRunLoopRunOnce(nullptr, nullptr);
    EXPECT_EQ(passes, 2) << "another context removes nothing";
    ZnRunLoopRemovePassObserver(&passes);
    ZnMainEventQueue().Push(e);
    ZnRunLoopRunOnce(nullptr, nullptr);
    EXPECT_EQ(passes, 2);
}

TEST(ZnRunLoop, RejectsBadSourcesAndKeepsAtMostItsSlots)
{
    auto pump = [](void*) {};
    EXPECT_EQ(ZnRunLoopAddSource(-1, pump, nullptr), 0);
    EXPECT_EQ(ZnRunLoopAddSource(0, nullptr, nullptr), 0);
    int ids[kRunLoopMaxSources];
    for (int& id : ids)
    {
        id = ZnRunLoopAddSource(0, pump, nullptr);
        EXPECT_GT(id, 0);
    }
    EXPECT_EQ(ZnRunLoopAddSource(0, pump, nullptr), 0) << "every slot taken";
    for (int id : ids)
        ZnRunLoopRemoveSource(id);
    ZnRunLoopRemoveSource(12345);
    EXPECT_EQ(ZnRunLoopSourceCount(), 0);
}

TEST(ZnRunLoop, WaitingOnTheVirtualClockMovesItToTheNextTimer)
{
    ZnRunLoopUseVirtualClock(true, 500);
    int fired = 0;
    int const id = ZnTimerQueueAdd(
        40, 0, [](void* c) { ++*static_cast<int*>(c); }, &fired);
    EXPECT_TRUE(ZnRunLoopRunOnce(nullptr, nullptr)) << "waits";
    EXPECT_EQ(ZnTimerQueueNow(), 540);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(ZnRunLoopRunOnce(nullptr, nullptr));
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(ZnRunLoopRunOnce(nullptr, nullptr)) << "a fired one-shot wakes nothing";
    ZnTimerQueueRemove(id);
    ZnRunLoopUseVirtualClock(false);
}
} // namespace

// A host's timer or descriptor callback runs one pass that never waits: every source is
// pumped (a connection may hold events it already read), queued events go to the pass
// handler, and the display cycle runs when something came in or the timer asks.
TEST(ZnRunLoop, AHostDrivenPassNeverWaits)
{
    Pipe p;
    ASSERT_EQ(fcntl(p.fd[0], F_SETFL, O_NONBLOCK), 0);
    int readEnd = p.fd[0];
    int const id = ZnRunLoopAddSource(readEnd, &PumpByte, &readEnd);
    ASSERT_GT(id, 0);
    int fds[kRunLoopMaxSources] = {};
    ASSERT_EQ(ZnRunLoopSourceDescriptors(fds, kRunLoopMaxSources), 1);
    EXPECT_EQ(fds[0], readEnd);
    EXPECT_EQ(ZnRunLoopSourceDescriptors(fds, 0), 0);
    std::vector<uint16_t> keys;
    int passes = 0;
    ZnRunLoopSetPassHandler(
        [](ZnNativeEvent const& e, void* c) { static_cast<std::vector<uint16_t>*>(c)->push_back(e.keyCode); }, &keys);
    ZnRunLoopSetPassObserver([](void* c) { ++*static_cast<int*>(c); }, &passes);
    EXPECT_FALSE(ZnRunLoopPoll()) << "nothing ready, nothing waited for";
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(passes, 0) << "no display cycle when nothing came in";
    EXPECT_FALSE(ZnRunLoopPoll(true));
    EXPECT_EQ(passes, 1) << "a host's timer asks for it";
    ASSERT_EQ(write(p.fd[1], "BC", 2), 2);
    EXPECT_TRUE(ZnRunLoopPoll());
    EXPECT_EQ(keys, (std::vector<uint16_t>{66, 67}));
    EXPECT_EQ(passes, 2);
    ZnRunLoopSetPassHandler(nullptr, nullptr);
    ZnRunLoopSetPassObserver(nullptr, nullptr);
    ZnRunLoopRemoveSource(id);
    ZnMainEventQueue().Clear();
    EXPECT_EQ(ZnRunLoopSourceDescriptors(fds, kRunLoopMaxSources), 0);
}
