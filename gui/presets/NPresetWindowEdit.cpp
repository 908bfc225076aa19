// Adding, renaming, replacing, deleting, marking, sorting and moving presets from the window.

#include "gui/presets/NPresetWindow.h"

void NPresetManager::NPresetWindow::OnAdd(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnAddRandomName(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnRandomRename(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnRename(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnReplace(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnDelete(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnFavourite(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnSortPresets(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnEditInfo(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnListBoxMove(NOnItemParams<NVector2DT<int>>&) {}
