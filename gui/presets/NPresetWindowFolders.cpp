// Adding, renaming and deleting the store's folders from the window.

#include "gui/presets/NPresetWindow.h"

void NPresetManager::NPresetWindow::OnAddDirectory(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnRenameDirectory(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnDeleteDirectory(NOnNotifyParams&) {}
