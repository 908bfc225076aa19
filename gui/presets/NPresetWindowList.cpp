// Filling the preset list and the folder captions, with search, favourites and display sort.

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NVariant.h"
#include "base/strings/NKeywordFilter.h"
#include "base/strings/NStringFormatter.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NListBoxContent.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NSTML.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/presets/NPresetStore.h"
#include "gui/presets/NPresetStoreItems.h"
#include "gui/presets/NPresetTreeControl.h"
#include "gui/presets/NPresetWindow.h"
#include "gui/widgets/NEdit.h"

namespace
{
using Node = NPresetManager::NPresetTree;

// The key is a function-local static, built on the first call and then shared, so a fill over many
// presets does not build it again for each one.
NStringAndHashT<24> const& NameKey()
{
    static NStringAndHashT<24> const key("name");
    return key;
}
NStringAndHashT<24> const& InfoKey()
{
    static NStringAndHashT<24> const key("info");
    return key;
}
NStringAndHashT<24> const& FavouriteKey()
{
    static NStringAndHashT<24> const key("Favourite");
    return key;
}

bool SameIgnoringCase(NStringT<60> const& a, char const* b)
{
    return NStringT<60>::CompareStrings(a, 0, NStringT<60>(b), 0, 0x7fffffff) == 0;
}

// What the search looks at: the name, a space and the information.
NStringT<60> SearchText(NXmlItem const& preset)
{
    // A missing attribute reads as an empty string, so a preset with neither name nor information
    // yields a single space.
    NStringT<60> text = preset.GetAttribute(NameKey(), NStringT<60>());
    text << NStringT<60>(" ") << preset.GetAttribute(InfoKey(), NStringT<60>());
    return text;
}

// ---- names made unique within one fill ----

// Names equal ignoring the case of A to Z share a key.
std::u16string NameKeyOf(NStringT<60> const& name)
{
    std::u16string key;
    int const n = name.GetLength();
    key.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
    {
        // Works on 16-bit units and folds only A to Z: "Lead" and "LEAD" both give "lead", while
        // "Ä" and "ä" keep different keys.
        char16_t u = char16_t(name.GetCharacter(i).value);
        if (u >= u'A' && u <= u'Z')
            u = char16_t(u + 32);
        key.push_back(u);
    }
    return key;
}

// The next candidate: "X" for an empty name, a last capital A to Y stepped on, else " A"
// appended.
NStringT<60> NextName(NStringT<60> const& name)
{
    int const n = name.GetLength();
    if (n == 0)
        return NStringT<60>("X");
    uint16_t const last = name.GetCharacter(n - 1).value;
    // Z is left out because there is no capital after it. "Lead" becomes "Lead A", then "Lead B"
    // and so on to "Lead Z", then "Lead Z A". A name that merely ends in a capital is stepped too:
    // "BASS" becomes "BAST".
    if (last >= 'A' && last <= 'Y')
    {
        NStringT<60> next = name.GetSubString(0, n - 1);
        char step[2] = {char(last + 1), 0};
        next << NStringT<60>(static_cast<char*>(step));
        return next;
    }
    NStringT<60> next = name;
    next << NStringT<60>(" A");
    return next;
}

// Lives for one FillPresetList call, so names are compared only among the presets of that fill.
class NameSet
{
public:
    // Adds name, first changing it until it is not taken (at most 100 times); true when it
    // changed.
    bool MakeUnique(NStringT<60>& name)
    {
        bool changed = false;
        std::u16string key = NameKeyOf(name);
        // The key must be recomputed with each new name, since the set holds folded keys and not
        // the names themselves. Three presets called "Lead" end as "Lead", "Lead A" and "Lead B".
        for (int tries = 0; tries < kMaxTries && taken.count(key) != 0; ++tries)
        {
            name = NextName(name);
            key = NameKeyOf(name);
            changed = true;
        }
        // The key goes in whether or not the name changed, so the next preset is compared with the
        // final name.
        taken.insert(std::move(key));
        return changed;
    }

private:
    static constexpr int kMaxTries = 100;
    std::unordered_set<std::u16string> taken;
};

// ---- folder counts, all in one walk ----

struct Counts
{
    int total = 0;
    int matching = 0;
};
using FolderCounts = std::unordered_map<NXmlItem const*, Counts>;

// The presets below every "Directory" item under folder (and below folder itself), counted
// in one pass: each item's counts are added to its parent's when the walk leaves it.
FolderCounts CountFolders(NXmlItem const& folder, NKeywordFilter const* filter)
{
    FolderCounts counts;
    // A stack of the items the walk is inside, with folder at the bottom. Its last entry is always
    // the parent of x, which is why a preset can be counted there directly.
    std::vector<std::pair<NXmlItem const*, Counts>> open{{&folder, Counts()}};
    NXmlItem const* x = folder.children.first;
    // Closes the innermost item. Only directories and the starting folder get an entry in the
    // result; the counts of other items just pass through to their parent.
    auto leave = [&]() {
        auto const done = open.back();
        open.pop_back();
        if (NPresetIsNamed(*done.first, "Directory") || done.first == &folder)
            counts[done.first] = done.second;
        if (!open.empty())
        {
            open.back().second.total += done.second.total;
            open.back().second.matching += done.second.matching;
        }
    };
    while (x != nullptr)
    {
        // With no filter, matching equals total. For a folder holding A with two presets and then
        // one preset of its own, A gets 2 and the folder 2 + 1 = 3.
        if (NPresetIsNamed(*x, "preset"))
        {
            ++open.back().second.total;
            if (filter == nullptr || filter->Is(SearchText(*x)))
                ++open.back().second.matching;
        }
        // This also applies to a preset that has children, so presets nested inside it are counted
        // as well.
        if (x->children.first != nullptr)
        {
            open.emplace_back(x, Counts());
            x = x->children.first;
            continue;
        }
        // After a last sibling the walk climbs until an item has a next one, closing each item it
        // comes out of. The starting folder is not closed here; the loop at the end does that.
        while (x != &folder && x->next == nullptr)
        {
            x = x->parent;
            if (x != &folder)
                leave();
        }
        // Stops at the starting folder instead of going on to its own siblings, which lie outside
        // the count.
        x = x == &folder ? nullptr : x->next;
    }
    // Closes the starting folder. For a folder without children this is the only step that runs,
    // and it records 0 and 0.
    while (!open.empty())
        leave();
    return counts;
}

// The first top-level folder of that exact name, as the navigation leaves it out.
NXmlItem const* SpecialFolder(NXmlItem const& root, char const* name)
{
    // Folders carry their name under "Name", while presets use "name" from NameKey.
    static NStringAndHashT<24> const kName("Name");
    for (NXmlItem const* c = root.children.first; c != nullptr; c = c->next)
        if (NPresetIsNamed(*c, "Directory") &&
            NPresetSameText(c->GetAttribute(kName, NStringT<60>()), NStringT<60>(name)))
            return c;
    return nullptr;
}

// Writes the caption of node and everything below it from counts made beforehand, so the recursion
// does no counting itself. A node whose item has no entry shows 0.
void SetCaptions(Node& node, FolderCounts const& counts, NXmlItem const* storeRoot, bool searching)
{
    Counts shown;
    if (node.item != nullptr)
    {
        auto const found = counts.find(node.item);
        if (found != counts.end())
            shown = found->second;
        // The root's caption leaves out the presets of these two folders: with 50 in the store and
        // 8 under "Randomizer" it shows 42. Their own entries in counts stay unchanged.
        if (node.item == storeRoot)
        {
            for (char const* special : {"Randomizer", "Randomizer Multi"})
            {
                NXmlItem const* const folder = SpecialFolder(*storeRoot, special);
                auto const c = folder != nullptr ? counts.find(folder) : counts.end();
                if (c != counts.end())
                {
                    shown.total -= c->second.total;
                    shown.matching -= c->second.matching;
                }
            }
        }
    }
    // The top node is captioned "Root" whatever its name field holds.
    NStringT<60> const name = node.parent == nullptr ? NStringT<60>("Root") : node.name;
    // While searching, a folder with 3 hits among 12 presets reads "Bass (3 of 12)"; otherwise it
    // reads "Bass (12)".
    NStringT<60> caption =
        searching ? NStringT<60>(NStringT<60>::Format("<p singleline=1>{0} <alpha value=120><i>({1} of {2})")
                                     .arg(name)
                                     .arg((long long)shown.matching)
                                     .arg((long long)shown.total))
                  : NStringT<60>(NStringT<60>::Format("<p singleline=1>{0} <alpha value=120><i>({1})")
                                     .arg(name)
                                     .arg((long long)shown.total));
    auto attachment = std::make_unique<NPresetTreeContent>();
    auto* const document = new NSTML;
    attachment->content = NContent(document);
    document->Load(caption);
    attachment->content.Modify().alignment = NSet<char>(char(NAlignment::kLeftCenter));
    attachment->caption = caption;
    node.content = std::move(attachment);
    for (Node* child : node.children)
        SetCaptions(*child, counts, storeRoot, searching);
}

// ---- finding folders again in a rebuilt tree ----

// From the top: each folder's name and how many siblings before it have the same name.
using NodePath = std::vector<std::pair<NStringT<60>, int>>;

// The root is not part of a path, so both the root and a null node give an empty path. Callers
// that must tell them apart have to remember which it was.
NodePath PathOf(Node const* node)
{
    NodePath path;
    for (; node != nullptr && node->parent != nullptr; node = node->parent)
    {
        int same = 0;
        // Counting equal names among earlier siblings keeps duplicates apart: the second "Bass"
        // under one parent is stored as ("Bass", 1).
        for (Node const* s = node->previousSibling; s != nullptr; s = s->previousSibling)
            if (NPresetSameText(s->name, node->name))
                ++same;
        path.emplace_back(node->name, same);
    }
    // The steps were collected from the node upwards, while FindPath descends from the root, so
    // they are reversed.
    return NodePath(path.rbegin(), path.rend());
}

// An empty path returns the root. If any step is missing the result is null, not the nearest
// folder that still exists.
Node* FindPath(Node& root, NodePath const& path)
{
    Node* node = &root;
    for (auto const& [name, same] : path)
    {
        Node* next = nullptr;
        int seen = 0;
        // seen advances only for children whose name matches, because && stops before it
        // otherwise. For ("Bass", 1) the first "Bass" compares 0 and is passed over, the second
        // compares 1 and is taken.
        for (Node* child : node->children)
            if (NPresetSameText(child->name, name) && seen++ == same)
            {
                next = child;
                break;
            }
        if (next == nullptr)
            return nullptr;
        node = next;
    }
    return node;
}

// A closed node ends the descent, so folders marked open beneath a closed one are not remembered.
void CollectOpen(Node const& node, std::vector<NodePath>& open)
{
    if ((node.state & NListItemState::Open) == 0)
        return;
    open.push_back(PathOf(&node));
    for (Node const* child : node.children)
        CollectOpen(*child, open);
}

void CloseAll(Node& node)
{
    node.state = uint8_t(node.state & ~NListItemState::Open);
    for (Node* child : node.children)
        CloseAll(*child);
}

// A new node tree over the manager's store, handed to the tree control. A store that cannot
// be shown (a folder without a name) leaves the bare root, so no node outlives its item,
// and the error goes on.
void BuildTree(NPresetManager::NPresetWindow& window)
{
    auto fresh = std::make_unique<Node>();
    // Set before loading, so the generation and the cleared folder pointer also fit the bare root
    // that a failed load leaves behind.
    window.TreeGeneration = window.Manager.RootGeneration;
    window.ShownFolder = nullptr;
    try
    {
        fresh->Load(window.Manager.Root);
    }
    catch (...)
    {
        fresh->children.Clear();
        fresh->item = &window.Manager.Root;
        window.TreeRoot = fresh.release();
        window.Tree->SetRoot(window.TreeRoot);
        throw;
    }
    window.TreeRoot = fresh.release();
    window.Tree->SetRoot(window.TreeRoot);
}
} // namespace

