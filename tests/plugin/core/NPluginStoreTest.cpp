/*
 * Exercises how a plug-in's parameters are written to and read from XML items, and how a group
 * draws random settings from its presets. The first tests move values, save or hand-build an item,
 * load it and compare, with some items passing through the NBX form on the way. The group tests
 * store a run of parameters and check by key which members were written. The last test uses
 * process-wide state, the random generator and the preset store backend, and puts the previous
 * backend back at its end.
 */
#include <cmath>
#include <memory>

#include "base/core/NException.h"
#include "gui/core/NControl.h"
#include "gui/presets/NPresetStore.h"
#include "params/parameters/NPresetManagerPluginGroup.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/plugin/core/NPluginTestSupport.h"

namespace
{
class NPluginStoreTest : public NPluginTest
{
};

// Every kind away from its default, including two modulation rows.
void MoveEverything(NTestPlugin& p)
{
    // SetParameterEdited takes a normalised position, not the value itself: 0.25 reads back as 25
    // for mix, 8/15 as 9 for count, 2/3 as list index 2 for mode and 0.5 as 10010 for cutoff.
    // Several tests compare against these results, so a change here has to be carried into them.
    p.mix.SetParameterEdited(0.25);
    p.gain.SetParameterEdited(0.375); // -6 dB over -24 .. +24
    p.depth.SetParameterEdited(0.3);
    p.depth.modulationProcessor->rowCount = 2;
    p.count.SetParameterEdited(8.0 / 15.0);
    p.mode.SetParameterEdited(2.0 / 3.0);
    p.active.SetParameterEdited(0.0);
    p.filter.SetParameterEdited(0.0);
    p.cutoff.SetParameterEdited(0.5);
    p.tone.SetParameterEdited(0.75);
    p.page.selectedTab = 2;
}

TEST_F(NPluginStoreTest, EveryKindRoundTripsThroughNBXUnderHashKeys)
{
    NTestPlugin source;
    MoveEverything(source);
    NXmlItem saved;
    NTestSave(source, saved);

    struct Key
    {
        char const* key;
        char const* text;
    };
    // Values are stored in their own units rather than as normalised positions, and the list by
    // its entry text. The last row checks that the older key for the mix is not written alongside
    // the new one.
    Key const expected[] = {
        {"#", "1"},           {"#Mix", "25"},         {"#Gain", "-6"},   {"#Depth", "0.3"},
        {"#Count", "9"},      {"#Mode", "Ping-pong"}, {"#Active", "0"},  {"#Filter", "0"},
        {"#Cutoff", "10010"}, {"#Tone", "0.5"},       {"#PageTab", "2"}, {"parameterMix", "<none>"},
    };
    for (Key const& k : expected)
        EXPECT_EQ(NTestAttributeText(saved, k.key), k.text) << k.key;
    // The modulation rows do not fit in an attribute of the parameter, so they are looked for in a
    // child item named after it.
    ASSERT_TRUE(saved.HasSubItem("MOD#Depth"));
    EXPECT_EQ(NTestAttributeText(*saved.GetExistingSubItem("MOD#Depth"), "Count"), "2");

    NXmlItem reread;
    NTestThroughNBX(saved, reread);
    // Loading into a fresh plug-in means that a matching value can only have come from the saved
    // item, not from what source still holds.
    NTestPlugin target;
    NTestLoad(target, reread);
    EXPECT_DOUBLE_EQ(target.mix.GetEdited(), 25.0);
    EXPECT_DOUBLE_EQ(target.mix.GetProcessing(), 25.0);
    EXPECT_NEAR(target.gain.GetEdited(), -6.0, 1e-12);
    EXPECT_DOUBLE_EQ(target.depth.GetEdited(), 0.3);
    EXPECT_EQ(target.depth.modulationProcessor->rowCount, 2);
    EXPECT_EQ(target.count.GetInt(), 9);
    EXPECT_EQ(target.mode.GetIndex(), 2);
    EXPECT_FALSE(target.active.GetState());
    EXPECT_FALSE(target.filter.GetState());
    EXPECT_DOUBLE_EQ(target.cutoff.GetEdited(), 10010.0);
    EXPECT_DOUBLE_EQ(target.tone.GetEdited(), 0.5);
    EXPECT_EQ(target.page.selectedTab, 2);
    EXPECT_NE(target.parameterChangeFlags & NPlugin::kParametersChanged, 0u);
}

TEST_F(NPluginStoreTest, DefaultsAreOmittedAndEmptyModulationLeavesNoChild)
{
    NTestPlugin plugin;
    NXmlItem saved;
    NTestSave(plugin, saved);
    int attributes = 0;
    // Counting the whole attribute list catches any default that was written by mistake, which
    // checking known keys alone would miss.
    for (NAttribute* a = saved.attributes.first; a != nullptr; a = a->next)
        ++attributes;
    EXPECT_EQ(attributes, 2) << "only the identifier-scheme mark and the version";
    EXPECT_EQ(NTestAttributeText(saved, "Version"), "160900");
    EXPECT_EQ(NTestAttributeText(saved, "#"), "1");
    EXPECT_FALSE(saved.HasSubItem("MOD#Depth"));
    EXPECT_EQ(saved.children.first, nullptr);
}

TEST_F(NPluginStoreTest, MissingAttributesLoadDefaults)
{
    NTestPlugin plugin;
    // Starting from moved values shows that a missing attribute resets its parameter: mix goes
    // from 25 to 50 and count from 9 to 4, instead of keeping what was there.
    MoveEverything(plugin);
    NXmlItem empty;
    NTestSetAttribute(empty, "#", NVariant(int8_t(1)));
    NTestLoad(plugin, empty);
    EXPECT_DOUBLE_EQ(plugin.mix.GetEdited(), 50.0);
    EXPECT_DOUBLE_EQ(plugin.gain.GetEdited(), 0.0);
    EXPECT_EQ(plugin.depth.modulationProcessor->rowCount, 0);
    EXPECT_EQ(plugin.count.GetInt(), 4);
    EXPECT_EQ(plugin.mode.GetIndex(), 0);
    EXPECT_TRUE(plugin.active.GetState());
    EXPECT_TRUE(plugin.filter.GetState());
    EXPECT_EQ(plugin.page.selectedTab, 0);
}

// Documents from before the "#" scheme name values "parameter" + ID, and
// lists by their entry text under "parameter" + ID + "Enum".
TEST_F(NPluginStoreTest, OldParameterKeysLoadAndEachSchemeReadsOnlyItsOwnKeys)
{
    struct Case
    {
        char const* name;
        bool markNew;
        double expectedMix;
        int expectedMode;
        int expectedCount;
        bool expectedActive;
    };
    // Both cases load the same attributes and differ only in the "#" mark. Without it the old keys
    // give mix 30, "Reverse" as index 3, count 12 and inactive. With it the new keys give 70,
    // "Modern" as index 1 and count 2, while active is true because no "#Active" key exists and
    // the old key's 0 is ignored.
    Case const cases[] = {
        {"old document", false, 30.0, 3, 12, false},
        {"new document", true, 70.0, 1, 2, true},
    };
    for (Case const& c : cases)
    {
        NXmlItem doc;
        if (c.markNew)
            NTestSetAttribute(doc, "#", NVariant(int8_t(1)));
        NTestSetAttribute(doc, "parameterMix", NVariant(30.0));
        NTestSetAttribute(doc, "parameterModeEnum", NVariant("Reverse"));
        NTestSetAttribute(doc, "parameterCount", NVariant(int32_t(12)));
        NTestSetAttribute(doc, "parameterActive", NVariant(int8_t(0)));
        NTestSetAttribute(doc, "#Mix", NVariant(70.0));
        NTestSetAttribute(doc, "#Mode", NVariant("Modern"));
        NTestSetAttribute(doc, "#Count", NVariant(int32_t(2)));
        NXmlItem reread;
        NTestThroughNBX(doc, reread);
        NTestPlugin plugin;
        NTestLoad(plugin, reread);
        EXPECT_DOUBLE_EQ(plugin.mix.GetEdited(), c.expectedMix) << c.name;
        EXPECT_EQ(plugin.mode.GetIndex(), c.expectedMode) << c.name;
        EXPECT_EQ(plugin.count.GetInt(), c.expectedCount) << c.name;
        EXPECT_EQ(plugin.active.GetState(), c.expectedActive) << c.name;
    }
}

// A parameter whose load fails once a marked attribute is present.
class NFailingParameter : public NParameterDoubleT<NTestLinear>
{
public:
    NFailingParameter() : NParameterDoubleT<NTestLinear>(0.0, 1.0, 0.0) {}
    void Store(NXmlStore& store, char groupRelative) override
    {
        // The check is limited to loading, so storing works as usual, and a load without "#Fail"
        // goes through to the base class.
        if (store.IsLoading() && store.GetItem()->HasAttribute(NStringAndHashT<24>(NStringT<60>("#Fail"))))
            throw NException(NStringT<60>(), NStringT<60>("Invalid file contents."), 256);
        NParameterDoubleT<NTestLinear>::Store(store, groupRelative);
    }
};

class NFailingPlugin : public NTestPlugin
{
public:
    // The base constructor has already set up its own parameters, so this one is added behind them
    // and fails only after they have been read. InitializeParameters follows the addition so that
    // it covers the new parameter too.
    NFailingPlugin()
    {
        fail.SetD(this, "Fail", "Fail", "");
        AddParameter(fail, NStringT<60>());
        InitializeParameters(0);
    }
    NFailingParameter fail;
};

TEST_F(NPluginStoreTest, FailedLoadLeavesThePreviousStateWhole)
{
    NFailingPlugin plugin;
    MoveEverything(plugin);
    NXmlItem doc;
    NTestSetAttribute(doc, "#", NVariant(int8_t(1)));
    // 90 and 16 differ from the 25 and 9 set by MoveEverything, so a load that stopped halfway
    // without undoing its work would show in the checks below.
    NTestSetAttribute(doc, "#Mix", NVariant(90.0));
    NTestSetAttribute(doc, "#Count", NVariant(int32_t(16)));
    NTestSetAttribute(doc, "#Fail", NVariant(0.5));
    try
    {
        NTestLoad(plugin, doc);
        // Reached only if nothing was thrown; FAIL records the failure and returns from the test,
        // so the state checks after the catch are not run.
        FAIL() << "the load must report its failure";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(e.code, 256);
    }
    // Mix and Count were read before the failing parameter: both are back.
    EXPECT_DOUBLE_EQ(plugin.mix.GetEdited(), 25.0);
    EXPECT_DOUBLE_EQ(plugin.mix.GetProcessing(), 25.0);
    EXPECT_EQ(plugin.count.GetInt(), 9);
    EXPECT_EQ(plugin.mode.GetIndex(), 2);
    EXPECT_EQ(plugin.depth.modulationProcessor->rowCount, 2);
}

// A stand-alone list for the group rules: Ga A Gb B T C (no digits, which
// group-relative keys would trim).
struct GroupList
{
    // The order of these set-up calls is the order of the list, which the group rules depend on.
    // The two options choose whether Gb and T end the run that starts at Ga.
    explicit GroupList(bool containerOption, bool tabEndsGroups)
    {
        g1.SetG(&plugin, "Ga", "Ga", "", 0, 1);
        a.SetD(&plugin, "A", "A", "");
        g2.SetGContainer(&plugin, "Gb", 0, containerOption ? 1 : 0);
        // A container group has no ID; give it one and a stored state so it shows.
        g2.id = "Gb";
        g2.flags |= NParameterFlags::Stored;
        g2.groupFlags |= NParameterGroupFlags::StateStored;
        g2.guiFlags |= NParameterGUIFlags::EndsGroup;
        b.SetD(&plugin, "B", "B", "");
        t.Initialize(&plugin, "T", "T", "");
        if (!tabEndsGroups)
            t.guiFlags &= uint16_t(~NParameterGUIFlags::EndsGroup);
        c.SetD(&plugin, "C", "C", "");
    }
    // Declared first so that it is destroyed last, after the parameters that were registered with
    // it.
    NPlugin plugin;
    NParameterGroup g1;
    NParameterDoubleT<NTestLinear> a{0.0, 1.0, 0.0};
    NParameterGroup g2;
    NParameterDoubleT<NTestLinear> b{0.0, 1.0, 0.0};
    NParameterTab t;
    NParameterDoubleT<NTestLinear> c{0.0, 1.0, 0.0};
};

TEST_F(NPluginStoreTest, StoreGroupStopsAtTheTabOrGroupThatEndsTheRun)
{
    struct Case
    {
        char const* name;
        bool containerOption;
        bool tabEndsGroups;
        char const* stored; // one letter per key present
    };
    // In the first case Gb ends the run, leaving Ga and A. In the second the option lets the run
    // pass Gb and take B, and the tab stops it. In the third nothing stops it, so T and C are
    // stored as well.
    Case const cases[] = {
        {"inner group ends the run", false, true, "Ga A"},
        {"container option keeps the run open", true, true, "Ga A Gb B"},
        {"tab without the end mark is part of the run", true, false, "Ga A Gb B T C"},
    };
    // The owner's StoreGroup, or the group asking its owner (a group preset).
    for (int viaGroup = 0; viaGroup < 2; ++viaGroup)
        for (Case const& c : cases)
        {
            // A new list and item for each case keep keys written by one case from being counted
            // in the next.
            GroupList list(c.containerOption, c.tabEndsGroups);
            NXmlItem item;
            NXmlStore store(&item, NXmlStore::kStoring);
            if (viaGroup != 0)
                list.g1.StoreWithMembers(store);
            else
                list.plugin.StoreGroup(list.g1, store);
            // Group-relative storing writes every member, defaults included.
            std::string present;
            // A tab is stored under its ID followed by "Tab", hence "#TTab" for T, just as the
            // page above is stored as "#PageTab".
            char const* keys[] = {"#Ga", "#A", "#Gb", "#B", "#TTab", "#C"};
            char const* names[] = {"Ga", "A", "Gb", "B", "T", "C"};
            for (int i = 0; i < 6; ++i)
            {
                if (NTestAttributeText(item, keys[i]) != "<none>")
                    present += (present.empty() ? "" : " ") + std::string(names[i]);
            }
            EXPECT_EQ(present, c.stored) << c.name << (viaGroup != 0 ? " (through the group)" : "");
        }
}

TEST_F(NPluginStoreTest, StoreGroupWithoutRelativeKeysOmitsDefaultsAndKeepsDigits)
{
    NPlugin plugin;
    NParameterGroup group;
    group.SetG(&plugin, "Band", "Band", "", 0, 1);
    NParameterDoubleT<NTestLinear> gain1{0.0, 1.0, 0.0};
    gain1.SetD(&plugin, "Gain1", "Gain1", "");
    NParameterDoubleT<NTestLinear> freq1{0.0, 1.0, 0.0};
    freq1.SetD(&plugin, "Freq1", "Freq1", "");
    // Only Freq1 leaves its default of 0, so the two forms can be told apart: relative storing
    // writes both members, plain storing only this one.
    freq1.SetParameterEdited(0.5);

    NXmlItem relative;
    NXmlStore a(&relative, NXmlStore::kStoring);
    plugin.StoreGroup(group, a);
    EXPECT_EQ(NTestAttributeText(relative, "#Gain"), "0") << "relative keys lose their digits";
    EXPECT_EQ(NTestAttributeText(relative, "#Freq"), "0.5");

    group.SetFlag(NParameterFlags::GroupRelativeKey, false);
    NXmlItem plain;
    NXmlStore b(&plain, NXmlStore::kStoring);
    plugin.StoreGroup(group, b);
    EXPECT_EQ(NTestAttributeText(plain, "#Gain1"), "<none>") << "a default is omitted";
    EXPECT_EQ(NTestAttributeText(plain, "#Freq1"), "0.5");
    EXPECT_EQ(NTestAttributeText(plain, "#Band"), "<none>");

    // Loading the relative form back reads the trimmed keys.
    freq1.SetParameterEdited(0.0);
    // The flag has to be on again before loading, because the relative item holds "#Freq" and not
    // "#Freq1". Freq1 was set to 0 just above, so the 0.5 can only come from the item.
    group.SetFlag(NParameterFlags::GroupRelativeKey, true);
    NXmlStore load(&relative, 0);
    plugin.StoreGroup(group, load);
    EXPECT_DOUBLE_EQ(freq1.GetEdited(), 0.5);
}

TEST_F(NPluginStoreTest, StoreSkipsParametersThatAreNotStored)
{
    NPlugin plugin;
    NParameterDoubleT<NTestLinear> kept{0.0, 1.0, 0.0};
    kept.SetD(&plugin, "Kept", "Kept", "");
    NParameterDoubleT<NTestLinear> hidden{0.0, 1.0, 0.0};
    hidden.SetD(&plugin, "Hidden", "~", "");
    kept.SetParameterEdited(0.5);
    // Both parameters are moved to 0.5, so the second one's absence cannot be put down to the
    // omission of defaults.
    hidden.SetParameterEdited(0.5);
    NXmlItem item;
    NXmlStore store(&item, NXmlStore::kStoring);
    plugin.Store(store);
    EXPECT_EQ(NTestAttributeText(item, "#Kept"), "0.5");
    // The second attribute having no successor proves that nothing else was written, whatever key
    // it might have used.
    EXPECT_EQ(item.attributes.first->next->next, nullptr) << "the mark and Kept only";
}
} // namespace

