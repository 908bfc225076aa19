#pragma once

// The window in which the user picks a style package, a size and colours, and sees every
// open window change live. Cancel puts back the configuration of the moment the window
// opened; nothing here writes the style settings file (the caller decides what OK keeps).

#include <cstdint>

#include "base/core/NColor.h"
#include "base/strings/NString.h"
#include "base/strings/NStringList.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NWindowMenu.h"
#include "gui/styles/NBaseStylePresetManager.h"
#include "params/values/NValueList.h"

class NBaseStyle;
class NSelector;
class NStyle;
class NTexturedStyle;

// The sizes offered, as names and percentages of the standard size.
struct NTexturedStyleSizes
{
    static constexpr int Count = 11;
    static constexpr int DefaultIndex = 2;
    static constexpr char const* Names[Count] = {"60%",  "80%",  "90%",  "100%", "120%", "140%",
                                                 "160%", "180%", "200%", "250%", "300%"};
    static constexpr int Sizes[Count] = {60, 80, 90, 100, 120, 140, 160, 180, 200, 250, 300};

    // The first entry not below the factor in whole percent (ties to even); DefaultIndex
    // above the largest and for a factor that is not a number.
    static int IndexOf(double resize) noexcept;
};

// Main thread. A top-level window over the style it configures: it holds the snapshot
// Cancel restores and the presets of the style's colours, and applies a change to the
// style and to every open window.
class NBaseStyleConfiguration : public NWindow
{
public:
    // Under the root control of the opener's module, owned by the opener's window (none
    // when the opener is the module root). The window shows the style itself.
    NBaseStyleConfiguration(NControl& opener, NBaseStyle& style_);
    ~NBaseStyleConfiguration() override;
    NBaseStyleConfiguration(NBaseStyleConfiguration const&) = delete;
    NBaseStyleConfiguration& operator=(NBaseStyleConfiguration const&) = delete;

    // Applies the window's values to the style. defaultColors: the newly chosen package
    // brings its own colours; fromPreset: a preset was already loaded into the style.
    virtual void UpdateStyle(char defaultColors, char fromPreset) = 0;

    // Initialises the style in effect and lays out every window again; prepare first
    // takes the module's private copy of a shared style.
    void UpdateChange(char prepare);

    void OnStyleChange(NOnNotifyParams& params);
    void OnStyleSettingsChange(NOnNotifyParams& params);
    void OnStylePresetChange(NOnNotifyParams& params);
    // Restores the snapshot everywhere and ends the window with "cancel".
    void OnCancel(NOnNotifyParams& params);

    NBaseStylePresetManager presetManager;
    // The style being configured; follows the module's private copy once one is made.
    NStyle* configuredStyle = nullptr;
    NXmlItem snapshot;

protected:
    // The module's style through the window manager's copy on write. When that gives the
    // module a copy of the style this window shows, the window moves to the copy, so the
    // other holders of the shared style keep their look.
    void PrepareModuleStyle();
    // The window now configures this style.
    virtual void FollowStyle(NStyle& style_);
};

// Main thread. The controls of the textured style: packages, size, colours, switches.
class NTexturedStyleConfiguration : public NBaseStyleConfiguration
{
public:
    NTexturedStyleConfiguration(NControl& opener, NTexturedStyle& style_);
    ~NTexturedStyleConfiguration() override;

    void UpdateStyle(char defaultColors, char fromPreset) override;
    // The preset manager's store follows the selected package (empty without one).
    void UpdateSelectedStyle();
    void OnStyleResizeChange(NOnNotifyParams& params);

    // The package name selected; empty when none is listed.
    NStringT<60> GetSelectedStyleName() const;

    NTexturedStyle* texturedStyle = nullptr;
    NSelector* stylesSelector = nullptr;
    NSelector* resizeSelector = nullptr;
    // The packages offered: the built-in one first when the style has one, then the style
    // folder's, sorted.
    NStringList styleNames;
    NValueStaticStringList sizeValue;
    char invertColors = 0;
    char upperCase = 0;
    NColor mainColors[5] = {NColor(255, 255, 255, 255), NColor(255, 255, 255, 255), NColor(255, 255, 255, 255),
                            NColor(255, 255, 255, 255), NColor(255, 255, 255, 255)};

protected:
    void FollowStyle(NStyle& style_) override;

private:
    // The colours and switches the style uses now.
    void CopyFromStyle();
    // The listed package the style uses now becomes the selected one.
    void SelectPackageInEffect();
};