void NPresetManager::NPresetWindow::InitializeControl()
{
    // The base class initialises first; the fill below then works on the tree and list, or does
    // little if they do not exist.
    NWindow::InitializeControl();
    Actualise();
}

// Brings the tree up to date after the store was read again and returns the node that now stands
// for keep, or null if its folder is gone. Callers must go on with the returned pointer, because a
// rebuild replaces the nodes.
NPresetManager::NPresetTree* NPresetManager::NPresetWindow::RebuildTreeIfReloaded(NPresetTree* keep)
{
    if (Tree == nullptr)
        return keep;
    if (TreeRoot != nullptr && Tree->root == TreeRoot && TreeGeneration == Manager.RootGeneration)
        return keep;
    // Only the nodes are read here, never their items: those may be gone.
    bool const had = TreeRoot != nullptr && Tree->root == TreeRoot;
    std::vector<NodePath> open;
    NodePath selected, shown, kept;
    // These two flags are needed because an empty path means the root as well as no node. Without
    // them, a tree with nothing selected would come back with the root selected.
    bool const hadSelection = had && Tree->selectedItem != nullptr;
    bool const hadShown = had && ShownFolder != nullptr;
    if (had)
    {
        // The paths must be taken before BuildTree replaces the nodes they are read from.
        CollectOpen(*TreeRoot, open);
        selected = PathOf(Tree->selectedItem);
        shown = PathOf(ShownFolder);
        kept = PathOf(keep);
    }
    BuildTree(*this);
    if (!had)
        return nullptr;
    // Drops the open marks that loading set, so that just the folders open before the rebuild are
    // open after it.
    CloseAll(*TreeRoot);
    for (NodePath const& path : open)
        if (Node* const node = FindPath(*TreeRoot, path))
            node->state = uint8_t(node->state | NListItemState::Open);
    // A selected folder that no longer exists leaves null here, which Actualise turns into the
    // root.
    Tree->selectedItem = hadSelection ? FindPath(*TreeRoot, selected) : nullptr;
    ShownFolder = hadShown ? FindPath(*TreeRoot, shown) : nullptr;
    Tree->Actualise();
    if (Tree->selectedItem != nullptr)
        Tree->EnsureVisible(Tree->selectedItem);
    return keep != nullptr ? FindPath(*TreeRoot, kept) : nullptr;
}

