#pragma once

// The colour editor: one colour with alpha edited through an HSV field with a channel
// selector strip beside it, a palette of colour buttons, trackers for red, green, blue,
// alpha, hue, saturation and value, and a hexadecimal text field, all kept in step. The
// colour is held inline or bound to an outside NColor; every change made in the editor is
// written there and announced by the editor's OnChange (queued on the global event
// processor). Two colour boxes show the current colour and the one the editor was given.
// Main thread only.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NListT.h"
#include "base/core/NTypeStorage.h"
#include "base/strings/NString.h"
#include "graphics/NBitmap.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NControl.h"
#include "gui/widgets/NCheckBox.h"
#include "params/values/NValueNumber.h"
#include "system/presets/NPresetManager.h"

class NCaptionButton;
class NColorBox;
class NTracker;

// The two-dimensional HSV field (256 x 256) and, 16 pixels to its right, the strip
// (24 x 256) of the selector channel; the field shows the other two channels.
class NColorEditorField : public NControl
{
public:
    static constexpr int kSide = 256;
    static constexpr int kStripWidth = 24;
    static constexpr int kStripLeft = kSide + 16;
    // Presses and drags from this column on edit the selector channel.
    static constexpr int kSelectorFrom = 264;

    // Allocates both bitmaps and fills them.
    NColorEditorField(NControl& parent, NStringT<60> const& id);
    ~NColorEditorField() override;

    // Refill one bitmap from the three bytes and the selector channel; no allocation.
    void FillSelectorBitmap();
    void FillFieldBitmap();
    // 312 x 256 always.
    void GetMinimalClientAreaSize(int& width, int& height) override;
    void Paint(NDrawer& drawer) override;
    // A left press or a drag with the left button held moves the point or the strip's
    // channel and raises OnChange (queued); no allocation after the first.
    int Event(NSystemEventParams const& event) override;

    // The byte the selector strip edits.
    uint8_t& SelectorByte() noexcept { return selectorChannel == 1 ? saturation : selectorChannel == 2 ? value : hue; }

    uint8_t hue = 0;
    uint8_t saturation = 128;
    uint8_t value = 128;
    // 0 hue, 1 saturation, 2 value.
    int32_t selectorChannel = 0;
    NBitmap fieldBitmap;
    NBitmap selectorBitmap;
};

class NColorEditor : public NPanel
{
public:
    enum Channel : int
    {
        kRed = 0,
        kGreen = 1,
        kBlue = 2,
        kAlpha = 3,
        kHue = 4,
        kSaturation = 5,
        kValue = 6,
        kChannelCount = 7,
    };
    using Value = NValueNumber<int, int, 1, 0>;

    // Builds the whole editor: caption buttons, palette, field, trackers, hex field and
    // colour boxes. The colour is bound or inline as the storage says. Allocates.
    NColorEditor(NControl& parent, NStringT<60> const& id, NTypeStorage<NColor, NColor const&> const& colour);
    ~NColorEditor() override;

    // Makes the colour the edited one: an outside colour binds the editor, a carried
    // value is written into the bound colour, an empty storage binds the inline colour.
    // The channels, trackers and hex text follow; the field only with updateField, the
    // previous colour box only with setPrevious. Runs no OnChange.
    void SetColorEdited(NTypeStorage<NColor, NColor const&> const& colour, char updateField, char setPrevious);
    // (R, G, B, A) from the four RGBA channel values.
    NColor GetChannelColor() const;
    NColor GetColorEdited() const { return color.Get(); }

    // ---- handlers ----
    void OnRandomize(NOnNotifyParams& params);
    void OnRandomizeWithAlpha(NOnNotifyParams& params);
    void OnColorButton(NOnNotifyParams& params);
    void OnEditorChange(NOnNotifyParams& params);
    void OnTrackerChange(NOnNotifyParams& params);
    void OnFixedChange(NOnNotifyParams& params);
    void OnHSVTrackerChange(NOnNotifyParams& params);
    void OnHexChange(NOnNotifyParams& params);
    void OnSelectPreviousColor(NOnNotifyParams& params);
    // Click events carry click records; these forward to the handlers above.
    void OnColorButtonClick(NOnClickParams& params);
    void OnPreviousColorClick(NOnClickParams& params);
    void OnRandomizeClick(NOnItemParams<NCaptionButton*>& params);
    void OnRandomizeWithAlphaClick(NOnItemParams<NCaptionButton*>& params);

    // ---- virtual operations ----
    bool IsPresetContentNeedData() override { return true; }
    bool GetPresetContent(NXmlItem& preset, NContent& content, NControl& control) override;
    bool SavePreset(NXmlItem& preset, int mode, NControl& control, char ask, NStringT<60> const& name) override;
    bool LoadPreset(NXmlItem& preset, NControl* control) override;
    // "color": RRGGBBAA; the previous colour box shows it too.
    void LoadDefinition(NXmlItem& item) override;
    void GetMinimalClientAreaSize(int& width, int& height) override;
    // Window state key "color"; read only while "savesubcontrolstate" is on.
    bool SaveState(NXmlItem& item) override;
    void LoadState(NXmlItem& item) override;

    // ---- the hex field ----
    NStringT<60> GetHexText() const;
    void SetHexText(NStringT<60> const& text);

    int32_t channelNumbers[kChannelCount] = {};
    Value* channels[kChannelCount] = {};
    NTypeStorage<NColor, NColor const&> color{NColor(255, 255, 255, 255)};
    NColorEditorField* field = nullptr;
    NCheckBoxGroup channelChoice;
    NListT<NTracker, NItemType::Borrowed, 0, 0> trackers;
    // An NEdit.
    NControl* hexEdit = nullptr;
    NColorBox* colorBox = nullptr;
    NColorBox* previousColorBox = nullptr;
    NPresetManager presetManager;

private:
    void Build(NColor given);
    // Raises the editor's OnChange on the global event processor.
    void Announce();
    void SetAndAnnounce(NColor c, char updateField);
    // Creates the hex field in the last layout; its confirmed text runs OnHexChange.
    void CreateHexField();
};
