/*
 * Pins down how a macro control (NMultiParameter) spreads its value over targets, steps, smooths
 * and scatters it, and how it saves and loads, and which of its parts are made on demand. Most
 * tests build a MacroFixture, add targets and push a value through Set, then read the targets'
 * edited values. Timed tests call ProcessBeforeAudioProcessing block by block until
 * RequiresInterpolatedProcessing turns false. Refreshes arrive through the global event processor,
 * so tests of them run ExecuteEvents before looking. Allocation scopes check which calls stay off
 * the heap.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/locks/NRWLock.h"
#include "base/strings/NLocale.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "params/access/NMultiParameter.h"
#include "params/access/NRangeMode.h"
#include "tests/params/access/NAccessTestSupport.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
// A time setting's value, edited and processing alike.
template <class V>
void SetSeconds(NParameterDoubleT<V, double>& p, double seconds)
{
    *p.value.value = seconds;
    *p.processing = seconds;
}

// A plug-in with eight plain 0..1 targets "T1" .. "T8" and one macro control.
struct MacroFixture
{
    // The order of the members matters: mp is built with the host's address, and destruction runs
    // backwards, so mp goes while the targets and the host it refers to still exist.
    NTestAccessHost host;
    // Held through unique_ptr so that a parameter's address stays the same when the vector grows;
    // host.parameters keeps those addresses as bare pointers.
    std::vector<std::unique_ptr<NParameterDoubleT<NTestLinearValue>>> targets;
    NMultiParameter mp{&host};

    MacroFixture()
    {
        for (int i = 0; i < 8; ++i)
        {
            auto p = std::make_unique<NParameterDoubleT<NTestLinearValue>>(0.0, 1.0, 0.0);
            // Identifiers count from one and indices from zero, so targets[0] is "T1". AddTarget
            // builds the same text to find it again.
            std::string const id = "T" + std::to_string(i + 1);
            p->SetD(nullptr, NStringT<4>(Text(id)), NStringT<4>(Text(id)), NStringT<60>(""));
            host.parameters.push_back(p.get());
            targets.push_back(std::move(p));
        }
    }
    // Adds a target spreading from a to b (mode FromTo) unless told otherwise.
    NMultiParameterItem& AddTarget(int target, int mode = NRangeMode::FromTo, double a = 0.0, double b = 1.0,
                                   double range = 1.0)
    {
        auto* item = new NMultiParameterItem(&host);
        std::string const id = "T" + std::to_string(target + 1);
        item->ParameterName = Text(id);
        // Looks the target up by the name set just above, so the two lines cannot change places.
        item->UpdateParameterAssociation();
        item->rangeMode = mode;
        *item->Value.value.value = a;
        *item->MaxValue.value.value = b;
        *item->Range.value.value = range;
        // The item joins the list with its association and range complete, and the control is
        // prepared again after each addition. The returned reference lets a test change the item
        // further before the first Set.
        mp.items.Add(item);
        mp.PrepareParameters();
        return *item;
    }
    void Set(double v)
    {
        // The edited and processing values are written together and the control is then applied by
        // hand, so no audio block is needed. With a Speed set, the targets may hold their old
        // values until ProcessBeforeAudioProcessing has run.
        mp.value.SetParameterEdited(v);
        mp.value.SetParameterProcessing(v);
        mp.Process(false, false);
    }
    double Target(int i) { return targets[size_t(i)]->GetEdited(); }
};

TEST(NMultiParameterDefaults, FreshControl)
{
    MacroFixture f;
    EXPECT_EQ(f.mp.Mode, NMultiParameterMode::kNormal);
    EXPECT_DOUBLE_EQ(f.mp.value.GetEdited(), 0.5);
    EXPECT_EQ(f.mp.GetBankCount(), 4);
    EXPECT_EQ(f.mp.GetBankNameCount(), 4);
    EXPECT_EQ(f.mp.items.GetCount(), 0);
    EXPECT_TRUE(f.mp.Enabled.GetState() && f.mp.Visible.GetState());
    EXPECT_EQ(f.mp.StepCount.GetInt(), 1);
    EXPECT_EQ(Utf8(NStringT<60>(f.mp.value.GetID())), "Param 1");
    EXPECT_DOUBLE_EQ(f.mp.valueIncrement, 0.00025);
    EXPECT_DOUBLE_EQ(f.mp.valueMaximumIncrement, 0.0025);
    f.mp.GUIFineControl = true;
    // Initialize follows the flag, and both steps come out ten times smaller: 0.00025 becomes
    // 0.000025 and 0.0025 becomes 0.00025.
    f.mp.Initialize();
    EXPECT_DOUBLE_EQ(f.mp.valueIncrement, 2.5e-5);
    EXPECT_DOUBLE_EQ(f.mp.valueMaximumIncrement, 0.00025);
}

TEST(NMultiParameterDefaults, BankNamesDependentsAndGroups)
{
    MacroFixture f;
    f.mp.UpdateBankNames();
    f.mp.BankNames[0] = NStringT<60>("A");
    // Changing the count is followed by UpdateBankNames, which brings the lists to the new length.
    // Growing from 4 to 6 keeps "A" in slot 0 and appends empty names; shrinking to 2 cuts the
    // names and their checks alike.
    f.mp.SetBankCount(6);
    f.mp.UpdateBankNames();
    ASSERT_EQ(f.mp.BankNames.GetCount(), 6);
    EXPECT_EQ(Utf8(f.mp.BankNames[0]), "A");
    EXPECT_TRUE(f.mp.BankNames[5].IsEmpty());
    f.mp.SetBankCount(2);
    f.mp.UpdateBankNames();
    EXPECT_EQ(f.mp.BankNames.GetCount(), 2);
    EXPECT_EQ(f.mp.BankNameChecks.GetCount(), 2);

    EXPECT_TRUE(f.mp.AddDependent(3));
    // Adding the same dependent a second time is refused with false, so a caller can tell a new
    // entry from a duplicate.
    EXPECT_FALSE(f.mp.AddDependent(3));

    struct Case
    {
        char const* group;
        char const* expected;
    };
    // The group is the part behind '#': "Main#Filter" gives "Filter", a text without '#' comes
    // back whole, and "#" alone leaves an empty name.
    for (Case const c : {Case{"Main#Filter", "Filter"}, Case{"Filter", "Filter"}, Case{"#", ""}})
    {
        f.mp.Group = NStringT<60>(c.group);
        EXPECT_EQ(Utf8(f.mp.GetGroupWithoutTabs()), c.expected) << c.group;
    }
}

// An unassigned control carries neither a dependents list nor bank names;
// they are made when first needed and then work as they always did.
TEST(NMultiParameterLazyParts, UnassignedControlIsSmallAndGrowsOnDemand)
{
    // The dependents list (4 KiB) and the name lists used to be in every control.
    EXPECT_LT(sizeof(NMultiParameter), 10000u);
    NTestAccessHost host;
    int64_t made = 0;
    int64_t bytes = 0;
    {
        zntest::AllocationScope scope;
        auto fresh = std::make_unique<NMultiParameter>(&host);
        // Both figures are taken right after construction, before the expectations below can add
        // allocations of their own.
        made = scope.Count();
        bytes = scope.Bytes();
        EXPECT_EQ(fresh->BankNames.GetCount(), 0) << "names stay unmade";
        EXPECT_EQ(fresh->GetBankNameCount(), 4);
    }
    // Its own parts, and the three events of its own parameters it listens on
    // (each made by its first handler): the change of the value, the switch
    // and the visibility. Its answers to their processing changes are direct
    // calls and make no event.
    EXPECT_LE(made, 11) << "a fresh control allocates only its own parts";
    EXPECT_LE(bytes, 48 * 1024);

    // A dependent added later is processed, on the audio thread, without allocating.
    MacroFixture f;
    NMultiParameter second(&f.host);
    f.mp.Index = 0;
    second.Index = 1;
    NMultiParameter* list[2] = {&f.mp, &second};
    // AddDependent names a sibling by its index, so both controls share one table whose order
    // matches their Index values; index 1 then resolves to second.
    f.mp.siblings = second.siblings = list;
    f.mp.siblingCount = second.siblingCount = 2;
    f.AddTarget(0);
    auto* item = new NMultiParameterItem(&f.host);
    item->ParameterName = NStringT<60>("T2");
    item->UpdateParameterAssociation();
    second.items.Add(item);
    second.PrepareParameters();
    second.value.SetParameterEdited(0.25);
    second.value.SetParameterProcessing(0.25);
    EXPECT_TRUE(f.mp.AddDependent(1));
    EXPECT_FALSE(f.mp.AddDependent(1));
    auto moveSecondTarget = [&f](double v) {
        f.targets[1]->SetParameterEdited(v);
        f.targets[1]->SetParameterProcessing(v);
    };
    // Moves the target away from the 0.25 its control holds. Reading 0.25 afterwards therefore
    // proves that the dependent was applied again, not that its target was simply left alone.
    moveSecondTarget(0.9);
    {
        // The scope covers the whole of Set: both value writes, the control's own target and the
        // dependent's.
        zntest::AllocationScope scope;
        f.Set(0.75);
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_DOUBLE_EQ(f.Target(0), 0.75);
    EXPECT_DOUBLE_EQ(f.Target(1), 0.25) << "the dependent applied its value again";
    f.mp.ClearDependents();
    moveSecondTarget(0.9);
    f.Set(0.5);
    EXPECT_DOUBLE_EQ(f.Target(1), 0.9) << "a cleared dependent is left alone";
}

// The speed, switch time and step count keep their ranges in their value
// types: each holds its parameter's parts and its own number, no range.
TEST(NMultiParameterLazyParts, TimesAndStepCountHoldNoRange)
{
    MacroFixture f;
    // The bounds are built from the sizes of the base types, so they move with those and limit
    // just what each kind adds to them.
    EXPECT_LE(sizeof(f.mp.Speed), sizeof(NParameterDoubleBase) + sizeof(NValue) + 64);
    EXPECT_LE(sizeof(f.mp.SwitchTime), sizeof(NParameterDoubleBase) + sizeof(NValue) + 64);
    EXPECT_LE(sizeof(f.mp.StepCount), sizeof(NParameterWithGUI) + sizeof(NValue) + 32);
    // The kinds' ranges, as hosts and documents see them.
    EXPECT_EQ(f.mp.Speed.Maximum(), 10.0);
    EXPECT_EQ(f.mp.SwitchTime.Maximum(), 60.0);
    EXPECT_EQ(f.mp.StepCount.GetParameterValueCount(), 1000);
    EXPECT_EQ(f.mp.StepCount.GetInt(), 1);
    EXPECT_EQ(Utf8(f.mp.StepCount.GetParameterValueText()), "Off");
    // The way from ratio to time is not linear: with a maximum of 60, ratio 0.5 reads as 15 and
    // not 30, which is what a square law gives, 60 * 0.5 * 0.5.
    EXPECT_EQ(Utf8(f.mp.SwitchTime.GetParameterValueTextFrom01(0.5)), Utf8(Locale.TimeToStringMS(15.0)));
}

// The value of a control steps, maps and stores as the general number type
// over 0..1 with the control's steps did, bit for bit, in fine control too;
// its texts are the control's.
TEST(NMultiParameterLazyParts, TheValueAnswersAsTheGeneralUnitNumber)
{
    for (bool fine : {false, true})
    {
        MacroFixture f;
        f.mp.GUIFineControl = fine;
        f.mp.Initialize();
        NValueMultiParameter& v = f.mp.value.value;
        // The reference: a general number over 0..1 that starts at 0.5 and gets the control's own
        // steps and default. Every step below is applied to both, and any difference between them
        // fails.
        NValueNumber<double, double, 0, 0> general(NTypeStorage<double, double>(0.5), 0.0, 1.0);
        general.increment = f.mp.valueIncrement;
        general.largeIncrement = f.mp.valueMaximumIncrement;
        f.mp.SetDefaultValue(0.25);
        general.defaultValue = 0.25;
        auto same = [&](std::string const& what) {
            // Compared by bytes because == would take -0.0 for 0.0 and would reject two identical
            // NaNs.
            EXPECT_EQ(std::memcmp(v.value, general.value, sizeof(double)), 0) << what << " fine " << fine;
            EXPECT_EQ(v.changed, general.changed) << what;
            EXPECT_EQ(Utf8(v.GetString()), Utf8(general.GetString())) << what;
            EXPECT_EQ(v.GetRatio(), general.GetRatio()) << what;
            EXPECT_EQ(v.GetRatioVisual(), general.GetRatioVisual()) << what;
            EXPECT_EQ(v.IsDefault(), general.IsDefault()) << what;
            EXPECT_EQ(v.GetOrigin(), general.GetOrigin()) << what;
            EXPECT_EQ(Utf8(v.GetText_()), Utf8(f.mp.GetRatioText(*general.value))) << what;
            // Cleared on both sides, so the next comparison shows what that step alone did to the
            // flag.
            v.changed = general.changed = false;
        };
        same("fresh");
        struct Step
        {
            char const* what;
            std::function<bool(NValue&)> apply;
        };
        // The steps run one after another on the same pair, so each starts where the last one
        // ended. Those that return a fixed false are judged by the resulting state alone.
        Step const steps[] = {
            {"ratio 0.3", [](NValue& x) { return x.SetRatio(0.3); }},
            {"ratio 1.7", [](NValue& x) { return x.SetRatio(1.7); }},
            {"ratio nan", [](NValue& x) { return x.SetRatio(std::nan("")); }},
            {"ratio -0", [](NValue& x) { return x.SetRatio(-0.0); }},
            {"up 3", [](NValue& x) { return x.UpDown(3, 0); }},
            {"up 7 shift 5", [](NValue& x) { return x.UpDown(7, 5); }},
            {"down 1000 shift 2", [](NValue& x) { return x.UpDown(-1000, 2); }},
            {"down 2 shift -4", [](NValue& x) { return x.UpDown(-2, -4); }},
            {"wheel 5", [](NValue& x) { return x.Increase(5); }},
            {"wheel -17", [](NValue& x) { return x.Increase(-17); }},
            {"wheel 100000", [](NValue& x) { return x.Increase(100000); }},
            {"string 0.125", [](NValue& x) { x.ParseString(NStringT<60>("0.125")); return false; }},
            {"string nan", [](NValue& x) { x.ParseString(NStringT<60>("nan")); return false; }},
            {"string 7", [](NValue& x) { x.ParseString(NStringT<60>("7")); return false; }},
            {"default", [](NValue& x) { x.SetDefault(); return false; }},
        };
        for (Step const& step : steps)
        {
            EXPECT_EQ(step.apply(v), step.apply(general)) << step.what;
            same(step.what);
        }
        for (double x : {-1.0, 0.0, 0.2, 0.5, 1.0, 3.0, std::nan("")})
        {
            // EXPECT_EQ also demands an ordinary number for the NaN input, since NaN is not equal
            // to itself. RatioToValue below is compared by bytes instead, where equal NaNs would
            // pass.
            EXPECT_EQ(v.ValueToRatio(x), general.ValueToRatio(x)) << x;
            double const a = v.RatioToValue(x);
            double const b = general.RatioToValue(x);
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << x;
        }
        // The addresses are compared: both must hand out the very same filter object, not just an
        // equal one.
        EXPECT_EQ(&v.GetCharFilter(), &general.GetCharFilter());
        EXPECT_EQ(v.GetAvailableValueCount(), general.GetAvailableValueCount());
    }
    // Neither range nor steps inline: the number, its default and origin.
    EXPECT_LE(sizeof(NValueMultiParameter), sizeof(NValue) + 48);
}

// A control no editor binds holds no change events for its switch and its
// visibility; the first binding attaches the refresh, which then follows a
// delivered change.
TEST(NMultiParameterLazyParts, SwitchAndVisibilityEventsComeWithTheEditor)
{
    MacroFixture f;
    EXPECT_EQ(f.mp.Enabled.OnChange.Find(), nullptr);
    EXPECT_EQ(f.mp.Visible.OnChange.Find(), nullptr);
    EXPECT_EQ(f.mp.value.OnChange.GetHandlerCount(), 1) << "the value's refresh stays first";
    // Both changes are delivered while no editor is bound, so neither is left in the queue to
    // reach the handlers that are attached below.
    f.mp.Visible.SetParameterEdited(0.0);
    NEventProcessor::Global.ExecuteEvents();
    f.mp.Visible.SetParameterEdited(1.0);
    NEventProcessor::Global.ExecuteEvents();
    // Called twice on purpose: the second call must find the links already made and attach nothing
    // more, or a change would run the refresh twice.
    f.mp.Editor();
    f.mp.Editor();
    EXPECT_EQ(f.mp.Enabled.OnChange.GetHandlerCount(), 1);
    EXPECT_EQ(f.mp.Visible.OnChange.GetHandlerCount(), 1) << "attached once";
    struct Case
    {
        NParameterBool* changed;
        double ratio;
        bool enabled;
        bool hidden;
    };
    // The rows run in order on one control, and each starts from what the last one left. The
    // Enabled rows therefore run with the control visible again, which is why they expect hidden
    // to be false.
    Case const cases[] = {
        {&f.mp.Visible, 0.0, true, true},
        {&f.mp.Visible, 1.0, true, false},
        {&f.mp.Enabled, 0.0, false, false},
        {&f.mp.Enabled, 1.0, true, false},
    };
    for (Case const& c : cases)
    {
        c.changed->SetParameterEdited(c.ratio);
        // The flags follow a delivered change. Without this call the refresh would still be
        // waiting in the queue when they are read.
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_EQ(f.mp.enabledForGUI, c.enabled) << c.ratio;
        EXPECT_EQ(f.mp.hiddenForGUI, c.hidden) << c.ratio;
    }
}

// What an editor binds to a control is made by the first binding: set-up,
// refreshes, loads and an editor's closing leave a control no editor showed
// without it, and its own settings take little room beside its parameters.
TEST(NMultiParameterLazyParts, EditorLinksAreMadeByTheFirstBinding)
{
    MacroFixture f;
    size_t const parameters = sizeof(f.mp.Enabled) + sizeof(f.mp.Visible) + sizeof(f.mp.value) + sizeof(f.mp.Speed) +
                              sizeof(f.mp.SwitchTime) + sizeof(f.mp.StepCount);
    EXPECT_LE(sizeof(NMultiParameter) - parameters, 520u) << "the control's own fields, beside its parameters";
    f.AddTarget(0);
    f.mp.Initialize();
    f.mp.UpdateGUI(0);
    f.Set(0.3);
    NXmlItem saved;
    f.mp.SaveValue(saved, 0);
    f.mp.LoadValue(saved, nullptr, 0);
    f.mp.DestroyActiveControls();
    // Set-up, a refresh, an applied value, a save, a load and a close have all run by now, and
    // none of them counts as a binding. The two getters below answer null without making the links
    // either.
    EXPECT_EQ(f.mp.FindEditor(), nullptr);
    EXPECT_EQ(f.mp.GetLockFlagPointer(), nullptr);
    EXPECT_EQ(f.mp.GetTitleEnableMultiParameter(), nullptr);

    // A lock group's flag made by the editor still holds preset loads after it closes.
    char flag = 1;
    // This first call to Editor() makes the links. The control keeps the address of the flag and
    // not its value, which is why setting flag to 0 further down is enough to let the load
    // through.
    f.mp.Editor().lockFlagPointer = &flag;
    f.mp.DestroyActiveControls();
    NXmlItem other;
    MacroFixture g;
    // g just supplies a document holding 0.9, a value different from the 0.3 in f, so a load that
    // got past the lock would show.
    g.Set(0.9);
    g.mp.SaveValue(other, 0);
    f.mp.LoadValue(other, nullptr, 0);
    EXPECT_DOUBLE_EQ(f.mp.value.GetParameterEdited(), 0.3) << "a locked control keeps its value";
    flag = 0;
    f.mp.LoadValue(other, nullptr, 0);
    EXPECT_DOUBLE_EQ(f.mp.value.GetParameterEdited(), 0.9);
}

// Every text and parse of a banks control reads the same whether its empty
// names are unmade or made.
TEST(NMultiParameterLazyParts, UnmadeBankNamesReadAsEmptyNames)
{
    // Walks the value modes by counting up, which relies on their numbers being consecutive
    // between these two names.
    for (int mode = NMultiParameterValueMode::kPercents; mode <= NMultiParameterValueMode::kByBankNumberAndName; ++mode)
        for (int count : {1, 4, 6})
        {
            MacroFixture unmade;
            MacroFixture made;
            // As every control's lists were made before: at the default four banks.
            made.mp.UpdateBankNames();
            // The count is set after the names were made and no UpdateBankNames follows, so the
            // counts 1 and 6 also try a list that was made for four banks.
            for (NMultiParameter* mp : {&unmade.mp, &made.mp})
            {
                mp->Mode = NMultiParameterMode::kBanks;
                mp->ValueMode = mode;
                mp->SetBankCount(count);
            }
            ASSERT_EQ(unmade.mp.BankNames.GetCount(), 0);
            ASSERT_EQ(unmade.mp.GetBankNameCount(), made.mp.GetBankNameCount()) << mode << " " << count;
            for (double p : {0.0, 0.3, 0.5, 1.0})
                EXPECT_EQ(Utf8(unmade.mp.GetRatioText(p)), Utf8(made.mp.GetRatioText(p))) << mode << " " << p;
            for (char const* typed : {"", "2", "x", "50 %"})
            {
                double const a = unmade.mp.ParseRatioText(NStringT<60>(typed));
                double const b = made.mp.ParseRatioText(NStringT<60>(typed));
                // A typed text may give NaN. Two NaNs count as the same answer here, though ==
                // would call them different.
                EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << mode << " " << typed;
            }
        }
}

// Fault pinned: the bank count reached the 129 bank slots unchecked (past
// them above 128, a division by zero at 0).
TEST(NMultiParameterDefaults, BankCountIsLimitedTo1To128)
{
    MacroFixture f;
    struct Case
    {
        int asked;
        int kept;
    };
    // Values below the range end at 1 and values above it at 128: -5 keeps 1, 129 keeps 128. The
    // borders themselves pass unchanged.
    for (Case const c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{128, 128}, Case{129, 128}, Case{100000, 128}})
    {
        f.mp.SetBankCount(c.asked);
        EXPECT_EQ(f.mp.GetBankCount(), c.kept) << c.asked;
    }
    f.mp.Mode = NMultiParameterMode::kBanks;
    NMultiParameterItem& t = f.AddTarget(0);
    t.BankValues[0] = 0.7;
    // Asking for 0 keeps one bank, so at position 1.0, where four banks would pick the last, slot
    // 0 and its 0.7 are still the answer.
    f.mp.SetBankCount(0);
    f.Set(1.0);
    EXPECT_DOUBLE_EQ(f.Target(0), 0.7) << "one bank gives its value at any position";
}

TEST(NMultiParameterProcess, RangeModesSpreadTheControl)
{
    struct Case
    {
        char const* name;
        int mode;
        double a, b, range;
        bool invert;
        double atZero, atOne;
    };
    // Around takes the same distance on both sides, cut to what fits: 0.2 has 0.2 below it, so the
    // span is 0.0 to 0.4. AroundInside keeps the full width of 1 and shifts it into 0..1. Up ends
    // at 0.8 + 0.5, limited to 1.0, and Down at 0.3 - 0.5, limited to 0.0. FromTo may run
    // backwards, and inverting swaps its ends.
    Case const cases[] = {
        {"Centered 0.2 / range 1", NRangeMode::Around, 0.2, 0.0, 1.0, false, 0.0, 0.4},
        {"CenteredShifted 0.2 / range 1", NRangeMode::AroundInside, 0.2, 0.0, 1.0, false, 0.0, 1.0},
        {"Upward 0.8 / 0.5", NRangeMode::Up, 0.8, 0.0, 0.5, false, 0.8, 1.0},
        {"Downward 0.3 / 0.5", NRangeMode::Down, 0.3, 0.0, 0.5, false, 0.3, 0.0},
        {"MinToMax 0.9 to 0.1", NRangeMode::FromTo, 0.9, 0.1, 1.0, false, 0.9, 0.1},
        {"MinToMax 0.9 to 0.1 inverted", NRangeMode::FromTo, 0.9, 0.1, 1.0, true, 0.1, 0.9},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        MacroFixture f;
        // Invert is set through the returned reference before the first Set, so the control is
        // applied with it from the start.
        f.AddTarget(0, c.mode, c.a, c.b, c.range).Invert = c.invert;
        f.Set(0.0);
        EXPECT_NEAR(f.Target(0), c.atZero, 1e-12);
        f.Set(1.0);
        EXPECT_NEAR(f.Target(0), c.atOne, 1e-12);
    }
}

// A target's transfer curve: the macro control's value v reaches the target as Shape(v)
// before its range. A broken line through (0, 0), (0.2, 0.7), (1, 1) on a target spread
// 0.2 .. 0.6, sampled away from the curve's ends and middle; a second target without the
// curve takes v straight.
TEST(NMultiParameterProcess, TargetCurveShapesTheValue)
{
    // The first part rises by 0.7 over 0.2, hence 3.5, and the second by 0.3 over 0.8. For v = 0.1
    // the curve gives 0.35, so the shaped target lands at 0.2 + 0.4 * 0.35 = 0.34, while the
    // straight one gets 0.24.
    auto brokenLine = [](double x) { return x < 0.2 ? 3.5 * x : 0.7 + 0.3 * (x - 0.2) / 0.8; };
    MacroFixture f;
    NMultiParameterItem& shaped = f.AddTarget(0, NRangeMode::FromTo, 0.2, 0.6);
    f.AddTarget(1, NRangeMode::FromTo, 0.2, 0.6);
    NEnvelope& shape = shaped.MakeShape();
    shape.points.Add(new NEnvelopeItem(0.2, 0.7, 0.0));
    shape.Sort();
    shape.BumpChangeStamp();
    // The evaluator is initialised from the curve as it stands, so the new point, the sorting and
    // the stamp come first. ShapeEnabled is switched on after that, once the evaluator is ready.
    ASSERT_TRUE(shaped.shapeEvaluator->Initialize(shape, 0, 1));
    shaped.ShapeEnabled = true;
    for (double const v : {0.1, 0.3, 0.8})
    {
        SCOPED_TRACE(v);
        f.Set(v);
        EXPECT_NEAR(f.Target(0), 0.2 + 0.4 * brokenLine(v), 1e-9);
        EXPECT_NEAR(f.Target(1), 0.2 + 0.4 * v, 1e-9);
    }
}

TEST(NMultiParameterProcess, StepsRoundHalfToEven)
{
    struct Case
    {
        int steps;
        double input, expected;
    };
    // With n steps the grid has n - 1 gaps. For 5 steps 0.6 * 4 = 2.4 goes to 2, giving 0.5; 0.625
    // * 4 = 2.5 is a tie and goes to the even 2, again 0.5; 0.875 * 4 = 3.5 ties to 4, giving 1.0.
    // One step means no rounding, so 0.37 passes through.
    Case const cases[] = {{5, 0.6, 0.5}, {5, 0.625, 0.5}, {5, 0.875, 1.0}, {2, 0.49, 0.0}, {2, 0.51, 1.0}, {1, 0.37, 0.37}};
    for (Case const& c : cases)
    {
        MacroFixture f;
        f.AddTarget(0);
        *f.mp.StepCount.value.value = c.steps;
        f.Set(c.input);
        EXPECT_NEAR(f.Target(0), c.expected, 1e-12) << c.steps << " steps at " << c.input;
    }
}

TEST(NMultiParameterProcess, DisabledControlLeavesTargets)
{
    MacroFixture f;
    f.AddTarget(0);
    // The fixture's targets start at 0.0, so a target that was not written still reads 0.0 after
    // Set(0.8).
    f.mp.Enabled.SetParameterEdited(0.0);
    f.Set(0.8);
    EXPECT_DOUBLE_EQ(f.Target(0), 0.0);
    f.mp.GUIFuncDisabled = true;
    f.Set(0.8);
    EXPECT_DOUBLE_EQ(f.Target(0), 0.8) << "GUIFuncDisabled drives even while disabled";
}

TEST(NMultiParameterProcess, BanksSelectAndInterpolate)
{
    struct Case
    {
        bool cyclic;
        bool interpolate;
        double input, expected;
    };
    // Banks 0.1, 0.2, 0.3, 0.4.
    Case const cases[] = {
        {false, true, 1.0, 0.4},  {true, true, 1.0, 0.1},  {false, true, 0.5, 0.25},
        {false, true, 0.0, 0.1},  {true, true, 0.875, 0.25}, {false, false, 0.5, 0.3},
        {false, false, 0.49, 0.2}, {true, false, 0.95, 0.1},
    };
    // Without cycling the position spans 3 gaps: 0.5 * 3 = 1.5 lies midway between 0.2 and 0.3, so
    // 0.25. Cycling adds a fourth gap from the last bank back to the first: 0.875 * 4 = 3.5 lies
    // midway between 0.4 and 0.1, and 1.0 is the first bank again. Without interpolation the
    // nearest bank counts: 0.49 * 3 = 1.47 takes the second, and 0.95 * 4 = 3.8 wraps to the
    // first.
    for (Case const& c : cases)
    {
        MacroFixture f;
        f.mp.Mode = NMultiParameterMode::kBanks;
        f.mp.CyclicMode = c.cyclic;
        NMultiParameterItem& t = f.AddTarget(0);
        t.Interpolate = c.interpolate;
        for (int k = 0; k < 4; ++k)
            t.BankValues[k] = 0.1 * (k + 1);
        f.Set(c.input);
        EXPECT_NEAR(f.Target(0), c.expected, 1e-12)
            << "cyclic " << c.cyclic << " interpolate " << c.interpolate << " at " << c.input;
    }
}

TEST(NMultiParameterProcess, BankValuePowerRaisesTheResult)
{
    MacroFixture f;
    f.mp.Mode = NMultiParameterMode::kBanks;
    // Position 1.0 selects the last of the four banks, whose 0.5 is raised to this power: 0.5 *
    // 0.5 = 0.25.
    f.mp.BankValuePower = 2.0;
    NMultiParameterItem& t = f.AddTarget(0);
    t.BankValues[3] = 0.5;
    f.Set(1.0);
    EXPECT_DOUBLE_EQ(f.Target(0), 0.25);
}

// The drand48 step, computed here independently: bits 16..47 of the new state.
double Drand(uint64_t& state)
{
    // The product may wrap at 64 bits without harm, as the mask keeps just the low 48 bits, which
    // the wrap does not touch.
    state = (state * 25214903917ull + 11ull) & ((uint64_t(1) << 48) - 1);
    uint32_t const r = uint32_t(state >> 16);
    // Dividing by 4294967295 would turn the largest draw into exactly 1.0, so that one draw is
    // mapped to 0.0 and the result stays below 1.
    return r == 4294967295u ? 0.0 : double(r) / 4294967295.0;
}

TEST(NMultiParameterProcess, RandomTriggerScattersOnPressOnly)
{
    MacroFixture f;
    NRandBase generator(0x1234ABCDull);
    // Starts from the same seed as the generator. Each Drand call then predicts one draw, so the
    // number and order of these calls must match the draws that the control makes.
    uint64_t state = 0x1234ABCDull;
    f.mp.random = &generator;
    f.mp.Mode = NMultiParameterMode::kTrigger;
    f.mp.Randomizer = true;
    for (int i = 0; i < 3; ++i)
        f.AddTarget(i);
    auto press = [&](double position) {
        f.mp.SwitchPosition = position;
        f.mp.Process(false, false);
    };
    press(1.0);
    // One press draws one number per target, in list order; a shared draw or another order would
    // fail from the second target on.
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(f.Target(i), Drand(state)) << "target " << i;
    double const after[3] = {f.Target(0), f.Target(1), f.Target(2)};
    press(1.0); // held
    press(0.0); // released
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(f.Target(i), after[i]) << "hold and release change nothing";
    // A press during an undo must also use up no random number. The last expectation of this test
    // relies on that: it takes the fourth draw as the next one.
    f.host.undo = true;
    press(1.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(f.Target(i), after[i]) << "nothing during an undo";
    f.host.undo = false;
    // The press made during the undo left the position at 1.0. Without this release the next press
    // would look like a held trigger and scatter nothing.
    press(0.0);
    press(1.0);
    EXPECT_DOUBLE_EQ(f.Target(0), Drand(state)) << "the next press scatters again";
}

TEST(NMultiParameterSmoothing, OneSecondSweepTakes100BlocksOf480)
{
    MacroFixture f;
    f.AddTarget(0);
    f.mp.sampleRate = 48000.0;
    SetSeconds(f.mp.Speed, 1.0);
    f.Set(0.0);
    // The control is set and initialised at 0 first, so the sweep that follows covers the full way
    // from 0 to 1. One second at 48000 Hz in blocks of 480 samples makes 100 blocks of 0.01 each.
    f.mp.Initialize();
    f.mp.value.SetParameterEdited(1.0);
    f.mp.value.SetParameterProcessing(1.0);
    f.mp.Process(false, false);
    EXPECT_DOUBLE_EQ(f.Target(0), 0.0) << "smoothing holds the jump";
    int blocks = 0;
    // Opened after the set-up, so it counts the blocks and the check at the halfway point, but not
    // the building of the fixture.
    zntest::AllocationScope scope;
    // The limit of 1000 blocks ends the loop if the control does not settle, so the count below
    // fails instead of the test hanging.
    while (f.mp.RequiresInterpolatedProcessing() && blocks < 1000)
    {
        f.mp.ProcessBeforeAudioProcessing(480);
        ++blocks;
        if (blocks == 50)
        {
            EXPECT_NEAR(f.Target(0), 0.5, 1e-9);
        }
    }
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_EQ(blocks, 100);
    EXPECT_DOUBLE_EQ(f.Target(0), 1.0);
}

TEST(NMultiParameterSmoothing, SwitchMovesOverSwitchTime)
{
    MacroFixture f;
    f.AddTarget(0);
    f.mp.Mode = NMultiParameterMode::kSwitch;
    f.mp.sampleRate = 1000.0;
    SetSeconds(f.mp.SwitchTime, 0.1); // 100 samples
    f.mp.value.SetParameterEdited(0.0);
    f.mp.value.SetParameterProcessing(0.0);
    f.mp.Initialize();
    f.mp.value.SetParameterEdited(1.0);
    f.mp.value.SetParameterProcessing(1.0);
    // Writing the new value has only started the transition; the blocks below carry it to the
    // target.
    ASSERT_TRUE(f.mp.RequiresInterpolatedProcessing());
    std::vector<double> seen;
    while (f.mp.RequiresInterpolatedProcessing() && seen.size() < 100)
    {
        f.mp.ProcessBeforeAudioProcessing(25);
        seen.push_back(f.Target(0));
    }
    // The transition ends on the block that would pass the end.
    std::vector<double> const expected = {0.25, 0.5, 0.75, 1.0, 1.0};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-12) << i;
}

TEST(NMultiParameterStore, BankItemsRoundTripAndLegacyFloats)
{
    MacroFixture f;
    f.mp.Mode = NMultiParameterMode::kBanks;
    NMultiParameterItem& t = f.AddTarget(0);
    t.Interpolate = false;
    for (int k = 0; k < 4; ++k)
        t.BankValues[k] = 0.1 + 0.2 * k;
    NXmlItem saved;
    NXmlStore out(&saved, NXmlStore::kStoring);
    f.mp.StoreParameterList(out);

    MacroFixture g;
    g.mp.Mode = NMultiParameterMode::kBanks;
    NXmlStore in(&saved, 0);
    g.mp.StoreParameterList(in);
    // The reading control started without targets, so the item, its Interpolate flag and its bank
    // values all come out of the document.
    ASSERT_EQ(g.mp.items.GetCount(), 1);
    EXPECT_FALSE(g.mp.items[0]->Interpolate);
    for (int k = 0; k < 4; ++k)
        EXPECT_DOUBLE_EQ(g.mp.items[0]->BankValues[k], 0.1 + 0.2 * k) << k;

    // Written before "ExtRes": floats, limited to 0..1 on loading.
    NXmlItem legacy;
    NXmlItem* child = legacy.GetSubItem(NStringT<60>("Parameter"));
    child->SetAttribute(NStringAndHashT<24>(NStringT<60>("ParameterName")), NVariant("T1"));
    // Two values lie outside 0..1 and are limited, 1.7 to 1.0 and -3.0 to 0.0. The other two, 0.25
    // and 0.5, are exact as float, so they can be compared as doubles without rounding.
    float const floats[4] = {1.7f, 0.25f, -3.0f, 0.5f};
    child->SetValue(floats, sizeof(floats), 0);
    NXmlStore legacyIn(&legacy, 0);
    g.mp.StoreParameterList(legacyIn);
    // The control already had one item from the load above. The count is still 1, so loading
    // replaces the list and does not append to it.
    ASSERT_EQ(g.mp.items.GetCount(), 1);
    double const expected[4] = {1.0, 0.25, 0.0, 0.5};
    for (int k = 0; k < 4; ++k)
        EXPECT_DOUBLE_EQ(g.mp.items[0]->BankValues[k], expected[k]) << k;
    // The older document has no Interpolate attribute, and the earlier load had left false here,
    // so true must come from the default.
    EXPECT_TRUE(g.mp.items[0]->Interpolate);

    // Normal mode writes no bank data and reads 0.5 everywhere.
    g.mp.Mode = NMultiParameterMode::kNormal;
    NXmlItem normal;
    NXmlStore normalOut(&normal, NXmlStore::kStoring);
    g.mp.StoreParameterList(normalOut);
    std::string const text = NTestXml(normal);
    EXPECT_EQ(text.find("ExtRes"), std::string::npos) << text;
    EXPECT_EQ(text.find("Interpolate"), std::string::npos) << text;
    // The legacy load had put 1.0 into this slot, so 0.5 shows that the old bank values are no
    // longer read after the change to Normal mode.
    EXPECT_DOUBLE_EQ(g.mp.items[0]->BankValues[0], 0.5);
}

// A target's bank values are made by the first write: until then they read,
// apply, show, parse and save as the 0.5 each they stand for.
TEST(NMultiParameterLazyParts, TargetsMakeTheirBankValuesOnFirstWrite)
{
    EXPECT_LE(sizeof(NMultiParameterItem), sizeof(NParameterAccess) + 32) << "no bank slots inline";
    for (int mode : {NMultiParameterMode::kBanks, NMultiParameterMode::kNormal})
        for (int values : {NMultiParameterValueMode::kPercents, NMultiParameterValueMode::kByBankNumberAndName})
        {
            MacroFixture unmade;
            MacroFixture made;
            for (MacroFixture* f : {&unmade, &made})
            {
                f->mp.Mode = mode;
                f->mp.ValueMode = values;
                f->AddTarget(0, NRangeMode::FromTo, 0.0, 1.0);
            }
            // Writing the value that the slot already stands for makes the list without changing
            // what it says. The two fixtures then differ just in whether the values are made, so
            // all their answers must agree.
            made.mp.items[0]->BankValues[2] = 0.5;
            ASSERT_TRUE(made.mp.items[0]->BankValues.IsMade());
            NMultiParameterItem const& lazy = *unmade.mp.items[0];
            for (double x : {0.0, 0.4, 0.75, 1.0})
            {
                {
                    // The inner braces close the scope before made.Set and the text comparisons,
                    // whose allocations do not belong to this count.
                    zntest::AllocationScope scope;
                    unmade.Set(x);
                    EXPECT_EQ(scope.Count(), 0) << "applying unmade values allocates nothing";
                }
                made.Set(x);
                EXPECT_EQ(unmade.Target(0), made.Target(0)) << mode << " " << x;
                EXPECT_EQ(Utf8(unmade.mp.GetRatioText(x)), Utf8(made.mp.GetRatioText(x))) << mode << " " << x;
            }
            for (char const* typed : {"50 %", "0.5", "2"})
            {
                double const a = unmade.mp.ParseRatioText(NStringT<60>(typed));
                double const b = made.mp.ParseRatioText(NStringT<60>(typed));
                EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << mode << " " << typed;
            }
            // Checked after the sets, texts and parses, and once more after saving, so an
            // operation that quietly makes the list is caught close to where it happened.
            EXPECT_FALSE(lazy.BankValues.IsMade()) << "reading, applying and texts make nothing";
            NXmlItem a, b;
            NXmlStore outA(&a, NXmlStore::kStoring), outB(&b, NXmlStore::kStoring);
            unmade.mp.StoreParameterList(outA);
            made.mp.StoreParameterList(outB);
            EXPECT_EQ(NTestXml(a), NTestXml(b)) << "saved as the values they stand for";
            EXPECT_FALSE(lazy.BankValues.IsMade());
            MacroFixture loaded;
            loaded.mp.Mode = mode;
            NXmlStore in(&a, 0);
            loaded.mp.StoreParameterList(in);
            ASSERT_EQ(loaded.mp.items.GetCount(), 1);
            // A Banks document carries the values, so loading writes them and thereby makes the
            // list. A Normal document has none to write, and the slots go on reading 0.5.
            EXPECT_EQ(loaded.mp.items[0]->BankValues.IsMade(), mode == NMultiParameterMode::kBanks)
                << "only a banks document makes them";
            EXPECT_EQ(loaded.mp.items[0]->BankValues.Get(3), 0.5);
        }
}

} // namespace

namespace
{

// A refused upgrade of the plug-in's lock (another reader holds it) writes
// nothing and never waits; the next per-block call writes.
TEST(NMultiParameterProcess, RefusedLockLeavesTheWriteForTheNextBlock)
{
    // Both modes are tried with different expected results, 1.0 for the range and 0.9 for the last
    // bank, so the delayed write is checked for ranges and for banks.
    for (int mode : {int(NMultiParameterMode::kNormal), int(NMultiParameterMode::kBanks)})
    {
        MacroFixture f;
        f.mp.Mode = mode;
        NMultiParameterItem& t = f.AddTarget(0);
        t.BankValues[3] = 0.9;
        // Set before the values are written, because a new processing value already applies the
        // control and would reach the target ahead of the refusal.
        f.host.lock.refuse = true;
        f.mp.value.SetParameterEdited(1.0);
        f.mp.value.SetParameterProcessing(1.0);
        EXPECT_FALSE(f.mp.Process(false, false));
        EXPECT_DOUBLE_EQ(f.Target(0), 0.0) << mode;
        // No speed is set, so nothing is being smoothed: the control reports work because the
        // refused write is still due. The block call below retries it, after which the report
        // turns false.
        EXPECT_TRUE(f.mp.RequiresInterpolatedProcessing());
        f.host.lock.refuse = false;
        f.mp.ProcessBeforeAudioProcessing(64);
        EXPECT_DOUBLE_EQ(f.Target(0), mode == NMultiParameterMode::kBanks ? 0.9 : 1.0) << mode;
        EXPECT_FALSE(f.mp.RequiresInterpolatedProcessing());
    }
}

} // namespace

namespace
{

// The same with the plug-in's real reader/writer lock: the audio thread reads
// during its block while another thread reads too, so its upgrade is refused
// at once; alone it upgrades.
class RWHost final : public NParameterAccessHost
{
public:
    int GetAccessParameterCount() const noexcept override { return 1; }
    NParameter* GetAccessParameter(int i) const noexcept override { return i == 0 ? target : nullptr; }
    // Answers index 0 for any name and leaves found unwritten, which is enough for a host with a
    // single target.
    int FindAccessTarget(NStringT<60> const&, NStringT<60>*) override { return 0; }
    NSynchronizer* GetAccessSynchronizer() noexcept override { return &lock; }
    NParameter* target = nullptr;
    NRWLock lock;
};

TEST(NMultiParameterProcess, UpgradeRefusedWhileAnotherThreadReads)
{
    RWHost host;
    NParameterDoubleT<NTestLinearValue> target(0.0, 1.0, 0.0);
    target.SetD(nullptr, NStringT<4>("T"), NStringT<4>("T"), NStringT<60>(""));
    host.target = &target;
    NMultiParameter mp(&host);
    auto* item = new NMultiParameterItem(&host);
    item->ParameterName = NStringT<60>("T");
    item->UpdateParameterAssociation();
    *item->MaxValue.value.value = 1.0;
    mp.items.Add(item);
    mp.PrepareParameters();

    // Steps the two threads through a fixed order: 1 means the reader holds the lock, 2 that the
    // refusal has been checked, and 3 that the reader has let go.
    std::atomic<int> stage{0};
    std::thread reader([&] {
        ASSERT_TRUE(host.lock.Enter(true, 0, false));
        stage = 1;
        while (stage.load() != 2)
            std::this_thread::yield();
        host.lock.Exit(0);
        stage = 3;
    });
    // Waits until the reader is inside. Otherwise this thread could be alone on the lock and its
    // upgrade would succeed.
    while (stage.load() != 1)
        std::this_thread::yield();
    ASSERT_TRUE(host.lock.Enter(false, 0, false)) << "the block's shared hold";
    mp.value.SetParameterEdited(0.75);
    mp.value.SetParameterProcessing(0.75);
    EXPECT_FALSE(mp.Process(false, false)) << "refused, not waiting";
    EXPECT_DOUBLE_EQ(target.GetEdited(), 0.0);
    stage = 2;
    // Waiting for 3 and not just setting 2 makes sure the reader's hold is gone before the retry.
    // This thread still has its own shared hold, and being alone it can now upgrade.
    while (stage.load() != 3)
        std::this_thread::yield();
    reader.join();
    mp.ProcessBeforeAudioProcessing(64);
    EXPECT_DOUBLE_EQ(target.GetEdited(), 0.75) << "the next block writes";
    // Gives back the shared hold taken for the block; the refused and the granted upgrades in
    // between leave it in place.
    host.lock.Exit(0);
}

} // namespace

namespace
{

// Two controls in a row, the first in Banks mode with the XY pad of four
// banks: either one moves the bilinear mix of the first one's targets.
TEST(NMultiParameterProcess, XYPadOfFourBanksMixesBilinearly)
{
    MacroFixture f;
    NMultiParameter y(&f.host);
    // The two controls stand next to each other in the shared table and their Index values match
    // it, so each can find the other half of the pad. Only the first has targets.
    y.Index = 1;
    f.mp.Index = 0;
    NMultiParameter* list[2] = {&f.mp, &y};
    f.mp.siblings = list;
    f.mp.siblingCount = 2;
    y.siblings = list;
    y.siblingCount = 2;
    f.mp.Mode = NMultiParameterMode::kBanks;
    f.mp.XYPad4Banks = true;
    NMultiParameterItem& t = f.AddTarget(0);
    double const banks[4] = {0.1, 0.3, 0.6, 1.0};
    for (int k = 0; k < 4; ++k)
        t.BankValues[k] = banks[k];
    struct Case
    {
        double x, y;
    };
    for (Case const c : {Case{0.25, 0.5}, Case{0.0, 1.0}, Case{1.0, 0.0}, Case{0.7, 0.2}})
    {
        y.value.SetParameterEdited(c.y);
        y.value.SetParameterProcessing(c.y);
        // y has no targets of its own, yet Process returns true, because it applies the pad of the
        // control before it.
        EXPECT_TRUE(y.Process(false, false));
        f.Set(c.x);
        // Screen y grows downwards: the pad's y is 1 - the Y control.
        double const py = 1.0 - c.y;
        // Each bank is weighted by how near the point is to its corner. For x = 0.25 and y = 0.5
        // that is 0.375 * 0.1 + 0.125 * 0.3 + 0.375 * 0.6 + 0.125 * 1.0 = 0.425.
        double const expected = (1 - c.x) * (1 - py) * banks[0] + c.x * (1 - py) * banks[1] + (1 - c.x) * py * banks[2]
                                + c.x * py * banks[3];
        EXPECT_NEAR(f.Target(0), expected, 1e-12) << c.x << ", " << c.y;
    }
    // Moving the Y control alone re-applies the pad.
    y.value.SetParameterEdited(0.0);
    y.value.SetParameterProcessing(0.0);
    y.Process(false, false);
    // x is still 0.7 from the last case, and y = 0 puts the point on the edge of the last two
    // banks: 0.3 * 0.6 + 0.7 * 1.0 = 0.88.
    EXPECT_NEAR(f.Target(0), 0.3 * banks[2] + 0.7 * banks[3], 1e-12);
}

} // namespace

namespace
{

TEST(NMultiParameterProcess, ExpressionsReadOtherTargets)
{
    MacroFixture f;
    NMultiParameterItem& first = f.AddTarget(0);
    NMultiParameterItem& second = f.AddTarget(1);
    // Disabled so that applying 0.9 does not overwrite the 0.3 which the expression is to read.
    second.ParameterEnabled = false;
    f.targets[1]->SetParameterEdited(0.3);
    first.ParameterExpression = NStringT<60>("p2");
    first.ParameterExpressionEnabled = true;
    first.ParseParameterExpression(first.ParameterExpression, false);
    // AddTarget prepared the control before the expression existed, so it is prepared again once
    // the text has been parsed and switched on.
    f.mp.PrepareParameters();
    f.Set(0.9);
    EXPECT_NEAR(f.Target(0), 0.3, 1e-12) << "p2 is the second target's edited value";
    EXPECT_NEAR(f.Target(1), 0.3, 1e-12) << "a disabled target is left alone";
}

TEST(NMultiParameterProcess, MeterFollowsItsFirstTarget)
{
    MacroFixture f;
    f.mp.Mode = NMultiParameterMode::kMeter;
    NMultiParameterItem& t = f.AddTarget(2, NRangeMode::FromTo, 0.2, 0.6);
    // The item refers to "T3" but is the first in the control's list, and the list decides what
    // the meter follows. AddTarget writes just the stored numbers of the range, hence the two
    // InitializeByEdited calls before the meter reads it.
    t.Value.InitializeByEdited();
    t.MaxValue.InitializeByEdited();
    struct Case
    {
        double target, expected;
    };
    // The meter runs the range backwards: (0.4 - 0.2) / (0.6 - 0.2) = 0.5. Targets outside
    // 0.2..0.6 are limited, so 0.1 reads 0.0 and 0.9 reads 1.0.
    for (Case const c : {Case{0.4, 0.5}, Case{0.1, 0.0}, Case{0.9, 1.0}, Case{0.6, 1.0}})
    {
        f.targets[2]->SetParameterEdited(c.target);
        f.mp.ProcessMetersBeforeAudioProcessing(64);
        EXPECT_NEAR(f.mp.value.GetEdited(), c.expected, 1e-12) << c.target;
        EXPECT_NEAR(f.mp.value.GetProcessing(), c.expected, 1e-12) << c.target;
    }
    EXPECT_FALSE(f.mp.Process(false, false)) << "a meter drives nothing";
}

TEST(NMultiParameterProcess, ValueAtAndRandomize)
{
    MacroFixture f;
    f.AddTarget(0, NRangeMode::FromTo, 0.9, 0.1);
    // Asks for the target's value at a position without moving the control: 0.9 + 0.25 * (0.1 -
    // 0.9) = 0.7.
    EXPECT_NEAR(f.mp.GetValueAt(0.25), 0.7, 1e-12);
    NRandBase generator(77);
    uint64_t state = 77;
    f.mp.random = &generator;
    // With false the draw replaces the value outright, and the targets follow in the same call:
    // the range 0.9 to 0.1 turns r into 0.9 - 0.8 * r.
    EXPECT_TRUE(f.mp.Randomize(false));
    double const r = Drand(state);
    EXPECT_DOUBLE_EQ(f.mp.value.GetEdited(), r);
    EXPECT_NEAR(f.Target(0), 0.9 - 0.8 * r, 1e-12);
    EXPECT_TRUE(f.mp.Randomize(true));
    // With true the value moves by at most 0.1 to either side: a draw of 0 gives r - 0.1 and a
    // draw of 0.5 leaves r where it was. The result is then limited to 0..1.
    double const small = r - 0.1 + 0.2 * Drand(state);
    EXPECT_NEAR(f.mp.value.GetEdited(), small < 0.0 ? 0.0 : (small > 1.0 ? 1.0 : small), 1e-12);
    f.mp.GUIRandomizable = false;
    EXPECT_FALSE(f.mp.Randomize(false));

    f.mp.Mode = NMultiParameterMode::kBanks;
    // In Banks mode there is no range to map through, so the position comes back unchanged.
    EXPECT_DOUBLE_EQ(f.mp.GetValueAt(0.25), 0.25);
}

TEST(NMultiParameterProcess, WhichControlsNeedBlockWork)
{
    MacroFixture f;
    EXPECT_FALSE(f.mp.NeedsBlockProcessing()) << "no targets";
    f.mp.Mode = NMultiParameterMode::kTrigger;
    EXPECT_FALSE(f.mp.NeedsBlockProcessing()) << "no targets, even a trigger";
    f.AddTarget(0);
    struct Case
    {
        int mode;
        double speed, switchTime;
        bool needs;
    };
    // Speed counts in Normal and Banks mode, and the switch time in Switch mode; a time that does
    // not belong to the mode is ignored, as the first and fourth rows show. A trigger and a meter
    // need block work even with both times at zero, given that they have a target.
    Case const cases[] = {
        {NMultiParameterMode::kNormal, 0.0, 1.0, false}, {NMultiParameterMode::kNormal, 0.5, 0.0, true},
        {NMultiParameterMode::kBanks, 0.5, 0.0, true},   {NMultiParameterMode::kSwitch, 0.5, 0.0, false},
        {NMultiParameterMode::kSwitch, 0.0, 0.1, true},  {NMultiParameterMode::kTrigger, 0.0, 0.0, true},
        {NMultiParameterMode::kMeter, 0.0, 0.0, true},
    };
    for (Case const& c : cases)
    {
        f.mp.Mode = c.mode;
        SetSeconds(f.mp.Speed, c.speed);
        SetSeconds(f.mp.SwitchTime, c.switchTime);
        EXPECT_EQ(f.mp.NeedsBlockProcessing(), c.needs) << c.mode << " " << c.speed << " " << c.switchTime;
    }
}

// What an outside processing handler sees when it runs: the plug-in's count
// of "a control may need per-block work" and the first target.
struct NProcessingWitness : NEventTarget
{
    NTestAccessHost* host = nullptr;
    MacroFixture* fixture = nullptr;
    int calls = 0;
    // Starts at a value no count can have, as targetSeen does for a 0..1 target, so a handler that
    // did not run cannot pass for one that saw zero.
    int updatesSeen = -1;
    double targetSeen = -1.0;
    void On(NOnNotifyParams&)
    {
        ++calls;
        updatesSeen = host->processingUpdates;
        targetSeen = fixture->Target(0);
    }
};

// The control's own answers to a new processing value of its switch, speed,
// switch time and value come first, before any outside handler, hold no
// event block and allocate nothing, as the first attached handlers did.
TEST(NMultiParameterOwnHandlers, RunFirstWithoutAnEventBlock)
{
    MacroFixture f;
    f.AddTarget(0, NRangeMode::FromTo, 0.0, 1.0);
    NParameter* const own[] = {&f.mp.Enabled, &f.mp.Speed, &f.mp.SwitchTime, &f.mp.value};
    // The cast selects the const accessor, so looking at the handler count does not go through the
    // one that Add uses further down.
    for (NParameter* p : own)
        EXPECT_EQ(static_cast<NParameter const&>(*p).OnChangeProcessing().GetHandlerCount(), 0)
            << Utf8(NStringT<60>(p->GetID())) << ": no event made for the control's own handler";

    struct Case
    {
        NParameter* parameter;
        double ratio;
        int updates;   // plug-in notices the raise gives
        double target; // the first target after it
    };
    // A new value gives no notice to the plug-in but moves the target to 0.8. The switch and the
    // two times can change whether block work is needed, so each gives one notice, and the target
    // stays at 0.5.
    Case const cases[] = {
        {&f.mp.value, 0.8, 0, 0.8},
        {&f.mp.Enabled, 1.0, 1, 0.5},
        {&f.mp.Speed, 0.3, 1, 0.5},
        {&f.mp.SwitchTime, 0.2, 1, 0.5},
    };
    for (Case const& c : cases)
    {
        // Immediate moves, so the applied value is the new one.
        SetSeconds(f.mp.Speed, 0.0);
        SetSeconds(f.mp.SwitchTime, 0.0);
        // Puts every row on the same footing, since earlier rows have changed the value, the speed
        // or the switch time.
        f.Set(0.5);
        ASSERT_DOUBLE_EQ(f.Target(0), 0.5);
        NProcessingWitness outside;
        outside.host = &f.host;
        outside.fixture = &f;
        c.parameter->OnChangeProcessing().Add(&outside, &NProcessingWitness::On);
        // Read after the set-up, so that the difference below counts the notices of the one raise
        // and nothing earlier.
        int const before = f.host.processingUpdates;
        // The edited value goes first and outside the scope, so the count covers just the
        // processing write. The other rows need no edited value for what they check.
        if (c.parameter == &f.mp.value)
            f.mp.value.SetParameterEdited(c.ratio);
        {
            zntest::AllocationScope scope;
            c.parameter->SetParameterProcessing(c.ratio);
            EXPECT_EQ(scope.Count(), 0) << "the raise allocates nothing";
        }
        std::string const name = Utf8(NStringT<60>(c.parameter->GetID()));
        EXPECT_EQ(f.host.processingUpdates - before, c.updates) << name;
        EXPECT_EQ(outside.calls, 1) << name << ": outside handlers still run";
        EXPECT_EQ(outside.updatesSeen, before + c.updates) << name << ": the control's answer came first";
        EXPECT_DOUBLE_EQ(outside.targetSeen, c.target) << name << ": the value was applied before it";
        EXPECT_DOUBLE_EQ(f.Target(0), c.target) << name;
        // outside lives for one pass of the loop, so it has to be taken off the event before it is
        // destroyed.
        c.parameter->OnChangeProcessing().Delete(&outside);
    }
}

// A range proxy made by UpdateParameterSet applies the control when the host
// moves it; one the set's constructor made (automation compatibility mode)
// never had that handler and still leaves the targets until the next apply.
TEST(NMultiParameterOwnHandlers, RangeProxiesApplyTheControlWhenMadeByUpdate)
{
    for (bool const compatibility : {false, true})
    {
        bool const saved = NParameterAccessAutomationCompatibilityMode;
        NParameterAccessAutomationCompatibilityMode = compatibility;
        {
            MacroFixture f;
            // The mode matters while the control is being constructed. It is put back at once, so
            // the rest of the test runs under the usual setting in both passes.
            NParameterAccessAutomationCompatibilityMode = saved;
            f.mp.ParameterRangesEnabled = true;
            // True means that this call made the proxies and false that they were there already,
            // so the expected result is the opposite of the compatibility flag.
            EXPECT_NE(f.mp.UpdateParameterSet(), compatibility) << "the constructor made them already";
            ASSERT_TRUE(f.mp.proxies);
            f.AddTarget(0, NRangeMode::FromTo, 0.0, 1.0);
            f.Set(0.5);
            ASSERT_DOUBLE_EQ(f.Target(0), 0.5);
            // "Parameter 1 Value": the start of the first target's range.
            auto& from = f.mp.proxies[0][0];
            EXPECT_EQ(static_cast<NParameter const&>(from).OnChangeProcessing().GetHandlerCount(), 0);
            // As a host moves it: the edited value, then the processing one.
            from.SetParameterEdited(0.5);
            {
                zntest::AllocationScope scope;
                from.SetParameterProcessing(0.5);
                EXPECT_EQ(scope.Count(), 0);
            }
            // The start of the range moves from 0.0 to 0.5 while the control stands at 0.5, so the
            // new result is 0.5 + 0.5 * 0.5 = 0.75. Without the handler the target keeps its old
            // 0.5.
            double const applied = compatibility ? 0.5 : 0.75;
            EXPECT_DOUBLE_EQ(f.Target(0), applied) << "compatibility " << compatibility;
            f.mp.Process(false, true);
            EXPECT_DOUBLE_EQ(f.Target(0), 0.75) << "the next apply takes the new range";
        }
        NParameterAccessAutomationCompatibilityMode = saved;
    }
}

} // namespace

namespace
{

TEST(NMultiParameterPresetValue, SavedRatioTexts)
{
    struct Case
    {
        int mode;
        int steps;
        double value;
        char const* text;
    };
    Case const cases[] = {
        {NMultiParameterMode::kNormal, 1, 0.25, "0.25"},
        {NMultiParameterMode::kNormal, 5, 0.3, "0.25"},
        {NMultiParameterMode::kNormal, 4, 0.4, "0.3333333333"},
        {NMultiParameterMode::kNormal, 2, 0.4, "0.4"},
        {NMultiParameterMode::kSwitch, 1, 0.4, "0.4"},
    };
    // From three steps on the saved ratio is the stepped one: 5 steps take 0.3 * 4 = 1.2 to 1,
    // giving 0.25, and 4 steps take 0.4 * 3 = 1.2 to 1, giving a third in ten digits. Two steps,
    // and Switch mode with one, save the value as it is.
    for (Case const& c : cases)
    {
        MacroFixture f;
        // The attribute is named by the index plus one, so Index 2 is saved under "3".
        f.mp.Index = 2;
        f.mp.Mode = c.mode;
        *f.mp.StepCount.value.value = c.steps;
        f.mp.value.SetParameterEdited(c.value);
        NXmlItem item;
        f.mp.SaveValue(item, 1);
        EXPECT_EQ(Utf8(item.GetAttribute(NStringAndHashT<24>(NStringT<60>("3")), NStringT<60>("missing"))), c.text)
            << c.steps << " steps at " << c.value;
    }
    MacroFixture f;
    EXPECT_EQ(f.mp.GetValueCount(), 0);
    *f.mp.StepCount.value.value = 2;
    EXPECT_EQ(f.mp.GetValueCount(), 0) << "two steps stay continuous for the host";
    f.mp.Mode = NMultiParameterMode::kTrigger;
    EXPECT_EQ(f.mp.GetValueCount(), 2);
    f.mp.Mode = NMultiParameterMode::kBanks;
    f.mp.GUIEditorMode = 9;
    f.mp.CyclicMode = true;
    // Position 1.0 leads back to the first bank, so a cyclic list has one position more than it
    // has banks.
    EXPECT_EQ(f.mp.GetValueCount(), 5) << "4 cyclic banks in a list editor";

    f.mp.StorableInPresets = false;
    NXmlItem item;
    // The last argument selects which flag applies: with 1 StorableInPresets holds the value back
    // and nothing is written, while with 0 the same control still saves.
    f.mp.SaveValue(item, 1);
    EXPECT_FALSE(item.HasAttribute(NStringAndHashT<24>(NStringT<60>("1"))));
    f.mp.SaveValue(item, 0);
    EXPECT_TRUE(item.HasAttribute(NStringAndHashT<24>(NStringT<60>("1")))) << "Storable governs the other uses";
}

// Fault pinned: a preset's ratio reached the value (and the bank slots)
// unlimited; NaN or a missing attribute gives the default.
TEST(NMultiParameterPresetValue, LoadedRatioIsLimited)
{
    struct Case
    {
        char const* stored; // null: no attribute
        double value;
        double target;
    };
    // Banks 0.1, 0.2, 0.3, 0.4; the default value 0.5 reads between banks 1 and 2.
    Case const cases[] = {
        {"7", 1.0, 0.4}, {"-2", 0.0, 0.1}, {"nan", 0.5, 0.25}, {nullptr, 0.5, 0.25}, {"0.25", 0.25, 0.175},
    };
    // Loading also applies the control, so the target is checked without a call to Process. "7" is
    // limited to 1.0 and gives the last bank, and "0.25" lies at 0.25 * 3 = 0.75 between the first
    // two banks, giving 0.1 + 0.075 = 0.175.
    for (Case const& c : cases)
    {
        MacroFixture f;
        f.mp.Mode = NMultiParameterMode::kBanks;
        NMultiParameterItem& t = f.AddTarget(0);
        for (int k = 0; k < 4; ++k)
            t.BankValues[k] = 0.1 * (k + 1);
        // Starts away from the default, so a 0.5 after the load must have been set by it and
        // cannot be a leftover.
        f.mp.value.SetParameterEdited(0.9);
        f.mp.value.SetParameterProcessing(0.9);
        NXmlItem item;
        if (c.stored != nullptr)
            item.SetAttribute(NStringAndHashT<24>(NStringT<60>("1")), NVariant(NStringT<60>(c.stored)));
        NStaticList<double, 0> ratios;
        // A placeholder outside 0..1 in the entry for this control. LoadValue overwrites it with
        // the ratio it settled on, after limiting.
        ratios.Add(-1.0);
        f.mp.LoadValue(item, &ratios, 1);
        EXPECT_DOUBLE_EQ(f.mp.value.GetEdited(), c.value) << (c.stored ? c.stored : "(none)");
        EXPECT_DOUBLE_EQ(f.mp.value.GetProcessing(), c.value);
        EXPECT_DOUBLE_EQ(ratios[0], c.value);
        EXPECT_NEAR(f.Target(0), c.target, 1e-12) << (c.stored ? c.stored : "(none)");
    }
}

} // namespace

namespace
{

TEST(NMultiParameterHostFace, QuantisedReportAndTinyEdits)
{
    MacroFixture f;
    *f.mp.StepCount.value.value = 4;
    EXPECT_TRUE(f.mp.value.SetParameterEdited(0.4));
    // What the host reads back is the step and not the number it sent: 0.4 * 3 = 1.2 goes to 1,
    // and 1 of 3 gaps is a third.
    EXPECT_DOUBLE_EQ(f.mp.value.GetParameterEdited(), 1.0 / 3.0) << "4 steps report 0.4 as 1/3";
    EXPECT_EQ(f.mp.value.GetParameterValueCount(), 4);
    *f.mp.StepCount.value.value = 1;
    f.mp.value.SetParameterEdited(0.5);
    // The difference is 5e-9, below the threshold, so the edit returns false and the stored value
    // stays exactly 0.5.
    EXPECT_FALSE(f.mp.value.SetParameterEdited(0.500000005)) << "a host edit within 1e-8 changes nothing";
    EXPECT_DOUBLE_EQ(f.mp.value.GetEdited(), 0.5);
    f.mp.Mode = NMultiParameterMode::kSwitch;
    EXPECT_TRUE(f.mp.value.SetParameterEdited(1.0));
    EXPECT_DOUBLE_EQ(f.mp.SwitchPosition, 1.0) << "without a switch time the switch follows at once";
    SetSeconds(f.mp.SwitchTime, 0.2);
    f.mp.value.SetParameterEdited(0.0);
    EXPECT_DOUBLE_EQ(f.mp.SwitchPosition, 1.0) << "with one, the transition moves it";
}

} // namespace

namespace
{

// A host press of a trigger without a switch time moves the switch at once;
// applying it (as the value's processing change does) scatters once only.
TEST(NMultiParameterSmoothing, HostPressOfATriggerScattersOnce)
{
    MacroFixture f;
    NRandBase generator(5);
    uint64_t state = 5;
    f.mp.random = &generator;
    f.mp.Mode = NMultiParameterMode::kTrigger;
    f.mp.Randomizer = true;
    f.AddTarget(0);
    // Starts released and settled at 0, so the 1.0 written next is a fresh press and no number has
    // been drawn before it.
    f.mp.value.SetParameterEdited(0.0);
    f.mp.value.SetParameterProcessing(0.0);
    f.mp.Initialize();
    f.mp.Process(false, false);
    f.mp.value.SetParameterEdited(1.0);
    f.mp.value.SetParameterProcessing(1.0);
    EXPECT_DOUBLE_EQ(f.mp.SwitchPosition, 1.0);
    // The processing write above has already applied the press. A second scatter here would take
    // another number, and the target would no longer match the first draw predicted from the seed.
    f.mp.Process(false, false);
    double const scattered = Drand(state);
    EXPECT_NEAR(f.Target(0), scattered, 1e-12) << "one scatter";
    f.mp.Process(false, false);
    EXPECT_NEAR(f.Target(0), scattered, 1e-12) << "held: nothing more";
}

} // namespace