// A path stays usable across a reload of the store, where a node pointer does not; FindFolder
// turns it back into a node.
NPresetManager::NPresetWindow::FolderPath NPresetManager::NPresetWindow::PathOfFolder(NPresetTree const* node)
{
    return PathOf(node);
}

NPresetManager::NPresetTree* NPresetManager::NPresetWindow::FindFolder(FolderPath const& path)
{
    RebuildTreeIfReloaded();
    return TreeRoot != nullptr ? FindPath(*TreeRoot, path) : nullptr;
}

bool NPresetManager::NPresetWindow::IsExchangeFolder(NPresetTree const* node) const
{
    return node != nullptr && node != TreeRoot && SameIgnoringCase(node->name, "ONLINE EXCHANGE");
}

// Reads the row's own copy of the ID and not the store, so it still answers after a reload. That
// lets a selection be found again by ID. Empty for a bad row or a preset without a name.
NStringT<60> NPresetManager::NPresetWindow::GetListPresetID(int row) const
{
    if (List == nullptr || row < 0 || row >= List->GetCount())
        return NStringT<60>();
    auto const* const stored = static_cast<NStringT<60> const*>(List->GetList()[row]->attached[1].object);
    return stored != nullptr ? *stored : NStringT<60>();
}

NXmlItem* NPresetManager::NPresetWindow::GetListPreset(int row) const
{
    // Rows hold plain pointers into the store. Once the generation differs they may point at freed
    // items, so null is returned before any row is looked at.
    if (List == nullptr || RowsGeneration != Manager.RootGeneration)
        return nullptr;
    auto& rows = List->GetList();
    if (row < 0 || row >= rows.GetCount())
        return nullptr;
    return static_cast<NXmlItem*>(rows[row]->attached[0].object);
}

