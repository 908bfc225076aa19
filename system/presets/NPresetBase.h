#pragma once

#include "base/strings/NString.h"

class NControl;
class NContent;
class NXmlItem;

// Implemented by every object that keeps presets (oscillator, envelopes, ADSR, editors, controls).
// The preset store calls these on the main thread; none is called on the audio thread.
// Owners are event targets through their other bases (a control through its parameter-control
// part), so this base adds none of its own: a second event target would make every handler
// binding of a control ambiguous.
class NPresetBase
{
public:
    virtual ~NPresetBase() = default;

    // Whether a preset's list entry needs the preset's data (false: built from its outer
    // attributes).
    virtual bool IsPresetContentNeedData() { return false; }
    // Fills a list entry of the preset: its name, "Unnamed preset" for an empty one; false when
    // the preset has no "name". Drawn by the presets area; without it, only the answer is given.
    virtual bool GetPresetContent(NXmlItem& preset, NContent& content, NControl& control);
    // Prepares and names a new preset item; owners call this first and add their settings when
    // it returns true. Unless noDialog is set it asks for "name" and "info" (false on cancel, or
    // when no presets area is there to ask).
    virtual bool SavePreset(NXmlItem& preset, int index, NControl& parent, char noDialog, NStringT<60> const& name);
    // Loads the owner's settings from a preset item; false when nothing was loaded.
    virtual bool LoadPreset(NXmlItem& preset, NControl* control);
    // Called after a random merge of stored presets was loaded; the owner adds its own variation.
    virtual void RandomizeUsingPresets() {}

protected:
    NPresetBase() = default;
    NPresetBase(NPresetBase const&) = default;
    NPresetBase& operator=(NPresetBase const&) = default;
};
