// libFuzzer target: arbitrary bytes as a preset store file. The first byte picks where the
// bytes lie (the user's store, the legacy file or the factory copy); the rest is the file. A
// manager loads it, builds the navigation list, forms every preset's ID and looks it up, unpacks
// every preset, packs the tree, saves and reloads: the reloaded tree must be the saved one, and
// fallback files are never written. A user store that cannot be read must leave the damaged
// state: an empty tree, saves refused and the file's bytes as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/presets/NPresetStore.h"
#include "gui/presets/NPresetStoreItems.h"
#include "system/presets/NPresetManager.h"

namespace
{
void Check(bool holds)
{
    if (!holds)
        std::abort();
}

class FuzzOwner : public NPresetBase
{
public:
    bool LoadPreset(NXmlItem&, NControl*) override { return true; }
};

struct Folders
{
    std::string user, shared;
};

// Data folders of this process only, in memory when the machine has a RAM disk: saves sync.
Folders const& Setup()
{
    static Folders const folders = [] {
        std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/zn_fuzz_presets_XXXXXX";
        Check(::mkdtemp(pattern.data()) != nullptr);
        Folders f{pattern + "/user", pattern + "/shared"};
        Check(::mkdir(f.user.c_str(), 0700) == 0 && ::mkdir(f.shared.c_str(), 0700) == 0);
        ::setenv("TESSARYN_USER_DATA", f.user.c_str(), 1);
        ::setenv("TESSARYN_SHARED_DATA", f.shared.c_str(), 1);
        NPresetStore::Register();
        return f;
    }();
    return folders;
}

void EmptyFolder(std::string const& folder)
{
    DIR* const dir = ::opendir(folder.c_str());
    Check(dir != nullptr);
    while (dirent const* entry = ::readdir(dir))
    {
        std::string const name = entry->d_name;
        if (name != "." && name != "..")
            ::unlink((folder + "/" + name).c_str());
    }
    ::closedir(dir);
}

void WriteBytes(std::string const& path, uint8_t const* data, size_t size)
{
    FILE* const f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr);
    Check(size == 0 || std::fwrite(data, 1, size, f) == size);
    Check(std::fclose(f) == 0);
}

std::string ReadBytes(std::string const& path)
{
    std::string bytes;
    if (FILE* const f = std::fopen(path.c_str(), "rb"))
    {
        char chunk[4096];
        for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
            bytes.append(chunk, got);
        std::fclose(f);
    }
    return bytes;
}

std::string NBXBytes(NXmlItem const& item)
{
    NMemoryStream out;
    item.SaveNBX(out, 0);
    return std::string(reinterpret_cast<char const*>(out.GetData()), size_t(out.GetSize()));
}

bool HasTilde(NStringT<60> const& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == NChar('~'))
            return true;
    return false;
}

bool IsWithin(NXmlItem const* item, NXmlItem const* root)
{
    for (; item != nullptr; item = item->parent)
        if (item == root)
            return true;
    return false;
}

// The navigation list and every ID in it: an index ID names its own position, a top-level
// preset's plain name the first preset of that name, and whatever an ID resolves to has it.
void CheckIdentity(NPresetManager& manager, char hideSpecial)
{
    NPointerList<NXmlItem, 0> list;
    manager.GetPresetList(manager.Root, list, hideSpecial);
    for (int i = 0; i < list.GetCount(); ++i)
    {
        NXmlItem& preset = *list[i];
        Check(IsWithin(&preset, &manager.Root) && NXmlItem::NamesMatch(preset.name, NStringT<60>("preset")));
        NStringT<60> const id = manager.GetPresetID(preset, list);
        int const found = manager.GetPresetIndexByID(manager.Root, list, id);
        Check(found >= -1 && found < list.GetCount());
        if (!preset.HasAttribute("name"))
        {
            Check(found == i);
            continue;
        }
        NStringT<60> const name = preset.GetAttribute("name", NStringT<60>());
        if (preset.parent == &manager.Root && !HasTilde(name) && !name.IsEmpty())
            Check(found >= 0 && found <= i);
        if (found >= 0 && !(id.GetLength() > 0 && id[0] == NChar('~')))
            Check(NPresetSameText(manager.GetPresetID(*list[found], list), id));
        try
        {
            manager.GetPresetName(preset);
        }
        catch (NException const&)
        {
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    Folders const& folders = Setup();
    if (size == 0)
        return 0;
    int const place = data[0] % 3;
    EmptyFolder(folders.user);
    EmptyFolder(folders.shared);
    std::string const store = folders.user + "/Fuzz.presets";
    std::string const legacy = folders.user + "/Fuzzpresets.xml";
    std::string const factory = folders.shared + "/Fuzz.presets";
    std::string const& written = place == 0 ? store : place == 1 ? legacy : factory;
    WriteBytes(written, data + 1, size - 1);
    std::string const input(reinterpret_cast<char const*>(data + 1), size - 1);

    FuzzOwner owner;
    NPresetManager manager;
    manager.Initialize(owner, NStringT<60>("Fuzz"), nullptr, NStringT<60>());
    try
    {
        manager.LoadXML();
    }
    catch (NException const&)
    {
        return 0;
    }

    if (!manager.DamagedError.IsEmpty())
    {
        // Only the user's own store can put the manager in the damaged state.
        Check(place == 0);
        Check(manager.Root.children.first == nullptr);
        bool refused = false;
        try
        {
            manager.SaveXML();
        }
        catch (NException const&)
        {
            refused = true;
        }
        Check(refused);
        Check(ReadBytes(store) == input);
        return 0;
    }

    CheckIdentity(manager, 1);
    CheckIdentity(manager, 0);
    NPointerList<NXmlItem, 0> list;
    manager.GetPresetList(manager.Root, list, 0);
    for (int i = 0; i < list.GetCount(); ++i)
    {
        try
        {
            NXmlItem body;
            manager.LoadPresetXML(*list[i], body);
        }
        catch (NException const&)
        {
        }
    }

    manager.Compress(manager.Root);
    Check(manager.Compress(manager.Root) == 0);
    try
    {
        manager.SaveXML();
    }
    catch (NException const&)
    {
        return 0;
    }
    std::string const saved = ReadBytes(store);
    if (NXmlItem::DisableNBX == 0)
        Check(saved.size() >= 4 && saved.compare(0, 4, std::string("\0NBX", 4)) == 0);
    if (place != 0)
        Check(ReadBytes(written) == input);

    FuzzOwner otherOwner;
    NPresetManager other;
    other.Initialize(otherOwner, NStringT<60>("Fuzz"), nullptr, NStringT<60>());
    other.LoadXML();
    Check(other.DamagedError.IsEmpty());
    Check(NBXBytes(other.Root) == NBXBytes(manager.Root));
    Check(other.Compress(other.Root) == 0);
    return 0;
}
