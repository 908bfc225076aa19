/*
 * Checks the parameters that move in whole steps: integers, lists, switches, groups, tabs, the
 * tempo sync choice and lists with content items. Most tests build a parameter, run its set-up
 * call, push ratios from 0 to 1 into it and compare the resulting step and the ratio read back.
 * The storage tests use one Store method for both directions, which the flags of the NXmlStore
 * decide, and several write values straight into the parameter's storage to skip its limiting and
 * events. Tests that count deliveries must call ExecuteEvents on the global event processor,
 * because OnChange is queued while the processing change runs at once. The random numbers also
 * come from a global generator, which is seeded before use.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gui/core/NControl.h"
#include "params/parameters/NAudioPluginSyncSingleParam.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterContentList.h"
#include "params/parameters/NParameterEnum.h"
#include "params/parameters/NParameterInt.h"
#include "tests/params/parameters/NParameterTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace
{

using IntParameter = NParameterIntT<NTestIntValue>;
using ListParameter = NParameterEnumBaseT<NTestListValue>;

NStringAndHashT<24> Key(char const* text)
{
    return NStringAndHashT<24>(NStringT<60>(text));
}

// The ratio is spread over maximum minus minimum and rounded, with exact halves going to the even
// step: 0..3 at 0.5 gives 1.5 and so 2, while 0..2 at 0.25 gives 0.5 and so 0.
TEST(NParameterIntRatios, NearestIntegerTiesToEven)
{
    struct Case
    {
        char const* name;
        int minimum;
        int maximum;
        double ratio;
        int expected;
    };
    Case const cases[] = {
        {"0..1 at 0.5", 0, 1, 0.5, 0},      {"0..2 at 0.25", 0, 2, 0.25, 0}, {"0..2 at 0.75", 0, 2, 0.75, 2},
        {"0..3 at 0.5", 0, 3, 0.5, 2},      {"0..3 at 0.16", 0, 3, 0.16, 0}, {"above 1 limited", -5, 5, 1.7, 5},
        {"below 0 limited", -5, 5, -1.0, -5},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The start value is 1 or 0, which differs from the expected result in each case, so a
        // call that did nothing would be noticed.
        IntParameter p(c.minimum, c.maximum, c.minimum == 0 ? 1 : 0);
        p.SetParameterEdited(c.ratio);
        EXPECT_EQ(p.GetInt(), c.expected);
        // Reading back gives the ratio of the step that was reached, not the one passed in: 0..3
        // at 0.16 lands on 0 and reads 0.0, and 1.7 on -5..5 reads 1.0.
        double const expectedRatio = double(c.expected - c.minimum) / double(c.maximum - c.minimum);
        EXPECT_DOUBLE_EQ(p.GetParameterEdited(), expectedRatio);
        EXPECT_DOUBLE_EQ(p.GetParameterProcessing(), expectedRatio);
        EXPECT_EQ(p.GetParameterValueCount(), c.maximum - c.minimum + 1);
    }
    // A range of one value has no width to divide by; an integer answers 1.0 here, whereas a list
    // with one entry answers 0.0.
    IntParameter single(4, 4, 4);
    EXPECT_EQ(single.GetParameterEdited(), 1.0);
    EXPECT_EQ(single.GetParameterDefaultValue(), 1.0);
}

using NParameterSteppedEvents = NParameterEventTest;

// The return value tells whether the step moved, not whether the ratio differed, and an unmoved
// step must not queue or run an event.
TEST_F(NParameterSteppedEvents, UnchangedStepsReturnFalseAndStayQuiet)
{
    IntParameter i(0, 10, 5);
    ListParameter l;
    NParameterBool b;
    NTestListener gui, audio;
    // The casts give the braced list a single element type; three different pointer types would
    // not compile here.
    for (NParameter* p : {static_cast<NParameter*>(&i), static_cast<NParameter*>(&l), static_cast<NParameter*>(&b)})
    {
        p->OnChange.Add(&gui, &NTestListener::On);
        p->OnChangeProcessing().Add(&audio, &NTestListener::On);
    }
    // Each ratio lands on the current step: 0.5 of 0..10 is 5, 0.0 is entry 0, and 0.49 is still
    // below the point where the switch turns on.
    EXPECT_FALSE(i.SetParameterEdited(0.5));
    EXPECT_FALSE(l.SetParameterEdited(0.0));
    EXPECT_FALSE(b.SetParameterEdited(0.49));
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(gui.count, 0);
    EXPECT_EQ(audio.count, 0);

    // These do move: 0.7 gives 7 and 0.9 of three intervals gives 2.7, so entry 3. The switch
    // turns on at exactly 0.5, unlike an integer 0..1, where the tie goes to 0.
    EXPECT_TRUE(i.SetParameterEdited(0.7));
    EXPECT_TRUE(l.SetParameterEdited(0.9));
    EXPECT_TRUE(b.SetParameterEdited(0.5));
    EXPECT_EQ(audio.count, 1) << "only the switch runs the processing change, at once";
    NEventProcessor::Global.ExecuteEvents();
    // The listener is shared, so the three deliveries are one from each parameter.
    EXPECT_EQ(gui.count, 3);
    EXPECT_TRUE(b.GetState());
    EXPECT_FALSE(b.SetParameterEdited(0.8));
}

TEST(NParameterIntState, SetUpRandomAndRange)
{
    NPlugin owner;
    IntParameter p(0, 6, 0);
    // Starting with each bit set shows which ones SetI clears: bits 5 and 7 are still set
    // afterwards, giving 0xA0.
    p.options = 0xFF;
    p.SetI(&owner, "Voices", "Voices", "", 3);
    EXPECT_EQ(p.options, 0xA0);
    EXPECT_TRUE(p.HasFlag(NParameterFlags::Discrete));
    EXPECT_EQ(p.GetInt(), 3);
    // The last argument of SetI becomes both the current value and the default, replacing the 0
    // from the constructor.
    EXPECT_EQ(p.value.defaultValue, 3);

    // The global generator and the reference below start from the same seed and must stay in step.
    // The refused call that comes next may therefore not draw a number, or the later comparisons
    // would be off by one.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(12345);
    p.GenerateRandomSettings();
    EXPECT_EQ(p.GetInt(), 3) << "randomising not allowed";
    p.options |= IntParameter::kRandomAllowed;
    NRandBase reference(12345);
    for (int k = 0; k < 5; ++k)
    {
        p.value.changed = false;
        p.GenerateRandomSettings();
        // The range 0..6 holds seven values, so the draw is reduced modulo 7, maximum minus
        // minimum plus one.
        EXPECT_EQ(p.GetInt(), int(reference.NextBits32() % 7u));
        EXPECT_TRUE(p.value.changed);
    }

    *p.value.value = 9;
    // The 9 was written directly into the storage, past the limiting in the setters, and
    // EnsureRange is what brings it back to 6.
    p.EnsureRange();
    EXPECT_EQ(p.GetInt(), 6);
}

TEST(NParameterIntStore, DefaultsOmittedAndLoadedValuesClamped)
{
    IntParameter p(0, 7, 0);
    p.SetI(nullptr, "Order", "Order", "", 2);
    NXmlItem item;
    NXmlStore save(&item, NXmlStore::kStoring);
    p.Store(save, 0);
    // The value still equals the default of 2, and a default is left out of the item. Changing the
    // default of a parameter therefore changes what documents without the attribute load as.
    EXPECT_EQ(item.attributes.first, nullptr);
    *p.value.value = 5;
    p.Store(save, 0);
    EXPECT_EQ(item.GetAttribute(Key("#Order"), "").GetLength(), 1);
    EXPECT_EQ(NTestAttribute(item, "#Order"), "5");

    struct Case
    {
        char const* name;
        char const* key;
        int stored;
        // Selects the key form that is looked up: "#Order" with new IDs, "parameterOrder" without.
        bool newIDs;
        int expected;
    };
    Case const cases[] = {
        {"new key", "#Order", 6, true, 6},
        {"above the range", "#Order", 1000, true, 7},
        {"below the range", "#Order", -3, true, 0},
        {"old key", "parameterOrder", 4, false, 4},
        {"missing gives the default", "other", 4, true, 2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NXmlItem doc;
        doc.SetAttribute(Key(c.key), NVariant(int32_t(c.stored)));
        // Leaving out kStoring turns the same Store call into a load.
        NXmlStore load(&doc, c.newIDs ? NXmlStore::kNewParameterIDs : 0u);
        // In the last case the value left over from the previous one is 4, so the expected 2 can
        // come only from the default.
        p.Store(load, 0);
        EXPECT_EQ(p.GetInt(), c.expected);

        // Keyed storage limits loaded values too: callers index arrays with them.
        *p.value.value = 1;
        NXmlStore keyed(&doc, 0);
        // The key is used exactly as given, without a prefix being added, which is why both key
        // forms work here without the new-ID flag.
        p.StoreValue(keyed, c.key, 2);
        EXPECT_EQ(p.GetInt(), std::min(7, std::max(0, c.stored)));
    }
}

TEST(NParameterListRatios, EntriesFromRatiosAndBack)
{
    struct Case
    {
        double ratio;
        int index;
    };
    // With four entries the ratio is multiplied by 3 and rounded: 0.375 gives 1.125 and so 1, 0.74
    // gives 2.22 and so 2. Ratios outside 0..1 end at the first or last entry.
    Case const cases[] = {{0.0, 0}, {0.375, 1}, {0.5, 2}, {0.74, 2}, {1.0, 3}, {1.5, 3}, {-0.2, 0}};
    for (Case const& c : cases)
    {
        ListParameter p;
        p.SetE(nullptr, "Mode", "Mode", "", 3);
        p.SetParameterEdited(c.ratio);
        EXPECT_EQ(p.GetIndex(), c.index) << c.ratio;
        EXPECT_DOUBLE_EQ(p.GetParameterEdited(), c.index / 3.0);
    }
    ListParameter single(1);
    EXPECT_EQ(single.GetParameterEdited(), 0.0) << "one entry: ratio 0, not 0/0";
    EXPECT_EQ(single.GetParameterDefaultValue(), 0.0);
    EXPECT_EQ(single.GetParameterValueCount(), 1);

    ListParameter p;
    // ParseEName returns the index of the entry, or -1 when no entry matches; the whole text has
    // to match, so the beginning "Mod" does not find "Modern".
    EXPECT_EQ(p.ParseEName("modern"), 1);
    EXPECT_EQ(p.ParseEName("UBER"), 3) << "case and diacritics ignored";
    EXPECT_EQ(p.ParseEName("Mod"), -1);
}

// Holds a list parameter with entry 0 as its default, so each test starts from the same set-up.
class NParameterListStore : public ::testing::Test
{
protected:
    NParameterListStore() { p.SetE(nullptr, "Mode", "Mode", "", 0); }

    int LoadFrom(NXmlItem& doc, bool newIDs)
    {
        *p.value.value = 2;
        // The value was just put at entry 2, so a result of 0 shows that the load wrote the
        // default or the limited index rather than leaving the value alone.
        NXmlStore load(&doc, newIDs ? NXmlStore::kNewParameterIDs : 0u);
        p.Store(load, 0);
        return p.GetIndex();
    }

    ListParameter p;
};

TEST_F(NParameterListStore, SavesByNameOrIndex)
{
    EXPECT_TRUE((p.options & ListParameter::kStoreByName) != 0) << "set-up stores by name";
    EXPECT_EQ(p.options, 0x15);
    NXmlItem item;
    NXmlStore save(&item, NXmlStore::kStoring);
    p.Store(save, 0);
    // Entry 0 is the default, so nothing is written, just as with integers.
    EXPECT_EQ(item.attributes.first, nullptr);
    *p.value.value = 1;
    p.Store(save, 0);
    EXPECT_EQ(NTestAttribute(item, "#Mode"), "Modern");
    // Without this bit the index is written instead of the entry's text. The cast brings the
    // complement, computed as int, back to 8 bits.
    p.options &= uint8_t(~ListParameter::kStoreByName);
    *p.value.value = 9; // corrected before saving
    p.Store(save, 0);
    EXPECT_EQ(NTestAttribute(item, "#Mode"), "3");
}

TEST_F(NParameterListStore, LoadsNewAndOldDocuments)
{
    struct Case
    {
        char const* name;
        bool byName;
        bool newIDs;
        char const* key;
        NVariant stored;
        int expected;
    };
    // Old documents keep the name under "parameterModeEnum" and the index under "parameterMode";
    // loading by name falls back to the index when the name is absent. A new document does not
    // look at the old keys, so the last case ends at the default. An unknown name gives 0, while
    // an index is limited: 40 becomes 3 and -4 becomes 0.
    Case const cases[] = {
        {"new, by name", true, true, "#Mode", NVariant("Ping-pong"), 2},
        {"new, unknown name", true, true, "#Mode", NVariant("Vintage"), 0},
        {"new, by name, missing", true, true, "#Other", NVariant("Modern"), 0},
        {"new, by index", false, true, "#Mode", NVariant(int32_t(1)), 1},
        {"new, index above range", false, true, "#Mode", NVariant(int32_t(40)), 3},
        {"new, negative index", false, true, "#Mode", NVariant(int32_t(-4)), 0},
        {"old, name under Enum", true, false, "parameterModeEnum", NVariant("Modern"), 1},
        {"old, by name, only the index", true, false, "parameterMode", NVariant(int32_t(3)), 3},
        {"old, by index", false, false, "parameterMode", NVariant(int32_t(2)), 2},
        {"old key in a new document", false, true, "parameterMode", NVariant(int32_t(2)), 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The parameter is shared by the cases, so the bit has to be set or cleared explicitly
        // each time.
        if (c.byName)
            p.options |= ListParameter::kStoreByName;
        else
            p.options &= uint8_t(~ListParameter::kStoreByName);
        NXmlItem doc;
        doc.SetAttribute(Key(c.key), c.stored);
        EXPECT_EQ(LoadFrom(doc, c.newIDs), c.expected);
        EXPECT_TRUE(p.value.changed);
    }
}

TEST_F(NParameterListStore, KeyedValue)
{
    NXmlItem item;
    *p.value.value = 3;
    NXmlStore save(&item, NXmlStore::kStoring);
    p.StoreValue(save, "Algorithm");
    ASSERT_TRUE(item.HasAttribute(Key("Algorithm")));
    // GetAttribute without a key is used here to read the attribute that HasAttribute has just
    // found, so keep the two calls together.
    EXPECT_EQ(item.GetAttribute().GetType(), NVariant::kString);
    // The entry begins with the Latin-1 byte 0xDC, so the saved text is checked by parsing it back
    // to an index instead of comparing bytes.
    EXPECT_EQ(p.ParseEName(item.GetAttribute().GetString()), 3) << "saved as the entry's text";
    *p.value.value = 0;
    NXmlStore load(&item, 0);
    p.StoreValue(load, "Algorithm");
    EXPECT_EQ(p.GetIndex(), 3);
    item.SetAttribute(Key("Algorithm"), NVariant("Nothing"));
    // The value is 3 before this load, so the 0 that follows is a real fallback and not an
    // untouched value.
    p.StoreValue(load, "Algorithm");
    EXPECT_EQ(p.GetIndex(), 0) << "an unknown name ends at entry 0";
}

TEST(NParameterBoolText, OwnTextsReadBack)
{
    struct Case
    {
        char const* text;
        double ratio;
    };
    // Case and surrounding blanks do not matter, and digits and words such as "false" or "yes" are
    // accepted beside the parameter's own "Off" and "On".
    Case const cases[] = {{"Off", 0.0},  {"off", 0.0},   {"OFF", 0.0}, {"0", 0.0},  {"false", 0.0},
                          {" Off ", 0.0}, {"On", 1.0},   {"on", 1.0},  {"1", 1.0},  {"yes", 1.0}};
    NParameterBool b;
    NParameterGroup g;
    for (Case const& c : cases)
    {
        EXPECT_EQ(b.ParseParameterValueText(c.text), c.ratio) << c.text;
        EXPECT_EQ(g.ParseParameterValueText(c.text), c.ratio) << c.text;
    }
    for (double r : {0.0, 1.0})
    {
        b.SetParameterEdited(r);
        EXPECT_EQ(b.ParseParameterValueText(b.GetParameterValueText()), r) << "host text round trip";
        EXPECT_EQ(b.ParseParameterValueText(b.GetParameterValueTextFrom01(r)), r);
    }
}

TEST(NParameterBoolState, SetUpStoreAndOutsideState)
{
    bool outside = false;
    // The switch works on the caller's bool, which must outlive it; set-up, loading and setting
    // all write there.
    NParameterBool b(&outside);
    b.buttonOptions = 0xFF;
    b.SetB(nullptr, "Freeze", "Freeze", "", 1, NParameterButtonType::Plain, 0);
    EXPECT_TRUE(outside);
    EXPECT_EQ(b.GetParameterDefaultValue(), 1.0);
    // Set-up rebuilds the low four bits and keeps the high four: 0xFF becomes 0xFC here and 0xF9
    // after the second call.
    EXPECT_EQ(b.buttonOptions, 0xF0 | 4 | 8);
    EXPECT_TRUE(b.HasFlag(NParameterFlags::Discrete));
    // This makes the default 0 and resets the outside bool too, which is why the first save below
    // writes nothing.
    b.SetB(nullptr, "Freeze", "Freeze", "", 0, NParameterButtonType::Plain, 1);
    EXPECT_EQ(b.buttonOptions, 0xF0 | 1 | 8);

    NXmlItem item;
    NXmlStore save(&item, NXmlStore::kStoring);
    b.Store(save, 0);
    EXPECT_EQ(item.attributes.first, nullptr);
    outside = true;
    b.Store(save, 0);
    ASSERT_TRUE(item.HasAttribute(Key("#Freeze")));
    EXPECT_EQ(item.GetAttribute().GetType(), NVariant::kInt8);
    EXPECT_EQ(item.GetAttribute().GetInt32(), 1);

    // A stored number other than 0 or 1 must still load as a proper bool; 7 reads as on.
    item.SetAttribute(Key("#Freeze"), NVariant(int32_t(7)));
    outside = false;
    NXmlStore load(&item, NXmlStore::kNewParameterIDs);
    b.Store(load, 0);
    EXPECT_TRUE(outside);
    NXmlItem empty;
    NXmlStore loadEmpty(&empty, NXmlStore::kNewParameterIDs);
    b.Store(loadEmpty, 0);
    EXPECT_FALSE(outside) << "missing gives the default";

    outside = true;
    // The default passed to StoreValue decides what is left out, not the parameter's own default
    // of 0: with 1 given, true is omitted and false is written.
    b.StoreValue(save, "Hold", 1);
    EXPECT_EQ(NTestAttribute(item, "Hold"), "<none>");
    outside = false;
    b.StoreValue(save, "Hold", 1);
    EXPECT_EQ(item.GetAttribute(Key("Hold"), "").GetLength(), 1);
    // The missing key takes the given default of 1, although the parameter's own default would be
    // off.
    b.StoreValue(loadEmpty, "Hold", 1);
    EXPECT_TRUE(outside);
}

TEST_F(NParameterSteppedEvents, GroupSetUpsAndStateChanges)
{
    NParameterGroup g;
    g.groupFlags = 0xFFFF;
    g.SetG(nullptr, "Filter", "Filter", "", 1, 1);
    // Only the top two bits of the old 0xFFFF are expected to survive. The rest is rebuilt as 80
    // plus two flags, which the group without state below does not have.
    EXPECT_EQ(g.groupFlags, 0xC000 | 80 | NParameterGroupFlags::SetupFlag | NParameterGroupFlags::StateStored);
    EXPECT_FALSE(g.HasFlag(NParameterFlags::ForwardTouch));
    EXPECT_TRUE(g.HasFlag(NParameterFlags::Discrete));
    EXPECT_EQ(g.editorControlType, 2);
    EXPECT_TRUE(g.GetState());
    EXPECT_EQ(g.GetParameterType(), 7);

    NTestListener gui, audio;
    g.OnChange.Add(&gui, &NTestListener::On);
    g.OnChangeProcessing().Add(&audio, &NTestListener::On);
    // The group starts switched on, so 0.2 turns it off and counts as a change; 0.1 leaves it off,
    // and just one delivery follows.
    EXPECT_TRUE(g.SetParameterEdited(0.2));
    EXPECT_FALSE(g.SetParameterEdited(0.1));
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(gui.count, 1);
    EXPECT_EQ(audio.count, 0) << "groups have no processing part";

    NXmlItem item;
    NXmlStore save(&item, NXmlStore::kStoring);
    g.Store(save, 0);
    // Off differs from the default of on and is therefore written, as "0".
    EXPECT_EQ(NTestAttribute(item, "#Filter"), "0");

    NParameterGroup plain;
    plain.SetG(nullptr, "Section", "Section", "", 0);
    EXPECT_EQ(plain.groupFlags, 80);
    EXPECT_TRUE(plain.HasFlag(NParameterFlags::GroupWithoutState));
    EXPECT_FALSE(plain.GetState());
    NXmlItem other;
    NXmlStore saveOther(&other, NXmlStore::kStoring);
    // The ratio is set before saving so that an empty item cannot be explained by the value being
    // at its default.
    plain.SetParameterEdited(1.0);
    plain.Store(saveOther, 0);
    EXPECT_EQ(other.attributes.first, nullptr) << "no state of its own to store";

    NParameterGroup container;
    container.SetGContainer(nullptr, "Bands", 1, 1);
    // A container gets neither an ID nor the Stored flag, so it has no key of its own in a
    // document.
    EXPECT_TRUE(container.id.IsEmpty());
    EXPECT_FALSE(container.HasFlag(NParameterFlags::Stored));
    EXPECT_EQ(container.guiFlags & NParameterGUIFlags::EndsGroup, 0);
    EXPECT_EQ(container.groupFlags, 64 | NParameterGroupFlags::SetupFlag | NParameterGroupFlags::ContainerOption |
                                        NParameterGroupFlags::Container);
}

TEST(NParameterTabStore, SelectedTabUnderTheTabKey)
{
    NParameterTab tab;
    tab.Initialize(nullptr, "Page", "Page", "");
    EXPECT_EQ(tab.GetParameterType(), 8);
    NXmlItem item;
    NXmlStore save(&item, NXmlStore::kStoring);
    // With 0 as the second argument an index of 0 is left out; with 1 it is written as well.
    tab.Store(save, 0);
    EXPECT_EQ(item.attributes.first, nullptr);
    tab.Store(save, 1);
    EXPECT_EQ(NTestAttribute(item, "#PageTab"), "0") << "group-relative writes index 0 too";
    tab.selectedTab = 2;
    tab.Store(save, 0);
    EXPECT_EQ(NTestAttribute(item, "#PageTab"), "2");
    // Put back to 0 so that the 2 expected after loading has to come from the item.
    tab.selectedTab = 0;
    NXmlStore load(&item, NXmlStore::kNewParameterIDs);
    tab.Store(load, 0);
    EXPECT_EQ(tab.selectedTab, 2);

    NParameterTab anonymous;
    anonymous.Initialize(nullptr, "Page", "~", "");
    // The "~" gives an empty ID, and set-up then removes the Stored flag. Setting the flag again
    // shows that the empty ID alone is enough to prevent saving.
    anonymous.flags |= NParameterFlags::Stored;
    anonymous.selectedTab = 3;
    NXmlItem none;
    NXmlStore saveNone(&none, NXmlStore::kStoring);
    anonymous.Store(saveNone, 0);
    EXPECT_EQ(none.attributes.first, nullptr);

    NControl a, b;
    tab.tabEditor = &a;
    tab.pageEditor = &b;
    // The two controls are destroyed before the tab, being declared after it, so its pointers must
    // be cleared first or they would dangle.
    tab.RemoveEditorReferences();
    EXPECT_EQ(tab.tabEditor, nullptr);
    EXPECT_EQ(tab.pageEditor, nullptr);
}

} // namespace

namespace
{

TEST(NAudioPluginSyncSingleParamTest, TempoSyncChoiceSetUp)
{
    NPlugin owner;
    NAudioPluginSyncSingleParam slow, fast;
    slow.InitParameters(&owner, "Sync slow", "SyncSlow", "");
    fast.InitParameters(&owner, "Sync fast", "SyncFast", "Own help.");
    // An empty help text is replaced by a generated one containing the parameter's name; a text
    // passed in is kept.
    EXPECT_EQ(Utf8(slow.GetHelpMessage()), "<name>Sync slow</name> controls synchronization to host tempo.");
    EXPECT_EQ(Utf8(fast.GetHelpMessage()), "Own help.");
    EXPECT_EQ(slow.GetParameterValueCount(), 25);
    EXPECT_EQ(Utf8(slow.GetParameterValueText()), "Off");
    // The 25 entries run from index 0, "Off", to index 24, so the ratio 1.0 names the last one.
    EXPECT_EQ(Utf8(slow.GetParameterValueTextFrom01(1.0)), "1/64 T");
    EXPECT_EQ(slow.GetIndex(), 0);
    EXPECT_EQ(slow.value.defaultIndex, 0);
    EXPECT_EQ(Utf8(slow.id), "SyncSlow");
    EXPECT_EQ(owner.parameters.GetCount(), 2);
}

TEST(NParameterContentListTest, TextsComeFromTheContentItems)
{
    NParameterContentList p(kTestModes, 4, NTypeStorage<int, int>());
    p.SetE(nullptr, "Cabinet", "Cabinet", "", 0);
    p.value.AddContent(NContent(NStringT<60>("Small"), NSet<char>(24)));
    p.value.AddContent(NContent(NStringT<60>("Large"), NSet<char>(24)));
    // The range still comes from the four names, so 1/3 gives index 1, and that index picks the
    // second content item added.
    EXPECT_EQ(Utf8(p.GetParameterValueTextFrom01(1.0 / 3.0)), "Large");
    EXPECT_EQ(p.ParseEName("Modern"), 1) << "names still come from the list";
}

} // namespace
