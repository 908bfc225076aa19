// Adding, renaming, replacing, deleting, marking, sorting and moving presets from the window.

#include <cstdint>

#include "base/core/NException.h"
#include "base/strings/NCharFilter.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NEscapeConvertor.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlItemSort.h"
#include "gui/basics/NListBoxItem.h"
#include "gui/core/NSTML.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/presets/NPresetStoreItems.h"
#include "gui/presets/NPresetTreeControl.h"
#include "gui/presets/NPresetWindow.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NEditTextDialog.h"

namespace
{
NStringAndHashT<24> const kName("name");
NStringAndHashT<24> const kInfo("info");
NStringAndHashT<24> const kFavourite("Favourite");
NStringT<60> const kPresetItem("preset");

using Window = NPresetManager::NPresetWindow;

// The name as a question shows it: tags removed as before, then escaped, so that what is
// left (entities decode back into "<") reads as text, not as mark-up.
NStringT<60> QuotedName(NXmlItem const& preset)
{
    NStringT<60> name = preset.GetAttribute(kName, NStringT<60>());
    name.CutOffHTMLTags();
    return NEscapeConvertor::ConvertToXML(name);
}

// The question about one preset: its name in red when the store names its presets.
NStringT<60> Question(Window const& window, NXmlItem const& preset, char const* named, char const* unnamed)
{
    if (!window.NamedPresets)
        return NStringT<60>(unnamed);
    return NStringT<60>::Format(NStringT<60>(named)).arg(QuotedName(preset)).GetString();
}


// A dialog runs a modal loop, in which the store may have been read again: the items found
// before it are gone then.
void RequireUnchanged(NPresetManager const& manager, uint64_t generation, char const* message)
{
    if (manager.RootGeneration != generation)
        throw NException(NStringT<60>(), NStringT<60>(message), 0);
}

// Whether the rows are the folder's presets in stored order, one row per preset: only then
// does a row position name a preset of the folder.
bool ListShowsStoredOrder(Window& window, NXmlItem& folder)
{
    if (!window.ListShowsAll || window.ShowFavourite != 0 || window.ShowSorted != 0)
        return false;
    if (window.SearchEdit != nullptr && !window.SearchEdit->GetText().IsEmpty())
        return false;
    // A listing that takes in sub-folders is not the folder's own order.
    bool const recursive = window.AutoOpen != 0 && window.Tree != nullptr && window.TreeRoot != nullptr &&
                           window.Tree->selectedItem != window.TreeRoot;
    if (recursive)
        for (NXmlItem* c = folder.children.first; c != nullptr; c = c->next)
            if (NPresetIsNamed(*c, "Directory"))
                return false;
    return true;
}
} // namespace

// Rows and nodes made before the store was read again point at freed items: the window is
// refreshed instead, and the user, who chose among what was shown, chooses again.
bool NPresetManager::NPresetWindow::RefreshedIfReloaded()
{
    if (RowsGeneration == Manager.RootGeneration && TreeGeneration == Manager.RootGeneration)
        return false;
    Actualise();
    return true;
}

NXmlItem* NPresetManager::NPresetWindow::SelectedPreset()
{
    if (List == nullptr || List->itemProvider == nullptr || RefreshedIfReloaded())
        return nullptr;
    int const p = List->GetSelected();
    if (p < 0 || p >= List->GetCount())
        return nullptr;
    NXmlItem* const preset = GetListPreset(p);
    return preset != nullptr && NPresetIsNamed(*preset, "preset") ? preset : nullptr;
}

NXmlItem* NPresetManager::NPresetWindow::SelectedFolder()
{
    if (Tree == nullptr || Tree->selectedItem == nullptr || RefreshedIfReloaded())
        return nullptr;
    return Tree->selectedItem->item;
}

void NPresetManager::NPresetWindow::SaveStep()
{
    if (Manager.IsBound())
        Manager.SaveXML();
}

void NPresetManager::NPresetWindow::SaveStepThenMark(NXmlItem& preset)
{
    uint64_t const generation = Manager.RootGeneration;
    SaveStep();
    // Packing may have deleted items (an empty preset without a name among them): once it
    // did, preset may be gone and only the rebuilt window is shown.
    if (Manager.RootGeneration == generation)
        MarkSelectedPreset(preset);
    else
        Actualise();
}

void NPresetManager::NPresetWindow::Recover(NStringT<60> const& message)
{
    NShowError(*this, NContent(message, NSet<char>()), NStringT<60>());
    // What the file holds is shown again, also when reading it fails once more: the rebuilt
    // tree then matches whatever the store holds, and no node points into the old one.
    try
    {
        Manager.LoadXMLForced();
    }
    catch (NException const&)
    {
    }
    ReloadTreeShowingFailure();
}

void NPresetManager::NPresetWindow::ReloadTreeShowingFailure()
{
    try
    {
        ReloadTree();
    }
    catch (NException const& e)
    {
        NShowError(*this, NContent(e.message, NSet<char>()), NStringT<60>());
        if (Tree != nullptr && TreeRoot != nullptr && Tree->selectedItem == nullptr)
        {
            Tree->selectedItem = TreeRoot;
            Tree->Actualise();
            Actualise();
        }
    }
}

