#pragma once

// The preset window's folder tree control and its preset list. The tree highlights the
// folder under a dragged preset and hands the drop to the window; the list is the drag
// source. Main thread.

#include "gui/basics/NListBoxContent.h"
#include "gui/lists/NTreeControl.h"
#include "gui/lists/NTreeNodeTraits.h"
#include "params/values/NContent.h"
#include "system/presets/NPresetTree.h"

// The content a node's row shows, filled by the window's refresh.
class NPresetTreeContent final : public NPresetTreeAttachment
{
public:
    NContent content;
    // The mark-up content was built from.
    NStringT<60> caption;
};

template <>
struct NTreeNodeTraits<NPresetManager::NPresetTree>
{
    static constexpr bool kLazy = false;

    static bool HasChildren(NPresetManager::NPresetTree& node) { return node.children.GetCount() > 0; }
    static void EnsureChildren(NPresetManager::NPresetTree&) {}
    static void ForgetChildren(NPresetManager::NPresetTree&) {}
    static NStringT<60> Identifier(NPresetManager::NPresetTree const& node) { return node.name; }
    static NContent Content(NControl&, NPresetManager::NPresetTree& node, NListItemState::Set)
    {
        auto const* shown = static_cast<NPresetTreeContent const*>(node.content.get());
        return shown != nullptr ? shown->content : NContent();
    }
};

extern template class NTreeControlT<NPresetManager::NPresetTree>;

class NPresetManager::NPresetTreeControl : public NTreeControlT<NPresetManager::NPresetTree>
{
public:
    NPresetTreeControl(NControl& parent_, NStringT<60> const& id_, NPresetWindow* window);
    ~NPresetTreeControl() override;

    // Only "preset" drags over a row: that row's folder becomes the selection (without
    // notification) so the tree shows where the preset would go.
    int CanDrop(NControl& source, NStringT<60> const& type, NVector2DT<int> position) override;
    // Hands the folder under the point (or none) to the window; true when a row was hit.
    int ProcessDrop(NControl& source, NStringT<60> const& type, NVector2DT<int> position) override;

    NPresetWindow* Window = nullptr;

private:
    // The visible row under a point in control coordinates, -1 for none.
    int DropRow(NVector2DT<int> at) const;
};

class NPresetManager::PresetListBox
    : public NListBoxWithListT<NListBoxItemProvider_FromList<NList<NListBoxContentItem, 0>>>
{
public:
    // Rows dragged out carry the type "preset"; the item height is automatic.
    PresetListBox(NControl& parent_, NStringT<60> const& id_, NPresetWindow* window);
    ~PresetListBox() override;

    // After a drag out: the tree's selection returns to the listed folder and the window
    // refreshes.
    void AfterDragDrop(NControl& target, NStringT<60> const& type, NVector2DT<int> at, char dropped) override;

    NPresetWindow* Window = nullptr;
};
