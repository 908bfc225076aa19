/*
 * Translates between preset items, their text IDs and their positions in a flat list.
 * GetPresetList flattens a folder tree into that list; GetPresetID and GetPresetIndexByID then
 * convert against it, so both need a list that still matches the tree. A named preset is
 * identified by its folder path, a nameless one by its list position. SetExchangeIndex stands
 * apart and marks the presets below a folder with one value.
 */
#include <vector>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NWindowManager.h"
#include "gui/presets/NPresetDirectoryItem.h"
#include "gui/presets/NPresetStore.h"
#include "gui/presets/NPresetStoreItems.h"

namespace
{
NStringT<60> FolderName(NXmlItem const& folder)
{
    return folder.GetAttribute("Name", NStringT<60>());
}

// The first child folder whose "Name" is exactly name, or null.
NXmlItem* FindFolder(NXmlItem& parent, NStringT<60> const& name)
{
    for (NXmlItem* child = parent.children.first; child != nullptr; child = child->next)
        if (NPresetIsNamed(*child, "Directory") && NPresetSameText(FolderName(*child), name))
            return child;
    return nullptr;
}

// Compares pointers, not names, so equal-named presets stay distinct. A preset the list leaves out
// gives -1.
int PositionIn(NPointerList<NXmlItem, 0> const& list, NXmlItem const* preset) noexcept
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i] == preset)
            return i;
    return -1;
}

bool IsDigit(NChar c) noexcept
{
    return c >= '0' && c <= '9';
}

// The position an index ID ("~" and a signed decimal) names. The digits are untrusted text:
// anything past the int range is past every list, so it reads as -1 instead of wrapping.
int ResolveIndexID(NStringT<60> const& id, int count) noexcept
{
    int const length = id.GetLength();
    int i = 1;
    bool const negative = i < length && id.GetCharacter(i) == '-';
    if (negative)
        ++i;
    // Without a digit, as in "~" or "~abc", the ID means the first entry, or -1 when the list is
    // empty.
    if (i >= length || !IsDigit(id.GetCharacter(i)))
        return count > 0 ? 0 : -1;
    long long value = 0;
    bool beyond = false;
    for (; i < length && IsDigit(id.GetCharacter(i)); ++i)
    {
        // Once past the int range the remaining digits are only skipped, so the multiplication
        // below never sees more than 2147483647 and cannot overflow.
        if (beyond)
            continue;
        value = value * 10 + (id.GetCharacter(i) - '0');
        beyond = value > 0x7fffffffLL;
    }
    // "~-0" still names position 0, while "~-1", which GetPresetID writes for a preset not in the
    // list, comes back as -1.
    if (negative && (beyond || value != 0))
        return -1;
    if (beyond || value >= count)
        return -1;
    return static_cast<int>(value);
}

// The presets and sub-folders of one folder, the sub-folders in folder order. With hidden set,
// the first "Randomizer" and the first "Randomizer Multi" folder are left out.
void CollectFolder(NXmlItem& folder, NPointerList<NXmlItem, 0>& list, NPointerList<NXmlItem, 0>& folders, bool hidden)
{
    NXmlItem* randomizer = nullptr;
    NXmlItem* randomizerMulti = nullptr;
    if (hidden)
    {
        randomizer = FindFolder(folder, NStringT<60>("Randomizer"));
        randomizerMulti = FindFolder(folder, NStringT<60>("Randomizer Multi"));
    }
    for (NXmlItem* child = folder.children.first; child != nullptr; child = child->next)
    {
        if (NPresetIsNamed(*child, "preset"))
            list.Add(child);
        else if (NPresetIsNamed(*child, "Directory") && child != randomizer && child != randomizerMulti)
            folders.Add(child);
    }
    folders.MergeSort(&NPresetManager::NDirectoryItem::Compare);
}
} // namespace

int NPresetManager::NDirectoryItem::Compare(NXmlItem* const& a, NXmlItem* const& b)
{
    return NStringT<60>::CompareStrings(FolderName(*a), 0, FolderName(*b), 0, 0x7fffffff);
}

// Depth first, a folder's own presets before its sub-folders'. The walk keeps its own stack, so
// an in-memory tree of any depth is safe.
void NPresetStore::GetPresetList(NPresetManager&, NXmlItem& folder, NPointerList<NXmlItem, 0>& list, char hideSpecial)
{
    // New entries are appended to list; whatever the caller left in it stays in front and shifts
    // the positions.
    bool const hidden = hideSpecial != 0 && !NWindowSwitches::EnableSecretFeatures;
    std::vector<NXmlItem*> pending{&folder};
    NPointerList<NXmlItem, 0> folders;
    bool first = true;
    while (!pending.empty())
    {
        NXmlItem* const current = pending.back();
        pending.pop_back();
        folders.Clear(0, 0); // keeps its storage for the next folder
        // Hiding applies to the starting folder alone; a "Randomizer" folder further down is
        // listed.
        CollectFolder(*current, list, folders, first && hidden);
        first = false;
        // Pushed in reverse because the stack pops from the back: for sorted folders A and B, A is
        // popped first and its whole subtree is listed before B.
        for (int i = folders.GetCount() - 1; i >= 0; --i)
            pending.push_back(folders[i]);
    }
}

