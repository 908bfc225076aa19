// The folder nodes built from a store, the tree control's drop target and the list's drag
// source.

#include "gui/presets/NPresetTreeControl.h"

#include "base/xml/NXmlItem.h"
#include "gui/core/NWindowManager.h"
#include "gui/presets/NPresetWindow.h"

// Builds the folder nodes of the preset window's tree and joins the two ends of a preset drag.
// Load mirrors the "Directory" items of the XML tree into nodes sorted by name, each holding a
// bare pointer to its item, so the nodes are valid only as long as those items. During a drag the
// tree moves its highlight to the row under the pointer, and a drop passes that row's node to the
// window. The list's AfterDragDrop then returns the highlight to the listed folder and refreshes
// the window.
template class NTreeControlT<NPresetManager::NPresetTree>;

namespace
{
bool SameName(NStringT<60> const& a, char const* b)
{
    return NStringT<60>::CompareStrings(a, 0, NStringT<60>(b), 0, 0x7fffffff) == 0;
}
} // namespace

void NPresetManager::NPresetTree::Load(NXmlItem& source)
{
    static NStringAndHashT<24> const kName("Name");
    item = &source;
    bool const showSpecial = NWindowSwitches::EnableSecretFeatures;
    for (NXmlItem* d = source.children.first; d != nullptr; d = d->next)
    {
        if (!NXmlItem::NamesMatch(d->name, NStringT<60>("Directory")))
            continue;
        NStringT<60> const folderName(d->GetExistingAttribute(kName).GetString());
        // The randomiser's folders steer random choices; users do not browse them.
        if (!showSpecial && (SameName(folderName, "Randomizer") || SameName(folderName, "Randomizer Multi")))
            continue;
        NPresetTree& child = AddChild(new NPresetTree);
        child.name = folderName;
        child.Load(*d);
    }
    // Stable, so equal names keep their document order.
    children.MergeSort([](NPresetTree* const& a, NPresetTree* const& b) {
        return NStringT<60>::CompareStrings(a->name, 0, b->name, 0, 0x7fffffff);
    });
    int const n = children.GetCount();
    // The links follow the sorted order, so they can be set only after the sort. With A, B and C,
    // B gets A and C, while A has no previous and C no next sibling.
    for (int i = 0; i < n; ++i)
    {
        children[i]->previousSibling = i > 0 ? children[i - 1] : nullptr;
        children[i]->nextSibling = i + 1 < n ? children[i + 1] : nullptr;
    }
}

NPresetManager::NPresetTreeControl::NPresetTreeControl(NControl& parent_, NStringT<60> const& id_,
                                                       NPresetWindow* window)
    : NTreeControlT<NPresetManager::NPresetTree>(parent_, id_), Window(window)
{
}

NPresetManager::NPresetTreeControl::~NPresetTreeControl() = default;

// Turns the point into a distance from the top of the scrolled content and divides by the row
// height: y 50, client top 20, scroll position 30 and height 16 give 60 / 16, row 3. Negative
// distances must go before the division, which rounds towards zero and would turn -5 into row 0.
int NPresetManager::NPresetTreeControl::DropRow(NVector2DT<int> at) const
{
    if (rows.GetCount() < 1 || rowHeight < 1)
        return -1;
    int64_t const down = int64_t(at.y) - clientRect.top + verticalScrollBar->position;
    if (down < 0)
        return -1;
    int64_t const row = down / rowHeight;
    return row < rows.GetCount() ? int(row) : -1;
}

int NPresetManager::NPresetTreeControl::CanDrop(NControl&, NStringT<60> const& type, NVector2DT<int> at)
{
    if (!SameName(type, "preset"))
        return 0;
    int const row = DropRow(at);
    if (row < 0)
        return 0;
    NPresetTree* const node = rows[row];
    // Moving within one row changes nothing, so scrolling and repainting happen only when the row
    // changes.
    if (node != selectedItem)
    {
        // Shown, not announced: the list keeps showing its folder while the preset is dragged.
        selectedItem = node;
        EnsureVisible(node);
        Invalidate();
    }
    return 1;
}

int NPresetManager::NPresetTreeControl::ProcessDrop(NControl&, NStringT<60> const&, NVector2DT<int> at)
{
    int const row = DropRow(at);
    // A drop below the last row still reaches the window, with a null folder.
    NPresetTree* const node = row >= 0 ? rows[row] : nullptr;
    if (Window != nullptr)
        Window->ProcessTreeDrop(node);
    return node != nullptr ? 1 : 0;
}

NPresetManager::PresetListBox::PresetListBox(NControl& parent_, NStringT<60> const& id_, NPresetWindow* window)
    : NListBoxWithListT(parent_, id_), Window(window)
{
    if (itemHeight != 0)
    {
        itemHeight = 0;
        if (IsVisible())
            Actualise();
    }
    SetFlag(NListBoxFlags::DragSource, true);
    dragFormat = NStringT<60>("preset");
}

NPresetManager::PresetListBox::~PresetListBox() = default;

void NPresetManager::PresetListBox::AfterDragDrop(NControl& target, NStringT<60> const& type,
                                                  NVector2DT<int> at, char dropped)
{
    NListBoxWithListT::AfterDragDrop(target, type, at, dropped);
    if (Window == nullptr)
        return;
    NPresetTreeControl* const tree = Window->Tree;
    NPresetTree* const shown = Window->ShownFolder;
    // The drag moved the tree's highlight around; the listed folder gets it back.
    if (tree != nullptr && shown != nullptr && shown != tree->selectedItem)
    {
        tree->selectedItem = shown;
        tree->EnsureVisible(shown);
        tree->Invalidate();
    }
    Window->Actualise();
}
