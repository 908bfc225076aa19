#pragma once

// Shared pieces of the preset store tests: fresh data folders for every test with the store
// registered, and a small preset owner whose settings are two attributes.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/events/NEvent.h"
#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "gui/presets/NPresetStore.h"
#include "system/presets/NPresetManager.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace presettest
{
// A preset owner: "v" (text) and "n" (integer) are its settings. It names presets through the
// preset base (no dialog unless asked), records what it was asked, and can be told to fail.
class TestOwner : public NPresetBase, public NEventTarget
{
public:
    bool SavePreset(NXmlItem& preset, int index, NControl& parent, char noDialog, NStringT<60> const& name) override
    {
        ++saves;
        lastIndex = index;
        if (!NPresetBase::SavePreset(preset, index, parent, noDialog, name))
            return false;
        if (throwOnSave)
            throw NException(NStringT<60>(), NStringT<60>("The owner could not save."), 0);
        if (refuseSave)
            return false;
        preset.SetAttribute("v", NVariant(value));
        preset.SetAttribute("n", NVariant(number));
        return true;
    }
    bool LoadPreset(NXmlItem& preset, NControl*) override
    {
        ++loads;
        if (throwOnLoad)
            throw NException(NStringT<60>(), NStringT<60>("The owner could not load."), 0);
        if (!preset.HasAttribute("v"))
            return false;
        value = preset.GetAttribute("v", NStringT<60>());
        number = preset.HasAttribute("n") ? preset.GetAttribute().GetInt32() : 0;
        loadedNames.push_back(ToStdAscii(preset.GetAttribute("name", NStringT<60>())));
        return true;
    }
    void RandomizeUsingPresets() override { ++randomized; }
    void OnNotify(NOnNotifyParams&) { ++notified; }

    NStringT<60> value;
    int number = 0;
    int saves = 0, loads = 0, randomized = 0, notified = 0, lastIndex = -1;
    bool throwOnSave = false, throwOnLoad = false, refuseSave = false;
    std::vector<std::string> loadedNames;
};

// Every test gets empty per-user and shared data folders and the registered store; the
// environment and the registration are put back afterwards.
class PresetStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = tooltest::MakeTempFolder("zn_presets");
        user = root + "/user";
        shared = root + "/shared";
        std::filesystem::create_directories(user);
        std::filesystem::create_directories(shared);
        userEnv.emplace("TESSARYN_USER_DATA", user.c_str());
        sharedEnv.emplace("TESSARYN_SHARED_DATA", shared.c_str());
        previous = NPresetManager::GetStoreBackend();
        NPresetStore::Register();
    }
    void TearDown() override
    {
        NPresetManager::RegisterStoreBackend(previous);
        userEnv.reset();
        sharedEnv.reset();
        tooltest::RemoveTree(root);
    }

    std::string root, user, shared;
    std::optional<tooltest::ScopedEnv> userEnv, sharedEnv;
    NPresetStoreBackend* previous = nullptr;
};
} // namespace presettest
