// The preset window's construction, its tree handlers and the order its state is restored in.

#include "gui/presets/NPresetWindow.h"

#include "gui/core/NControl.h"
#include "gui/presets/NPresetTreeControl.h"

namespace
{
NStringT<60> WindowName(NPresetManager const& manager)
{
    NStringT<60> name("Presets_");
    name << manager.FileBaseName;
    return name;
}
} // namespace

NPresetManager::NPresetWindow::NPresetWindow(NPresetManager& manager, NControl& control)
    : NWindow(NWindowParentOf(control), WindowName(manager)), Manager(manager)
{
    // No position and no size: the framework places the window and gives it its minimal size.
    MakeWindow(control.IsDesktop() ? nullptr : &control, manager.DefaultCaption, 0, NVector2DT<int>(0, 0),
               NVector2DT<int>(0, 0), 0);
    manager.LoadXML();
    SetHelpMessage(NStringT<60>("<name>Preset management window</name> provides management for your presets."));
}

NPresetManager::NPresetWindow::~NPresetWindow() = default;

void NPresetManager::NPresetWindow::OnTreeSelect(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnAutoOpen(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnOpenAll(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnCloseAll(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::ProcessTreeDrop(NPresetTree*) {}
void NPresetManager::NPresetWindow::LoadState(NXmlItem& item)
{
    NWindow::LoadState(item);
}
