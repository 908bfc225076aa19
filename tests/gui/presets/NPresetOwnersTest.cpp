// The framework's preset owners through their managers: an oscillator, an ADSR and a parameter
// group save a preset into the store file, a second owner reads the file afresh and loads it
// back to the same Store output byte for byte; parameters that stay out of presets stay out
// on both ways; without a store, randomising still reaches the owner.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/xml/NXmlStore.h"
#include "dsp/generators/NADSR.h"
#include "dsp/generators/NOscillator.h"
#include "gui/core/NClipboard.h"
#include "gui/core/NControl.h"
#include "params/parameters/NPresetManagerPluginGroup.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/gui/presets/NPresetTreeTestSupport.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"
#include "tests/plugin/core/NPluginTestSupport.h"

namespace presetownerstest
{
using presettreetest::Child;
using presettreetest::PlainNBX;

// One kind of owner: made fresh, its settings changed, its manager, and its Store output.
struct Kind
{
    char const* what;
    std::function<void()> make;   // a fresh owner in slot `which`
    std::function<void()> change; // edits the owner in slot 0
    std::function<NPresetManager&(int which)> manager;
    std::function<std::string(int which)> stored; // plain NBX of its Store output
};

class OwnersTest : public presettest::PresetStoreTest
{
protected:
    void SetUp() override
    {
        PresetStoreTest::SetUp();
        wasInitialized = NGlobalsInitialized.exchange(1);
    }
    void TearDown() override
    {
        NEventProcessor::Global.ExecuteEvents();
        NGlobalsInitialized.store(wasInitialized);
        PresetStoreTest::TearDown();
    }
    // The data folders are read once per process: each store file is named in this test's folder.
    NStringT<60> StoreOf(NPresetManager& manager) const
    {
        return Text(user + "/" + Utf8(manager.FileBaseName) + ".presets");
    }
    void Bind(NPresetManager& manager, NPresetBase& owner)
    {
        manager.Initialize(owner, NStringT<60>(manager.FileBaseName), nullptr, StoreOf(manager));
    }
    template <class Store>
    static std::string Stored(Store&& store, int flags)
    {
        NXmlItem item;
        NXmlStore s(&item, flags);
        store(s);
        return PlainNBX(item);
    }

    char wasInitialized = 0;
    NControl control;
};

TEST_F(OwnersTest, SavedPresetsLoadBackIntoAFreshOwnerFromTheFile)
{
    std::unique_ptr<NOscillator> oscillators[2];
    std::unique_ptr<NADSR> envelopes[2];
    std::unique_ptr<NTestPlugin> plugins[2];
    std::unique_ptr<NPresetManagerPluginGroup> groups[2];
    int slot = 0;
    Kind const kinds[] = {
        {"oscillator", [&] { oscillators[slot] = std::make_unique<NOscillator>(); },
         [&] {
             oscillators[0]->edited.Shape = 3.25;
             oscillators[0]->edited.Phase = 0.125;
             oscillators[0]->Invert = true;
         },
         [&](int w) -> NPresetManager& { return oscillators[w]->GetPresetManager(); },
         [&](int w) { return Stored([&](NXmlStore& s) { oscillators[w]->Store(s); }, NXmlStore::kStoring); }},
        {"ADSR", [&] { envelopes[slot] = std::make_unique<NADSR>(); },
         [&] {
             envelopes[0]->Settings.Attack = 0.25;
             envelopes[0]->Settings.Sustain = 0.75;
             envelopes[0]->Settings.Tremolo = 0.5;
         },
         [&](int w) -> NPresetManager& { return envelopes[w]->GetPresetManager(); },
         [&](int w) { return Stored([&](NXmlStore& s) { envelopes[w]->Store(s); }, NXmlStore::kStoring); }},
        {"parameter group",
         [&] {
             plugins[slot] = std::make_unique<NTestPlugin>();
             groups[slot] =
                 std::make_unique<NPresetManagerPluginGroup>(plugins[slot]->filter, NStringT<60>("TestGroup"), 0);
         },
         [&] {
             *plugins[0]->cutoff.value.value = 440.0;
             *plugins[0]->cutoff.processing = 440.0;
         },
         [&](int w) -> NPresetManager& { return groups[w]->manager; },
         [&](int w) {
             return Stored([&](NXmlStore& s) { plugins[w]->filter.StoreWithMembers(s); },
                           NXmlStore::kStoring | NXmlStore::kNewParameterIDs);
         }},
    };
    for (Kind const& k : kinds)
    {
        SCOPED_TRACE(k.what);
        slot = 0;
        k.make();
        slot = 1;
        k.make();
        k.change();
        std::string const saved = k.stored(0);
        ASSERT_NE(saved, k.stored(1)) << "the edit shows in Store";

        NPresetManager& first = k.manager(0);
        ASSERT_NE(first.Owner, nullptr);
        Bind(first, *first.Owner);
        first.AddNamedPreset(control, NStringT<60>("Mine"), 0, 1);

        NPresetManager& second = k.manager(1);
        Bind(second, *second.Owner);
        second.LoadXML();
        NXmlItem* const preset = Child(second.Root, "name", "Mine");
        ASSERT_NE(preset, nullptr) << presettreetest::Outline(second.Root);
        EXPECT_TRUE(preset->HasAttribute(NStringAndHashT<24>("compressed"))) << "stored packed";
        ASSERT_TRUE(second.LoadPreset(*preset, nullptr));
        EXPECT_EQ(k.stored(1), saved) << "byte-identical Store output";
    }
}

// "Tone" does not take part in presets: it is not written into one, and a preset that holds it
// anyway does not change it, while it stays in the group's ordinary Store.
TEST_F(OwnersTest, AParameterLeftOutOfPresetsIsNeitherSavedNorLoaded)
{
    NTestPlugin plugin;
    NPresetManagerPluginGroup group(plugin.filter, NStringT<60>("ToneGroup"), 0);
    plugin.tone.SetFlag(NParameterFlags::InPresets, false);
    Bind(group.manager, group);
    *plugin.tone.value.value = 0.5;
    *plugin.cutoff.value.value = 440.0;

    auto const keys = [](NXmlItem& item) {
        std::string out;
        for (NAttribute* a = item.attributes.first; a != nullptr; a = a->next)
            out += Utf8(a->name.GetString()) + " ";
        return out;
    };
    NXmlItem plain;
    {
        NXmlStore s(&plain, NXmlStore::kStoring | NXmlStore::kNewParameterIDs);
        plugin.filter.StoreWithMembers(s);
    }
    std::string const all = keys(plain);
    ASSERT_NE(all.find("Tone"), std::string::npos) << all;
    ASSERT_NE(all.find("Cutoff"), std::string::npos) << all;

    group.manager.AddNamedPreset(control, NStringT<60>("Bright"), 0, 1);
    NXmlItem* const preset = Child(group.manager.Root, "name", "Bright");
    ASSERT_NE(preset, nullptr);
    NXmlItem body;
    group.manager.LoadPresetXML(*preset, body);
    std::string const inPreset = keys(body);
    EXPECT_EQ(inPreset.find("Tone"), std::string::npos) << inPreset;
    EXPECT_NE(inPreset.find("Cutoff"), std::string::npos) << inPreset;

    // The plain document as a preset of the store: Cutoff loads, Tone keeps its value.
    NXmlItem* const full = new NXmlItem(plain);
    full->name = NStringT<60>("preset");
    group.manager.Root.children.Append(full);
    full->parent = &group.manager.Root;
    *plugin.tone.value.value = 0.25;
    *plugin.cutoff.value.value = 1000.0;
    ASSERT_TRUE(group.manager.LoadPreset(*full, nullptr));
    EXPECT_EQ(*plugin.cutoff.value.value, 440.0);
    EXPECT_EQ(*plugin.tone.value.value, 0.25) << "a preset never sets a parameter left out of presets";
}

TEST(PresetOwnersWithoutStore, RandomizingStillReachesTheOwnerAndItsEvent)
{
    NPresetStoreBackend* const previous = NPresetManager::GetStoreBackend();
    NPresetManager::RegisterStoreBackend(nullptr);
    {
        presettest::TestOwner owner;
        NPresetManager manager;
        manager.Initialize(owner, NStringT<60>("Lonely"), nullptr, NStringT<60>());
        manager.OnRandomized.Add(&owner, &presettest::TestOwner::OnNotify);
        manager.Randomize();
        EXPECT_EQ(owner.randomized, 1);
        EXPECT_EQ(owner.notified, 1);
        EXPECT_EQ(owner.loads, 0);
        owner.Clear();
    }
    NPresetManager::RegisterStoreBackend(previous);
}
} // namespace presetownerstest