// Refreshes the folder captions, the preset list, the buttons and the information text. The tree
// comes first, since the folder to list is read from its selection.
void NPresetManager::NPresetWindow::Actualise()
{
    if (Tree == nullptr || List == nullptr)
    {
        NWindow::Actualise();
        return;
    }
    RebuildTreeIfReloaded();
    InvalidateControl();
    // Read before the rows are cleared. It is a position, not a preset, so after the refill the
    // same row number may hold another preset.
    int const selected = List->GetSelected();
    List->GetList().Clear(0, 1);
    RowsGeneration = Manager.RootGeneration;

    NPresetTree* folder = Tree->selectedItem;
    ShownFolder = folder;
    if (folder == nullptr)
    {
        folder = TreeRoot;
        Tree->selectedItem = TreeRoot;
        Tree->EnsureVisible(TreeRoot);
        Tree->Invalidate();
    }

    NStringT<60> query = SearchEdit != nullptr ? SearchEdit->GetText() : NStringT<60>();
    // The words of the search are joined with '&' before the filter reads them: "warm pad" becomes
    // "warm&pad".
    query.ReplaceAll(NChar(uint16_t(' ')), NChar(uint16_t('&')));
    NKeywordFilter filter;
    filter.Initialize(query);
    bool const searching = !query.IsEmpty();
    NKeywordFilter* const active = searching ? &filter : nullptr;

    SetFolderContent(*TreeRoot, active);

    NXmlItem& folderItem = folder->item != nullptr ? *folder->item : Manager.Root;
    // Flat lists only the presets directly in the folder. A search always goes through the
    // sub-folders; without one, only AutoOpen does so, and not for the root.
    bool const flat = (AutoOpen == 0 || folder == TreeRoot) && !searching;
    bool const hasSubFolder = folderItem.GetExistingSubItem(NStringT<60>("Directory")) != nullptr;
    int renamed = 0;
    if (flat)
    {
        NXmlItem::IteratorName presets(folderItem, NStringT<60>("preset"));
        renamed = FillPresetList(presets, nullptr);
    }
    else
    {
        NXmlItem::IteratorRecursive below(folderItem);
        renamed = FillPresetList(below, active);
    }
    bool const subFolderListing = !flat && hasSubFolder;

    // The list is configured even when the save fails; the failure still goes on.
    std::unique_ptr<NException> saveFailure;
    // Making names unique changed the store itself, so the change is saved if the manager is bound
    // to a place to save to.
    if (renamed > 0 && Manager.IsBound())
    {
        try
        {
            Manager.SaveXML();
        }
        catch (NException const& failure)
        {
            // Copied because the caught exception ends with this handler, while it is thrown on
            // only after the list and buttons are set up.
            saveFailure = std::make_unique<NException>(failure);
        }
    }

    List->SetFlag(NListBoxFlags::ComputeColumnCount, true);
    List->SetSelected(NTypeStorage<int, int>(selected), 0);
    // Rows move only where a row's position is the preset's position among the folder's
    // presets: every one listed, in stored order, and no sub-folder's presets mixed in.
    bool const movable = ListShowsAll && ShowSorted == 0 && (flat || !hasSubFolder);
    List->SetFlag(NListBoxFlags::ItemMovable, movable);
    List->Actualise();

    bool const online = IsExchangeFolder(folder);
    bool const folderSelected = Tree->selectedItem != nullptr && Tree->selectedItem != TreeRoot;
    bool const hasRows = List->GetCount() > 0;
    auto const enable = [](NButton* button, bool on) {
        if (button != nullptr)
            button->SetEnabled(on ? 1 : 0);
    };
    enable(AddFolderButton, !online);
    enable(ImportButton, !online);
    enable(RenameFolderButton, folderSelected);
    enable(DeleteFolderButton, folderSelected);
    for (NButton* button : {LoadButton, RenameButton, ReplaceButton, DeleteButton, SubmitButton})
        enable(button, hasRows);
    // Sorting is not offered while the rows may come from sub-folders as well.
    enable(SortButton, hasRows && !subFolderListing);

    ActualiseInfo();
    if (saveFailure != nullptr)
        throw NException(*saveFailure);
}

