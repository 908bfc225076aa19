/*
 * Checks how events, handlers, targets and processors behave when raised, changed and destroyed in
 * different orders. A raise takes one of two paths: ExecuteImmediately runs the handlers inside
 * the call, while Execute queues a record that runs when its processor's ExecuteEvents is called.
 * Handlers append to a log of strings, so one comparison shows which ran, in what order and with
 * which detail. Hooking up is two-sided: the event holds handlers and the target's events list
 * holds the events it is hooked to, and many tests destroy one side and then inspect the other.
 * Allocation scopes count heap calls, so some tests also fix what a change may cost.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "base/events/NEventOnDemand.h"
#include "tests/base/events/NEventTestUtil.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using Log = std::vector<std::string>;

// Builds a record with a null sender, so only the detail tells raises apart. LogTarget::OnNotify
// logs it as name:detail, which makes Notify(7) heard by "a" the entry "a:7".
NOnNotifyParams Notify(intptr_t detail)
{
    return NOnNotifyParams(nullptr, detail);
}

// Runs a callable as a handler.
struct FnTarget : NEventTarget
{
    explicit FnTarget(std::function<void(NOnNotifyParams&)> f) : fn(std::move(f)) {}
    void On(NOnNotifyParams& p) { fn(p); }
    // Held by value, so the callable and its captures die with the target. A handler that deletes
    // its own FnTarget must not use a capture afterwards.
    std::function<void(NOnNotifyParams&)> fn;
};

// A test's locals are destroyed before these members. An event left with queued records therefore
// still finds the processor alive, and a target can log up to its own end.
class NEventTest : public NEventLockedTest
{
protected:
    Log log;
    NEventProcessor processor;
};

TEST_F(NEventTest, ImmediateRunsHandlersInOrderOnTheCallersThread)
{
    NotifyEvent event;
    LogTarget a(log, "a"), b(log, "b");
    event.Add(&a, &LogTarget::OnNotify);
    event.Add(&b, &LogTarget::OnNotify);
    // True means that at least one handler ran to its end. Both have already logged when the call
    // returns, with no drain, which is why the processor's count and the event's pending count
    // stay 0.
    EXPECT_TRUE(event.ExecuteImmediately(Notify(7)));
    EXPECT_EQ(log, (Log{"a:7", "b:7"}));
    EXPECT_EQ(processor.GetCount(), 0);
    EXPECT_EQ(event.GetPendingCount(), 0);
}

TEST_F(NEventTest, ExecuteWithoutHandlersQueuesNothing)
{
    NotifyEvent event;
    // With no handler the raise is refused before anything is stored: the result is false, no
    // record is queued, and the event does not even take note of the processor, as the null
    // GetProcessor below shows.
    EXPECT_FALSE(event.Execute(processor, Notify(1)));
    EXPECT_FALSE(event.ExecuteImmediately(Notify(1)));
    EXPECT_EQ(processor.GetCount(), 0);
    EXPECT_EQ(event.GetPendingCount(), 0);
    EXPECT_EQ(event.GetProcessor(), nullptr);
}

TEST_F(NEventTest, QueuedRaisesRunOncePerRecordInOrderOnDrain)
{
    NotifyEvent event;
    NEventProcessor* seen = nullptr;
    FnTarget t([&](NOnNotifyParams& p) {
        // Notify sets no processor. The handler finds one in the record because the queued path
        // fills it in, and that is how a handler can tell which queue is running it.
        seen = p.processor;
        log.push_back(std::to_string(p.detail));
    });
    event.Add(&t, &FnTarget::On);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(event.Execute(processor, Notify(i)));
    // Three raises leave three separate records. They are not merged into one, and nothing runs
    // until the drain, which then takes them oldest first.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(processor.GetCount(), 3);
    EXPECT_EQ(event.GetPendingCount(), 3);
    EXPECT_EQ(event.GetProcessor(), &processor);
    processor.ExecuteEvents();
    EXPECT_EQ(log, (Log{"1", "2", "3"}));
    EXPECT_EQ(seen, &processor);
    EXPECT_EQ(processor.GetCount(), 0);
    EXPECT_EQ(event.GetPendingCount(), 0);
}

TEST_F(NEventTest, EventsOfDifferentKindsDrainInRaiseOrder)
{
    NotifyEvent first;
    ItemEvent second;
    LogTarget t(log, "t");
    first.Add(&t, &LogTarget::OnNotify);
    second.Add(&t, &LogTarget::OnItem);
    first.Execute(processor, Notify(1));
    // The processor keeps one queue for records of different types. The item raise must come out
    // between the two notifications, not after them, so order follows the raise and not the event
    // it belongs to.
    second.Execute(processor, NOnItemParams<int>(nullptr, 5));
    first.Execute(processor, Notify(2));
    processor.ExecuteEvents();
    EXPECT_EQ(log, (Log{"t:1", "t:item5", "t:2"}));
}

TEST_F(NEventTest, RaiseFromAHandlerDuringDrainWaitsForTheNextDrain)
{
    NotifyEvent event, echo;
    LogTarget t(log, "echo");
    echo.Add(&t, &LogTarget::OnNotify);
    FnTarget raiser([&](NOnNotifyParams& p) {
        log.push_back("event");
        // Raises another event on the very processor that is draining. A drain runs only what was
        // queued when it began, so this record is still there afterwards (count 1) and needs a
        // second ExecuteEvents. Without that limit, handlers that keep raising could hold a drain
        // for ever.
        echo.Execute(*p.processor, Notify(p.detail));
    });
    event.Add(&raiser, &FnTarget::On);
    event.Execute(processor, Notify(4));
    processor.ExecuteEvents();
    EXPECT_EQ(log, (Log{"event"}));
    EXPECT_EQ(processor.GetCount(), 1);
    processor.ExecuteEvents();
    EXPECT_EQ(log, (Log{"event", "echo:4"}));
}

TEST_F(NEventTest, RemovePendingEventsDropsEveryQueuedRaise)
{
    NotifyEvent event, other;
    LogTarget t(log, "t");
    event.Add(&t, &LogTarget::OnNotify);
    other.Add(&t, &LogTarget::OnNotify);
    event.Execute(processor, Notify(1));
    other.Execute(processor, Notify(9));
    event.Execute(processor, Notify(2));
    // The queue holds 1, 9 and 2, where 9 belongs to the other event. Removal picks out the
    // records of this event from both sides of it, so the count falls from 3 to 1 and 9 still
    // runs.
    event.RemovePendingEvents();
    EXPECT_EQ(processor.GetCount(), 1);
    EXPECT_EQ(event.GetPendingCount(), 0);
    processor.ExecuteEvents();
    EXPECT_EQ(log, (Log{"t:9"}));
    event.ExecutePendingEvent(); // nothing left: does nothing
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(NEventTest, SamePairAddedTwiceRunsTwiceAndDiesWithItsTarget)
{
    NotifyEvent event;
    auto t = std::make_unique<LogTarget>(log, "t");
    event.Add(t.get(), &LogTarget::OnNotify);
    event.Add(t.get(), &LogTarget::OnNotify);
    EXPECT_EQ(t->events.GetCount(), 1); // registered once
    event.ExecuteImmediately(Notify(0));
    EXPECT_EQ(log, (Log{"t:0", "t:0"}));
    // Destroying the target takes out both handlers of the pair, although the target lists the
    // event only once. One registration thus has to stand for any number of handlers.
    t.reset();
    EXPECT_EQ(event.GetHandlerCount(), 0);
    EXPECT_FALSE(event.ExecuteImmediately(Notify(0)));
    EXPECT_FALSE(event.Execute(processor, Notify(0)));
}

TEST_F(NEventTest, AddAvoidDuplicatesKeepsOneHandlerPerPair)
{
    NotifyEvent event;
    LogTarget t(log, "t");
    event.AddAvoidDuplicates(&t, &LogTarget::OnNotify);
    event.AddAvoidDuplicates(&t, &LogTarget::OnNotify);
    // A pair is target plus method, so the same target with another method counts as new. The
    // three calls leave two handlers.
    event.AddAvoidDuplicates(&t, &LogTarget::OnThrowNException);
    EXPECT_EQ(event.GetHandlerCount(), 2);
    NotifyEvent::Handler h = {};
    h.target = &t;
    h.method = static_cast<NotifyEvent::Handler::Method>(&LogTarget::OnNotify);
    h.caller = &NotifyEvent::Handler::StubOwner<LogTarget>::Caller;
    // A handler built by hand, equal to one already held, goes through AddHandler without the
    // duplicate check: the count rises from 2 to 3. The target's list still names the event once.
    event.AddHandler(h);
    EXPECT_EQ(event.GetHandlerCount(), 3);
    EXPECT_EQ(t.events.GetCount(), 1);
}

// One row of the exception table. expected is the result of the immediate raise, which is true
// once any handler returns normally, and expectedLog holds what the handlers that did not throw
// have written.
struct ExceptionCase
{
    char const* name;
    std::vector<void (LogTarget::*)(NOnNotifyParams&)> handlers;
    bool expected;
    Log expectedLog;
};

class NEventExceptionTest : public NEventLockedTest, public ::testing::WithParamInterface<ExceptionCase>
{
};

TEST_P(NEventExceptionTest, HandlerExceptionsNeverStopTheOthers)
{
    Log log;
    NotifyEvent event;
    LogTarget t(log, "t");
    for (auto m : GetParam().handlers)
        event.Add(&t, m);
    EXPECT_EQ(event.ExecuteImmediately(Notify(1)), GetParam().expected);
    EXPECT_EQ(log, GetParam().expectedLog);
    // The queued path passes exceptions over the same way.
    log.clear();
    NEventProcessor processor;
    event.Execute(processor, Notify(2));
    EXPECT_NO_THROW(processor.ExecuteEvents());
    // The queued raise carries detail 2 where the immediate one carried 1, so the entries are
    // rewritten and their number is kept. A row with an empty log stays empty: no handler may log
    // on one path and not on the other.
    Log queued = GetParam().expectedLog;
    for (auto& s : queued)
        s = "t:2";
    EXPECT_EQ(log, queued);
}

// The last row puts a throwing handler on both sides of a normal one. The result is still true
// with one entry, so a later exception does not undo an earlier success. The generator at the end
// turns the row's name into the test name, which gtest requires to be unique and free of blanks
// and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, NEventExceptionTest,
    ::testing::Values(ExceptionCase{"OnlyNException", {&LogTarget::OnThrowNException}, false, {}},
                      ExceptionCase{"OnlyForeign", {&LogTarget::OnThrowOther}, false, {}},
                      ExceptionCase{
                          "NExceptionThenNormal", {&LogTarget::OnThrowNException, &LogTarget::OnNotify}, true, {"t:1"}},
                      ExceptionCase{"ForeignThenNormal",
                                    {&LogTarget::OnThrowOther, &LogTarget::OnNotify, &LogTarget::OnThrowOther},
                                    true,
                                    {"t:1"}}),
    [](auto const& p) { return std::string(p.param.name); });

TEST_F(NEventTest, DestroyingAQueuedEventRemovesItsQueueEntries)
{
    auto event = std::make_unique<NotifyEvent>();
    NotifyEvent other;
    LogTarget t(log, "t");
    event->Add(&t, &LogTarget::OnNotify);
    other.Add(&t, &LogTarget::OnNotify);
    event->Execute(processor, Notify(1));
    other.Execute(processor, Notify(2));
    event->Execute(processor, Notify(3));
    // Records 1 and 3 are dropped with their event while record 2 of the other event, queued
    // between them, stays. A record left behind would make the next drain call into a destroyed
    // event.
    event.reset();
    EXPECT_EQ(processor.GetCount(), 1);
    EXPECT_EQ(t.events.GetCount(), 1); // the destroyed event unregistered itself
    processor.ExecuteEvents();
    EXPECT_EQ(log, (Log{"t:2"}));
}

TEST_F(NEventTest, ChainedEventRunsTheWayTheFirstOneRan)
{
    NotifyEvent first, second;
    LogTarget t(log, "second");
    second.Add(&t, &LogTarget::OnNotify);
    // An event is itself a target, so it can be hooked to another event through its OnEvent. The
    // link shows up in second.events like that of any other target.
    first.Add(&second, &NotifyEvent::OnEvent);
    EXPECT_EQ(second.events.GetCount(), 1);

    first.ExecuteImmediately(Notify(1));
    EXPECT_EQ(log, (Log{"second:1"}));
    EXPECT_EQ(processor.GetCount(), 0);

    // The chained event repeats the mode of the first. A queued run of first only queues second,
    // because a raise made during a drain waits, so the log is unchanged after one drain and gains
    // "second:2" after the next.
    first.Execute(processor, Notify(2));
    processor.ExecuteEvents(); // runs first, which queues second on the same processor
    EXPECT_EQ(log, (Log{"second:1"}));
    EXPECT_EQ(second.GetProcessor(), &processor);
    processor.ExecuteEvents();
    EXPECT_EQ(log, (Log{"second:1", "second:2"}));
}

TEST_F(NEventTest, DestroyingAChainedEventUnhooksItFromTheFirst)
{
    NotifyEvent first;
    auto second = std::make_unique<NotifyEvent>();
    first.Add(second.get(), &NotifyEvent::OnEvent);
    second.reset();
    EXPECT_EQ(first.GetHandlerCount(), 0);
    EXPECT_EQ(first.events.GetCount(), 0);
}

struct Base : NEventTarget
{
    virtual void On(NOnNotifyParams&) { which = "base"; }
    std::string which;
};
struct Derived : Base
{
    void On(NOnNotifyParams&) override { which = "derived"; }
};

TEST_F(NEventTest, VirtualHandlerRunsTheTargetsOwnOverride)
{
    NotifyEvent event;
    Derived d;
    // A pointer to a virtual member function is dispatched through the object it is called on.
    // Storing &Base::On therefore still reaches Derived::On, and a handler needs no knowledge of
    // the most derived class.
    event.Add(&d, &Base::On);
    event.ExecuteImmediately(Notify(0));
    EXPECT_EQ(d.which, "derived");
}

TEST_F(NEventTest, ClearRemovesTheTargetFromEveryEvent)
{
    NotifyEvent e1, e2;
    LogTarget t(log, "t"), u(log, "u");
    e1.Add(&t, &LogTarget::OnNotify);
    e1.Add(&u, &LogTarget::OnNotify);
    e2.Add(&t, &LogTarget::OnNotify);
    EXPECT_EQ(t.events.GetCount(), 2);
    // Clear works from the target's own list of events, so it reaches e1 and e2 without being told
    // of them. The handler of u in e1 is left alone and still hears the raise.
    t.Clear();
    EXPECT_EQ(t.events.GetCount(), 0);
    EXPECT_EQ(e1.GetHandlerCount(), 1);
    EXPECT_EQ(e2.GetHandlerCount(), 0);
    e1.ExecuteImmediately(Notify(3));
    EXPECT_EQ(log, (Log{"u:3"}));
    // Delete of a target without handlers changes nothing.
    e1.Delete(&t);
    EXPECT_EQ(e1.GetHandlerCount(), 1);
}

// Reentrancy: what handlers do to the running event.
TEST_F(NEventTest, TargetDestroyedByAnEarlierHandlerIsNotCalled)
{
    // Both paths must treat a target that dies mid-run alike, so the same body runs once per path.
    // The log is emptied each time because the fixture's log outlives the iteration.
    for (bool queued : {false, true})
    {
        SCOPED_TRACE(queued ? "queued" : "immediate");
        log.clear();
        NotifyEvent event;
        auto victim = std::make_unique<LogTarget>(log, "victim");
        // The victim's handler was part of the run when it started. Its destruction must be
        // noticed before its turn comes: the run steps over it and goes on to last, leaving two
        // handlers.
        FnTarget killer([&](NOnNotifyParams&) {
            log.push_back("killer");
            victim.reset();
        });
        LogTarget last(log, "last");
        event.Add(&killer, &FnTarget::On);
        event.Add(victim.get(), &LogTarget::OnNotify);
        event.Add(&last, &LogTarget::OnNotify);
        if (queued)
        {
            event.Execute(processor, Notify(1));
            processor.ExecuteEvents();
        }
        else
            EXPECT_TRUE(event.ExecuteImmediately(Notify(1)));
        EXPECT_EQ(log, (Log{"killer", "last:1"}));
        EXPECT_EQ(event.GetHandlerCount(), 2);
    }
}

TEST_F(NEventTest, HandlerDestroyingItsOwnTargetLetsTheRestRun)
{
    NotifyEvent event;
    // Made on the heap because its handler deletes it. The lambda needs the pointer, so the target
    // starts with an empty function and receives the real one in a second step.
    auto* self = new FnTarget(nullptr);
    self->fn = [&, self](NOnNotifyParams&) {
        // The log entry has to come first: delete self destroys the function object being run,
        // together with the captures that reach the log.
        log.push_back("self");
        delete self;
    };
    LogTarget after(log, "after");
    event.Add(self, &FnTarget::On);
    event.Add(&after, &LogTarget::OnNotify);
    EXPECT_TRUE(event.ExecuteImmediately(Notify(5)));
    EXPECT_EQ(log, (Log{"self", "after:5"}));
    EXPECT_EQ(event.GetHandlerCount(), 1);
}

TEST_F(NEventTest, HandlerDestroyingTheRunningEventEndsTheRun)
{
    for (bool queued : {false, true})
    {
        SCOPED_TRACE(queued ? "queued" : "immediate");
        log.clear();
        auto event = std::make_unique<NotifyEvent>();
        // Destroys the event from inside its own run. The raise must stop there and still return
        // true for the handler that ran, without reading the event again, so next is not called.
        FnTarget killer([&](NOnNotifyParams&) {
            log.push_back("killer");
            event.reset();
        });
        LogTarget next(log, "next");
        event->Add(&killer, &FnTarget::On);
        event->Add(&next, &LogTarget::OnNotify);
        if (queued)
        {
            event->Execute(processor, Notify(1));
            // A second record is queued so that the event dies with work still pending. The first
            // record's handler ends the event, the second leaves the queue with it, and killer is
            // logged once, not twice.
            event->Execute(processor, Notify(2));
            processor.ExecuteEvents();
            EXPECT_EQ(processor.GetCount(), 0);
        }
        else
            EXPECT_TRUE(event->ExecuteImmediately(Notify(1)));
        EXPECT_EQ(log, (Log{"killer"}));
        // Both targets outlive the event here. Their lists must be empty, or their own destructors
        // would go back to an event that is gone.
        EXPECT_EQ(next.events.GetCount(), 0);
        EXPECT_EQ(killer.events.GetCount(), 0);
    }
}

TEST_F(NEventTest, HandlerAddedDuringARunWaitsForTheNextRaise)
{
    NotifyEvent event;
    LogTarget late(log, "late");
    FnTarget adder([&](NOnNotifyParams&) {
        log.push_back("adder");
        // Only the first run adds, since by the second there are two handlers. A run covers the
        // handlers present when it began: raise 1 logs only adder, and raise 2 logs adder and then
        // late.
        if (event.GetHandlerCount() == 1)
            event.Add(&late, &LogTarget::OnNotify);
    });
    event.Add(&adder, &FnTarget::On);
    event.ExecuteImmediately(Notify(1));
    EXPECT_EQ(log, (Log{"adder"}));
    event.ExecuteImmediately(Notify(2));
    EXPECT_EQ(log, (Log{"adder", "adder", "late:2"}));
}

TEST_F(NEventTest, ReentrantImmediateRaiseRunsNestedAtOnce)
{
    NotifyEvent event;
    FnTarget recurse([&](NOnNotifyParams& p) {
        log.push_back("in" + std::to_string(p.detail));
        // An immediate raise is a plain nested call with a record of its own, so p.detail is
        // unchanged after it returns and the "out" entries unwind in reverse. The test on detail
        // ends the nesting at 3.
        if (p.detail < 3)
            event.ExecuteImmediately(Notify(p.detail + 1));
        log.push_back("out" + std::to_string(p.detail));
    });
    event.Add(&recurse, &FnTarget::On);
    event.ExecuteImmediately(Notify(1));
    EXPECT_EQ(log, (Log{"in1", "in2", "in3", "out3", "out2", "out1"}));
}

TEST_F(NEventTest, GlobalProcessorDeliversToTheDrainingThread)
{
    NotifyEvent event;
    LogTarget t(log, "t");
    event.Add(&t, &LogTarget::OnNotify);
    EXPECT_TRUE(event.Execute(NEventProcessor::Global, Notify(8)));
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(log, (Log{"t:8"}));
}

TEST_F(NEventTest, HandlerRemovedDuringARunIsSkippedAndReaddedOneWaits)
{
    NotifyEvent event;
    LogTarget t(log, "t");
    FnTarget remover([&](NOnNotifyParams&) {
        log.push_back("remover");
        // Removes a handler the run has yet to reach and then adds the same pair again. A run that
        // compared only target and method would take the new handler for the old one and call it,
        // and "t:1" would appear in the log.
        event.Delete(&t);
        event.Add(&t, &LogTarget::OnNotify); // a new handler: not part of this run
    });
    event.Add(&remover, &FnTarget::On);
    event.Add(&t, &LogTarget::OnNotify);
    event.ExecuteImmediately(Notify(1));
    EXPECT_EQ(log, (Log{"remover"}));
}

TEST_F(NEventTest, RemovingEveryHandlerDuringARunSkipsTheRest)
{
    NotifyEvent event;
    LogTarget t(log, "t");
    FnTarget remover([&](NOnNotifyParams&) {
        log.push_back("remover");
        // The running handler removes itself and then the last one left, so the event becomes
        // empty in the middle of a run. The run has to cope with finding no list at all, and the
        // event must accept a handler again later, as raise 3 shows.
        event.Delete(&remover);
        event.Delete(&t); // nothing left: no list is published any more
    });
    event.Add(&remover, &FnTarget::On);
    event.Add(&t, &LogTarget::OnNotify);
    event.ExecuteImmediately(Notify(1));
    EXPECT_EQ(log, (Log{"remover"}));
    EXPECT_EQ(event.GetHandlerCount(), 0);
    EXPECT_FALSE(event.ExecuteImmediately(Notify(2)));
    event.Add(&t, &LogTarget::OnNotify);
    EXPECT_TRUE(event.ExecuteImmediately(Notify(3)));
    EXPECT_EQ(log, (Log{"remover", "t:3"}));
}

// Parameters carry several events each and most hold a handler or two, so
// what a handler costs on the heap adds up over a whole graph. The first
// handler of an empty event sits in the event itself.
TEST_F(NEventTest, EachHandlerChangeCostsOneBlockAndTheLastRemovalNone)
{
    NotifyEvent event;
    LogTarget a(log, "a"), b(log, "b"), c(log, "c");
    struct Step
    {
        char const* what;
        std::function<void()> run;
        int64_t allocations;
        int handlers;
    };
    // The steps build on one another, so their order matters: "remove first" starts from a and c,
    // for example. A change that leaves handlers behind builds one new list, even when a single
    // handler remains, while going down to none costs nothing. "remove absent" passes the event
    // itself, which is not among its own handlers.
    std::vector<Step> const steps = {
        {"add first", [&] { event.Add(&a, &LogTarget::OnNotify); }, 0, 1},
        {"add second", [&] { event.Add(&b, &LogTarget::OnNotify); }, 1, 2},
        {"add duplicate", [&] { event.AddAvoidDuplicates(&b, &LogTarget::OnNotify); }, 0, 2},
        {"add third", [&] { event.Add(&c, &LogTarget::OnNotify); }, 1, 3},
        {"remove absent", [&] { event.Delete(&event); }, 0, 3},
        {"remove middle", [&] { event.Delete(&b); }, 1, 2},
        {"remove first", [&] { event.Delete(&a); }, 1, 1},
        {"remove last", [&] { event.Delete(&c); }, 0, 0},
        {"raise empty", [&] { event.ExecuteImmediately(Notify(0)); }, 0, 0},
    };
    for (Step const& step : steps)
    {
        // Opened after the table is built, so storage taken by the std::function objects is not
        // counted. Only the heap calls of this one step are.
        zntest::AllocationScope scope;
        step.run();
        EXPECT_EQ(scope.Count(), step.allocations) << step.what;
        EXPECT_EQ(event.GetHandlerCount(), step.handlers) << step.what;
    }
}

// Events with none, one, two and many handlers: the handlers run in the order
// they were added, only the first is free of the heap, and each keeps its
// place through removals, retargeting and a re-add into the emptied event.
TEST_F(NEventTest, HandlersRunInOrderWhateverTheirCountAndOnlyTheFirstIsInline)
{
    struct Case
    {
        int handlers;
        int64_t blocks; // heap calls adding them
    };
    // The first handler goes into the event and each later one costs a new block, so n handlers
    // take n - 1: five take 4 and one takes none.
    for (Case const c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{5, 4}})
    {
        SCOPED_TRACE(c.handlers);
        log.clear();
        NotifyEvent event;
        std::vector<std::unique_ptr<LogTarget>> targets;
        for (int i = 0; i < c.handlers; ++i)
            targets.push_back(std::make_unique<LogTarget>(log, std::string(1, char('a' + i))));
        {
            // The targets exist before the scope opens, so it measures adding alone.
            zntest::AllocationScope scope;
            for (auto& t : targets)
                event.Add(t.get(), &LogTarget::OnNotify);
            EXPECT_EQ(scope.Count(), c.blocks);
        }
        Log expected;
        for (auto& t : targets)
            expected.push_back(t->name + ":1");
        EXPECT_EQ(event.ExecuteImmediately(Notify(1)), c.handlers > 0);
        EXPECT_EQ(log, expected);
        EXPECT_EQ(event.GetHandlerCount(), c.handlers);
        // Without handlers there are no targets either, and front() or back() on the empty vector
        // below would be undefined.
        if (c.handlers == 0)
            continue;

        // The first handler moves to a new target of its class and keeps its place.
        LogTarget moved(log, "m");
        // Replaces the target inside the existing handler instead of removing and adding, which
        // would move it to the end. "m:2" therefore comes first, ahead of the others.
        event.Retarget(targets.front().get(), &moved);
        EXPECT_EQ(event.FindTarget<LogTarget>(&LogTarget::OnNotify), &moved);
        log.clear();
        event.ExecuteImmediately(Notify(2));
        expected = {"m:2"};
        for (size_t i = 1; i < targets.size(); ++i)
            expected.push_back(targets[i]->name + ":2");
        EXPECT_EQ(log, expected);

        // Emptied and refilled: a single handler takes the inline room again.
        event.Delete(&moved);
        for (size_t i = 1; i < targets.size(); ++i)
            event.Delete(targets[i].get());
        EXPECT_EQ(event.GetHandlerCount(), 0);
        EXPECT_EQ(moved.events.GetCount(), 0);
        {
            zntest::AllocationScope scope;
            // With a single handler, back() is the very target that Retarget unhooked above, so
            // this also covers adding a former target again. The inline room is free once more
            // whatever the event held before, hence 0 blocks.
            event.Add(targets.back().get(), &LogTarget::OnNotify);
            EXPECT_EQ(scope.Count(), 0);
        }
        log.clear();
        EXPECT_TRUE(event.ExecuteImmediately(Notify(3)));
        EXPECT_EQ(log, (Log{targets.back()->name + ":3"}));
        // The target going first leaves the event empty and unregisters it.
        targets.back().reset();
        EXPECT_EQ(event.GetHandlerCount(), 0);
        EXPECT_FALSE(event.ExecuteImmediately(Notify(4)));
    }
}

// A lone handler changing its own event while it runs from the inline room:
// removed and re-added it waits for the next raise, and destroying the event
// ends the run without touching it again.
TEST_F(NEventTest, LoneInlineHandlerMayRemoveReaddOrDestroyDuringItsRun)
{
    NotifyEvent event;
    int calls = 0;
    FnTarget self([&](NOnNotifyParams&) {
        ++calls;
        // Frees the inline room while the handler in it is running and fills it again at once. The
        // new handler is not part of this run, so one raise makes one call: calls goes to 1, then
        // to 2 with the second raise.
        event.Delete(&self);
        zntest::AllocationScope scope;
        event.Add(&self, &FnTarget::On);
        // This thread's own run reads nothing of the room after the call.
        EXPECT_EQ(scope.Count(), 0);
    });
    event.Add(&self, &FnTarget::On);
    EXPECT_TRUE(event.ExecuteImmediately(Notify(1)));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(event.ExecuteImmediately(Notify(2)));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(event.GetHandlerCount(), 1);

    for (bool queued : {false, true})
    {
        SCOPED_TRACE(queued ? "queued" : "immediate");
        auto doomed = std::make_unique<NotifyEvent>();
        int runs = 0;
        FnTarget killer([&](NOnNotifyParams&) {
            ++runs;
            doomed.reset();
        });
        doomed->Add(&killer, &FnTarget::On);
        if (queued)
        {
            doomed->Execute(processor, Notify(1));
            // Leaves a record behind that the first one's handler takes away along with the event.
            // runs stays 1 and the queue ends empty.
            doomed->Execute(processor, Notify(2));
            processor.ExecuteEvents();
            EXPECT_EQ(processor.GetCount(), 0);
        }
        else
            EXPECT_TRUE(doomed->ExecuteImmediately(Notify(1)));
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(killer.events.GetCount(), 0);
    }
}

// Another thread inside a run of the inline handler keeps the room: a new
// first handler goes to the heap until that run ends, and destroying the
// event waits for it.
TEST_F(NEventTest, InlineRoomWaitsForAnotherThreadsRun)
{
    auto event = std::make_unique<NotifyEvent>();
    // Steps the two threads: 0 means the handler has not begun, 1 that it is inside the run and
    // spinning, 2 that the main thread lets it go on.
    std::atomic<int> stage{0};
    std::atomic<bool> finished{false};
    FnTarget slow([&](NOnNotifyParams&) {
        stage.store(1);
        while (stage.load() == 1)
            std::this_thread::yield();
        // Past the point the main thread waits for, the run is still going.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        finished.store(true);
    });
    LogTarget next(log, "next");
    event->Add(&slow, &FnTarget::On);
    std::thread audio([&] { event->ExecuteImmediately(Notify(1)); });
    // Waits until the handler is certainly running. Otherwise the Delete below could come before
    // the raise, and there would be no foreign run to keep the room.
    while (stage.load() == 0)
        std::this_thread::yield();
    // Has to return while the handler is still spinning. If removal waited for the run the test
    // would hang, because stage becomes 2 only further down.
    event->Delete(&slow);
    {
        zntest::AllocationScope scope;
        event->Add(&next, &LogTarget::OnNotify);
        // The room is empty as far as the event goes, but the other thread's run still uses it.
        // Writing next there would change it under that run, so one heap block is taken instead.
        EXPECT_EQ(scope.Count(), 1);
    }
    event->Delete(&next);
    stage.store(2);
    // Still read by the other thread's run: the event's end waits for it.
    event->Add(&slow, &FnTarget::On);
    event->Delete(&slow);
    // Must not return before the other thread's run has ended. After stage 2 the handler still
    // sleeps for 20 ms before it sets finished, so a destructor that did not wait would leave the
    // flag false here.
    event.reset();
    // Checked before the join on purpose: after it the flag would be true in any case and would
    // say nothing about the destructor.
    EXPECT_TRUE(finished.load());
    audio.join();
    NEventReclaimSnapshots();
    // next was added after the run began and removed before it ended, so it was not heard.
    EXPECT_EQ(log, Log{});
}

// A LogTarget by another class: DeleteTargetsOf<LogTarget> never takes it.
struct OtherTarget : LogTarget
{
    using LogTarget::LogTarget;
    // A method of its own is needed to tie the handler to this class. &OtherTarget::OnNotify would
    // still be a pointer to a member of LogTarget, since the method is inherited from there.
    void OnOther(NOnNotifyParams& p) { OnNotify(p); }
};

TEST_F(NEventTest, DeleteTargetsOfRemovesTheChosenTargetsInOneList)
{
    NotifyEvent event, second;
    LogTarget a(log, "a"), b(log, "b"), c(log, "c");
    OtherTarget o(log, "o");
    event.Add(&a, &LogTarget::OnNotify);
    event.Add(&b, &LogTarget::OnNotify);
    event.Add(&o, &OtherTarget::OnOther);
    event.Add(&c, &LogTarget::OnNotify);
    event.Add(&a, &LogTarget::OnNotify);
    second.Add(&a, &LogTarget::OnNotify);
    struct Case
    {
        char const* what;
        std::vector<std::string> removed;
        int64_t allocations;
        Log heard;
    };
    // The cases run on one event and each starts from what the last one left. The third also names
    // "o", yet it stays, because its handler was added with a method of OtherTarget. Removing b
    // and c together costs one block, as one new list replaces the old however many handlers
    // leave.
    std::vector<Case> const cases = {
        {"nothing chosen", {}, 0, {"a:1", "b:1", "o:1", "c:1", "a:1"}},
        {"one target twice", {"a"}, 1, {"b:1", "o:1", "c:1"}},
        {"the rest of its class", {"b", "c", "o"}, 1, {"o:1"}},
    };
    for (Case const& c_ : cases)
    {
        {
            zntest::AllocationScope scope;
            event.DeleteTargetsOf<LogTarget>([&](LogTarget& t, void (LogTarget::*)(NOnNotifyParams&)) {
                return std::find(c_.removed.begin(), c_.removed.end(), t.name) != c_.removed.end();
            });
            EXPECT_EQ(scope.Count(), c_.allocations) << c_.what;
        }
        log.clear();
        event.ExecuteImmediately(Notify(1));
        EXPECT_EQ(log, c_.heard) << c_.what;
    }
    // A removed target leaves only the events it no longer listens to.
    EXPECT_EQ(a.events.GetCount(), 1);
    EXPECT_EQ(b.events.GetCount(), 0);
    EXPECT_EQ(o.events.GetCount(), 1);
    EXPECT_EQ(second.GetHandlerCount(), 1);
    // Removing the last handler publishes no list.
    event.Delete(&o);
    second.DeleteTargetsOf<LogTarget>([](LogTarget&, auto) { return true; });
    EXPECT_EQ(second.GetHandlerCount(), 0);
    EXPECT_EQ(a.events.GetCount(), 0);
}

TEST_F(NEventTest, RetargetHandsTheHandlersOverInTheirPlacesInOneList)
{
    NotifyEvent event;
    LogTarget a(log, "a"), b(log, "b"), c(log, "c");
    OtherTarget o(log, "o");
    event.Add(&a, &LogTarget::OnNotify);
    event.Add(&b, &LogTarget::OnNotify);
    event.Add(&a, &LogTarget::OnNotify);
    event.Add(&o, &OtherTarget::OnOther);
    EXPECT_EQ(event.FindTarget<LogTarget>(&LogTarget::OnNotify), &a) << "the first of the class and method";
    EXPECT_EQ(event.FindTarget<OtherTarget>(&OtherTarget::OnOther), &o);
    EXPECT_EQ(event.FindTarget<LogTarget>(&LogTarget::OnThrowOther), nullptr);
    {
        zntest::AllocationScope scope;
        // The list a, b, a, o becomes c, b, c, o: both handlers of a change target where they
        // stand, for a single block. The second call finds nothing left of a, so the count stays
        // at 1.
        event.Retarget(&a, &c);
        EXPECT_EQ(scope.Count(), 1);
        // Nothing of that target: no list.
        event.Retarget(&a, &b);
        EXPECT_EQ(scope.Count(), 1);
    }
    event.ExecuteImmediately(Notify(2));
    EXPECT_EQ(log, (Log{"c:2", "b:2", "c:2", "o:2"}));
    EXPECT_EQ(a.events.GetCount(), 0);
    // Two handlers were handed over but c lists the event once, while a has lost it altogether.
    // c.Clear() below relies on that one entry to remove both.
    EXPECT_EQ(c.events.GetCount(), 1);
    EXPECT_EQ(event.FindTarget<LogTarget>(&LogTarget::OnNotify), &c);
    // The new target's handlers go with it.
    c.Clear();
    log.clear();
    event.ExecuteImmediately(Notify(3));
    EXPECT_EQ(log, (Log{"b:3", "o:3"}));
}

// Every parameter is a target holding six events: what an idle one carries
// inline is paid tens of thousands of times per instance.
static_assert(sizeof(NEventTarget) <= 3 * sizeof(void*), "a target holds its events in one word");
// With 8-byte pointers the bound is 88 bytes. A new member that goes beyond it stops the build
// instead of quietly adding to every instance.
static_assert(sizeof(NotifyEvent) <= 11 * sizeof(void*),
              "an event holds its handler list, a count and its first handler only");

TEST_F(NEventTest, RecordsWaitInTheirProcessorsAndLeaveWithThem)
{
    NotifyEvent event;
    LogTarget t(log, "t");
    event.Add(&t, &LogTarget::OnNotify);
    auto other = std::make_unique<NEventProcessor>();
    event.Execute(processor, Notify(1));
    event.Execute(*other, Notify(2));
    // Records 1 and 3 now wait in processor and 2 in other, and the event counts all three. Order
    // holds within one processor only: draining other first logs "t:2" ahead of "t:1".
    event.Execute(processor, Notify(3));
    EXPECT_EQ(event.GetPendingCount(), 3);
    EXPECT_EQ(other->GetCount(), 1);
    // Each processor runs its own records, in order.
    other->ExecuteEvents();
    EXPECT_EQ(log, (Log{"t:2"}));
    // A direct run takes the oldest record of a processor holding one.
    event.ExecutePendingEvent();
    EXPECT_EQ(log, (Log{"t:2", "t:1"}));
    // A processor going away drops its records from the event's count.
    event.Execute(*other, Notify(4));
    EXPECT_EQ(event.GetPendingCount(), 2);
    // Record 4 goes unheard with its processor, and the event's count falls from 2 to 1. If it did
    // not, the event would go on counting a record that no drain can ever reach.
    other.reset();
    EXPECT_EQ(event.GetPendingCount(), 1);
    processor.ExecuteEvents();
    EXPECT_EQ(log, (Log{"t:2", "t:1", "t:3"}));
    EXPECT_EQ(event.GetPendingCount(), 0);
    EXPECT_EQ(event.GetProcessor(), nullptr);
}

TEST_F(NEventTest, RaisingFromTheAudioThreadNeverAllocates)
{
    NotifyEvent event, empty;
    intptr_t sum = 0;
    // Appends each detail as a decimal digit, so a single number shows the order without a log
    // that would allocate. The immediate 4 runs first and the drain adds 1 and 2, giving 412. The
    // 3 is missing because its event has no handler.
    FnTarget t([&](NOnNotifyParams& p) { sum = sum * 10 + p.detail; });
    event.Add(&t, &FnTarget::On);
    {
        // The processor's queue has room: a first and a repeated queued raise
        // take none from the heap, nor do the lock-free paths.
        zntest::AllocationScope scope;
        EXPECT_TRUE(event.Execute(processor, Notify(1)));
        EXPECT_TRUE(event.Execute(processor, Notify(2)));
        EXPECT_FALSE(empty.Execute(processor, Notify(3)));
        EXPECT_TRUE(event.ExecuteImmediately(Notify(4)));
        EXPECT_EQ(event.GetHandlerCount() + empty.GetHandlerCount(), 1);
        EXPECT_EQ(scope.Count(), 0);
    }
    processor.ExecuteEvents();
    EXPECT_EQ(sum, 412);
}

TEST_F(NEventTest, ATargetOfManyEventsLeavesEveryOneOnDestruction)
{
    // Through the inline slot, the pooled block and three system blocks.
    constexpr int kEvents = 40;
    std::vector<std::unique_ptr<NotifyEvent>> events;
    auto t = std::make_unique<LogTarget>(log, "t");
    for (int i = 0; i < kEvents; ++i)
    {
        events.push_back(std::make_unique<NotifyEvent>());
        events.back()->Add(t.get(), &LogTarget::OnNotify);
        EXPECT_EQ(t->events.GetCount(), i + 1);
    }
    // Removal keeps the order of the rest.
    events[5]->Delete(t.get());
    events[0]->Delete(t.get());
    // Stops the test on a mismatch, since the lines below index into this list. With 5 and 0
    // removed it reads 1, 2, 3, 4, 6 and so on, so index 4 holds event 6 and index 37 holds event
    // 39.
    ASSERT_EQ(t->events.GetCount(), kEvents - 2);
    EXPECT_EQ(t->events[0], events[1].get());
    EXPECT_EQ(t->events[4], events[6].get());
    EXPECT_EQ(t->events[kEvents - 3], events.back().get());
    t.reset();
    for (auto const& e : events)
        EXPECT_EQ(e->GetHandlerCount(), 0);
}

TEST_F(NEventTest, TargetsOfAFewEventsSharePooledBlocks)
{
    // The registry's relay heads register four events each, by the thousand.
    NotifyEvent e[4];
    std::vector<std::unique_ptr<NEventTarget>> targets;
    for (int i = 0; i < 200; ++i)
        targets.push_back(std::make_unique<NEventTarget>());
    {
        // 200 targets with four events each make 800 registrations in at most two heap calls,
        // which is possible only if many targets share a block.
        zntest::AllocationScope scope;
        for (auto& t : targets)
        {
            // Registers directly, without adding a handler, so the event knows nothing of the
            // target. The loop further down has to take the entries out by hand.
            for (NotifyEvent& event : e)
                t->RegisterEvent(event);
        }
        EXPECT_LE(scope.Count(), 2);
    }
    for (auto& t : targets)
    {
        EXPECT_EQ(t->events.GetCount(), 4);
        for (NotifyEvent& event : e)
            t->UnRegisterEvent(event);
        EXPECT_EQ(t->events.GetCount(), 0);
    }
    // Registered once more, a target holds its only event inline.
    {
        zntest::AllocationScope scope;
        targets[0]->RegisterEvent(e[0]);
        // Registering the same event again changes nothing: the count stays 1 and no room is
        // taken.
        targets[0]->RegisterEvent(e[0]);
        EXPECT_EQ(targets[0]->events.GetCount(), 1);
        EXPECT_EQ(scope.Count(), 0);
    }
    // No handler holds it: the target would wait for one on destruction.
    targets[0]->UnRegisterEvent(e[0]);
}

TEST(NEventSynchronizerTest, TakesTheEventLockOnlyWhileTheGlobalsAreInitialised)
{
    NLock& lock = NGetBaseGlobals().eventLock;
    // The flag is shared by the whole process, so its old value is kept and put back at the end
    // for whatever runs next.
    char const was = NGlobalsInitialized.exchange(0);
    {
        NEventSynchronizer sync;
        EXPECT_EQ(lock.recursion.load(), 0);
    }
    NGlobalsInitialized.store(1);
    {
        NEventSynchronizer outer;
        NEventSynchronizer inner; // recursive
        EXPECT_EQ(lock.recursion.load(), 2);
        // The flag drops while the lock is held twice. Both destructors must go by what their
        // constructors did: if they read the flag again they would skip the release and leave
        // recursion at 2.
        NGlobalsInitialized.store(0); // globals destroyed inside the scope
    }
    EXPECT_EQ(lock.recursion.load(), 0); // still balanced
    // Takes the lock once more and gives it back, to show that it still works after the flag
    // changed inside the scope.
    EXPECT_TRUE(lock.Enter(false, 1, false));
    lock.Exit(1);
    NGlobalsInitialized.store(was);
}

TEST_F(NEventTest, BacklogRaisedDuringDrainsKeepsRaiseOrder)
{
    NotifyEvent event;
    NEventProcessor* queue = &processor;
    FnTarget t([&](NOnNotifyParams& p) {
        log.push_back(std::to_string(p.detail));
        // Details 1 to 50 each queue a follow-up, 51 to 100, and the follow-ups queue nothing, so
        // the backlog ends. The first drain logs 50 entries while 50 new records are appended
        // behind them, and the second logs those in the order they were raised.
        if (p.detail <= 50)
            event.Execute(*queue, Notify(p.detail + 50));
    });
    event.Add(&t, &FnTarget::On);
    Log expected;
    for (int i = 1; i <= 50; ++i)
        event.Execute(processor, Notify(i));
    for (int i = 1; i <= 100; ++i)
        expected.push_back(std::to_string(i));
    processor.ExecuteEvents();
    EXPECT_EQ(log.size(), 50u);
    EXPECT_EQ(processor.GetCount(), 50);
    EXPECT_EQ(event.GetPendingCount(), 50);
    processor.ExecuteEvents();
    EXPECT_EQ(log, expected);
    EXPECT_EQ(processor.GetCount(), 0);
}

// An event remembers the last processor it was queued on; once its records
// have run, it must not touch that processor again, which may be gone.
TEST_F(NEventTest, EventOutlivingItsDrainedProcessorIsDestroyedSafely)
{
    NotifyEvent event;
    LogTarget t(log, "t");
    event.Add(&t, &LogTarget::OnNotify);
    {
        // Lives in an inner block so that it goes before the event, the reverse of the fixture's
        // processor, which outlives a test's locals.
        NEventProcessor local;
        event.Execute(local, Notify(1));
        local.ExecuteEvents();
    }
    EXPECT_EQ(log, (Log{"t:1"}));
}
} // namespace

namespace neventnotifytest
{
// A click-like record: its sender is called control.
struct ClickRecord : NEventParams
{
    // Takes the place of sender. The event has to find it under this name to fill in the
    // notification's sender.
    void* control = nullptr;
    intptr_t detail = 0;
};

struct Listener : NEventTarget
{
    // Takes a plain notification although the events below carry other records. What arrives is a
    // notification made from the record, with its sender and processor but not its detail.
    void On(NOnNotifyParams& p)
    {
        senders.push_back(p.sender);
        details.push_back(p.detail);
        processors.push_back(p.processor);
    }
    std::vector<void*> senders;
    std::vector<intptr_t> details;
    std::vector<NEventProcessor*> processors;
};

TEST(NEventNotifyHandler, HearsTheSenderOfItemAndClickRecordsAtOnceAndQueuedUntilItsTargetGoes)
{
    int a = 0, b = 0;
    NEvent<NOnItemParams<int>, NHandlerNoAdditionals> items;
    NEvent<ClickRecord, NHandlerNoAdditionals> clicks;
    NEventProcessor processor;
    auto listener = std::make_unique<Listener>();
    items.Add(listener.get(), &Listener::On);
    clicks.Add(listener.get(), &Listener::On);
    items.ExecuteImmediately(NOnItemParams<int>(&a, 42));
    ClickRecord click;
    click.control = &b;
    click.detail = 9;
    clicks.ExecuteImmediately(click);
    items.Execute(processor, NOnItemParams<int>(&b, 1));
    processor.ExecuteEvents();
    // In order: the item raised at once by &a, the click by &b, then the queued item by &b. Only
    // the last one names a processor, because the other two did not pass through a queue.
    EXPECT_EQ(listener->senders, (std::vector<void*>{&a, &b, &b}));
    EXPECT_EQ(listener->details, (std::vector<intptr_t>{0, 0, 0})) << "a notification's detail, not the record's";
    EXPECT_EQ(listener->processors, (std::vector<NEventProcessor*>{nullptr, nullptr, &processor}));
    // One target was hooked to two events of different types. Its end must unhook it from both, so
    // both raises below return false.
    listener.reset();
    EXPECT_FALSE(items.ExecuteImmediately(NOnItemParams<int>(&a, 1))) << "the handler went with its target";
    EXPECT_FALSE(clicks.ExecuteImmediately(click));
}
} // namespace neventnotifytest

// An event made by its first handler: before that every operation is that of an
// event without handlers and allocates nothing; after, it is the event itself,
// made once, and it and its handlers' targets may go in either order.
TEST_F(NEventTest, OnDemandEventIsMadeByItsFirstHandlerOnly)
{
    using OnDemand = NEventOnDemand<NOnNotifyParams, NHandlerNoAdditionals>;
    OnDemand event;
    LogTarget a(log, "a");
    {
        zntest::AllocationScope scope;
        EXPECT_FALSE(event.ExecuteImmediately(Notify(1)));
        EXPECT_FALSE(event.Execute(processor, Notify(2)));
        event.Delete(&a);
        event.RemovePendingEvents();
        EXPECT_EQ(event.GetHandlerCount(), 0);
        EXPECT_EQ(event.GetPendingCount(), 0);
        EXPECT_EQ(event.FindTarget<LogTarget>(&LogTarget::OnNotify), nullptr);
        // Find only looks and gives null while there is no event. If it, or any call before it in
        // this scope, made the event, the allocation count would not be 0.
        EXPECT_EQ(event.Find(), nullptr);
        EXPECT_EQ(scope.Count(), 0);
    }
    // Drains to prove that the refused raise of 2 left no record behind.
    processor.ExecuteEvents();
    EXPECT_TRUE(log.empty());

    event.Add(&a, &LogTarget::OnNotify);
    // The inner event stays at this address: Get returns the same one later instead of making
    // another, so the handlers already added are kept.
    NotifyEvent* made = event.Find();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&event.Get(), made) << "made once";
    event.AddAvoidDuplicates(&a, &LogTarget::OnNotify);
    EXPECT_EQ(event.GetHandlerCount(), 1);
    EXPECT_EQ(event.FindTarget<LogTarget>(&LogTarget::OnNotify), &a);
    EXPECT_TRUE(event.ExecuteImmediately(Notify(3)));
    EXPECT_TRUE(event.Execute(processor, Notify(4)));
    EXPECT_EQ(event.GetPendingCount(), 1);
    processor.ExecuteEvents();
    EXPECT_EQ(log, (Log{"a:3", "a:4"}));

    {
        // Goes at the end of the block while the event lives on, so the count falls from 2 back to
        // 1.
        LogTarget b(log, "b");
        event.Add(&b, &LogTarget::OnNotify);
        EXPECT_EQ(event.GetHandlerCount(), 2);
    }
    EXPECT_EQ(event.GetHandlerCount(), 1) << "a target that goes first leaves the event";
    {
        LogTarget c(log, "c");
        {
            // The opposite order: the event goes while its target lives, and c must lose its
            // entry, 1 to 0, or its destructor would reach for an event that no longer exists.
            OnDemand shortLived;
            shortLived.Add(&c, &LogTarget::OnNotify);
            EXPECT_EQ(c.events.GetCount(), 1);
        }
        EXPECT_EQ(c.events.GetCount(), 0) << "an event that goes first leaves its targets";
    }
}