namespace presetownerstest
{
// Real owners read missing values as their defaults and accept, so a paste of nothing must not
// reach them: an empty or blank clipboard, or a document with nothing in it, leaves the settings.
TEST_F(OwnersTest, PastingNothingLeavesARealOwnersSettings)
{
    guitest::ScriptedWindowManager wm;
    NTestPlugin plugin;
    NPresetManagerPluginGroup group(plugin.filter, NStringT<60>("PasteGroup"), 0);
    Bind(group.manager, group);
    NOscillator oscillator;
    Bind(oscillator.GetPresetManager(), oscillator);

    auto const set = [&] {
        *plugin.cutoff.value.value = 440.0;
        oscillator.edited.Shape = 3.25;
        oscillator.Invert = true;
    };
    auto const kept = [&] {
        return *plugin.cutoff.value.value == 440.0 && oscillator.edited.Shape == 3.25 && oscillator.Invert;
    };
    // A real paste moves the settings, so the rows below show that nothing did, not a dead paste.
    set();
    ASSERT_TRUE(group.manager.ClipboardCopy(control));
    *plugin.cutoff.value.value = 1000.0;
    ASSERT_TRUE(group.manager.ClipboardPaste(control));
    EXPECT_EQ(*plugin.cutoff.value.value, 440.0);
    ASSERT_TRUE(oscillator.GetPresetManager().ClipboardCopy(control));
    oscillator.edited.Shape = 0;
    ASSERT_TRUE(oscillator.GetPresetManager().ClipboardPaste(control));
    EXPECT_EQ(oscillator.edited.Shape, 3.25);

    for (char const* text :
         {"", "  \n\t ", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PasteGroup/>\n", "<PasteGroup></PasteGroup>"})
    {
        SCOPED_TRACE(text);
        set();
        NClipboard::Set(Text(text));
        EXPECT_FALSE(group.manager.ClipboardPaste(control));
        NClipboard::Set(Text(text));
        EXPECT_FALSE(oscillator.GetPresetManager().ClipboardPaste(control));
        EXPECT_TRUE(kept()) << "cutoff " << *plugin.cutoff.value.value << ", shape " << oscillator.edited.Shape
                            << ", invert " << oscillator.Invert;
    }
}
} // namespace presetownerstest
