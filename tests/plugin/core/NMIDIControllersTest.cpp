// The learnt and note controllers: lookup, capacity, the state they keep and
// the plug-in without them.
#include <string>
#include <vector>

#include "plugin/core/NMIDIControllers.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/plugin/core/NPluginTestSupport.h"

namespace
{
using NLearn = NMIDIControllers::NMIDILearn;
using NNote = NMIDIControllers::NNoteController;

std::vector<int> Learnt(NMIDIControllers const& c, char channel, char controller)
{
    std::vector<int> got;
    c.ForEachLearnt(channel, controller, [&](int index) { got.push_back(index); });
    return got;
}

std::vector<int> Noted(NMIDIControllers const& c, int key)
{
    std::vector<int> got;
    c.ForEachNoteController(key, [&](int index) { got.push_back(index); });
    return got;
}

// A copied name (a constant text would only be referenced).
NStringT<60> Name(char const* prefix, int i)
{
    std::string s = prefix + std::to_string(i);
    return NStringT<60>(s.data());
}
} // namespace

TEST(NMIDIControllersTest, LookupMatchesControllerAndChannelWithZeroForAny)
{
    NMIDIControllers c;
    ASSERT_TRUE(c.Learn({0, 7, 10}));
    ASSERT_TRUE(c.Learn({3, 7, 11}));
    ASSERT_TRUE(c.Learn({3, 8, 12}));
    struct Case
    {
        char channel; // incoming, 0..15
        char controller;
        std::vector<int> expected;
    };
    Case const cases[] = {
        {0, 7, {10}},     {2, 7, {10, 11}}, {15, 7, {10}}, {2, 8, {12}},
        {1, 8, {}},       {3, 8, {}},       {2, 9, {}},
    };
    for (Case const& k : cases)
        EXPECT_EQ(Learnt(c, k.channel, k.controller), k.expected)
            << "channel " << int(k.channel) << " controller " << int(k.controller);
}

TEST(NMIDIControllersTest, NoteControllersMatchTheirKeyRangeInclusive)
{
    NMIDIControllers c;
    ASSERT_TRUE(c.AddNoteController({60, 64, 1}));
    ASSERT_TRUE(c.AddNoteController({64, 70, 2}));
    struct Case
    {
        int key;
        std::vector<int> expected;
    };
    Case const cases[] = {{59, {}}, {60, {1}}, {64, {1, 2}}, {70, {2}}, {71, {}}};
    for (Case const& k : cases)
        EXPECT_EQ(Noted(c, k.key), k.expected) << "key " << k.key;
}

TEST(NMIDIControllersTest, AttachedParametersAndClear)
{
    NMIDIControllers c;
    c.Learn({0, 1, 4});
    c.AddNoteController({0, 127, 6});
    EXPECT_TRUE(c.IsAttached(4));
    EXPECT_TRUE(c.IsAttached(6));
    EXPECT_FALSE(c.IsAttached(5));
    c.Clear();
    EXPECT_EQ(c.midiLearnCount, 0);
    EXPECT_EQ(c.noteControllerCount, 0);
    EXPECT_FALSE(c.IsAttached(4));
    EXPECT_TRUE(Learnt(c, 0, 1).empty());
}

TEST(NMIDIControllersTest, FullListsRefuseTheNextEntry)
{
    NMIDIControllers c;
    for (int i = 0; i < NMIDIControllers::kMaxMIDILearn; ++i)
        ASSERT_TRUE(c.Learn({0, i % 128, i}));
    EXPECT_FALSE(c.Learn({0, 1, 999}));
    EXPECT_EQ(c.midiLearnCount, NMIDIControllers::kMaxMIDILearn);
    EXPECT_FALSE(c.IsAttached(999));
    for (int i = 0; i < NMIDIControllers::kMaxNoteControllers; ++i)
        ASSERT_TRUE(c.AddNoteController({0, 127, i}));
    EXPECT_FALSE(c.AddNoteController({0, 127, 999}));
    EXPECT_EQ(c.noteControllerCount, NMIDIControllers::kMaxNoteControllers);
}

class NMIDIControllersStoreTest : public NPluginTest
{
};

