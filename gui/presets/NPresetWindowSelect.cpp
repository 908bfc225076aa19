// Loading, stepping and random choice from the preset list, and finding a preset's row.

#include "base/core/NException.h"
#include "base/core/NRandT.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/presets/NPresetTreeControl.h"
#include "gui/presets/NPresetWindow.h"
#include "gui/widgets/NEdit.h"

// The node that stands for a folder item, for NTreeT's Search.
bool NTreeMatches(NPresetManager::NPresetTree const& node, NXmlItem* const& item)
{
    return node.item == item;
}

namespace
{
using Window = NPresetManager::NPresetWindow;

NStringT<60> const kFolderItem("Directory");

// Rows and nodes built before the store was reloaded point at freed items: the window is
// refreshed over the new store first (the folder and the stored position are kept).
void Refresh(Window& window)
{
    if (window.RowsGeneration != window.Manager.RootGeneration ||
        window.TreeGeneration != window.Manager.RootGeneration)
        window.Actualise();
}

void ShowError(Window& window, NException const& e)
{
    NShowError(window, NContent(e.message, NSet<char>()), NStringT<60>());
}

// The row of the preset with that path ID, -1 for none.
int RowOf(Window& window, NStringT<60> const& id)
{
    if (id.IsEmpty())
        return -1;
    for (int i = 0, n = window.List->GetCount(); i < n; ++i)
        if (NStringT<60>::CompareStringsCS(window.GetListPresetID(i), 0, id, 0, 0x7fffffff) == 0)
            return i;
    return -1;
}

// The window refreshed when the store was read again since the rows were made, with the
// selection on the row of the preset that was selected, found by its path ID: the old row
// position may hold another preset now. None when it is gone (or had no name, so nothing
// tells it apart). Returns the selected row.
int RefreshKeepingSelection(Window& window)
{
    int const selected = window.List->GetSelected();
    if (window.RowsGeneration == window.Manager.RootGeneration &&
        window.TreeGeneration == window.Manager.RootGeneration)
        return selected;
    NStringT<60> const id = window.GetListPresetID(selected);
    window.Actualise();
    int const row = RowOf(window, id);
    if (row >= 0)
    {
        window.List->SetSelected(NTypeStorage<int, int>(row), 0);
        window.ActualiseInfo();
        return row;
    }
    // No row stands for it: none is highlighted, and no information of another is shown.
    window.List->current.Get() = -1;
    window.List->SetSelectedIndex(-1);
    if (window.InfoEdit != nullptr)
        window.InfoEdit->SetText(NStringT<60>());
    return -1;
}

// Loads the given row's preset into the owner and makes it the current one; the window stays
// open. A failure is shown and leaves the current preset as it was.
void LoadRow(Window& window, int row)
{
    NXmlItem* const preset = window.GetListPreset(row);
    if (preset == nullptr)
        return;
    try
    {
        // An owner that refused the preset (the store turns its error into false) keeps the
        // current preset it had.
        if (window.Manager.LoadPreset(*preset, &window))
            window.MarkSelectedPreset(*preset);
    }
    catch (NException const& e)
    {
        ShowError(window, e);
    }
}

// Selects the row the step computes from the row count n and the selected row p (found again
// after a reload), with the selection event, then loads it.
template <class Step>
void SelectAndLoad(Window& window, Step const& step)
{
    NPresetManager::PresetListBox& list = *window.List;
    int64_t const p = RefreshKeepingSelection(window);
    if (list.itemProvider == nullptr)
        return;
    int const n = list.GetCount();
    if (n < 1)
        return;
    int const position = int(step(int64_t(n), p));
    try
    {
        list.SetSelected(NTypeStorage<int, int>(position), 1);
    }
    catch (NException const& e)
    {
        ShowError(window, e);
        return;
    }
    LoadRow(window, list.GetSelected());
}

// Positions modulo the count, so a stored position beyond a shortened list still lands on
// a row.
int64_t Modulo(int64_t a, int64_t n)
{
    int64_t const r = a % n;
    return r < 0 ? r + n : r;
}

// The tree rebuilt; after a failure the store is read again and the tree rebuilt from it.
void RebuildTree(Window& window)
{
    try
    {
        window.ReloadTree();
    }
    catch (NException const& e)
    {
        ShowError(window, e);
        try
        {
            window.Manager.LoadXMLForced();
        }
        catch (NException const&)
        {
        }
        window.ReloadTree();
    }
}
} // namespace