// A group randomises through its group-preset store: nothing without one; with one, the group's
// run takes a merge of the stored presets and what follows the run stays.
TEST_F(NPluginStoreTest, GroupRandomisesFromItsStoredPresets)
{
    NPlugin plugin;
    NParameterGroup group;
    NParameterIntT<NTestInt> a{1, 1000, 1};
    NParameterIntT<NTestInt> b{1, 1000, 1};
    NParameterTab tab;
    NParameterIntT<NTestInt> c{1, 1000, 1};
    group.SetG(&plugin, "G", "G", "", 0, 1);
    a.SetI(&plugin, "A", "A", "", 1);
    b.SetI(&plugin, "B", "B", "", 1);
    tab.Initialize(&plugin, "T", "T", "");
    c.SetI(&plugin, "C", "C", "", 1);
    // C is allowed to randomise too, so when it stays at 1 the reason is its place behind the tab
    // and not a missing option.
    for (auto* p : {&a, &b, &c})
        p->options |= NParameterIntT<NTestInt>::kRandomAllowed;
    auto set = [&](int va, int vb, int vc) {
        *a.value.value = va;
        *b.value.value = vb;
        *c.value.value = vc;
    };

    auto& random = NRandT<NRandBase, unsigned int>::Global;
    // A known seed makes the next check possible: the state still being 0x1234 shows that the call
    // returned before drawing any number.
    random.SetSeed(0x1234);
    EXPECT_EQ(group.GenerateRandomSettingsSmart(), 0) << "no store";
    EXPECT_EQ(random.GetState(), 0x1234u) << "nothing drawn";
    EXPECT_EQ(*a.value.value, 1);
    EXPECT_EQ(*b.value.value, 1);

    // The backend is registered for the whole process, so the earlier one is kept and put back
    // after the inner scope has destroyed the store that uses the new one.
    NPresetStoreBackend* const previous = NPresetManager::GetStoreBackend();
    NPresetStore::Register();
    tooltest::TempFolder folder("zn_group_random");
    {
        NPresetManagerPluginGroup store(group, NStringT<60>("TestGroup"), 0);
        EXPECT_EQ(group.presetManager, &store.manager);
        store.manager.Initialize(store, NStringT<60>("TestGroup"), nullptr, Text(folder.path + "/TestGroup.presets"));
        NControl control;
        set(5, 6, 7);
        // Each preset captures the values set just before it: "One" holds 5 and 6 for A and B,
        // "Two" holds 50 and 60. Keeping all of them distinct lets a result be traced to its
        // preset.
        store.manager.AddNamedPreset(control, NStringT<60>("One"), 0, 1);
        set(50, 60, 70);
        store.manager.AddNamedPreset(control, NStringT<60>("Two"), 0, 1);
        set(1, 1, 1);

        int changed = 0;
        for (uint64_t seed : {0x1234ull, 0x99ull, 0x5555ull, 0x31337ull})
        {
            // Seeding before each draw makes every pass repeatable by itself, and the trace names
            // the seed if a check fails.
            SCOPED_TRACE(seed);
            random.SetSeed(seed);
            EXPECT_EQ(group.GenerateRandomSettingsSmart(), 2) << "two candidates";
            EXPECT_TRUE(*a.value.value == 5 || *a.value.value == 50) << *a.value.value;
            EXPECT_TRUE(*b.value.value == 6 || *b.value.value == 60) << *b.value.value;
            EXPECT_EQ(*c.value.value, 1) << "the tab ends the run";
            EXPECT_TRUE(group.GetState()) << "the group's own switch as stored";
            // Counts the seeds for which A came from "Two". A final count of 1 to 3 out of 4 means
            // that each preset supplied A at least once, which a fixed choice could not produce.
            changed += *a.value.value == 50 ? 1 : 0;
            set(1, 1, 1);
        }
        EXPECT_GT(changed, 0);
        EXPECT_LT(changed, 4) << "the base and the merge vary with the generator";
    }
    EXPECT_EQ(group.presetManager, nullptr) << "the store's end detaches it";
    EXPECT_EQ(group.GenerateRandomSettingsSmart(), 0);
    NPresetManager::RegisterStoreBackend(previous);

    NParameterGroup stray;
    // A group set up with a null owner has no list to take a run from and no store, and the call
    // is expected to return 0.
    stray.SetG(nullptr, "S", "S", "", 0, 0);
    EXPECT_EQ(stray.GenerateRandomSettingsSmart(), 0);
}