bool NPresetManager::NPresetWindow::Ask(NStringT<60> const& markup, char yesIsDefault)
{
    auto* const document = new NSTML;
    NContent content(document);
    document->Load(markup);
    return NShowYesNo(*this, content, yesIsDefault, NStringT<60>());
}

void NPresetManager::NPresetWindow::NewPreset(bool randomName)
{
    if (SelectedFolder() == nullptr || Manager.Owner == nullptr)
        return;
    // The owner's dialog runs a modal loop that may rebuild the tree: the folder is kept by
    // its path, never by its node.
    FolderPath const path = PathOfFolder(Tree->selectedItem);
    NStringT<60> name;
    if (!randomName)
        if (NXmlItem* const selected = SelectedPreset())
            name = selected->GetAttribute(kName, NStringT<60>());
    int const rows = List != nullptr ? List->GetCount() : 0;
    try
    {
        // The owner stores into an item of its own, marked as a preset document, which joins
        // the folder only when the owner succeeded: a cancel leaves the folder as it was.
        NXmlItem fresh;
        fresh.name = kPresetItem;
        fresh.marks = uint8_t(fresh.marks | kPresetDocumentMark);
        if (!Manager.Owner->SavePreset(fresh, rows, *this, randomName ? 1 : 0, name))
            return;
        fresh.marks = 0;
        if (randomName)
            fresh.SetAttribute(kName, NVariant(NPresetManager::GenerateRandomName()));
        // The owner's dialog may have let the store be read again: the folder is found anew.
        NPresetTree* const node = FindFolder(path);
        if (node == nullptr || node->item == nullptr)
            throw NException(NStringT<60>(), NStringT<60>(kFolderChangedElsewhere), 0);
        auto* const preset = new NXmlItem(fresh);
        node->item->children.Append(preset);
        preset->parent = node->item;
        SaveStepThenMark(*preset);
        EndModal(NModalValue::kCancel);
    }
    catch (NException const& e)
    {
        Recover(e.message);
    }
}

void NPresetManager::NPresetWindow::OnAdd(NOnNotifyParams&)
{
    NewPreset(false);
}

void NPresetManager::NPresetWindow::OnAddRandomName(NOnNotifyParams&)
{
    NewPreset(true);
}

void NPresetManager::NPresetWindow::OnRandomRename(NOnNotifyParams&)
{
    NXmlItem* const preset = SelectedPreset();
    if (preset == nullptr)
        return;
    try
    {
        preset->SetAttribute(kName, NVariant(NPresetManager::GenerateRandomName()));
        SaveStep();
        Actualise();
    }
    catch (NException const& e)
    {
        Recover(e.message);
    }
}

void NPresetManager::NPresetWindow::OnRename(NOnNotifyParams&)
{
    NXmlItem* const preset = SelectedPreset();
    if (preset == nullptr)
        return;
    uint64_t const generation = Manager.RootGeneration;
    try
    {
        NStringT<60> name = preset->GetAttribute(kName, NStringT<60>());
        NStringT<60> info = preset->GetAttribute(kInfo, NStringT<60>());
        for (;;)
        {
            if (!NShowEditTextAndInfo(*this, NStringT<60>("Rename preset"), name, NStringT<60>("Information"), info, 1,
                                      NCharFilter::All, 0))
                return;
            // A "~" would split the preset's path ID: asked again, as when it is named.
            if (!NPresetHasTilde(name))
                break;
            NShowError(*this, NContent(NStringT<60>(kPresetTildeRefused), NSet<char>()), NStringT<60>());
        }
        RequireUnchanged(Manager, generation, kPresetChangedElsewhere);
        preset->SetAttribute(kName, NVariant(name));
        // An emptied field keeps what was stored; Edit information can empty it.
        if (!info.IsEmpty())
            preset->SetAttribute(kInfo, NVariant(info));
        SaveStep();
        Actualise();
    }
    catch (NException const& e)
    {
        Recover(e.message);
    }
}

