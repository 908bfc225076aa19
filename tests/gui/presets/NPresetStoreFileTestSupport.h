#pragma once

// Pieces of the store file tests: trees of folders and presets built by hand, store files
// written and inspected from outside (md5sum, zn-doc, Python), and managers bound to one base
// name in the fixture's data folders.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "system/files/NFile.h"
#include "system/presets/NPresetManager.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace storefiletest
{
inline NXmlItem& AddChild(NXmlItem& parent, char const* itemName)
{
    auto* const child = new NXmlItem();
    child->name = NStringT<60>(itemName);
    child->parent = &parent;
    parent.children.Append(child);
    return *child;
}

// An unpacked preset as the test owner writes it: "name", then its settings "v" and "n".
inline NXmlItem& AddPreset(NXmlItem& folder, std::string const& name, std::string const& value, int number = 0)
{
    NXmlItem& preset = AddChild(folder, "preset");
    preset.SetAttribute("name", NVariant(Text(name)));
    preset.SetAttribute("v", NVariant(Text(value)));
    preset.SetAttribute("n", NVariant(int32_t(number)));
    return preset;
}

inline NXmlItem& AddFolder(NXmlItem& parent, std::string const& name)
{
    NXmlItem& folder = AddChild(parent, "Directory");
    folder.SetAttribute("Name", NVariant(Text(name)));
    return folder;
}

// The outline of a tree: "name" of presets and "Name" of folders with "/" before a folder's
// contents and ")" after them, e.g. "A B/C D)".
inline std::string Outline(NXmlItem const& folder)
{
    std::string out;
    for (NXmlItem const* child = folder.children.first; child != nullptr; child = child->next)
    {
        if (!out.empty() && out.back() != '/')
            out += ' ';
        if (NXmlItem::NamesMatch(child->name, NStringT<60>("Directory")))
            out += Utf8(child->GetAttribute("Name", NStringT<60>())) + "/" + Outline(*child) + ")";
        else
            out += Utf8(child->GetAttribute("name", NStringT<60>()));
    }
    return out;
}

// A root named as the store names it, with the preset-document mark.
inline void MakeStoreRoot(NXmlItem& root, std::string const& base)
{
    root.Clear();
    root.name = Text(base + "presets");
    root.marks |= 1;
}

// A document written from outside the store: plain NBX (0), compressed NBX (1) or text XML (2).
inline void WriteDocument(NXmlItem const& root, std::string const& path, int form)
{
    if (form == 2)
        root.SaveXML(Text(path), 0);
    else
        root.SaveNBX(Text(path), char(form));
}

inline std::string Md5(std::string const& path)
{
    tooltest::ToolResult const r = tooltest::CaptureTool({"md5sum", path});
    EXPECT_EQ(r.status, 0) << "md5sum failed: " << r.output;
    return r.output.substr(0, r.output.find(' '));
}

inline bool Exists(std::string const& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The names in a folder that look like the atomic save's temporary files.
inline std::vector<std::string> TemporaryFiles(std::string const& folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        std::string const name = it->path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
            found.push_back(name);
    }
    return found;
}

// The message of the NException body raises; fails the test when it raises nothing.
template <class F>
std::string ErrorOf(F&& body)
{
    try
    {
        body();
    }
    catch (NException const& e)
    {
        return Utf8(e.message);
    }
    ADD_FAILURE() << "no exception";
    return std::string();
}

// The fixture's data folders and helpers around managers bound to one base name.
class StoreFileTest : public presettest::PresetStoreTest
{
protected:
    // The system builds its folder table once per process, so after the first test of a whole
    // program the store keeps using the first test's folders: the tests look where the store
    // looks, and start with no store files there.
    void SetUp() override
    {
        presettest::PresetStoreTest::SetUp();
        user = Utf8(NFile::SystemPath::Get(NFile::SystemPath::UserData));
        shared = Utf8(NFile::SystemPath::Get(NFile::SystemPath::SharedData));
        for (std::string const& folder : {user, shared})
        {
            std::error_code error;
            std::vector<std::filesystem::path> stale;
            for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            {
                std::string const name = it->path().filename().string();
                for (char const* ending : {".presets", "presets.xml", ".presets.lock", ".tmp"})
                    if (name.size() >= std::strlen(ending) &&
                        name.compare(name.size() - std::strlen(ending), std::string::npos, ending) == 0)
                        stale.push_back(it->path());
            }
            for (std::filesystem::path const& path : stale)
                std::filesystem::remove(path, error);
        }
    }

    void Bind(NPresetManager& manager, std::string const& base, std::string const& override = std::string())
    {
        manager.Initialize(owner, Text(base), nullptr, Text(override));
    }
    std::string StorePath(std::string const& base) const { return user + "/" + base + ".presets"; }
    std::string LegacyPath(std::string const& base) const { return user + "/" + base + "presets.xml"; }
    std::string FactoryPath(std::string const& base) const { return shared + "/" + base + ".presets"; }

    // A tree of a few presets and a folder, saved through a manager (packed).
    void SaveThroughManager(std::string const& base, std::vector<std::string> const& names)
    {
        NPresetManager manager;
        Bind(manager, base);
        manager.LoadXML();
        manager.Root.Clear();
        for (std::string const& name : names)
            AddPreset(manager.Root, name, "value of " + name);
        manager.SaveXML();
    }

    presettest::TestOwner owner;
};
} // namespace storefiletest
