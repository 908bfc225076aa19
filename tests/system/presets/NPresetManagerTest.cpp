#include "system/presets/NPresetManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
class Owner : public NPresetBase, public NEventTarget
{
public:
    bool SavePreset(NXmlItem&, int, NControl&, char, NStringT<60> const&) override { return true; }
    bool LoadPreset(NXmlItem& preset, NControl*) override
    {
        loaded.push_back(ToStdAscii(preset.GetAttribute("v", NStringT<60>())));
        return true;
    }
    void RandomizeUsingPresets() override { calls.push_back("randomize"); }
    void OnRandomized(NOnNotifyParams&) { calls.push_back("event"); }
    std::vector<std::string> loaded, calls;
};

class Backend : public NPresetStoreBackend
{
public:
    void OnInitialize(NPresetManager& m) override { bound.push_back(ToStdAscii(m.FileBaseName)); }
    void OnDestroy(NPresetManager&) override { ++destroyed; }
    int Randomize(NPresetManager& m) override
    {
        NXmlItem result;
        result.SetAttribute("v", NVariant("merged"));
        m.Owner->LoadPreset(result, m.Control);
        return 2;
    }
    NCaptionButton* CreateCaptionButton(NPresetManager&, NControl&, int, char, char, char) override { return nullptr; }
    void CreateCaptionButtonsCopyPaste(NPresetManager&, NControl&) override {}
    std::vector<std::string> bound;
    int destroyed = 0;
};
} // namespace

TEST(NPresetManagerState, StoresTheIdAndDerivesTheName)
{
    struct Row
    {
        const char* id;
        const char* name;
        const char* expected;
    };
    const Row rows[] = {{"Leads~Bright", nullptr, "Bright"},
                        {"~3", nullptr, "3"},
                        {"Plain", nullptr, "Plain"},
                        {"", nullptr, ""},
                        {"A~B~C", "Shown", "Shown"}};
    for (Row const& r : rows)
    {
        NXmlItem item;
        item.SetAttribute("CurrentPresetID", NVariant(r.id));
        if (r.name)
            item.SetAttribute("CurrentPresetName", NVariant(r.name));
        NPresetManagerState s;
        NXmlStore load(&item, 0);
        s.Store(load);
        EXPECT_EQ(ToStdAscii(s.CurrentPresetID), r.id);
        EXPECT_EQ(ToStdAscii(s.CurrentPresetName), r.expected) << r.id;
    }
    NPresetManagerState s;
    s.CurrentPresetName = "Name";
    NXmlItem empty;
    NXmlStore save(&empty, NXmlStore::kStoring);
    s.Store(save);
    EXPECT_FALSE(empty.HasAttribute("CurrentPresetID"));
    EXPECT_FALSE(empty.HasAttribute("CurrentPresetName"));
}

TEST(NPresetManager, RandomizeWithoutAndWithARegisteredStore)
{
    Owner owner;
    {
        NPresetManager m;
        EXPECT_EQ(m.Randomize(), 0); // no owner: nothing
        m.Initialize(owner, "NSignalGenerator", nullptr, NStringT<60>());
        m.OnRandomized.Add(&owner, &Owner::OnRandomized);
        m.Randomize();
        EXPECT_TRUE(owner.loaded.empty());
        EXPECT_EQ(owner.calls, (std::vector<std::string>{"randomize", "event"}));
    }
    Backend backend;
    NPresetManager::RegisterStoreBackend(&backend);
    {
        NPresetManager m;
        m.Initialize(owner, "NADSR", nullptr, NStringT<60>());
        EXPECT_EQ(m.Randomize(), 2) << "the store's answer";
    }
    NPresetManager::RegisterStoreBackend(nullptr);
    EXPECT_EQ(backend.bound, std::vector<std::string>{"NADSR"});
    EXPECT_EQ(backend.destroyed, 1);
    EXPECT_EQ(owner.loaded, std::vector<std::string>{"merged"});
}
