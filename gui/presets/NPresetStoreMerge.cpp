#include "base/core/NException.h"
#include "base/core/NHashMapBaseT.h"
#include "base/xml/NXmlItem.h"
#include "gui/presets/NPresetStore.h"
#include "gui/presets/NPresetStoreItems.h"

namespace
{
using NItemTable = NHashMapStringT<NXmlItem, NItemType::Borrowed>;

enum NMergeMode
{
    kMergeSkip = 0,
    kMergeReplace = 1,
    kMergeDuplicate = 2,
};

struct NCategory
{
    char const* word;
    char const* category;
};

// Tried in this order: the first word found names the category ("Keys and Pads" is a pad,
// "Synth Basses" a bass).
constexpr NCategory kCategories[] = {
    {"drum", "Drums"},      {"arp", "Arp"},     {"bass", "Bass"},      {"fx", "FX"},       {"effect", "FX"},
    {"pad", "Pad"},         {"lead", "Lead"},   {"key", "Keyboards"},  {"organ", "Organ"}, {"bell", "Bells"},
    {"perc", "Percussive"}, {"pluck", "Pluck"}, {"syn", "Synth"},      {"brass", "Brass"}, {"gato", "Gator"},
    {"seq", "Sequences"},   {"dron", "Drones"}, {"string", "Strings"},
};

// The tables compare keys ignoring case and diacritics, but hash them ignoring ASCII case only;
// keys go in without diacritics so that equal keys always meet in one bucket.
NStringT<60> TableKey(NStringT<60> key)
{
    key.RemoveDiacritics();
    return key;
}

// Only the first of equal keys is entered: a source item meets the first destination item of
// that name, as lookups by path do.
void Enter(NItemTable& table, NStringT<60> const& key, NXmlItem* item)
{
    NStringT<60> const k = TableKey(key);
    if (table.Get(k) == nullptr)
        table.Add(k, item);
}

NXmlItem* AppendCopy(NXmlItem& destination, NXmlItem const& source)
{
    auto* const copy = new NXmlItem(source);
    copy->parent = &destination;
    destination.children.Append(copy);
    return copy;
}

NStringT<60> FolderName(NXmlItem& folder)
{
    return folder.GetExistingAttribute("Name").GetString();
}

NStringT<60> Categorized(NStringT<60> const& name, bool& found)
{
    for (NCategory const& c : kCategories)
    {
        if (name.SearchT(NStringT<60>(c.word), 0) >= 0)
        {
            found = true;
            return NStringT<60>(c.category);
        }
    }
    found = false;
    return name;
}

class NTreeMerge
{
public:
    NTreeMerge(NPresetStore& presetStore, int index, int mergeMode, bool categorizeFolders)
        : store(presetStore), exchangeIndex(index), mode(mergeMode), categorize(categorizeFolders)
    {
    }

    int Merge(NXmlItem& destination, NXmlItem& source, bool byIdentifier, int depth)
    {
        // Trees read from files are at most this deep; an in-memory tree deeper than that must
        // not run the stack out.
        if (depth > NXmlItem::kMaxNBXDepth)
            throw NException(NStringT<60>(), NStringT<60>("Invalid file contents."), 256);
        // The source's children are taken first, so that a source that is or holds the
        // destination never sees what this call appends.
        NPointerList<NXmlItem, 0> presets, folders;
        for (NXmlItem* child = source.children.first; child != nullptr; child = child->next)
        {
            if (NPresetIsNamed(*child, "preset"))
                presets.Add(child);
            else if (NPresetIsNamed(*child, "Directory"))
                folders.Add(child);
        }
        int count = MergePresets(destination, presets, byIdentifier);
        count += MergeFolders(destination, folders, depth);
        return count;
    }

private:
    NStringT<60> PresetKey(NXmlItem& preset, bool byIdentifier)
    {
        return byIdentifier ? store.GetPresetIDFromAttributes(preset) : store.GetPresetName(preset);
    }

    void StampInteger(NXmlItem& preset) const
    {
        if (exchangeIndex >= 0)
            preset.SetAttribute("ExchangeIndex", NVariant(static_cast<int32_t>(exchangeIndex)));
    }

    int MergePresets(NXmlItem& destination, NPointerList<NXmlItem, 0> const& presets, bool byIdentifier)
    {
        NItemTable table;
        for (NXmlItem* child = destination.children.first; child != nullptr; child = child->next)
            if (NPresetIsNamed(*child, "preset"))
                Enter(table, PresetKey(*child, byIdentifier), child);

        int count = 0;
        for (NXmlItem* p : presets)
        {
            NXmlItem* const e = table.Get(TableKey(PresetKey(*p, byIdentifier)));
            if (mode == kMergeDuplicate || e == nullptr)
            {
                StampInteger(*AppendCopy(destination, *p));
                ++count;
            }
            else if (mode == kMergeReplace)
            {
                if (p->HasAttribute("compressed"))
                {
                    // A packed body replaces the content; the destination's own name, text
                    // and favourite mark stay.
                    e->DeleteAllSubItems();
                    e->SetAttribute("compressed", NVariant(static_cast<int8_t>(1)));
                    e->value = p->value;
                }
                else
                    *e = *p;
                StampInteger(*e);
                ++count;
            }
        }
        return count;
    }

    int MergeFolders(NXmlItem& destination, NPointerList<NXmlItem, 0> const& folders, int depth)
    {
        NItemTable table;
        for (NXmlItem* child = destination.children.first; child != nullptr; child = child->next)
            if (NPresetIsNamed(*child, "Directory"))
                Enter(table, FolderName(*child), child);

        int count = 0;
        for (NXmlItem* s : folders)
        {
            NStringT<60> name = FolderName(*s);
            if (categorize)
            {
                bool found = false;
                name = Categorized(name, found);
                if (found)
                    s->SetAttribute("Name", NVariant(name));
            }
            if (NXmlItem* const d = table.Get(TableKey(name)))
            {
                count += Merge(*d, *s, false, depth + 1);
                continue;
            }
            NXmlItem* const copy = AppendCopy(destination, *s);
            if (exchangeIndex < 0)
                count += copy->GetSubItemCountRecursive("preset");
            else
                count += store.SetExchangeIndex(*copy, 1,
                                                NStringT<60>::Format("{0}").arg(static_cast<long long>(exchangeIndex)));
        }
        return count;
    }

    NPresetStore& store;
    int const exchangeIndex;
    int const mode;
    bool const categorize;
};
} // namespace

int NPresetStore::Merge(NXmlItem& destination, NXmlItem& source, int exchangeIndex, int mode, char categorize,
                        char byIdentifier)
{
    // Nothing is changed when the result could not be stored.
    CheckNestingDepth(destination, NestingDepth(source));
    NTreeMerge merge(*this, exchangeIndex, mode, categorize != 0);
    // A source that overlaps the destination (one holds the other) would change under the
    // merge's feet, and a replaced preset could free items still to be read: merge from a copy.
    bool overlap = false;
    for (NXmlItem const* p = &source; p != nullptr && !overlap; p = p->parent)
        overlap = p == &destination;
    for (NXmlItem const* p = &destination; p != nullptr && !overlap; p = p->parent)
        overlap = p == &source;
    if (overlap)
    {
        NXmlItem snapshot(source);
        return merge.Merge(destination, snapshot, byIdentifier != 0, 0);
    }
    return merge.Merge(destination, source, byIdentifier != 0, 0);
}
