/*
 * Checks the base behaviour shared by parameters: storage keys, names, registration with an owner,
 * the link to an editor control, and above all the events. A change can take two routes: OnChange
 * is queued, merged and delivered by ExecuteEvents, while the processing change runs inside the
 * call that raises it. NotifyChanged ties these to the automation and edited events and decides
 * whether the edited value is copied to the processing side. Further tests set limits for the
 * audio thread: no waiting for the event lock without a listener, no allocation when raising, and
 * no flag bits lost between threads.
 */
#include "params/parameters/NParameter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/events/NEventSynchronizer.h"

#include "gui/core/NControl.h"
#include "params/parameters/NParameterDouble.h"
#include "tests/params/parameters/NParameterTestSupport.h"
#include "tests/support/NEventLockHolder.h"
#include "tests/support/NCountingAllocator.h"

// A graph holds tens of thousands of parameters: the registry reaches one
// through a single link, and the automation events are made only when asked.
static_assert(sizeof(NParameter) <= 120, "a parameter grew");
// An upper limit rather than the exact size: a new member that pushes the class past it stops the
// build.
static_assert(sizeof(NParameterWithGUI) <= 208, "a parameter grew");

namespace
{

// The string is built from the buffer's own length, so no terminating zero is needed.
std::string Utf8(NStringT<60> const& s)
{
    NBuffer b = s.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(b.data), size_t(b.size));
}