void NPresetManager::NPresetWindow::OnReplace(NOnNotifyParams&)
{
    NXmlItem* const preset = SelectedPreset();
    if (preset == nullptr || Manager.Owner == nullptr)
        return;
    uint64_t const generation = Manager.RootGeneration;
    try
    {
        if (!Ask(Question(*this, *preset, "Are you sure you want to replace the selected preset <cred>{0}</cred> ?",
                          "Are you sure you want to replace the selected preset?"),
                 1))
            return;
        RequireUnchanged(Manager, generation, kPresetChangedElsewhere);
        bool const favourite = preset->HasAttribute(kFavourite);
        NStringT<60> const name = preset->GetAttribute(kName, NStringT<60>());
        NStringT<60> const info = preset->GetAttribute(kInfo, NStringT<60>());
        // The owner writes into a fresh item, taken over only when it succeeded: a failing
        // owner leaves the stored preset as it was.
        NXmlItem fresh;
        fresh.name = preset->name;
        fresh.marks = uint8_t(fresh.marks | kPresetDocumentMark);
        if (!Manager.Owner->SavePreset(fresh, List != nullptr ? List->GetCount() : 0, *this, 1, NStringT<60>()))
            return;
        fresh.marks = 0;
        RequireUnchanged(Manager, generation, kPresetChangedElsewhere);
        if (NamedPresets)
        {
            fresh.SetAttribute(kName, NVariant(name));
            fresh.SetAttribute(kInfo, NVariant(info));
        }
        if (favourite)
            fresh.SetAttribute(kFavourite, NVariant(static_cast<int8_t>(1)));
        *preset = fresh;
        SaveStepThenMark(*preset);
        EndModal(NModalValue::kCancel);
    }
    catch (NException const& e)
    {
        Recover(e.message);
    }
}

void NPresetManager::NPresetWindow::OnDelete(NOnNotifyParams&)
{
    if (SelectedFolder() == nullptr)
        return;
    NXmlItem* const preset = SelectedPreset();
    if (preset == nullptr)
        return;
    uint64_t const generation = Manager.RootGeneration;
    try
    {
        if (!Ask(Question(*this, *preset, "Are you sure you want to delete the selected preset <cred>{0}</cred> ?",
                          "Are you sure you want to delete the selected preset?"),
                 1))
            return;
        RequireUnchanged(Manager, generation, kPresetChangedElsewhere);
        // The row goes first: it refers to the item, which is freed next.
        auto& rows = List->GetList();
        for (int i = 0; i < rows.GetCount(); ++i)
            if (GetListPreset(i) == preset)
            {
                rows.Delete(i, 0, 1);
                break;
            }
        preset->Delete();
        SaveStep();
        Actualise();
    }
    catch (NException const& e)
    {
        Recover(e.message);
    }
}

void NPresetManager::NPresetWindow::OnFavourite(NOnNotifyParams&)
{
    NXmlItem* const preset = SelectedPreset();
    if (preset == nullptr)
        return;
    try
    {
        if (preset->HasAttribute(kFavourite))
            preset->DeleteAttribute(kFavourite);
        else
            preset->SetAttribute(kFavourite, NVariant(static_cast<int8_t>(1)));
        SaveStep();
        Actualise();
    }
    catch (NException const& e)
    {
        Recover(e.message);
    }
}

void NPresetManager::NPresetWindow::OnSortPresets(NOnNotifyParams&)
{
    NXmlItem* const folder = SelectedFolder();
    if (folder == nullptr)
        return;
    try
    {
        folder->SortByAttribute(NStringT<60>("name"));
        SaveStep();
        Actualise();
    }
    catch (NException const& e)
    {
        Recover(e.message);
    }
}

void NPresetManager::NPresetWindow::OnEditInfo(NOnNotifyParams&)
{
    NXmlItem* const preset = SelectedPreset();
    if (preset == nullptr)
        return;
    uint64_t const generation = Manager.RootGeneration;
    try
    {
        NStringT<60> info = preset->GetAttribute(kInfo, NStringT<60>());
        if (!NShowEditTextMultiLine(*this, NStringT<60>("Edit preset information"), info, 1, NCharFilter::All, 0))
            return;
        RequireUnchanged(Manager, generation, kPresetChangedElsewhere);
        preset->SetAttribute(kInfo, NVariant(info));
        SaveStep();
        Actualise();
    }
    catch (NException const& e)
    {
        Recover(e.message);
    }
}

void NPresetManager::NPresetWindow::OnListBoxMove(NOnItemParams<NVector2DT<int>>& params)
{
    NXmlItem* const folder = SelectedFolder();
    if (folder == nullptr)
        return;
    int const from = params.item.x;
    int const to = params.item.y;
    try
    {
        // The list has already moved the row; a refused move puts the rows back as stored.
        if (!ListShowsStoredOrder(*this, *folder) || List == nullptr || to < 0 || to >= List->GetCount())
        {
            Actualise();
            return;
        }
        // Row i is the i-th preset of the folder only while every one of them is listed, in
        // stored order; the list may have been refreshed since the drag, so the rows are
        // counted rather than read.
        int presets = 0;
        for (NXmlItem* c = folder->children.first; c != nullptr; c = c->next)
            if (NPresetIsNamed(*c, "preset"))
                ++presets;
        if (presets != List->GetCount() || from < 0 || from >= presets)
        {
            Actualise();
            return;
        }
        // Folders first, presets after, each keeping its order.
        folder->children.BubbleSort(NXmlItemComparatorByName());
        int first = 0;
        for (NXmlItem* c = folder->children.first; c != nullptr && !NPresetIsNamed(*c, "preset"); c = c->next)
            ++first;
        folder->children.MoveItem(first + from, first + to);
        SaveStep();
        Actualise();
    }
    catch (NException const& e)
    {
        Recover(e.message);
    }
}