template <class Iterator>
int NPresetManager::NPresetWindow::FillPresetList(Iterator& iterator, NKeywordFilter* filter)
{
    auto& rows = List->GetList();
    NListMeasuringDrawer measuring(*List);
    NPresetBase* const owner = Manager.Owner;
    bool const needsData = owner != nullptr && owner->IsPresetContentNeedData();
    NameSet names;
    int renamed = 0;
    int widest = 0;
    ListShowsAll = true;
    while (++iterator)
    {
        NXmlItem* const preset = iterator.GetCurrent();
        // The recursive iterator also yields folders and other items, which get no row and do not
        // count as hidden presets.
        if (preset == nullptr || !NPresetIsNamed(*preset, "preset"))
            continue;
        // The presence of the attribute marks a favourite; its value is not looked at.
        if (ShowFavourite != 0 && !preset->HasAttribute(FavouriteKey()))
        {
            ListShowsAll = false;
            continue;
        }
        if (NamedPresets)
        {
            if (filter != nullptr)
            {
                if (!filter->Is(SearchText(*preset)))
                {
                    ListShowsAll = false;
                    continue;
                }
            }
            else if (AutoOpen == 0)
            {
                NStringT<60> name = preset->GetAttribute(NameKey(), NStringT<60>());
                if (names.MakeUnique(name))
                {
                    preset->SetAttribute(NameKey(), NVariant(name));
                    ++renamed;
                }
            }
        }
        auto row = std::make_unique<NListBoxContentItem>();
        NXmlItem unpacked;
        NXmlItem* from = preset;
        // The unpacked copy lives for this pass only and serves to build the content. The row
        // below is attached to preset, the item in the store.
        if (needsData && preset->HasAttribute("compressed"))
        {
            Manager.LoadPresetXML(*preset, unpacked);
            from = &unpacked;
        }
        bool shown = true;
        if (owner != nullptr)
            shown = owner->GetPresetContent(*from, row->content, *this);
        else
            NPresetStore::Instance().FillPresetContent(*from, row->content, *this);
        if (!shown)
        {
            ListShowsAll = false;
            continue;
        }
        if (NamedPresets && preset->HasAttribute(FavouriteKey()))
            row->content.Modify().Set(NStdIcon::kHeartfull);
        int width = 0, height = 0;
        NContentPainter::GetSize(row->content, measuring.Get(), width, height);
        widest = std::max(widest, width);
        row->attached[0].Set(preset, NListBoxAttachedObject::kReferenced);
        if (preset->HasAttribute(NameKey()))
            row->attached[1].Set(new NStringT<60>(Manager.GetPresetIDBase(*preset, NChar(uint16_t('~')))),
                                 NListBoxAttachedObject::kOwned);
        // Released only after Add has returned, so the row is still freed if Add throws.
        rows.Add(row.get());
        row.release();
    }
    List->SetColumnWidth(widest + 10);
    // Each row carries its preset and ID with it, so sorting changes the display but not the
    // stored order.
    if (ShowSorted != 0)
        NSortListBoxRows(rows);
    return renamed;
}