TEST(NParameterStorageIdentifier, KeysFollowFormTrimmingAndKeepFlags)
{
    constexpr uint32_t kLast = NParameterFlags::KeepLastCharacter;
    constexpr uint32_t kSecond = NParameterFlags::KeepSecondLastCharacter;
    struct Case
    {
        char const* name;
        char const* id;
        char shortForm;
        char trim;
        uint32_t keep;
        bool stripAllowed;
        char const* expected;
    };
    // Trimming cuts trailing digits and then blanks, and the keep flags put back single characters
    // by position. "A12" becomes "A"; keeping the last gives "A2", the second last "A1", and both
    // restore "A12". An ID of digits alone leaves just the prefix, so two such parameters would
    // share a key.
    Case const cases[] = {
        {"short form", "Gain", 1, 0, 0, true, "#Gain"},
        {"long form", "Gain", 0, 0, 0, true, "parameterGain"},
        {"trimmed", "A12", 1, 1, 0, true, "#A"},
        {"keeps last", "A12", 1, 1, kLast, true, "#A2"},
        {"keeps both", "A12", 1, 1, kLast | kSecond, true, "#A12"},
        {"keeps second last only", "A12", 1, 1, kSecond, true, "#A1"},
        {"digits only", "12", 1, 1, 0, true, "#"},
        {"trimming not permitted", "A12", 1, 1, 0, false, "#A12"},
        {"blank and digits cut", "Band 3", 0, 1, 0, true, "parameterBand"},
        {"empty short", "", 1, 0, 0, true, "#"},
        {"empty long", "", 0, 1, 0, true, "parameter"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NParameterWithGUI p;
        // The ID is assigned directly because Initialize would replace an empty one with the name,
        // and the empty cases could not be tested.
        p.id = NStringT<4>(c.id);
        p.flags |= c.keep;
        // Trimming needs both the argument and this flag, which is on by default; clearing it
        // makes the trim argument ineffective.
        if (!c.stripAllowed)
            p.guiFlags &= uint16_t(~NParameterGUIFlags::StripIndexInKey);
        EXPECT_EQ(Utf8(p.GetStorageIdentifier(c.shortForm, c.trim)), c.expected);
    }
}

TEST(NParameterWithGUITest, ConstructionDefaults)
{
    NParameterWithGUI p;
    EXPECT_EQ(p.flags, NParameterFlags::Defaults);
    EXPECT_EQ(p.guiFlags, 94);
    EXPECT_EQ(p.GetValueVisualised(), 1.7e308);
    // The default ratio of the base class is 0.5 although the edited ratio reads 0.0, so the two
    // must not be taken for the same thing.
    EXPECT_EQ(p.GetParameterDefaultValue(), 0.5);
    EXPECT_EQ(p.GetParameterEdited(), 0.0);
    EXPECT_TRUE(p.GetParameterValueText().IsEmpty());
    EXPECT_EQ(p.GetParameterValueCount(), 0);
    EXPECT_FALSE(p.SetGain(2.0));
    EXPECT_FALSE(p.HasParameterIDForHost());
    EXPECT_EQ(p.GetValue(), nullptr);
    EXPECT_EQ(p.GetModulationProcessor(), nullptr);
    // Find only looks, while Get makes the storage on first use, so this check has to come before
    // the Get below.
    EXPECT_EQ(p.editorTags.Find(), nullptr) << "no tag storage until an editor asks";
    EXPECT_EQ(p.editorTags.Get().slots[7].tag, -1);
    EXPECT_EQ(p.presentationBytes[2], -128);
    EXPECT_DOUBLE_EQ(p.ParseParameterValueText("0.25"), 0.25);
}

TEST(NParameterWithGUITest, InitializeBindsNamesAndOwner)
{
    // Declared first and so destroyed last: the parameters keep a pointer to their owner.
    NPlugin owner;
    NParameterWithGUI withID, withoutID, none;
    // An empty ID falls back to the name, whereas "~" asks for no ID at all and also takes away
    // the Stored flag.
    withID.Initialize(&owner, "Gain", "G1", "The gain.");
    withoutID.Initialize(&owner, "Mix", "", "");
    none.Initialize(nullptr, "Caption", "~", "");

    EXPECT_EQ(Utf8(withID.id), "G1");
    EXPECT_EQ(Utf8(withID.GetHelpMessage()), "The gain.");
    EXPECT_EQ(Utf8(withoutID.id), "Mix");
    EXPECT_TRUE(none.id.IsEmpty());
    EXPECT_EQ(Utf8(none.name), "Caption");
    EXPECT_FALSE(none.HasFlag(NParameterFlags::Stored));
    EXPECT_TRUE(withID.HasFlag(NParameterFlags::Stored));
    ASSERT_EQ(owner.parameters.GetCount(), 2);
    // Parameters enter the owner's list in the order in which they are initialised; one without an
    // owner is in no list.
    EXPECT_EQ(owner.parameters[0], &withID);
    EXPECT_EQ(withoutID.GetOwner(), &owner);
    EXPECT_EQ(none.GetOwner(), nullptr);
}

TEST(NParameterWithGUITest, NamesSectionsAndAlternatives)
{
    NParameterWithGUI p;
    p.Initialize(nullptr, "Rate", "Rate", "");
    p.alternativeName = "Speed";
    // The alternative name needs both the argument 1 and the flag, so setting alternativeName
    // alone changes nothing.
    EXPECT_EQ(Utf8(p.GetParameterName(1)), "Rate");
    p.SetFlag(NParameterFlags::UseAlternativeName, true);
    EXPECT_EQ(Utf8(p.GetParameterName(1)), "Speed");
    EXPECT_EQ(Utf8(p.GetParameterName(0)), "Rate");

    p.InsertSectionName("LFO 1");
    EXPECT_EQ(Utf8(p.name), "LFO 1 - Rate");
    EXPECT_EQ(Utf8(p.shortName), "Rate");
    // The first insertion saved the bare name as the short name. A second one must not overwrite
    // it with "LFO 1 - Rate".
    p.InsertSectionName("Mod");
    EXPECT_EQ(Utf8(p.shortName), "Rate");

    struct Case
    {
        char const* section;
        char const* name;
        char const* expected;
    };
    // The separator appears only between two non-empty parts, and a section already ending in " -
    // " does not get a second one.
    Case const cases[] = {{"A", "B", "A - B"}, {"", "B", "B"}, {"A", "", "A"}, {"A - ", "B", "A - B"}};
    for (Case const& c : cases)
        EXPECT_EQ(Utf8(NParameter::AppendSectionName(c.section, c.name)), c.expected) << c.section << "|" << c.name;
}

TEST(NParameterWithGUITest, EditorStateFollowsFlags)
{
    NParameterWithGUI p;
    p.UpdateEditorState(); // no editor: nothing to do

    NControl control;
    p.editor = &control;
    // Changing flags does not reach the control by itself; SetupGUI or UpdateEditorState has to
    // carry the state over.
    p.SetFlag(NParameterFlags::Enabled, false);
    p.guiFlags &= uint16_t(~NParameterGUIFlags::Visible);
    p.SetupGUI();
    EXPECT_FALSE(control.IsEnabled());
    EXPECT_FALSE(control.HasA(NControl::kVisible));
    p.SetFlag(NParameterFlags::Enabled, true);
    p.guiFlags |= NParameterGUIFlags::Visible;
    p.UpdateEditorState();
    EXPECT_TRUE(control.IsEnabled());
    EXPECT_TRUE(control.HasA(NControl::kVisible));
    // The parameter does not own its control, and this control is destroyed first, so the pointer
    // is cleared beforehand.
    p.RemoveEditorReferences();
    EXPECT_EQ(p.editor, nullptr);
}

// Counts the refreshes a parameter asks of its control.
struct CountingControl : NControl
{
    // The base version is not called, so a refresh is counted without any of its work being done.
    void Actualise() override { ++actualiseCount; }
    int actualiseCount = 0;
};

using NParameterEvents = NParameterEventTest;

TEST_F(NParameterEvents, BurstOfEditedChangesDeliversOnChangeOnce)
{
    NParameterWithGUI p;
    NTestListener gui;
    p.OnChange.Add(&gui, &NTestListener::On);
    // The first pass sets 0.0, which is already the current ratio, and still returns true: the
    // base class does not compare, unlike the stepped parameters.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(p.SetParameterEdited(0.1 * i));
    EXPECT_EQ(gui.count, 0);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(gui.count, 1);
    EXPECT_EQ(gui.lastSender, &p);
    // Merging ends with the delivery, so a later change must be queued anew and not be swallowed
    // by the earlier one.
    p.SetParameterEdited(0.9);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(gui.count, 2);
}

// Every way a change is queued for the editor. The audio thread takes them
// too (meters, multi-parameter delivery): with nobody listening none may wait
// for the event lock another thread holds; listened to, each reaches the
// listener once per delivery, including a listener attached after the raises began.
TEST_F(NParameterEvents, QueuedChangesWithoutAListenerNeverWaitForTheEventLock)
{
    struct Raise
    {
        char const* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*raise)(NParameterWithGUI&);
    };
    Raise const raises[] = {
        {"QueueChange", [](NParameterWithGUI& p) { p.QueueChange(); }},
        {"SetParameterEdited", [](NParameterWithGUI& p) { p.SetParameterEdited(0.25); }},
        {"NotifyChanged to the editor", [](NParameterWithGUI& p) { p.NotifyChanged(0, 1, 1); }},
    };
    for (Raise const& r : raises)
    {
        SCOPED_TRACE(r.name);
        // A fresh parameter for each way of raising, so no handler from an earlier case can make
        // it take the lock.
        NParameterWithGUI p;
        zntest::EventLockHolder eventLock;
        for (int i = 0; i < 3; ++i)
            r.raise(p);
        // The result tells whether the raises were through before the lock was let go; it has to
        // be read before anything else touches the queue.
        bool const finishedWhileHeld = eventLock.Release();
        EXPECT_TRUE(finishedWhileHeld) << "waited for the event lock with nobody listening";
        // Drains what the raises may have left, so the first round below counts only its own
        // delivery.
        NEventProcessor::Global.ExecuteEvents();

        NTestListener gui;
        p.OnChange.Add(&gui, &NTestListener::On);
        for (int round = 1; round <= 3; ++round)
        {
            // Raised twice on purpose: both must merge into a single delivery.
            r.raise(p);
            r.raise(p);
            NEventProcessor::Global.ExecuteEvents();
            EXPECT_EQ(gui.count, round) << "one delivery per round of raises";
            EXPECT_EQ(gui.lastSender, &p);
        }
    }
}

