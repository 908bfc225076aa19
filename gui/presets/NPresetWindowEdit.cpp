// Adding, renaming, replacing, deleting, marking, sorting and moving presets from the window.

#include <cstdint>

#include "base/core/NException.h"
#include "base/strings/NCharFilter.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NEscapeConvertor.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlItemSort.h"
#include "gui/core/NSTML.h"
#include "gui/lists/NListBoxItem.h"
#include "gui/lists/NMessageWindows.h"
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

// What a row of the list refers to: the preset item it was filled from.
NXmlItem* RowPreset(NListBoxContentItem const& row) noexcept
{
    return static_cast<NXmlItem*>(row.attached[0].object);
}

// Whether the rows are the folder's presets in stored order, one row per preset: only then
// does a row position name a preset of the folder.
bool ListShowsStoredOrder(Window& window, NXmlItem& folder)
{
    if (window.ShowFavourite != 0 || window.ShowSorted != 0)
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

NXmlItem* NPresetManager::NPresetWindow::SelectedPreset()
{
    if (List == nullptr || List->itemProvider == nullptr)
        return nullptr;
    int const p = List->GetSelected();
    auto& rows = List->GetList();
    if (p < 0 || p >= List->GetCount() || p >= rows.GetCount())
        return nullptr;
    NXmlItem* const preset = RowPreset(*rows[p]);
    return preset != nullptr && NPresetIsNamed(*preset, "preset") ? preset : nullptr;
}

NXmlItem* NPresetManager::NPresetWindow::SelectedFolder()
{
    if (Tree == nullptr || Tree->selectedItem == nullptr)
        return nullptr;
    return Tree->selectedItem->item;
}

void NPresetManager::NPresetWindow::SaveStep()
{
    if (Manager.IsBound())
        Manager.SaveXML();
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
    ReloadTree();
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
    NXmlItem* const folder = SelectedFolder();
    if (folder == nullptr || Manager.Owner == nullptr)
        return;
    NStringT<60> name;
    if (!randomName)
        if (NXmlItem* const selected = SelectedPreset())
            name = selected->GetAttribute(kName, NStringT<60>());
    int const rows = List != nullptr ? List->GetCount() : 0;
    try
    {
        auto* const preset = new NXmlItem();
        preset->name = kPresetItem;
        folder->children.Append(preset);
        preset->parent = folder;
        bool saved = false;
        // The owner stores into the store's tree, which is marked as a preset document.
        Manager.Root.marks = uint8_t(Manager.Root.marks | kPresetDocumentMark);
        try
        {
            saved = Manager.Owner->SavePreset(*preset, rows, *this, randomName ? 1 : 0, name);
        }
        catch (...)
        {
            preset->Delete();
            throw;
        }
        if (!saved)
        {
            // Cancelled: the folder is as it was and nothing is written.
            preset->Delete();
            return;
        }
        if (randomName)
            preset->SetAttribute(kName, NVariant(NPresetManager::GenerateRandomName()));
        SaveStep();
        MarkSelectedPreset(*preset);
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
    try
    {
        if (!Ask(Question(*this, *preset, "Are you sure you want to replace the selected preset <cred>{0}</cred> ?",
                          "Are you sure you want to replace the selected preset?"),
                 1))
            return;
        bool const favourite = preset->HasAttribute(kFavourite);
        NStringT<60> const name = preset->GetAttribute(kName, NStringT<60>());
        NStringT<60> const info = preset->GetAttribute(kInfo, NStringT<60>());
        // The owner writes into a fresh item, taken over only when it succeeded: a failing
        // owner leaves the stored preset as it was.
        NXmlItem fresh;
        fresh.name = preset->name;
        bool saved = false;
        {
            fresh.marks = uint8_t(fresh.marks | kPresetDocumentMark);
            saved = Manager.Owner->SavePreset(fresh, List != nullptr ? List->GetCount() : 0, *this, 1, NStringT<60>());
        }
        if (!saved)
            return;
        if (NamedPresets)
        {
            fresh.SetAttribute(kName, NVariant(name));
            fresh.SetAttribute(kInfo, NVariant(info));
        }
        if (favourite)
            fresh.SetAttribute(kFavourite, NVariant(static_cast<int8_t>(1)));
        *preset = fresh;
        SaveStep();
        MarkSelectedPreset(*preset);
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
    try
    {
        if (!Ask(Question(*this, *preset, "Are you sure you want to delete the selected preset <cred>{0}</cred> ?",
                          "Are you sure you want to delete the selected preset?"),
                 1))
            return;
        // The row goes first: it refers to the item, which is freed next.
        auto& rows = List->GetList();
        for (int i = 0; i < rows.GetCount(); ++i)
            if (RowPreset(*rows[i]) == preset)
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
    try
    {
        NStringT<60> info = preset->GetAttribute(kInfo, NStringT<60>());
        if (!NShowEditTextMultiLine(*this, NStringT<60>("Edit preset information"), info, 1, NCharFilter::All, 0))
            return;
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
        // The positions must name the dragged preset (the from-th preset of the folder as
        // stored); anything else would move another one.
        NXmlItem* const dragged = RowPreset(*List->GetList()[to]);
        NXmlItem* at = nullptr;
        int presets = 0;
        for (NXmlItem* c = folder->children.first; c != nullptr && at == nullptr; c = c->next)
            if (NPresetIsNamed(*c, "preset") && presets++ == from)
                at = c;
        if (at == nullptr || at != dragged)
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
