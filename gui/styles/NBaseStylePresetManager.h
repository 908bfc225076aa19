#pragma once

// The colour schemes of a style kept as presets: one store per style name, whose presets
// hold the five main colours and the two flags. The owner side saves the style's settings
// into a preset, loads one back and draws its five colours for the preset browser.

#include "base/strings/NString.h"
#include "base/core/NVector2DT.h"
#include "system/presets/NPresetBase.h"
#include "system/presets/NPresetManager.h"

class NBaseStyle;
class NContent;
class NControl;
class NXmlItem;

// Main thread. The owner side of the style presets.
class NBaseStylePresetManagerBase : public NPresetBase
{
public:
    // The browser hands each preset's item to GetPresetContent.
    bool IsPresetContentNeedData() override { return true; }
    // The preview: five cells of the preset's main colours side by side.
    bool GetPresetContent(NXmlItem& preset, NContent& content, NControl& control) override;
    // Writes the style's configured main colours and flags into the item (no naming dialog).
    // False, and nothing written, while no style is set.
    bool SavePreset(NXmlItem& preset, int index, NControl& parent, char noDialog, NStringT<60> const& name) override;
    // Sets the style's configured and effective main colours and its flags from the item;
    // "InvertColors" absent is off, "EnableUpperCase" absent is on. False while no style is set.
    bool LoadPreset(NXmlItem& preset, NControl* control) override;

    // Not owned; set by the user of the manager.
    NBaseStyle* style = nullptr;
    // One colour cell of the preview.
    NVector2DT<int> previewCell{24, 24};
};

// Main thread.
class NBaseStylePresetManager : public NPresetManager, public NBaseStylePresetManagerBase
{
public:
    // Bound to the store "StyleSettings" with its own owner side, no control and no style.
    NBaseStylePresetManager();
    // Closes the store's window while the owner side still exists, then unhooks it.
    ~NBaseStylePresetManager() override;
    NBaseStylePresetManager(NBaseStylePresetManager const&) = delete;
    NBaseStylePresetManager& operator=(NBaseStylePresetManager const&) = delete;

    // Rebinds the manager to the store "StyleSettings_" followed by the name's letters.
    void SetStyleName(NStringT<60> name);
    // The store base name SetStyleName gives a style name.
    static NStringT<60> StoreNameOf(NStringT<60> name);
};
