#pragma once

// The preset window of one manager, over the control it was opened from. Main thread.

#include "gui/core/NWindowMenu.h"
#include "system/presets/NPresetManager.h"

class NPresetManager::NPresetWindow : public NWindow
{
public:
    // Named "Presets_" and the manager's FileBaseName (which also names its state file): a
    // top-level window owned by the window holding control, captioned with DefaultCaption,
    // placed and sized by the framework; the store is looked at again first. Hidden until
    // shown. Allocates.
    NPresetWindow(NPresetManager& manager, NControl& control);
    ~NPresetWindow() override;
    NPresetWindow(NPresetWindow const&) = delete;
    NPresetWindow& operator=(NPresetWindow const&) = delete;

    NPresetManager& Manager;
};
