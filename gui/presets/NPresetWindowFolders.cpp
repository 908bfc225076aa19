// Adding, renaming and deleting the store's folders from the window.

#include <cstdint>

#include "base/core/NException.h"
#include "base/strings/NCharFilter.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NEscapeConvertor.h"
#include "base/xml/NXmlItem.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/presets/NPresetStoreItems.h"
#include "gui/presets/NPresetTreeControl.h"
#include "gui/presets/NPresetWindow.h"
#include "gui/widgets/NEditTextDialog.h"

namespace
{
NStringAndHashT<24> const kFolderName("Name");
NStringT<60> const kFolderItem("Directory");
char const kEmptyRefused[] = "A folder name cannot be empty.";

using Tree = NPresetManager::NPresetTree;

// Asks for a folder name until it is one that path IDs can hold; false when cancelled.
bool AskFolderName(NControl& window, char const* title, NStringT<60>& name)
{
    for (;;)
    {
        if (!NShowEditText(window, NStringT<60>(title), name, 1, NCharFilter::All, 0))
            return false;
        char const* const refused = name.IsEmpty()          ? kEmptyRefused
                                    : NPresetHasTilde(name) ? kPresetTildeRefused
                                                            : nullptr;
        if (refused == nullptr)
            return true;
        NShowError(window, NContent(NStringT<60>(refused), NSet<char>()), NStringT<60>());
    }
}

// Selects node with its ancestors open, rebuilds the tree's rows and scrolls to it.
void Select(NPresetManager::NPresetTreeControl& tree, Tree& node)
{
    for (Tree* p = node.parent; p != nullptr; p = p->parent)
        p->state = uint8_t(p->state | Tree::kOpenMark);
    tree.selectedItem = &node;
    tree.Actualise();
    tree.EnsureVisible(&node);
    tree.Invalidate();
}
} // namespace

void NPresetManager::NPresetWindow::OnAddDirectory(NOnNotifyParams&)
{
    if (SelectedFolder() == nullptr)
        return;
    // Every save flattens the exchange folder: a folder added there would be gone at once.
    if (IsExchangeFolder(Tree->selectedItem))
        return;
    // The dialog's modal loop may rebuild the tree (the store read again): the folder is
    // kept by its path, never by its node.
    FolderPath const path = PathOfFolder(Tree->selectedItem);
    NStringT<60> name("New folder ");
    if (!AskFolderName(*this, "Enter the name of the new folder", name))
        return;
    try
    {
        NPresetTree* const selected = FindFolder(path);
        if (selected == nullptr || selected->item == nullptr || IsExchangeFolder(selected))
            throw NException(NStringT<60>(), NStringT<60>(kFolderChangedElsewhere), 0);
        NPresetTree& above = *selected;
        auto* const folder = new NXmlItem();
        folder->name = kFolderItem;
        folder->SetAttribute(kFolderName, NVariant(name));
        above.item->children.Append(folder);
        folder->parent = above.item;
        // Last among its siblings until the tree is built again from the store.
        auto* const node = new NPresetTree();
        node->name = name;
        node->item = folder;
        above.AddChild(node);
        FolderPath const added = PathOfFolder(node);
        uint64_t const generation = Manager.RootGeneration;
        SaveStep();
        // A save that moved or deleted items has left the nodes pointing at freed ones: the
        // new folder is looked up in the rebuilt tree.
        NPresetTree* const shown = Manager.RootGeneration == generation ? node : FindFolder(added);
        if (shown != nullptr && Tree->selectedItem != shown)
            Select(*Tree, *shown);
        Tree->Actualise();
        Actualise();
    }
    catch (NException const& e)
    {
        Recover(e.message);
    }
}

NPresetManager::NPresetTree const* NPresetManager::NPresetWindow::SelectedSubFolder(FolderPath& path)
{
    if (SelectedFolder() == nullptr)
        return nullptr;
    NPresetTree const* const chosen = Tree->selectedItem;
    if (chosen->parent == nullptr || chosen->item == &Manager.Root)
        return nullptr;
    path = PathOfFolder(chosen);
    return chosen;
}

void NPresetManager::NPresetWindow::OnRenameDirectory(NOnNotifyParams&)
{
    FolderPath path;
    NPresetTree const* const chosen = SelectedSubFolder(path);
    if (chosen == nullptr)
        return;
    NStringT<60> name = chosen->name;
    if (!AskFolderName(*this, "Enter the new name of the folder", name))
        return;
    try
    {
        NPresetTree* const selected = FindFolder(path);
        if (selected == nullptr || selected->item == nullptr || selected->parent == nullptr)
            throw NException(NStringT<60>(), NStringT<60>(kFolderChangedElsewhere), 0);
        NPresetTree& node = *selected;
        node.item->SetAttribute(kFolderName, NVariant(name));
        node.name = name;
        uint64_t const generation = Manager.RootGeneration;
        SaveStep();
        // Renamed into the exchange folder, its sub-folders were flattened away by the save:
        // the rebuilt tree is all that may be touched then.
        if (Manager.RootGeneration == generation)
            Tree->Actualise();
        Actualise();
    }
    catch (NException const& e)
    {
        Recover(e.message);
    }
}

void NPresetManager::NPresetWindow::OnDeleteDirectory(NOnNotifyParams&)
{
    FolderPath path;
    NPresetTree const* const chosen = SelectedSubFolder(path);
    if (chosen == nullptr)
        return;
    // "No" is the default: the answer deletes every preset below the folder at once.
    NStringT<60> const question =
        NStringT<60>::Format(NStringT<60>("Are you sure you want to delete the selected folder <cred>{0}</cred> "
                                          "including all its presets and sub-folders?"))
            .arg(NEscapeConvertor::ConvertToXML(chosen->name))
            .GetString();
    uint64_t const generation = Manager.RootGeneration;
    if (!Ask(question, 0))
        return;
    try
    {
        // Confirmed for the folder as it was shown: one read again since is not deleted.
        if (Manager.RootGeneration != generation)
            throw NException(NStringT<60>(), NStringT<60>(kFolderChangedElsewhere), 0);
        NPresetTree* const found = FindFolder(path);
        if (found == nullptr || found->parent == nullptr || found->item == nullptr)
            throw NException(NStringT<60>(), NStringT<60>(kFolderChangedElsewhere), 0);
        NPresetTree& node = *found;
        NPresetTree& above = *node.parent;
        int index = -1;
        for (int i = 0; i < above.children.GetCount(); ++i)
            if (above.children[i] == &node)
                index = i;
        // Nothing may point into the node or its items once they are gone: the selection
        // moves to the parent and the tree's rows and the list's rows are rebuilt below.
        Tree->selectedItem = &above;
        Tree->pendingVisible = nullptr;
        Tree->rows.Clear(0, 0);
        ShownFolder = nullptr;
        if (List != nullptr)
            List->GetList().Clear();
        if (node.previousSibling != nullptr)
            node.previousSibling->nextSibling = node.nextSibling;
        if (node.nextSibling != nullptr)
            node.nextSibling->previousSibling = node.previousSibling;
        NXmlItem* const folder = node.item;
        FolderPath const parentPath = PathOfFolder(&above);
        above.children.Delete(index);
        folder->Delete();
        uint64_t const saved = Manager.RootGeneration;
        SaveStep();
        NPresetTree* const shown = Manager.RootGeneration == saved ? &above : FindFolder(parentPath);
        if (shown != nullptr)
            Select(*Tree, *shown);
        Tree->Actualise();
        Actualise();
    }
    catch (NException const& e)
    {
        Recover(e.message);
    }
}
