// A folder of presets written to and read from a file, to move it between machines.

#include "gui/presets/NPresetWindow.h"

void NPresetManager::NPresetWindow::OnExportDirectory(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnImportDirectory(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnImportDirectoryAll(NOnNotifyParams&) {}
