#pragma once

// The base of every widget that shows and edits a value: knobs, trackers, switchers,
// value buttons and selectors. It binds one value, or a value and a maximum value for a
// range, to the content it shows, and offers the editing services its subclasses call
// from their event handlers. Every edit ends in OnChange, run at once. Main thread.

#include <cstdint>

#include "base/strings/NString.h"
#include "gui/basics/NControlContent.h"

class NDrawer;
class NEditTextDialog;
class NMenu;
class NValue;
class NXmlItem;
struct NOnStringParams;

class NControlValue : public NControlContent
{
public:
    // Bits of flags.
    enum Flag : int
    {
        // The value bar runs left to right; clear: bottom to top.
        kHorizontalBar = 0,
        kOwnsValue = 1,
        kOwnsMaxValue = 2,
        kValueSetMenuAllowed = 3,
        // A click without dragging edits the value as text (typed-value entry).
        kTextClick = 4,
        // Read by the textured style when it lays out tracker client areas.
        kStyledTrackerArea = 5,
        // The value is not kept at or below the maximum value.
        kIndependentValues = 6,
        // The value set may open as the grouped value window instead of a popup.
        kGroupedValueSet = 7,
        // ActualiseContent applies the unit alpha and unit colour.
        kUnitLook = 8,
    };
    static constexpr uint16_t kDefaultFlags = (1u << kHorizontalBar) | (1u << kValueSetMenuAllowed) |
                                              (1u << kTextClick) | (1u << kStyledTrackerArea) |
                                              (1u << kGroupedValueSet) | (1u << kUnitLook);

    // Menu item IDs of the default menu.
    static constexpr int kDefaultMenuReset = 1;
    static constexpr int kDefaultMenuHelp = 2;
    // Modal results of the value-set windows' buttons: the value index plus this.
    static constexpr int kValueSetResultBase = 100;

    // Main thread; allocates. Owns each value whose flag is non-zero.
    NControlValue(NControl& parent, NStringT<60> const& id, NValue* value = nullptr, char ownValue = 0,
                  NValue* maxValue = nullptr, char ownMaxValue = 0);
    ~NControlValue() override;
    NControlValue(NControlValue const&) = delete;
    NControlValue& operator=(NControlValue const&) = delete;

    // ---- overridden operations of the control ----
    // Main thread; allocates. The common reader and the content's, then the "value" and
    // "maxvalue" children through the layout loader.
    void LoadDefinition(NXmlItem& item) override;
    void GetMinimalClientAreaSize(int& width, int& height) override;
    void InitializeControl() override;
    void Paint(NDrawer& drawer) override;
    // Repaints and rebuilds the content.
    void Actualise() override;
    bool SaveState(NXmlItem& item) override;
    // Restores the values and runs OnStateRestored at once, never OnChange.
    void LoadState(NXmlItem& item) override;
    void SetDefaultState() override;

    // ---- operations added here ----
    // Binds a new value (the old one is deleted when owned); fires nothing.
    virtual void SetValue(NValue* value, char own);
    // The caption's content; an empty text here.
    virtual NContent GetLabelContent();
    // The name text-entry captions show: the caption label's text, else GetLabelContent's.
    virtual NStringT<60> GetValueName(char max);

    NValue* GetValue() const noexcept { return value; }
    NValue* GetMaxValue() const noexcept { return maxValue; }
    // The value or, with max set, the maximum value; may be null.
    NValue* GetChosenValue(char max) const noexcept { return max != 0 ? maxValue : value; }

    bool HasFlag(int bit) const noexcept { return (flags >> bit & 1u) != 0; }
    void SetFlag(int bit, bool on) noexcept { flags = uint16_t(on ? flags | (1u << bit) : flags & ~(1u << bit)); }
    // Whether a click may edit the value as typed text; on by default.
    bool IsTypedValueEntry() const noexcept { return HasFlag(kTextClick); }
    void SetTypedValueEntry(bool on) noexcept { SetFlag(kTextClick, on); }

    // Rebuilds the content from the values; a range whose value passed its maximum is
    // put in order first (and OnChange runs). Allocates.
    void ActualiseContent();
    // Editing services; each ends in OnChange unless it had nothing to work on.
    void Increase(int steps, char max);
    void IncreaseMouseWheel(int steps, char max);
    // Notches of a wheel delta (120 a notch): truncated, but a fine scroll still steps once.
    static int WheelNotches(int wheel) noexcept
    {
        if (wheel > -120 && wheel < 120)
            return wheel > 0 ? 1 : wheel < 0 ? -1 : 0;
        return wheel / 120;
    }
    void SetRatio(double ratio, char max);
    // Resets both values, or opens the default menu when the event's modifiers ask for
    // it; 1 when the menu was shown or a value changed.
    char Default(NSystemEventParams const* event);
    // Runs the default menu modally; 1 when an item was chosen.
    char DefaultMenu();
    // A press starts the tap, a release applies the interval as the value's time.
    void ProcessTempoTap(char press, char max);
    // The popup menu or grouped window of every available value.
    void ShowValueSetMenu();
    void ShowValueSetMenuHandler(NOnNotifyParams& params);
    // Moves delta places through the available values, wrapping around.
    void CycleValue(int delta);
    // Opens text entry for the value or the maximum value without blocking.
    void ShowEditText(char max);
    void OnEditText(NOnStringParams& params);
    void OnEditTextMax(NOnStringParams& params);
    // The text-entry window or the value-set menu went with its own parent: forgets it.
    void OnOwnedWindowDestroyed(NOnNotifyParams& params);

    // Milliseconds of the running tap's start on the tap clock; 0 when no tap runs.
    // Shared by every value control: one tap at a time.
    static inline int64_t TempoTapLast = 0;

    // ---- fields ----
    NValue* value = nullptr;
    NValue* maxValue = nullptr;
    // The popup of the last ShowValueSetMenu; owned.
    NMenu* valueSetMenu = nullptr;
    uint16_t flags = kDefaultFlags;
    // Non-zero: Paint fills a bar from the value's origin to its position.
    uint16_t valueBar = 0;
    // Colorize amount for the style's value-button colour; negative: the style's metric
    // ("ValueButtonColorize").
    int16_t colorizeStrength = -1;
    // Opacity of the value-button colour; negative: the style's "ValueButtonAlpha".
    int16_t colorizeAlpha = -1;
    // Opacity of the content's text and image when no unit-alpha metric is named.
    uint16_t unitAlpha = 255;
    // Style metric indexes of the content's opacity and of the weight of the value-button
    // colour over the text colour; -1: none.
    int32_t unitAlphaMetric = -1;
    int32_t unitColorizeMetric = -1;
    // The window of the last ShowEditText; owned.
    NEditTextDialog* editTextWindow = nullptr;

protected:
    // OnChange now, and the re-layout after a new value index.
    void ReinitializeAfterValueSet();

private:
    // Both values to their defaults, OnChange run, refreshed when one changed; whether one did.
    bool ResetToDefaults();
    void DeleteOwnedValue(char max);
};
