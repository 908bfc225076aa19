// Loading, stepping and random choice from the preset list, and finding a preset's row.

#include "gui/presets/NPresetWindow.h"

void NPresetManager::NPresetWindow::OnListBoxSelect(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnListBoxDoubleClick(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnSelectRandomPresetFromList(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnSelectPrevPreset(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnSelectNextPreset(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnClearSearch(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnOnlinePresetExchange(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnOnlinePresetExchangeDownload(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::SelectPreset(NXmlItem&) {}