void NPresetManager::NPresetWindow::OnListBoxSelect(NOnNotifyParams&)
{
    ActualiseInfo();
}

void NPresetManager::NPresetWindow::OnListBoxDoubleClick(NOnNotifyParams&)
{
    LoadRow(*this, RefreshKeepingSelection(*this));
}

void NPresetManager::NPresetWindow::OnSelectRandomPresetFromList(NOnNotifyParams&)
{
    SelectAndLoad(
        *this, [](int64_t n, int64_t) { return int64_t(NRandT<NRandBase, unsigned int>::Global.Get() % uint64_t(n)); });
}

void NPresetManager::NPresetWindow::OnSelectPrevPreset(NOnNotifyParams&)
{
    // With nothing selected the step back starts behind the end, so it lands on the last row.
    SelectAndLoad(*this, [](int64_t n, int64_t p) { return p < 0 ? n - 1 : Modulo(n + p - 1, n); });
}

void NPresetManager::NPresetWindow::OnSelectNextPreset(NOnNotifyParams&)
{
    SelectAndLoad(*this, [](int64_t n, int64_t p) { return p < 0 ? 0 : Modulo(p + 1, n); });
}

void NPresetManager::NPresetWindow::OnClearSearch(NOnNotifyParams&)
{
    if (SearchEdit != nullptr)
        SearchEdit->SetText(NStringT<60>());
    Actualise();
}

void NPresetManager::NPresetWindow::OnOnlinePresetExchange(NOnNotifyParams&)
{
    // No exchange stands behind the button: with a preset selected the tree is rebuilt.
    Refresh(*this);
    if (GetListPreset(List->GetSelected()) == nullptr)
        return;
    RebuildTree(*this);
}

void NPresetManager::NPresetWindow::OnOnlinePresetExchangeDownload(NOnNotifyParams&)
{
    RebuildTree(*this);
}

void NPresetManager::NPresetWindow::SelectPreset(NXmlItem& preset)
{
    // The preset's folder: the nearest "Directory" above it, else the item without a parent.
    // Nodes of a reloaded store stand for freed items; preset belongs to the store as it is.
    RebuildTreeIfReloaded();
    NXmlItem* folder = &preset;
    while (!NXmlItem::NamesMatch(folder->name, kFolderItem) && folder->parent != nullptr)
        folder = folder->parent;
    NPresetTree* node = TreeRoot != nullptr ? TreeRoot->Search(folder) : nullptr;
    if (node == nullptr)
        node = TreeRoot;
    if (node != nullptr && node != Tree->selectedItem)
    {
        // Its row must exist before it can stay selected through the tree's refresh.
        for (NPresetTree* p = node->parent; p != nullptr; p = p->parent)
            p->state = uint8_t(p->state | NPresetTree::kOpenMark);
        if (Tree->GetRow(node) < 0)
            Tree->ActualiseState();
        Tree->selectedItem = node;
        Tree->EnsureVisible(node);
        Tree->Invalidate();
    }
    Tree->EnsureVisible(node);
    Actualise();
    int found = List->itemProvider != nullptr ? List->GetCount() : 0;
    for (int i = 0, n = found; i < n; ++i)
        if (GetListPreset(i) == &preset)
        {
            found = i;
            break;
        }
    List->SetSelected(NTypeStorage<int, int>(found), 0);
}
