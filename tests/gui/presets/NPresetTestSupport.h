#pragma once

// Shared pieces of the preset store tests: data folders without store files for every test, the
// store registered, and a small preset owner whose settings are two attributes.

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "base/events/NEvent.h"
#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "gui/presets/NPresetStore.h"
#include "system/files/NFile.h"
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

// Every test starts with no store files or word lists in the data folders the store sees, and with the
// store registered; the registration is put back afterwards. The system reads its folders once
// per process (the test program's sandbox, set before main), so the fixture uses those folders
// and empties them of store files rather than pointing the environment elsewhere.
class PresetStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        user = Utf8(NFile::SystemPath::Get(NFile::SystemPath::UserData));
        shared = Utf8(NFile::SystemPath::Get(NFile::SystemPath::SharedData));
        for (std::string const& folder : {user, shared})
        {
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            std::vector<std::filesystem::path> stale;
            for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            {
                std::string const name = it->path().filename().string();
                for (std::string const ending : {".presets", "presets.xml", ".presets.lock", ".tmp"})
                    if (name.size() >= ending.size() &&
                        name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                        stale.push_back(it->path());
                // Word lists too: a test that needs them writes them, the others start without.
                if (name.rfind("WORDLIST", 0) == 0)
                    stale.push_back(it->path());
            }
            for (std::filesystem::path const& path : stale)
                std::filesystem::remove(path, error);
        }
        previous = NPresetManager::GetStoreBackend();
        NPresetStore::Register();
    }
    void TearDown() override { NPresetManager::RegisterStoreBackend(previous); }

    std::string user, shared;
    NPresetStoreBackend* previous = nullptr;
};
} // namespace presettest
