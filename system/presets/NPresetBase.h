#pragma once

#include "base/strings/NString.h"

class NControl;
class NContent;
class NXmlItem;

// Implemented by every object that keeps presets (oscillator, envelopes, ADSR, editors).
// The preset store calls these on the main thread; none is called on the audio thread.
class NPresetBase
{
public:
    virtual ~NPresetBase() = default;

    // Whether a preview of a stored preset needs the preset's data.
    virtual bool IsPresetContentNeedData() { return false; }
    // Fills a preview of the preset item; the owner's GUI side draws it. The base draws nothing.
    virtual void GetPresetContent(NXmlItem& /*preset*/, NContent& /*content*/, NControl& /*control*/) {}
    // Prepares and names a new preset item ("name", "info"); false when nothing is to be saved.
    virtual bool SavePreset(NXmlItem& preset, int mode, NControl& control, char ask, NStringT<60> const& name) = 0;
    // Loads the owner's settings from a preset item.
    virtual void LoadPreset(NXmlItem& preset, NControl* control) = 0;
    // Called after a random merge of stored presets was loaded; the owner adds its own variation.
    virtual void RandomizeUsingPresets() {}

protected:
    NPresetBase() = default;
    NPresetBase(NPresetBase const&) = default;
    NPresetBase& operator=(NPresetBase const&) = default;
};
