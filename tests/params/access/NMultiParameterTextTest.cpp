/*
 * Builds small control setups around a fake host and checks, mostly from tables of cases, what the
 * controls parse, show, save and do on a click. TextFixture ties two sibling controls and two
 * plain parameters to NHookHost, which answers lookups from its inner test host and counts the
 * undo and editor calls it gets. The parsing and display tests set a value mode and compare the
 * result with a ratio or a string. The settings tests pass a control through an NXmlStore into an
 * item and load that item into a fresh fixture, so nothing can survive by staying in memory. The
 * table loops build a new fixture for each row that needs one, so rows stay independent of their
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "params/access/NMultiParameter.h"
#include "params/access/NRangeMode.h"
#include "tests/params/access/NAccessTestSupport.h"

// A macro control's typed texts, its settings in their item, and what it
// hands the editor (switcher entries, order items, typed-value panels, the
// switch click).

namespace
{
// A host that records the editor and undo calls a switch click makes.
class NHookHost final : public NParameterAccessHost
{
public:
    int GetAccessParameterCount() const noexcept override { return inner.GetAccessParameterCount(); }
    NParameter* GetAccessParameter(int i) const noexcept override { return inner.GetAccessParameter(i); }
    int FindAccessTarget(NStringT<60> const& id, NStringT<60>* found) override
    {
        return inner.FindAccessTarget(id, found);
    }
    NSynchronizer* GetAccessSynchronizer() noexcept override { return &inner.lock; }
    bool IsMultiParameterSameRowDefault() const noexcept override { return sameRow; }
    void StoreUndoSnapshot() override { ++snapshots; }
    // Kept as a balance instead of a call count: on adds 1 and off takes 1 away, so 0 after an
    // operation means the calls were paired, and a positive rest means undo was left suppressed.
    void SuppressUndo(bool on) noexcept override { suppressed += on ? 1 : -1; }
    void InitializeAccessEditor() override { ++editorRefreshes; }

    NTestAccessHost inner;
    // Answer to the same-row question; a test changes it before loading settings, since it acts as
    // the default for an item that lacks the setting.
    bool sameRow = false;
    int snapshots = 0;
    int suppressed = 0;
    int editorRefreshes = 0;
};

// The host is declared first because both controls are constructed with its address; members are
// destroyed in reverse order, so it also outlives them. The two controls share one sibling array,
// which lets one refer to the other by number.
struct TextFixture
{
    NHookHost host;
    NParameterDoubleT<NTestLinearValue> time{0.0, 10.0, 0.0};
    NParameterDoubleT<NTestLinearValue> mix{0.0, 1.0, 0.0};
    NMultiParameter mp{&host};
    NMultiParameter second{&host};
    NMultiParameter* list[2] = {&mp, &second};

    TextFixture()
    {
        time.SetD(nullptr, "Time", "Time", "");
        mix.SetD(nullptr, "Mix", "Mix", "");
        // The parameters have to be registered here, before a test calls AddTarget, because a
        // target is looked up by its text name.
        host.inner.parameters = {&time, &mix};
        mp.siblings = second.siblings = list;
        mp.siblingCount = second.siblingCount = 2;
        // The second place in the sibling array is index 1, while texts count from 1 and call it
        // 2.
        second.Index = 1;
        second.SetValueParameterName();
    }
    // Adds a target that spans the whole range of the named parameter, from ratio 0 to ratio 1.
    // The name is set before the association is updated, as that step works from the name, and the
    // control prepares its parameters once the item is in its list. A test can narrow the range
    // afterwards through the returned reference.
    NMultiParameterItem& AddTarget(char const* id)
    {
        auto* item = new NMultiParameterItem(&host);
        item->ParameterName = NStringT<60>(id);
        item->UpdateParameterAssociation();
        *item->Value.value.value = 0.0;
        *item->MaxValue.value.value = 1.0;
        mp.items.Add(item);
        mp.PrepareParameters();
        return *item;
    }
    // Puts the first control in bank mode. The names are written last, after the count is set and
    // UpdateBankNames has run, so they replace what that call left. An empty list keeps the names
    // as they are; a list longer than count would index past the banks.
    void Banks(int count, std::vector<char const*> const& names, int valueMode)
    {
        mp.Mode = NMultiParameterMode::kBanks;
        mp.SetBankCount(count);
        mp.UpdateBankNames();
        for (size_t k = 0; k < names.size(); ++k)
            mp.BankNames[int(k)] = NStringT<60>(names[k]);
        mp.ValueMode = valueMode;
    }
    std::string Xml(NXmlItem const& item) { return NTestXml(item); }
};

// Each text is turned into a ratio and compared with a tolerance, as 1/3 and the logarithmic
// midpoint have no exact double. Plain percents divide by 100 and may pass 1, so 150 gives 1.5.
// Signed percents map -100..100 to 0..1, so 50 gives (50 + 100) / 200 = 0.75. With four banks the
// text 2 means index 1, and 1 / (4 - 1) is a third.
TEST(NMultiParameterText, TypedTextsGiveThePosition)
{
    struct Case
    {
        char const* name;
        std::function<void(TextFixture&)> setUp;
        char const* typed;
        double expected;
    };
    Case const cases[] = {
        {"percent, not limited", [](TextFixture&) {}, "150", 1.5},
        {"percent with its sign", [](TextFixture&) {}, "50%", 0.5},
        {"signed percent", [](TextFixture& f) { f.mp.ValueMode = NMultiParameterValueMode::kPercentsSigned; }, "50",
         0.75},
        {"bank number counts from 1", [](TextFixture& f) { f.Banks(4, {}, NMultiParameterValueMode::kByBankNumber); },
         "2", 1.0 / 3.0},
        {"bank name: the shortest name holding the text",
         [](TextFixture& f) {
             // Both Lowest and Low contain the text, and letter case doesn't count. Low wins
             // although it comes second: index 1 of three banks is 1 / 2 = 0.5.
             f.Banks(3, {"Lowest", "Low", "High"}, NMultiParameterValueMode::kByBankName);
         },
         "low", 0.5},
        {"bank name by word prefixes",
         [](TextFixture& f) {
             // The text matches the start of the first word of Bright hall, index 1, so a user
             // needn't type the whole name.
             f.Banks(3, {"Dark room", "Bright hall", "Plate"}, NMultiParameterValueMode::kByBankName);
         },
         "bright", 0.5},
        {"no matching name picks bank 0",
         [](TextFixture& f) {
             // A text that matches nothing is no error: it falls back to the first bank, so the
             // caller gets ratio 0 and can't tell it from a real hit on that bank.
             f.Banks(3, {"a", "b", "c"}, NMultiParameterValueMode::kByBankName);
         },
         "zzz", 0.0},
        {"interpolated names",
         [](TextFixture& f) {
             // The numbers in the names act as points on a scale: (550 - 100) / (1000 - 100) =
             // 0.5.
             f.Banks(2, {"100 Hz", "1000 Hz"}, NMultiParameterValueMode::kByBankNameInterpolated);
         },
         "550 Hz", 0.5},
        {"interpolated log names",
         [](TextFixture& f) {
             // The same two points on a logarithmic scale: the typed number is the square root of
             // 100 * 1000, with a base-10 logarithm of 2.5, halfway between 2 and 3. It also shows
             // that the unit may be left out.
             f.Banks(2, {"100 Hz", "1000 Hz"}, NMultiParameterValueMode::kByBankNameInterpolatedLog);
         },
         "316.22776601683796", 0.5},
        {"outside every segment: the percent rule",
         [](TextFixture& f) {
             // 5000 lies above the last name's 1000, so no pair of neighbouring banks encloses it.
             // The number is then read as a percentage, 5000 / 100 = 50, and isn't limited to 1.
             f.Banks(2, {"100 Hz", "1000 Hz"}, NMultiParameterValueMode::kByBankNameInterpolated);
         },
         "5000", 50.0},
        {"typed-text expression",
         [](TextFixture& f) {
             // In the typed-text expression x stands for the typed number, not for the control's
             // position: 25 / 100 = 0.25.
             f.mp.ValueMode = NMultiParameterValueMode::kExpression;
             f.mp.VMExpressionToValue = NStringT<60>("x/100");
         },
         "25", 0.25},
        {"typed-text expression limited",
         [](TextFixture& f) {
             // The expression yields 250 / 100 = 2.5, which is limited to 1, unlike the percent
             // rule that lets 150 through as 1.5.
             f.mp.ValueMode = NMultiParameterValueMode::kExpression;
             f.mp.VMExpressionToValue = NStringT<60>("x/100");
         },
         "250", 1.0},
        {"a faulty typed-text expression gives the number",
         [](TextFixture& f) {
             // The expression can't be parsed, so the typed number itself becomes the ratio: 0.3
             // stays 0.3 and isn't divided by 100.
             f.mp.ValueMode = NMultiParameterValueMode::kExpression;
             f.mp.VMExpressionToValue = NStringT<60>("x/(");
         },
         "0.3", 0.3},
        {"by the first target: where its range reaches the text",
         [](TextFixture& f) {
             // The typed 4 is ratio 0.4 on the target's 0..10 scale, and the control reaches it at
             // (0.4 - 0.2) / (0.6 - 0.2) = 0.5.
             f.mp.ValueMode = NMultiParameterValueMode::kByFirstParameter;
             NMultiParameterItem& t = f.AddTarget("Time");
             // Bounds are ratios of the target: 2 s and 6 s of 0..10 s.
             *t.Value.value.value = 0.2;
             *t.MaxValue.value.value = 0.6;
         },
         "4", 0.5},
        {"by the first target's bank values",
         [](TextFixture& f) {
             // The bank values are ratios of the target, so they stand for 0, 2 and 6. The typed 4
             // lies halfway between banks 1 and 2, which is position 1.5 of 0..2, or 0.75.
             f.Banks(3, {}, NMultiParameterValueMode::kByFirstParameter);
             NMultiParameterItem& t = f.AddTarget("Time");
             t.BankValues[0] = 0.0;
             t.BankValues[1] = 0.2;
             t.BankValues[2] = 0.6;
         },
         "4", 0.75},
    };
    for (Case const& c : cases)
    {
        TextFixture f;
        c.setUp(f);
        EXPECT_NEAR(f.mp.ParseRatioText(NStringT<60>(c.typed)), c.expected, 1e-9) << c.name;
    }
}

// Text in braces is evaluated with x as the ratio, and the part after the semicolon sets the
// decimals. Twelve is cut to ten decimals, a negative or empty number means none, and no semicolon
// gives two. Exact halves go to the even digit: 2.5 shows as 2 and 3.5 as 4. The word percents, in
// either case, formats the ratio as a percentage, and text outside braces is copied unchanged.
TEST(NMultiParameterText, DisplayTemplateFormats)
{
    struct Case
    {
        char const* source;
        double x;
        char const* expected;
    };
    Case const cases[] = {
        {"{x;12}", 1.0 / 3.0, "0.3333333333"},
        {"{x*10;-3}", 0.25, "2"},
        {"{x*10;}", 0.35, "4"},
        {"{x*10}", 0.25, "2.50"},
        {"{x;percents}", 0.5, "50.0%"},
        {"{x;PERCENTS}", 0.5, "50.0%"},
        {"{x*100;0}% at {SR/1000;1} kHz", 0.5, "50% at 48.0 kHz"},
        {"plain text", 0.5, "plain text"},
        {"{x", 0.5, "Missing '}'"},
        {"{x+}", 0.5, ""},
    };
    for (Case const& c : cases)
    {
        TextFixture f;
        // SR in a template takes this rate, so SR/1000 with one decimal shows 48.0.
        f.mp.sampleRate = 48000.0;
        f.mp.ValueMode = NMultiParameterValueMode::kExpression;
        f.mp.VMExpression = NStringT<60>(c.source);
        std::string const text = Utf8(f.mp.GetRatioText(c.x));
        // The wording of a syntax error belongs to the parser, so this row only requires some
        // text; its empty expected string isn't compared.
        if (std::string(c.source) == "{x+}")
            EXPECT_FALSE(text.empty()) << "a syntax error shows the parser's message";
        else
            EXPECT_EQ(text, c.expected) << c.source;
    }
    // The compiled template follows a changed text.
    TextFixture f;
    // Only the field is assigned between the two calls, with no notification, so GetRatioText has
    // to notice the new text itself. A stale template would show 1.00 again instead of 2.00.
    f.mp.ValueMode = NMultiParameterValueMode::kExpression;
    f.mp.VMExpression = NStringT<60>("{x*2}");
    EXPECT_EQ(Utf8(f.mp.GetRatioText(0.5)), "1.00");
    f.mp.VMExpression = NStringT<60>("{x*4}");
    EXPECT_EQ(Utf8(f.mp.GetRatioText(0.5)), "2.00");
}

// A higher score is a better match, and swapping Low and Lowest changes nothing. In the rows in
// the thousands, the amount taken off is the sum of both lengths: 3 + 3 = 6 for Low and low, 6 + 3
// = 9 for Lowest and Low. An equal name thus scores 5994 and beats the 2991 of a longer name that
// merely contains the text. Names with only scattered letters in common stay far below, at 2 here.
TEST(NMultiParameterText, NameSimilarity)
{
    struct Case
    {
        char const* a;
        char const* b;
        int score;
    };
    for (Case const c :
         {Case{"Low", "low", 6 * 1000 - 6}, Case{"Lowest", "Low", 3 * 1000 - 9}, Case{"Low", "Lowest", 3 * 1000 - 9},
          Case{"Big Room", "bright", 2}, Case{"abc", "xyz", 0}, Case{"aaa", "aa", 2 * 2 * 1000 - 5}})
        EXPECT_EQ(NGetSimilarity_SubStrings(NStringT<60>(c.a), NStringT<60>(c.b)), c.score) << c.a << " / " << c.b;
}

// A trigger click sends the edited value to 1 and marks the switch as moving upwards. A switch
// click goes to the opposite end, so a control at 0.7 counts as on and drops to 0 with direction
// -1. Undo snapshots are expected only from the random trigger without a switch time.
TEST(NMultiParameterHooks, SwitchClicks)
{
    {
        TextFixture f;
        f.mp.Mode = NMultiParameterMode::kTrigger;
        f.mp.ProcessSwitchClick();
        EXPECT_DOUBLE_EQ(f.mp.value.GetEdited(), 1.0);
        EXPECT_TRUE(f.mp.SwitchMoving);
        EXPECT_EQ(f.mp.SwitchDirection, 1.0);
        EXPECT_EQ(f.host.snapshots, 0);
    }
    {
        TextFixture f;
        f.mp.Mode = NMultiParameterMode::kSwitch;
        NMultiParameterItem& t = f.AddTarget("Mix");
        (void)t;
        f.mp.value.SetParameterEdited(0.7);
        f.mp.ProcessSwitchClick();
        EXPECT_DOUBLE_EQ(f.mp.value.GetEdited(), 0.0);
        EXPECT_EQ(f.mp.SwitchDirection, -1.0);
        EXPECT_EQ(f.host.editorRefreshes, 1);
    }
    {
        // A random trigger scatters its targets once, as one undo step, and
        // falls back to 0.
        TextFixture f;
        f.mp.Mode = NMultiParameterMode::kTrigger;
        f.mp.Randomizer = true;
        f.AddTarget("Mix");
        // A fixed seed keeps the scatter the same from run to run. The control holds only a
        // pointer to the generator, so it must exist while the click is processed.
        NRandBase generator(0x1234ABCDull);
        f.mp.random = &generator;
        f.mp.ProcessSwitchClick();
        // Mix starts at 0, the bottom of its range, so any value above 0 proves that the click
        // moved it.
        EXPECT_GT(f.mix.GetEdited(), 0.0);
        EXPECT_DOUBLE_EQ(f.mp.value.GetEdited(), 0.0);
        EXPECT_FALSE(f.mp.SwitchMoving);
        EXPECT_EQ(f.host.snapshots, 1);
        EXPECT_EQ(f.host.suppressed, 0) << "suppressing ends with the click";
    }
    {
        // With a switch time the random trigger is a plain trigger.
        TextFixture f;
        f.mp.Mode = NMultiParameterMode::kTrigger;
        f.mp.Randomizer = true;
        *f.mp.SwitchTime.processing = 0.5;
        f.mp.ProcessSwitchClick();
        EXPECT_TRUE(f.mp.SwitchMoving);
        EXPECT_EQ(f.host.snapshots, 0);
    }
}

// The list has one entry for each bank in bank mode, otherwise one for each step spread evenly
// from 0 to 1: three steps give 0, 0.5 and 1 in the control's own display format. A bank's check
// text replaces its name where there is one, so only the second entry changes in that row.
TEST(NMultiParameterHooks, SwitcherEntries)
{
    struct Case
    {
        char const* name;
        std::function<void(TextFixture&)> setUp;
        std::vector<std::string> texts;
    };
    Case const cases[] = {
        {"bank numbers",
         [](TextFixture& f) {
             f.Banks(3, {"a", "b", "c"}, NMultiParameterValueMode::kByBankNumber);
         },
         {"1", "2", "3"}},
        {"bank checks before names",
         [](TextFixture& f) {
             f.Banks(2, {"a", "b"}, NMultiParameterValueMode::kByBankName);
             f.mp.BankNameChecks[1] = NStringT<60>("B!");
         },
         {"a", "B!"}},
        {"no steps: both ends", [](TextFixture&) {}, {"0.00%", "100.0%"}},
        {"three steps", [](TextFixture& f) { *f.mp.StepCount.value.value = 3; }, {"0.00%", "50.0%", "100.0%"}},
    };
    for (Case const& c : cases)
    {
        TextFixture f;
        c.setUp(f);
        NListT<NStringT<60>, NItemType::Value, 0, 0> texts;
        int current = -1;
        int defaultIndex = -1;
        f.mp.GetSwitcherEntries(texts, current, defaultIndex);
        std::vector<std::string> got;
        for (int i = 0; i < texts.GetCount(); ++i)
            got.push_back(Utf8(texts[i]));
        EXPECT_EQ(got, c.texts) << c.name;
    }
}

// Semicolons separate the items. Within one, the part after # is the colour and the number after *
// picks a sibling counting from 1, so *2 links to the second control's value. Spaces around a name
// are dropped, and the help starts at the first markup tag, which is kept in it.
TEST(NMultiParameterHooks, OrderItemsFromInfo)
{
    TextFixture f;
    f.mp.Info = NStringT<60>("Low#c*2; Mid ;High<p>Help");
    NListT<NMultiParameter::NOrderItem, NItemType::Value, 0, 0> items;
    NStringT<60> help;
    ASSERT_TRUE(f.mp.GetOrderItems(items, help));
    ASSERT_EQ(items.GetCount(), 3);
    EXPECT_EQ(Utf8(items[0].name), "Low");
    EXPECT_EQ(Utf8(items[0].colour), "c");
    EXPECT_EQ(items[0].link, &f.second.value);
    EXPECT_EQ(Utf8(items[1].name), "Mid");
    // Mid has no * part and still reports hasLink while its link is null, so a caller has to test
    // the pointer before using it.
    EXPECT_TRUE(items[1].hasLink);
    EXPECT_EQ(items[1].link, nullptr);
    EXPECT_EQ(Utf8(items[2].name), "High");
    EXPECT_EQ(Utf8(help), "<p>Help");

    // An order editor holds twelve items at most.
    f.mp.Info = NStringT<60>("a;b;c;d;e;f;g;h;i;j;k;l;m;n");
    // The list still holds the three items from the first call, so the method must start it afresh
    // and not append; fourteen names are then cut to the limit.
    ASSERT_TRUE(f.mp.GetOrderItems(items, help));
    EXPECT_EQ(items.GetCount(), NMultiParameter::kMaxOrderItems);
    EXPECT_FALSE(items[0].hasLink);

    f.mp.Info = NStringT<60>();
    // An empty text defines no items, and the return value tells the caller so.
    EXPECT_FALSE(f.mp.GetOrderItems(items, help));
}

// The panels are chosen from the text the control shows, not from a stored unit. An expression
// without braces is shown as it stands, which lets each row supply that text directly.
// Milliseconds open the time panel. Frequencies open the piano from 20 Hz on, with 20 itself
// included, and 1.5 kHz has to be scaled to 1500 before that comparison.
TEST(NMultiParameterHooks, TypedValuePanels)
{
    struct Case
    {
        char const* text;
        bool time;
        bool piano;
    };
    for (Case const c : {Case{"2.00 ms", true, false}, Case{"19 Hz", false, false}, Case{"20 Hz", false, true},
                         Case{"1.5 kHz", false, true}, Case{"50%", false, false}})
    {
        TextFixture f;
        f.mp.ValueMode = NMultiParameterValueMode::kExpression;
        f.mp.VMExpression = NStringT<60>(c.text);
        bool time = false;
        bool piano = false;
        f.mp.GetTextEditorPanels(time, piano);
        EXPECT_EQ(time, c.time) << c.text;
        EXPECT_EQ(piano, c.piano) << c.text;
    }
}

// The GUI flags are results that UpdateGUI works out, so each change is followed by a call before
// the flags are read. The second control acts as the title switch of the first: 0.2 counts as off
// and 0.8 as on.
TEST(NMultiParameterHooks, EnabledAndHiddenStates)
{
    TextFixture f;
    f.mp.Editor().TitleEnableMultiParameter = &f.second;
    f.second.value.SetParameterEdited(0.2);
    f.mp.UpdateGUI(0);
    EXPECT_FALSE(f.mp.enabledForGUI) << "its title switch is off";
    f.second.value.SetParameterEdited(0.8);
    f.mp.UpdateGUI(0);
    EXPECT_TRUE(f.mp.enabledForGUI);
    // The change handlers run on the GUI thread; the refresh is the same.
    f.mp.Visible.SetParameterEdited(0.0);
    f.mp.UpdateGUI(0);
    EXPECT_TRUE(f.mp.hiddenForGUI);
    // The control is made visible again here, so the advanced flag alone must now keep it hidden,
    // and disabled as well.
    f.mp.GUIAdvanced = true;
    f.mp.Visible.SetParameterEdited(1.0);
    f.mp.UpdateGUI(0);
    EXPECT_TRUE(f.mp.hiddenForGUI);
    EXPECT_FALSE(f.mp.enabledForGUI);
}

// Fills many settings with values unlike a fresh control's, saves, loads into another fixture and
// saves again. Comparing the two documents also catches a setting that is written but not read
// back, even if no single expectation names it.
TEST(NMultiParameterSettings, SaveLoadSaveIsStable)
{
    TextFixture f;
    NMultiParameter& mp = f.mp;
    mp.Name = NStringT<60>("  Drive ");
    mp.Group = NStringT<60>("Main#Tone");
    mp.Info = NStringT<60>("Line one\nLine two");
    mp.Mode = NMultiParameterMode::kBanks;
    mp.XYPad4Banks = true;
    mp.XYRatioPower = 2.0;
    mp.SetBankCount(6);
    mp.UpdateBankNames();
    mp.BankNames[5] = NStringT<60>("Six");
    mp.BankNameChecks[2] = NStringT<60>("~<b>3</b>");
    mp.CyclicMode = true;
    mp.ValueMode = NMultiParameterValueMode::kExpression;
    mp.VMExpression = NStringT<60>("{x*100;0} %");
    mp.GUIEditorMode = 14;
    mp.GUIPanelType = 18;
    mp.GUISelectedTab = 2;
    mp.GUIColor = NColor(255, 0, 0, 255);
    mp.StorableInPresets = false;
    mp.ControlsMPs = true;
    mp.SetDefaultValue(0.3);
    mp.value.SetParameterEdited(0.3);
    *mp.StepCount.value.value = 7;
    *mp.Speed.value.value = 0.5;
    f.AddTarget("Mix");
    mp.ParameterRangesEnabled = true;

    NXmlItem first;
    {
        NXmlStore store(&first, NXmlStore::kStoring);
        // The same pair of calls serves both directions; the flag given to the store decides
        // whether they write or read. Settings go before parameters in both.
        mp.StoreSettings(store);
        mp.StoreParameters(store);
    }
    // This fixture has its own host with its own Mix, so the saved target has to be found again by
    // name, not through an old pointer.
    TextFixture g;
    {
        NXmlStore store(&first, 0);
        g.mp.StoreSettings(store);
        g.mp.StoreParameters(store);
    }
    EXPECT_EQ(Utf8(g.mp.Name), "Drive") << "trimmed on loading";
    EXPECT_EQ(g.mp.GetBankCount(), 6);
    EXPECT_EQ(Utf8(g.mp.BankNames[5]), "Six");
    EXPECT_EQ(g.mp.GUISelectedTab, 2);
    EXPECT_EQ(g.mp.GUIPanelType, 18);
    EXPECT_TRUE(g.mp.GUIColor == NColor(255, 0, 0, 255));
    EXPECT_EQ(g.mp.StepCount.GetInt(), 7);
    EXPECT_DOUBLE_EQ(g.mp.value.GetEdited(), 0.3);
    EXPECT_TRUE(g.mp.ParameterRangesEnabled) << "a target list is present";
    NXmlItem second;
    {
        NXmlStore store(&second, NXmlStore::kStoring);
        g.mp.StoreSettings(store);
        g.mp.StoreParameters(store);
    }
    // Works on a copy and changes only the name, the one difference that trimming is expected to
    // cause.
    NXmlItem firstNamed(first);
    // The first save wrote the untrimmed name.
    firstNamed.SetAttribute(NStringAndHashT<24>(NStringT<60>("Name")), NVariant(NStringT<60>("Drive")));
    EXPECT_EQ(f.Xml(second), f.Xml(firstNamed));
}

// The speed, switch time and step count are written under their keys only
// when they differ from the store's defaults (0.2 s, 0 s, 1), read back
// limited to their ranges, and a missing key loads that default.
TEST(NMultiParameterSettings, TimesAndStepCountRoundTrip)
{
    struct Case
    {
        char const* key;
        double set;       // what the control holds before saving
        bool written;     // whether the key is in the document
        double loaded;    // what a control reads back
        double stored;    // a number put in the document instead (NaN: keep)
        double clamped;   // what that number loads as
    };
    Case const cases[] = {
        {"Speed", 0.0, true, 0.0, 25.0, 10.0},
        {"Speed", 0.2, false, 0.2, -3.0, 0.0},
        {"Speed", 7.25, true, 7.25, 9.5, 9.5},
        {"SwitchTime", 0.0, false, 0.0, 75.0, 60.0},
        {"SwitchTime", 42.5, true, 42.5, 0.125, 0.125},
        {"StepCount", 1.0, false, 1.0, 5000.0, 1000.0},
        {"StepCount", 12.0, true, 12.0, 0.0, 1.0},
    };
    // Reads the edited value behind a key. A lambda without a declared return type needs the same
    // type from all its returns, hence the conversion of the integer step count to double.
    auto hold = [](NMultiParameter& mp, std::string const& key) {
        if (key == "Speed")
            return *mp.Speed.value.value;
        if (key == "SwitchTime")
            return *mp.SwitchTime.value.value;
        return double(mp.StepCount.GetInt());
    };
    for (Case const& c : cases)
    {
        std::string const key = c.key;
        TextFixture f;
        // Speed's own default is 0: a fresh control saves it against the store's 0.2.
        if (key == "Speed")
            *f.mp.Speed.value.value = c.set;
        else if (key == "SwitchTime")
            *f.mp.SwitchTime.value.value = c.set;
        else
            *f.mp.StepCount.value.value = int(c.set);
        NXmlItem item;
        {
            NXmlStore store(&item, NXmlStore::kStoring);
            f.mp.StoreSettings(store);
        }
        NStringAndHashT<24> const attribute{NStringT<60>(c.key)};
        EXPECT_EQ(item.HasAttribute(attribute), c.written) << key << " " << c.set;
        // GetAttribute takes no name and reads the attribute that HasAttribute has just found, so
        // the lookup belongs directly before it.
        if (c.written && item.HasAttribute(attribute))
        {
            EXPECT_DOUBLE_EQ(item.GetAttribute().GetDouble(), c.set) << key;
        }
        TextFixture g;
        {
            NXmlStore store(&item, 0);
            g.mp.StoreSettings(store);
        }
        EXPECT_DOUBLE_EQ(hold(g.mp, key), c.loaded) << key << " " << c.set;
        // Puts the out-of-range or new number into the saved item, adding the key where saving had
        // left it out. The step count goes in as an integer and the times as doubles, matching
        // what each setting holds. For example, a stored Speed of 25 loads as 10 and -3 as 0.
        if (key == "StepCount")
            item.SetAttribute(attribute, NVariant(int32_t(c.stored)));
        else
            item.SetAttribute(attribute, NVariant(c.stored));
        TextFixture h;
        {
            NXmlStore store(&item, 0);
            h.mp.StoreSettings(store);
        }
        EXPECT_DOUBLE_EQ(hold(h.mp, key), c.clamped) << key << " stored " << c.stored;
        if (key != "StepCount")
        {
            // The casts give both branches the type NParameter&, so the reference binds to the
            // control's own parameter.
            auto& p = key == "Speed" ? static_cast<NParameter&>(h.mp.Speed) : static_cast<NParameter&>(h.mp.SwitchTime);
            EXPECT_DOUBLE_EQ(p.GetParameterProcessing(), p.GetParameterEdited()) << key << " both values load";
        }
    }
}

// Saving isn't read-only: StoreSettings first resets fields that the current mode doesn't use, so
// the checks look at the control itself as well as at the written item. Code that saves must
// expect such leftovers to be gone from the live control afterwards.
TEST(NMultiParameterSettings, FieldsOfOtherModesAreReset)
{
    struct Case
    {
        char const* name;
        std::function<void(NMultiParameter&)> setUp;
        std::function<void(NMultiParameter&, NXmlItem&)> check;
    };
    Case const cases[] = {
        {"a normal control's randomizer", [](NMultiParameter& mp) { mp.Randomizer = true; },
         [](NMultiParameter& mp, NXmlItem& item) {
             EXPECT_FALSE(mp.Randomizer);
             EXPECT_FALSE(item.HasAttribute(NStringAndHashT<24>(NStringT<60>("Randomizer"))));
         }},
        {"percent mode's expression", [](NMultiParameter& mp) { mp.VMExpression = NStringT<60>("{x}"); },
         [](NMultiParameter& mp, NXmlItem&) { EXPECT_TRUE(mp.VMExpression.IsEmpty()); }},
        {"a colour without alpha", [](NMultiParameter& mp) { mp.GUIColor = NColor(255, 0, 0, 0); },
         [](NMultiParameter& mp, NXmlItem& item) {
             EXPECT_TRUE(mp.GUIColor == NColor(128, 128, 128, 0));
             EXPECT_FALSE(item.HasAttribute(NStringAndHashT<24>(NStringT<60>("GUIColor"))));
         }},
        {"a tab without a group part",
         [](NMultiParameter& mp) {
             // Nothing stands before the #, so there is no group for the selected tab to belong to
             // and the index isn't saved.
             mp.Group = NStringT<60>("#Filter");
             mp.GUISelectedTab = 3;
         },
         [](NMultiParameter&, NXmlItem& item) {
             EXPECT_FALSE(item.HasAttribute(NStringAndHashT<24>(NStringT<60>("GUISelectedTab"))));
         }},
    };
    for (Case const& c : cases)
    {
        TextFixture f;
        c.setUp(f.mp);
        NXmlItem item;
        NXmlStore store(&item, NXmlStore::kStoring);
        f.mp.StoreSettings(store);
        SCOPED_TRACE(c.name);
        c.check(f.mp, item);
    }
    // Reading a normal control resets its banks even when the item has some.
    TextFixture f;
    // Nine in the control, six in the item and four as the result all differ, so the check shows
    // that neither earlier count survives.
    f.mp.SetBankCount(9);
    NXmlItem item;
    item.SetAttribute(NStringAndHashT<24>(NStringT<60>("BankCount")), NVariant(int32_t(6)));
    item.SetAttribute(NStringAndHashT<24>(NStringT<60>("BankName1")), NVariant("x"));
    NXmlStore load(&item, 0);
    f.mp.StoreSettings(load);
    EXPECT_EQ(f.mp.GetBankCount(), 4);
    EXPECT_TRUE(f.mp.GetBankName(1).IsEmpty());
    // With the plug-in's same-row default an empty item is a normal editor.
    TextFixture g;
    // Must be set before loading, because the host is asked for this default while the empty item
    // is read.
    g.host.sameRow = true;
    NXmlItem empty;
    NXmlStore loadEmpty(&empty, 0);
    g.mp.StoreSettings(loadEmpty);
    EXPECT_EQ(g.mp.GUIEditorMode, NMultiParameterEditorMode::kNormal);
    EXPECT_TRUE(g.mp.GUISameRow);
}
} // namespace

namespace
{
// The switcher value is a list-backed parameter beside the control's own value. With three banks,
// ratio 0.5 selects index 1. Choosing an entry changes only the switcher value; the control
// follows when OnMultiParameterBankSwitcherChanged copies the choice over.
TEST(NMultiParameterHooks, SwitcherListValue)
{
    TextFixture f;
    f.Banks(3, {"a", "b", "c"}, NMultiParameterValueMode::kByBankNumber);
    f.mp.value.SetParameterEdited(0.5);
    NMultiParameter::NSwitcherValue* made = f.mp.InitializeSwitcherList(f.mp.Editor().SwitcherContents, f.mp.Editor().SwitcherValue);
    // The editor keeps a plain pointer to the same object, so DestroyActiveControls must only
    // clear that pointer; deleting the object there would free it twice.
    std::unique_ptr<NMultiParameter::NSwitcherValue> owned(made); // the editor's control would hold it
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(f.mp.Editor().SwitcherValue, made);
    EXPECT_EQ(f.mp.InitializeSwitcherList(f.mp.Editor().SwitcherContents, f.mp.Editor().SwitcherValue), made) << "built once";
    EXPECT_EQ(Utf8(made->name), "value");
    EXPECT_EQ(made->count, 3);
    EXPECT_EQ(made->GetIndex(), 1);
    EXPECT_EQ(made->defaultIndex, 1);
    EXPECT_EQ(Utf8(made->GetText_()), "2");
    struct Case
    {
        double ratio;
        char const* text;
    };
    // The range is split into three equal parts rather than rounded to the nearest entry: 0.3 * 3
    // = 0.9 gives index 0, 0.34 * 3 = 1.02 gives index 1, and 1.0 would give 3 and is held at the
    // last index, 2.
    for (Case const c : {Case{0.0, "1"}, Case{0.5, "2"}, Case{1.0, "3"}, Case{0.3, "1"}, Case{0.34, "2"}})
        EXPECT_EQ(Utf8(made->GetRatioText(c.ratio)), c.text) << c.ratio;
    EXPECT_DOUBLE_EQ(made->ParseRatioText(NStringT<60>("3")), 1.0);
    // An unknown text parses to ratio 0, the same as the first entry; SetText_ is the call that
    // reports the failure, by returning false.
    EXPECT_DOUBLE_EQ(made->ParseRatioText(NStringT<60>("none")), 0.0);
    EXPECT_FALSE(made->SetText_(NStringT<60>("none")));
    EXPECT_TRUE(made->SetText_(NStringT<60>("3")));
    NOnNotifyParams pick(nullptr, 0);
    f.mp.OnMultiParameterBankSwitcherChanged(pick);
    EXPECT_DOUBLE_EQ(f.mp.value.GetEdited(), 1.0) << "the third of three banks";
    f.mp.DestroyActiveControls();
    EXPECT_EQ(f.mp.Editor().SwitcherValue, nullptr);
    EXPECT_EQ(f.mp.Editor().SwitcherContents.GetCount(), 0);
}
} // namespace
