// The folder nodes built from a store, the tree control's drop target and the list's drag
// source.

#include "gui/presets/NPresetTreeControl.h"

#include "base/xml/NXmlItem.h"
#include "gui/presets/NPresetWindow.h"

template class NTreeControlT<NPresetManager::NPresetTree>;

void NPresetManager::NPresetTree::Load(NXmlItem& source)
{
    item = &source;
}

NPresetManager::NPresetTreeControl::NPresetTreeControl(NControl& parent_, NStringT<60> const& id_,
                                                       NPresetWindow* window)
    : NTreeControlT<NPresetManager::NPresetTree>(parent_, id_), Window(window)
{
}

NPresetManager::NPresetTreeControl::~NPresetTreeControl() = default;

int NPresetManager::NPresetTreeControl::CanDrop(NControl&, NStringT<60> const&, NVector2DT<int>)
{
    return 0;
}

int NPresetManager::NPresetTreeControl::ProcessDrop(NControl&, NStringT<60> const&, NVector2DT<int>)
{
    return 0;
}

NPresetManager::PresetListBox::PresetListBox(NControl& parent_, NStringT<60> const& id_, NPresetWindow* window)
    : NListBoxWithListT(parent_, id_), Window(window)
{
}

NPresetManager::PresetListBox::~PresetListBox() = default;

void NPresetManager::PresetListBox::AfterDragDrop(NControl& target, NStringT<60> const& type,
                                                  NVector2DT<int> at, char dropped)
{
    NListBoxWithListT::AfterDragDrop(target, type, at, dropped);
}
