#pragma once

// The presets button of a manager's caption buttons: it tells the manager when it dies, so
// that the manager never keeps a pointer to a dead caption bar's buttons. Main thread.

#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/strings/NString.h"
#include "gui/core/NCaptionButton.h"
#include "params/values/NContent.h"
#include "system/presets/NPresetManager.h"

class NPresetManager::NPresetManagerCaptionButton final : public NCaptionButton
{
public:
    // Named, with the content, not switchable and without a switch state of its own.
    NPresetManagerCaptionButton(NPresetManager& manager_, NStringT<60> buttonName, NContent const& buttonContent);
    // Raises OnDestroy at once (sender: this button) before the record goes.
    ~NPresetManagerCaptionButton() override;
    NPresetManagerCaptionButton(NPresetManagerCaptionButton const&) = delete;
    NPresetManagerCaptionButton& operator=(NPresetManagerCaptionButton const&) = delete;

    NPresetManager& Manager;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnDestroy;
};
