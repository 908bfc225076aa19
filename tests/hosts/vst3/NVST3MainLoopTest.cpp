#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/events/NEvent.h"
#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "platform/layers/appkit/ZnRunLoop.h"
#include "system/timers/NTimer.h"
#include "tests/hosts/NEditorWindowSupport.h"
#include "tests/hosts/vst3/NVST3EditorFixture.h"
#include "tests/hosts/vst3/NVST3TestHost.h"
#include "tests/plugin/core/NPluginCoreTestClock.h"

using namespace vst3test;

namespace
{

using Notify = NEvent<NOnNotifyParams, NHandlerNoAdditionals>;

// A host whose only main loop is the run loop it offers through the view's
// frame; the clock moves only when the test moves it.
class NVST3MainLoopTest : public NVST3EditorFixture
{
protected:
    void SetUp() override
    {
        NVST3EditorFixture::SetUp();
        MakeView(&handler);
    }
    void Attach(IPlugFrame* f)
    {
        view->setFrame(f);
        ASSERT_EQ(view->attached(reinterpret_cast<void*>(0x42), kPlatformTypeX11EmbedWindowID), kResultOk);
    }
    // The host's loop: the clock moves on and the run-loop timer fires at
    // every interval it asked for.
    void RunHostUntil(int64_t t)
    {
        while (clock.now < t)
        {
            clock.now = std::min<int64_t>(t, clock.now + 30);
            frame.Fire();
        }
    }
    bool Ended(int index) const
    {
        return std::count(handler.calls.begin(), handler.calls.end(), "end " + std::to_string(index)) > 0;
    }

    NTestClock clock;
    Handler handler;
    RunLoopFrame frame;
};

} // namespace

TEST_F(NVST3MainLoopTest, AGestureEndsOnTheHostsRunLoopTimerAlone)
{
    Attach(&frame);
    ASSERT_EQ(frame.timers.size(), 1u);
    // The heartbeat's period at 40 frames a second, so no heartbeat waits for a late tick.
    EXPECT_EQ(frame.timers[0].ms, 25);
    EXPECT_EQ(NAudioPluginVST3Adapter::NEditor::RunLoopTimerMs(), 25);

    adapter->SendAutomation(0, 0.5);
    ASSERT_EQ(handler.calls, (std::vector<std::string>{"begin 0", "perform 0 0.500000"}));
    // Still inside the idle time: the gesture stays open.
    RunHostUntil(NAudioPluginInterface::kGestureIdleMs - 10);
    EXPECT_FALSE(Ended(0));
    // Time passes but nothing of the host runs: nothing can end it.
    clock.now = 5000;
    EXPECT_FALSE(Ended(0));
    // The host's next tick ends it, once.
    frame.Fire();
    EXPECT_TRUE(Ended(0));
    RunHostUntil(8000);
    EXPECT_EQ(std::count(handler.calls.begin(), handler.calls.end(), "end 0"), 1);
}

TEST_F(NVST3MainLoopTest, AGestureEndsAfterTheIdleTimeWithTheTimerFiringThroughout)
{
    Attach(&frame);
    RunHostUntil(200);
    adapter->SendAutomation(0, 0.25);
    RunHostUntil(200 + NAudioPluginInterface::kGestureIdleMs);
    EXPECT_FALSE(Ended(0));
    // The interface's 100 ms tick after the idle time, seen at the host's next tick.
    RunHostUntil(200 + NAudioPluginInterface::kGestureIdleMs + NAudioPluginInterface::kTimerMs + 30);
    EXPECT_TRUE(Ended(0));
}

TEST_F(NVST3MainLoopTest, AQueuedMainThreadEventRunsOnTheRunLoopTimer)
{
    NTestListener listener;
    Notify event;
    event.Add(&listener, &NTestListener::On);
    Attach(&frame);
    ASSERT_TRUE(event.Execute(NEventProcessor::Global, NOnNotifyParams()));
    EXPECT_EQ(listener.count, 0);
    frame.Fire();
    EXPECT_EQ(listener.count, 1);
}

