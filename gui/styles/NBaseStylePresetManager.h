#pragma once

// The colour-scheme presets of a style, as far as the base style looks them up. The
// store itself (files, the browser, saving and previews) is not here yet: a store holds
// no presets, so every lookup reports the missing preset.

#include "base/strings/NString.h"

class NBaseStyle;
class NXmlItem;

// Main thread.
class NBaseStylePresetManager
{
public:
    NBaseStylePresetManager() = default;
    NBaseStylePresetManager(NBaseStylePresetManager const&) = delete;
    NBaseStylePresetManager& operator=(NBaseStylePresetManager const&) = delete;

    // Binds the manager to the store "StyleSettings_" followed by the name's letters.
    void SetStyleName(NStringT<60> const& name);
    // Reads the bound store; an empty store until the preset store exists.
    void LoadXML();
    // The preset at the index, unpacked into the item. Raises NException "Index out of
    // range." for an index the store does not hold.
    void GetItemExtracted(int index, NXmlItem& out);

    // Not owned; the style whose colours the presets hold.
    NBaseStyle* style = nullptr;
    NStringT<60> storeName{"StyleSettings"};
    int presetCount = 0;
};
