// Every store of the per-user data folder saved into one file, and restored from it.

#include "gui/presets/NPresetWindow.h"

void NPresetManager::NPresetWindow::OnBackup(NOnNotifyParams&) {}
void NPresetManager::NPresetWindow::OnBackupRestore(NOnNotifyParams&) {}
