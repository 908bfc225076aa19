/*
 * Checks that the plug-in's timers and queued events run only from calls a VST2 host makes on its
 * main thread. The tests move a fake clock by hand and dispatch opcodes; nothing happens between
 * those calls, so each effect can be tied to one call. The host callback logs the begin and end of
 * parameter gestures, and a listener or timer counts how often the main loop ran its work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/events/NEvent.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "system/timers/NTimer.h"
#include "tests/hosts/NEditorWindowSupport.h"
#include "tests/hosts/vst2/NVST2EditorFixture.h"
#include "tests/plugin/core/NPluginCoreTestClock.h"
#include "tests/support/NFaceBlock.h"

using namespace Vst2;

namespace
{

using Notify = NEvent<NOnNotifyParams, NHandlerNoAdditionals>;

// The host records the gestures it is told of.
struct Host
{
    std::vector<std::string> edits;
};
Host* gHost = nullptr;

VstIntPtr Master(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float)
{
    switch (opcode)
    {
    case audioMasterVersion: return 2400;
    case audioMasterBeginEdit: gHost->edits.push_back("begin " + std::to_string(index)); return 1;
    case audioMasterEndEdit: gHost->edits.push_back("end " + std::to_string(index)); return 1;
    default: return 0;
    }
}

// A host whose only main loop is its editor idle and its main-thread
// dispatcher calls; the clock moves only when the test moves it.
class NVST2MainLoopTest : public NVST2EditorFixture<Host, gHost, Master>
{
protected:
    // The host's editor idle at its usual rate while the clock moves on.
    void IdleUntil(int64_t t)
    {
        // Steps by 30 ms but never past t, so the last idle falls exactly on t: from 180,
        // IdleUntil(200) makes one call at 200, not at 210.
        while (clock.now < t)
        {
            clock.now = std::min<int64_t>(t, clock.now + 30);
            Dispatch(effEditIdle);
        }
    }
    // Counts the ends told to the host for one parameter, so that a gesture ended twice is noticed
    // as well as one never ended.
    long Ends(int index) const
    {
        return std::count(host.edits.begin(), host.edits.end(), "end " + std::to_string(index));
    }

    NTestClock clock;
};

} // namespace

TEST_F(NVST2MainLoopTest, AGestureEndsOnTheEditorIdleAlone)
{
    ASSERT_EQ(Dispatch(effEditOpen, 0, reinterpret_cast<void*>(0x42)), 1);
    // A single change opens the gesture by itself. No call here closes it, so its end has to come
    // from the idle time running out.
    adapter->SendAutomation(0, 0.5);
    ASSERT_EQ(host.edits, (std::vector<std::string>{"begin 0"}));
    // Still inside the idle time: the gesture stays open.
    IdleUntil(NAudioPluginInterface::kGestureIdleMs - 10);
    EXPECT_EQ(Ends(0), 0);
    // Time passes but the host calls nothing: nothing can end it.
    clock.now = 5000;
    EXPECT_EQ(Ends(0), 0);
    // The host's next idle ends it, once.
    Dispatch(effEditIdle);
    EXPECT_EQ(Ends(0), 1);
    // About a hundred further idle calls must not end the same gesture again.
    IdleUntil(8000);
    EXPECT_EQ(Ends(0), 1);
}

TEST_F(NVST2MainLoopTest, AGestureEndsAfterTheIdleTimeWithIdleCallsThroughout)
{
    ASSERT_EQ(Dispatch(effEditOpen, 0, reinterpret_cast<void*>(0x42)), 1);
    IdleUntil(200);
    adapter->SendAutomation(0, 0.25);
    IdleUntil(200 + NAudioPluginInterface::kGestureIdleMs);
    EXPECT_EQ(Ends(0), 0);
    // The end can come late by one timer period plus one 30 ms idle step, because the check runs
    // on a timer and the timer runs only when the host calls idle.
    IdleUntil(200 + NAudioPluginInterface::kGestureIdleMs + NAudioPluginInterface::kTimerMs + 30);
    EXPECT_EQ(Ends(0), 1);
}

TEST_F(NVST2MainLoopTest, MainThreadOpcodesRunQueuedEventsAndOthersDoNot)
{
    NTestListener listener;
    Notify event;
    event.Add(&listener, &NTestListener::On);
    void* data = nullptr;
    VstIntPtr const size = Dispatch(effGetChunk, 0, &data);
    ASSERT_GT(size, 0);
    // Copied, because the memory behind data belongs to the plug-in and the effGetChunk row asks
    // for a new chunk before effSetChunk reads this one.
    std::vector<char> chunk(static_cast<char*>(data), static_cast<char*>(data) + size);
    char text[64] = {};
    char canDo[] = "bypass";
    struct Row
    {
        char const* call;
        bool runs;
        std::function<void()> make;
    };
    // The rows share one effect and run in order, so the editor is opened before it is closed and
    // the mains are switched on before off.
    Row const rows[] = {
        {"effEditIdle", true, [&] { Dispatch(effEditIdle); }},
        {"effEditOpen", true, [&] { Dispatch(effEditOpen, 0, reinterpret_cast<void*>(0x42)); }},
        {"effEditClose", true, [&] { Dispatch(effEditClose); }},
        {"effMainsChanged on", true, [&] { Dispatch(effMainsChanged, 1); }},
        {"effMainsChanged off", true, [&] { Dispatch(effMainsChanged, 0); }},
        {"effGetChunk", true, [&] { Dispatch(effGetChunk, 0, &data); }},
        {"effSetChunk", true, [&] { Dispatch(effSetChunk, VstIntPtr(chunk.size()), chunk.data()); }},
        {"effSetProgram", true, [&] { Dispatch(effSetProgram, 0); }},
        {"setParameter", false, [&] { effect->setParameter(effect, 0, 0.3f); }},
        {"getParameter", false, [&] { effect->getParameter(effect, 0); }},
        {"effGetParamDisplay", false, [&] { Dispatch(effGetParamDisplay, 0, text); }},
        {"effGetTailSize", false, [&] { Dispatch(effGetTailSize); }},
        {"effCanDo", false, [&] { Dispatch(effCanDo, 0, canDo); }},
        {"effProcessEvents", false,
         [&] {
             // An empty event list: the call itself must not run the queue, whatever it carries.
             VstEvents none{};
             Dispatch(effProcessEvents, 0, &none);
         }},
        {"processReplacing", false,
         [&] {
             zntest::FaceBlock block(2, 16, 0.0f, 0.0f, zntest::FaceBlock::InPlace);
             block.Process(effect, 16);
         }},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.call);
        // Empties the queue first, so an event left by a row that runs none is not counted in the
        // next one.
        NEventProcessor::Global.ExecuteEvents();
        listener.count = 0;
        // Only queues the event; the listener is called once something runs the global processor.
        ASSERT_TRUE(event.Execute(NEventProcessor::Global, NOnNotifyParams()));
        row.make();
        EXPECT_EQ(listener.count, row.runs ? 1 : 0);
    }
}

TEST_F(NVST2MainLoopTest, PumpingIsNotReenteredFromAPumpedHandler)
{
    ASSERT_EQ(Dispatch(effEditOpen, 0, reinterpret_cast<void*>(0x42)), 1);
    int depth = 0;
    int deepest = 0;
    int runs = 0;
    NTimer timer;
    // Every tick calls back into main-thread opcodes that run the main loop.
    timer.Start(1, [&] {
        ++depth;
        ++runs;
        deepest = std::max(deepest, depth);
        Dispatch(effEditIdle);
        Dispatch(effSetProgram, 0);
        --depth;
    });
    // Five milliseconds pass at once on a 1 ms timer, so the single idle below has five ticks to
    // catch up on, which gives runs = 5.
    clock.now += 5;
    Dispatch(effEditIdle);
    timer.Stop();
    EXPECT_EQ(runs, 5);
    EXPECT_EQ(deepest, 1);
    // The mark that the main loop is running must be cleared afterwards, or later host calls would
    // be taken for nested ones and run nothing.
    EXPECT_FALSE(NAudioPluginInterface::IsRunningMainLoop());
}