TEST_F(NVST3MainLoopTest, MainThreadEntriesRunTheMainLoopAndOthersDoNot)
{
    NTestListener listener;
    Notify event;
    event.Add(&listener, &NTestListener::On);
    Bytes saved;
    ASSERT_EQ(adapter->getState(&saved), kResultOk);
    struct Row
    {
        char const* entry;
        bool runs;
        std::function<void()> call;
    };
    auto* component = static_cast<IComponent*>(adapter);
    auto* controller = static_cast<IEditController*>(adapter);
    Row const rows[] = {
        {"setParamNormalized", true, [&] { controller->setParamNormalized(0, 0.3); }},
        {"setComponentState", true, [&] { controller->setComponentState(&saved); }},
        {"controller setState", true,
         [&] {
             Bytes in;
             in.data = saved.data;
             controller->setState(&in);
         }},
        {"controller getState", true,
         [&] {
             Bytes out;
             controller->getState(&out);
         }},
        {"component setState", true,
         [&] {
             Bytes in;
             in.data = saved.data;
             component->setState(&in);
         }},
        {"component getState", true,
         [&] {
             Bytes out;
             component->getState(&out);
         }},
        {"setActive on", true, [&] { component->setActive(1); }},
        {"setActive off", true, [&] { component->setActive(0); }},
        {"getParamNormalized", false, [&] { controller->getParamNormalized(0); }},
        {"getLatencySamples", false, [&] { adapter->getLatencySamples(); }},
        {"getTailSamples", false, [&] { adapter->getTailSamples(); }},
        {"setProcessing", false, [&] { adapter->setProcessing(0); }},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.entry);
        NEventProcessor::Global.ExecuteEvents();
        listener.count = 0;
        ASSERT_TRUE(event.Execute(NEventProcessor::Global, NOnNotifyParams()));
        row.call();
        EXPECT_EQ(listener.count, row.runs ? 1 : 0);
    }
    // setComponentState keeps its answer.
    EXPECT_EQ(controller->setComponentState(&saved), kNotImplemented);
}

TEST_F(NVST3MainLoopTest, TheTimerIsUnregisteredOnRemovedOnANewFrameAndWithTheView)
{
    // Removed: unregistered; attached again: registered again.
    Attach(&frame);
    EXPECT_EQ(frame.timers.size(), 1u);
    EXPECT_EQ(view->removed(), kResultFalse);
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_EQ(frame.log, (std::vector<std::string>{"register 25", "unregister"}));
    Attach(&frame);
    EXPECT_EQ(frame.timers.size(), 1u);

    // A new frame while attached: the timer moves to its run loop.
    RunLoopFrame other;
    EXPECT_EQ(view->setFrame(&other), kResultFalse);
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_EQ(other.timers.size(), 1u);
    // No frame: no timer.
    view->setFrame(nullptr);
    EXPECT_TRUE(other.timers.empty());
    // A frame given after attachment starts it.
    view->setFrame(&frame);
    EXPECT_EQ(frame.timers.size(), 1u);

    // The view released while attached takes its timer away with it.
    view->release();
    view = nullptr;
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_EQ(frame.log.back(), "unregister");
}

TEST_F(NVST3MainLoopTest, AFrameWithoutARunLoopGetsNoTimerAndDetachingStopsIt)
{
    RunLoopFrame plain;
    plain.offersRunLoop = false;
    Attach(&plain);
    EXPECT_TRUE(plain.log.empty());
    view->removed();
    EXPECT_TRUE(plain.log.empty());

    // A failed attachment registers nothing.
    view->setFrame(&frame);
    EXPECT_EQ(view->attached(nullptr, "HWND"), kResultFalse);
    EXPECT_TRUE(frame.timers.empty());

    // The adapter going first leaves no timer behind in the host.
    Attach(&frame);
    EXPECT_EQ(frame.timers.size(), 1u);
    adapter->terminate();
    adapter->release();
    adapter = nullptr;
    EXPECT_TRUE(frame.timers.empty());
}