TEST_F(NParameterEvents, ProcessingChangeRunsAtOnceAndMarksTheOwner)
{
    NPlugin owner;
    NParameterWithGUI p;
    p.Initialize(&owner, "P", "P", "");
    NTestListener audio;
    p.OnChangeProcessing().Add(&audio, &NTestListener::On);

    // No ExecuteEvents is needed here, because the handler runs inside the call. The same ratio
    // set again below raises the event again, as values are not compared.
    p.SetParameterProcessing(0.3);
    EXPECT_EQ(audio.count, 1);
    EXPECT_EQ(owner.parameterChangeFlags, NPlugin::kParametersChanged);

    // Cleared by hand so that a mark set by the next call would be visible; without NotifyOwner
    // the handler still runs but the owner stays unmarked.
    owner.parameterChangeFlags = 0;
    p.SetFlag(NParameterFlags::NotifyOwner, false);
    p.SetParameterProcessing(0.3);
    EXPECT_EQ(audio.count, 2);
    EXPECT_EQ(owner.parameterChangeFlags, 0u);
}

// The processing-change event exists only once a handler is attached: a raise
// before that makes nothing (the audio thread never allocates), the first
// attach makes it once, the read side sees that one, and a parameter that goes
// first leaves its handlers' targets as a member event would.
TEST_F(NParameterEvents, ProcessingChangeEventIsMadeByItsFirstHandler)
{
    NPlugin owner;
    NParameterWithGUI p;
    p.Initialize(&owner, "P", "P", "");
    // The const reference selects the read-only overload, which must not make the event; calling
    // it on p would create it and spoil the count.
    NParameter const& view = p;
    {
        zntest::AllocationScope scope;
        p.SetParameterProcessing(0.3);
        EXPECT_EQ(view.OnChangeProcessing().GetHandlerCount(), 0);
        EXPECT_EQ(scope.Count(), 0) << "an unmade event is neither raised nor made";
    }
    NTestListener audio;
    NParameterEvent& made = p.OnChangeProcessing();
    EXPECT_EQ(&p.OnChangeProcessing(), &made) << "made once";
    EXPECT_EQ(&view.OnChangeProcessing(), &made) << "the read side sees the made event";
    made.Add(&audio, &NTestListener::On);
    {
        // Making the event and adding the handler happened outside this scope, so only the raise
        // itself is measured.
        zntest::AllocationScope scope;
        p.SetParameterProcessing(0.4);
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_EQ(audio.count, 1);
    EXPECT_EQ(audio.lastSender, static_cast<void*>(&p));

    // Held by pointer so that the parameter can be destroyed in the middle of the test while its
    // listener lives on.
    auto q = std::make_unique<NParameterWithGUI>();
    q->Initialize(&owner, "Q", "Q", "");
    q->OnChangeProcessing().Add(&audio, &NTestListener::On);
    ASSERT_EQ(audio.events.GetCount(), 2);
    q.reset();
    EXPECT_EQ(audio.events.GetCount(), 1) << "the made event left with its parameter";
    // The listener must still work for the other parameter after one of its events is gone.
    p.SetParameterProcessing(0.5);
    EXPECT_EQ(audio.count, 2);
}

// The audio thread marks and takes changes while the main thread switches
// another bit of the same word: a stale write-back would lose a mark. The
// thread sanitizer build also reports any plain access.
TEST(NParameterOwnerFlags, BitsSetFromTwoThreadsAreNeverLost)
{
    NPlugin owner;
    constexpr int kRounds = 2000000;
    std::atomic<bool> go{false};
    std::atomic<bool> done{false};
    // A plain int will do: only the audio thread writes it, and it is read after join.
    int taken = 0;
    std::thread audio([&] {
        // Waits for the start signal so that the two loops overlap instead of one finishing during
        // thread start.
        while (!go.load())
            std::this_thread::yield();
        for (int i = 0; i < kRounds; ++i)
        {
            owner.SetParametersChanged();
            // Each round sets a mark and takes it back at once, so a mark wiped out by the other
            // thread leaves the total below kRounds.
            taken += owner.TakeAnyChangePending() ? 1 : 0;
        }
        done.store(true);
    });
    go.store(true);
    // Runs until the audio thread is done, so its rounds are disturbed throughout, with the other
    // bit flipped on each pass.
    for (int i = 0; !done.load(); ++i)
        owner.SetBasic((i & 1) == 0);
    audio.join();
    EXPECT_EQ(taken, kRounds);
}

TEST_F(NParameterEvents, EditorChangeStartsAutomationOrCopiesForDiscrete)
{
    NParameterDoubleT<NTestLinearValue> p(0.0, 10.0, 0.0);
    p.SetD(nullptr, "Time", "Time", "");
    p.SetFlag(NParameterFlags::Automated, true);
    NTestListener automation, edited, gui;
    p.OnStartAutomation().Add(&automation, &NTestListener::On);
    p.OnChangeEdited().Add(&edited, &NTestListener::On);
    p.OnChange.Add(&gui, &NTestListener::On);
    *p.value.value = 4.0;

    // The first argument raises the edited event, the second suppresses automation, and the third
    // queues OnChange. The value 4.0 was written directly, so these events come from this call
    // alone.
    p.NotifyChanged(1, 0, 1);
    EXPECT_EQ(automation.count, 1);
    EXPECT_EQ(edited.count, 1);
    EXPECT_EQ(p.GetProcessing(), 0.0) << "automation leaves the processing value alone";
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(gui.count, 1);

    p.SetFlag(NParameterFlags::Discrete, true);
    // A discrete parameter skips automation even with the Automated flag set, and the edited value
    // of 4.0 is copied to the processing side straight away.
    p.NotifyChanged(0, 0, 0);
    EXPECT_EQ(automation.count, 1);
    EXPECT_EQ(edited.count, 1);
    EXPECT_DOUBLE_EQ(p.GetProcessing(), 4.0);

    p.SetFlag(NParameterFlags::Discrete, false);
    *p.value.value = 6.0;
    p.NotifyChanged(0, 1, 0);
    EXPECT_EQ(automation.count, 1) << "without automation copies instead";
    EXPECT_DOUBLE_EQ(p.GetProcessing(), 6.0);
}

TEST_F(NParameterEvents, RegisteredEditorForwardsChangesAndTouches)
{
    NParameterWithGUI p;
    CountingControl control;
    NTestListener edited, touch;
    p.OnChangeEdited().Add(&edited, &NTestListener::On);
    p.OnTouch().Add(&touch, &NTestListener::OnTouch);
    // Registration links both directions: the control's change and touch go to the parameter's own
    // events, and the parameter's OnChange leads to a refresh of the control.
    p.RegisterEditor(control);

    control.OnChange.ExecuteImmediately(NOnNotifyParams(&control, 0));
    EXPECT_EQ(edited.count, 1);
    EXPECT_EQ(control.actualiseCount, 0) << "the refresh is queued";
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(control.actualiseCount, 1);

    control.OnTouch.ExecuteImmediately(NOnSystemEventParams(&control, nullptr));
    EXPECT_EQ(touch.touches, 1);
    // The touch is passed on with the parameter as sender, not the control it came from.
    EXPECT_EQ(touch.lastSender, &p);

    NParameterWithGUI quiet;
    // The flags must be off before RegisterEditor, which reads them when it attaches the handlers.
    quiet.SetFlag(NParameterFlags::ForwardTouch, false);
    quiet.SetFlag(NParameterFlags::ForwardChange, false);
    NControl other;
    NTestListener quietEdited;
    quiet.OnChangeEdited().Add(&quietEdited, &NTestListener::On);
    quiet.RegisterEditor(other);
    EXPECT_EQ(other.OnChange.GetHandlerCount(), 0);
    EXPECT_EQ(other.OnTouch.GetHandlerCount(), 0);
    // The refresh link does not depend on the two forward flags, so the control still follows the
    // parameter.
    EXPECT_EQ(quiet.OnChange.GetHandlerCount(), 1);
}

} // namespace