TEST_F(NMIDIControllersStoreTest, StateRoundTripKeepsEntriesByIdentifier)
{
    NTestPlugin plugin;
    int const mix = plugin.GetParameterIndex(plugin.mix);
    int const gain = plugin.GetParameterIndex(plugin.gain);
    NMIDIControllers saved;
    saved.Learn({0, 7, mix});
    saved.Learn({16, 127, gain});
    saved.AddNoteController({36, 48, gain});
    NXmlItem item;
    saved.Store(item, false, plugin);
    ASSERT_TRUE(item.HasSubItem(NStringT<60>("MIDIControllers")));
    NXmlItem* first = item.GetSubItem()->GetSubItem(NStringT<60>("Controller0"));
    EXPECT_EQ(NTestAttributeText(*first, "Channel"), "0");
    EXPECT_EQ(NTestAttributeText(*first, "Number"), "7");
    EXPECT_EQ(NTestAttributeText(*first, "Parameter"), Narrow(plugin.GetParameterID(mix)));

    NMIDIControllers back;
    back.Learn({1, 1, 1}); // replaced by the load
    back.Store(item, true, plugin);
    ASSERT_EQ(back.midiLearnCount, 2);
    EXPECT_EQ(back.midiLearn[1].channel, 16);
    EXPECT_EQ(back.midiLearn[1].controller, 127);
    EXPECT_EQ(back.midiLearn[1].parameterIndex, gain);
    ASSERT_EQ(back.noteControllerCount, 1);
    EXPECT_EQ(back.noteControllers[0].minNote, 36);
    EXPECT_EQ(back.noteControllers[0].maxNote, 48);
    EXPECT_EQ(back.noteControllers[0].parameterIndex, gain);
}

TEST_F(NMIDIControllersStoreTest, LoadDropsUnresolvedEntriesAndReadsAtMostTheCapacity)
{
    NTestPlugin plugin;
    NStringT<60> const mixID = plugin.GetParameterID(plugin.GetParameterIndex(plugin.mix));
    NXmlItem item;
    NXmlItem* list = item.GetSubItem(NStringT<60>("MIDIControllers"));
    // Entry 0 has an unknown parameter, entry 1 no controller number; the
    // rest are valid, one more than the list holds.
    for (int i = 0; i <= NMIDIControllers::kMaxMIDILearn; ++i)
    {
        NXmlItem* c = list->GetSubItem(Name("Controller", i));
        if (i != 1)
            NTestSetAttribute(*c, "Number", NVariant(int32_t(i % 128)));
        NTestSetAttribute(*c, "Parameter", i == 0 ? NVariant("NoSuchParameter") : NVariant(mixID));
    }
    NMIDIControllers c;
    c.Store(item, true, plugin);
    EXPECT_EQ(c.midiLearnCount, NMIDIControllers::kMaxMIDILearn - 2) << "only the first 128 entries are read";
    EXPECT_EQ(c.midiLearn[0].controller, 2);
}

TEST_F(NMIDIControllersStoreTest, ControllersAreUndefinedAfterLoadingADocumentWithoutThem)
{
    NTestPlugin plugin;
    int const mix = plugin.GetParameterIndex(plugin.mix);
    plugin.EnsureMIDIControllers().Learn({0, 7, mix});
    plugin.EnsureMIDIControllers().AddNoteController({0, 127, mix});
    NTestPlugin empty;
    NXmlItem document;
    NTestSave(empty, document);
    NTestLoad(plugin, document);
    ASSERT_NE(plugin.GetMIDIControllers(), nullptr);
    EXPECT_EQ(plugin.GetMIDIControllers()->midiLearnCount, 0);
    EXPECT_EQ(plugin.GetMIDIControllers()->noteControllerCount, 0);
}

TEST_F(NMIDIControllersStoreTest, APlugInWithoutControllersActsAsWithEmptyLists)
{
    NTestPlugin plugin;
    ASSERT_EQ(plugin.GetMIDIControllers(), nullptr);
    NXmlItem document;
    NTestSave(plugin, document);
    EXPECT_FALSE(document.HasSubItem(NStringT<60>("MIDIControllers")));
    EXPECT_FALSE(document.HasSubItem(NStringT<60>("NoteControllers")));
    NTestLoad(plugin, document);
    EXPECT_EQ(plugin.GetMIDIControllers(), nullptr) << "a document without controllers creates none";
    uint8_t const cc[4] = {0xB0, 7, 127, 0};
    plugin.DeliverMIDIEvent(0, cc);
    uint8_t const note[4] = {0x90, 60, 127, 0};
    plugin.DeliverMIDIEvent(0, note);
    EXPECT_NEAR(plugin.mix.GetParameterEdited(), 0.5, 1e-12);

    plugin.CreateMIDIControllers(0);
    plugin.CreateNoteControllers(0);
    EXPECT_EQ(plugin.GetMIDIControllers(), nullptr) << "a count of 0 creates nothing";
    plugin.CreateNoteControllers(3);
    EXPECT_NE(plugin.GetMIDIControllers(), nullptr);
}