TEST_F(NVST3MainLoopTest, PumpingIsNotReenteredFromAPumpedHandler)
{
    Attach(&frame);
    int depth = 0;
    int deepest = 0;
    int runs = 0;
    bool sawRunning = true;
    NTimer timer;
    // Every tick calls back into main-thread entries that run the main loop.
    timer.Start(1, [&] {
        ++depth;
        ++runs;
        deepest = std::max(deepest, depth);
        sawRunning = sawRunning && NAudioPluginInterface::IsRunningMainLoop();
        adapter->setParamNormalized(0, 0.4);
        frame.Fire();
        --depth;
    });
    clock.now += 5;
    frame.Fire();
    timer.Stop();
    EXPECT_EQ(runs, 5);
    EXPECT_EQ(deepest, 1);
    EXPECT_TRUE(sawRunning);
    EXPECT_FALSE(NAudioPluginInterface::IsRunningMainLoop());
}

TEST_F(NVST3MainLoopTest, AFailingHandlerIsReportedAndTheLoopGoesOn)
{
    NTestListener listener;
    Notify event;
    event.Add(&listener, &NTestListener::On);
    Attach(&frame);
    int runs = 0;
    NTimer timer;
    timer.Start(10, [&] {
        ++runs;
        throw std::runtime_error("handler failed");
    });
    ASSERT_TRUE(event.Execute(NEventProcessor::Global, NOnNotifyParams()));
    clock.now += 10;
    windows.calls.clear();
    EXPECT_NO_THROW(frame.Fire());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"Exception"}));
    // The queued event still ran, and the next tick pumps again.
    EXPECT_EQ(listener.count, 1);
    clock.now += 10;
    EXPECT_NO_THROW(frame.Fire());
    EXPECT_EQ(runs, 2);
    timer.Stop();
}

// Hosts may keep one registration per handler object (a second descriptor for the same object
// replaces the first), so each watched descriptor gets a handler of its own.
TEST_F(NVST3MainLoopTest, EachWatchedDescriptorHasAHandlerOfItsOwn)
{
    int first[2] = {-1, -1};
    int second[2] = {-1, -1};
    ASSERT_EQ(::pipe(first), 0);
    ASSERT_EQ(::pipe(second), 0);
    int pumped[2] = {};
    auto pump = [](void* context) { ++*static_cast<int*>(context); };
    int const ids[2] = {zn::appkit::ZnRunLoopAddSource(first[0], pump, &pumped[0]),
                        zn::appkit::ZnRunLoopAddSource(second[0], pump, &pumped[1])};
    ASSERT_GT(ids[0], 0);
    ASSERT_GT(ids[1], 0);
    Attach(&frame);
    ASSERT_EQ(frame.handlers.size(), 2u);
    EXPECT_NE(frame.handlers[0].handler, frame.handlers[1].handler);
    EXPECT_NE(static_cast<void*>(frame.handlers[0].handler), static_cast<void*>(frame.timers[0].handler));
    EXPECT_EQ(frame.handlers[0].fd, first[0]);
    EXPECT_EQ(frame.handlers[1].fd, second[0]);
    // The second descriptor alone is ready: its own handler pumps the sources.
    ASSERT_EQ(::write(second[1], "x", 1), 1);
    EXPECT_EQ(frame.FireReady(), 1);
    EXPECT_GT(pumped[1], 0);
    EXPECT_EQ(view->removed(), kResultFalse);
    EXPECT_TRUE(frame.handlers.empty()) << "removed unregisters every handler";
    for (int id : ids)
        zn::appkit::ZnRunLoopRemoveSource(id);
    for (int fd : {first[0], first[1], second[0], second[1]})
        ::close(fd);
}