// The template is defined in this source file, so both versions are instantiated explicitly for
// use from other source files.
template int NPresetManager::NPresetWindow::FillPresetList<NXmlItem::IteratorName>(NXmlItem::IteratorName&,
                                                                                   NKeywordFilter*);
template int NPresetManager::NPresetWindow::FillPresetList<NXmlItem::IteratorRecursive>(NXmlItem::IteratorRecursive&,
                                                                                        NKeywordFilter*);

void NPresetManager::NPresetWindow::SetFolderContent(NPresetTree& node, NKeywordFilter* filter)
{
    if (node.item == nullptr)
        return;
    // Counted once for the whole tree, not again for every node and depth.
    FolderCounts const counts = CountFolders(*node.item, filter);
    SetCaptions(node, counts, &Manager.Root, filter != nullptr);
}

// Counts everything below folder, including the two randomizer folders that the root's caption
// leaves out.
void NPresetManager::NPresetWindow::GetFolderCountSearch(NXmlItem& folder, NKeywordFilter* filter, int& total,
                                                         int& matching)
{
    FolderCounts const counts = CountFolders(folder, filter);
    auto const found = counts.find(&folder);
    total = found != counts.end() ? found->second.total : 0;
    matching = found != counts.end() ? found->second.matching : 0;
}

void NPresetManager::NPresetWindow::ActualiseInfo()
{
    if (InfoEdit == nullptr || List == nullptr)
        return;
    try
    {
        int const row = List->GetSelected();
        // With no valid row the old text stays; a row whose preset can no longer be reached clears
        // it.
        if (row < 0 || row >= List->GetCount())
            return;
        NXmlItem* const preset = GetListPreset(row);
        InfoEdit->SetText(preset != nullptr ? preset->GetAttribute(InfoKey(), NStringT<60>()) : NStringT<60>());
    }
    catch (NException const& failure)
    {
        NShowError(*this, NContent(failure.message, NSet<char>()), NStringT<60>());
    }
}

// Unlike RebuildTreeIfReloaded this always rebuilds, and it ends on the root without restoring the
// earlier selection or open folders.
void NPresetManager::NPresetWindow::ReloadTree()
{
    if (Tree == nullptr)
        return;
    // Cleared first because BuildTree replaces the node it points at.
    Tree->selectedItem = nullptr;
    Tree->Invalidate();
    BuildTree(*this);
    if (AutoOpen != 0)
        for (NPresetTree* child : TreeRoot->children)
            child->state = uint8_t(child->state & ~NListItemState::Open);
    Tree->selectedItem = TreeRoot;
    Tree->Actualise();
    Actualise();
}

void NPresetManager::NPresetWindow::MarkSelectedPreset(NXmlItem& preset)
{
    NPointerList<NXmlItem, 0> list;
    // The ID is formed against the list gathered from the whole store, not from the folder on
    // show.
    Manager.GetPresetList(Manager.Root, list, 1);
    Manager.CurrentState->CurrentPresetID = Manager.GetPresetID(preset, list);
    Manager.CurrentState->CurrentPresetName = preset.GetAttribute(NameKey(), NStringT<60>());
    // Comes last, once both the ID and the name are in the current state.
    Manager.UpdatePresetName();
}