// Resolves an ID from the root down: "Bank~Synth~Lead" enters folder Bank, then Synth, and looks
// for preset Lead there. A leading "~" selects the position form instead. An empty ID, an unknown
// folder or an unknown name gives -1.
int NPresetStore::GetPresetIndexByID(NPresetManager&, NXmlItem& root, NPointerList<NXmlItem, 0>& list,
                                     NStringT<60> const& id)
{
    int const length = id.GetLength();
    if (length == 0)
        return -1;
    if (id.GetCharacter(0) == '~')
        return ResolveIndexID(id, list.GetCount());

    NXmlItem* folder = &root;
    int start = 0;
    for (int i = 0; i < length; ++i)
    {
        if (id.GetCharacter(i) != '~')
            continue;
        folder = FindFolder(*folder, id.GetSubString(start, i - start));
        if (folder == nullptr)
            return -1;
        start = i + 1;
    }
    NStringT<60> const name = id.GetSubString(start, length - start);
    for (NXmlItem* child = folder->children.first; child != nullptr; child = child->next)
    {
        // GetAttribute() without a name reads the attribute that HasAttribute has just found, so
        // the two calls must stay in this order with no other lookup between them.
        if (NPresetIsNamed(*child, "preset") && child->HasAttribute("name") &&
            NPresetSameText(child->GetAttribute().GetString(), name))
            return PositionIn(list, child);
    }
    return -1;
}

NStringT<60> NPresetStore::GetPresetID(NPresetManager&, NXmlItem& preset, NPointerList<NXmlItem, 0>& list)
{
    if (preset.HasAttribute("name"))
        return GetPresetIDBase(preset);
    return NStringT<60>::Format("~{0}").arg(static_cast<long long>(PositionIn(list, &preset)));
}

// Builds the path from the preset upwards, putting each folder's name in front. The topmost item
// has no parent and is left out, matching GetPresetIndexByID, which starts below its root.
NStringT<60> NPresetStore::GetPresetIDBase(NXmlItem& preset)
{
    NStringT<60> id = preset.GetAttribute("name", NStringT<60>());
    for (NXmlItem const* p = preset.parent; p != nullptr && p->parent != nullptr; p = p->parent)
    {
        NStringT<60> path = FolderName(*p);
        path << NStringT<60>("~") << id;
        id = path;
    }
    return id;
}

// Derives a text from the content, for presets without a name. Attributes a=1 and b=2 give
// "a=1;b=2;", so their order matters. Child items would not show in this text, hence the
// exception.
NStringT<60> NPresetStore::GetPresetIDFromAttributes(NXmlItem& preset)
{
    if (preset.children.first != nullptr)
        throw NException(NStringT<60>(), NStringT<60>(kPresetNamelessMerge), 0);
    // A packed preset carries its content in the value, so that is the ID.
    if (!preset.value.IsEmpty() && preset.HasAttribute("compressed") && preset.GetAttribute().GetInt32() != 0)
        return preset.value.GetString();
    NStringAndHashT<24> const exchangeIndex("ExchangeIndex");
    NStringT<60> id;
    for (NAttribute const* a = preset.attributes.first; a != nullptr; a = a->next)
    {
        // Skipped so that marking a preset through SetExchangeIndex does not change its ID.
        if (a->name.Compare(exchangeIndex) == 0)
            continue;
        id << a->name.GetString() << NStringT<60>("=") << a->value.GetString() << NStringT<60>(";");
    }
    return id;
}

NStringT<60> NPresetStore::GetPresetName(NXmlItem& preset)
{
    if (preset.HasAttribute("name"))
        return preset.GetAttribute().GetString();
    return GetPresetIDFromAttributes(preset);
}

// Returns how many presets were written, not how many were found. With overwrite 0, presets that
// already have the attribute keep their value and are not counted.
int NPresetStore::SetExchangeIndex(NXmlItem& folder, char overwrite, NStringT<60> const& value)
{
    int count = 0;
    std::vector<NXmlItem*> pending{&folder};
    while (!pending.empty())
    {
        NXmlItem* const current = pending.back();
        pending.pop_back();
        for (NXmlItem* child = current->children.first; child != nullptr; child = child->next)
        {
            if (NPresetIsNamed(*child, "preset"))
            {
                if (overwrite == 0 && child->HasAttribute("ExchangeIndex"))
                    continue;
                child->SetAttribute("ExchangeIndex", NVariant(value));
                ++count;
            }
            else if (NPresetIsNamed(*child, "Directory"))
                pending.push_back(child);
        }
    }
    return count;
}
