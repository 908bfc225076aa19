#include "gui/presets/NPresetStore.h"
#include "gui/presets/NPresetWindow.h"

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
}

NPresetManager::NPresetWindow::~NPresetWindow() = default;

void NPresetStore::GetTopLevelContents(NPresetManager&, NControl&, NStaticListC<NContent, 0>&, int)
{
}

int NPresetStore::ShowRootMenu(NPresetManager&, NControl&, char)
{
    return 0;
}

void NPresetStore::ShowPresetWindow(NPresetManager&, NControl&, char)
{
}

void NPresetStore::DestroyWindow(NPresetManager&)
{
}
