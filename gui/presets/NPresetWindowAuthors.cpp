// The count of presets per author named in their information.

#include "gui/presets/NPresetWindow.h"

void NPresetManager::NPresetWindow::OnAuthorReport(NOnNotifyParams&) {}
