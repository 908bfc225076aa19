#pragma once

// The push button: a content control that clicks on a left press released over it or on
// the Enter key. It carries a modal value that ends its window's modal loop, a switched
// state (a toggle, or the match of a shared integer with its own value, so several
// buttons over one integer act as a radio group), switched, secondary and adaptive
// contents, the default-button role and two looks. Its documentation is forwarded to
// its owner through the two events of its base. Main thread unless said otherwise.

#include <cstdint>

#include "base/core/NTypeStorage.h"
#include "base/events/NEvent.h"
#include "base/keywords/NControlKeywords.h"
#include "base/strings/NString.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NControl.h"
#include "gui/core/NControlWithForwardGenerateDocCallback.h"
#include "params/values/NContent.h"

class NButton : public NControlWithForwardGenerateDocCallback<NControlContent>
{
public:
    struct Preset
    {
        enum Enum : int32_t
        {
            kOk = 0,
            kCancel = 1,
            kClose = 2,
            kYes = 3,
            kNo = 4,
            kProcess = 5,
        };
    };
    // Bits of buttonFlags.
    enum : int
    {
        kSwitchedContentEnabled = 0,
        kPushedByMouse = 1,
        kPushedByKey = 2,
        kSwitchable = 4,
        kClicksSwitch = 5,
        kUnswitchable = 6,
        kAdaptiveContentEnabled = 7,
        kColored = 8,
        kDefaultButton = 10,
    };
    // The pressed bit of a control state.
    static constexpr NControlState::Set kPressedState = 8;
    static constexpr NControlState::Set kHoverState = 4;
    static constexpr int kPresetMinimalClientHeight = 24;

    using ClickHandler = NHandler<NOnClickParams, NEventTarget, NHandlerNoAdditionals>;

    // Content and modal value from the preset; an unknown preset gives neither. At least
    // 24 standard units high.
    NButton(NControl& parent, NStringT<60> const& id, Preset::Enum preset);
    // Shows the content; the handler (when it has a target) joins OnClick.
    NButton(NControl& parent, NStringT<60> const& id, NContent const& content, ClickHandler onClick);
    // A toggle bound to the outside char (inline when null); always switchable.
    NButton(NControl& parent, NStringT<60> const& id, NContent const& content, char* switchedVariable);

    // Display defaults and state; every constructor runs it.
    void Init();

    // ---- set-up ----
    // Takes the Enter that no other control of the window takes; bold font.
    void SetDefault();
    void SetSwitched(char on);
    void SetSwitchedValue(int value);
    void SetUnswitchedValue(int value);
    // Not owned; null ends the binding.
    void SetValueStorage(int32_t* storage);
    // The style's button background when on, none otherwise.
    void SetShowBackground(char on);
    void SetSwitchedContent(NContent const& newContent);
    void DisableSwitchedContent();
    void SetSecondaryContent(NContent const& newContent);
    // Shown only while it fits and kAdaptiveContentEnabled is set by the owner.
    void SetAdaptiveContent(NContent const& newContent);
    // The main content with its text and image in the standard colour.
    void SetSecondaryContentColor(NStdColor::Enum color);

    // On: a bound value equals the switched value; without one, the state byte is set.
    bool IsSwitched() const;

    // ---- virtual operations ----
    void LoadDefinition(NXmlItem& item) override;
    void InitializeControl() override;
    NControlState::Set GetControlState() override;
    char PaintBackground(NDrawer& drawer) override;
    int PostEvent(NSystemEventParams const& event) override;
    int Event(NSystemEventParams const& event) override;
    int GetCursor(NVector2DT<int> position, NCursor** cursor) override;
    bool SaveState(NXmlItem& item) override;
    void LoadState(NXmlItem& item) override;
    void InitContent(NContent& newContent) override;
    NContent GetContent(NDrawer* drawer, NVector2DT<int> const& available) override;

    // Switches, raises OnChange (queued), then OnClick: queued with modal value none, else
    // at once followed by the end of the window's modal state.
    virtual void Click(NVector2DT<int> const& at);
    // A left press; false refuses it. Positions are in window coordinates.
    virtual bool Push(NVector2DT<int> const& at);
    // A left release: clicks when inside the client rectangle.
    virtual void Unpush(NVector2DT<int> const& at);
    virtual void PushKey(NVector2DT<int> const& at);
    // An Enter release: clicks.
    virtual void UnpushKey(NVector2DT<int> const& at);

    bool HasFlag(int bit) const noexcept { return (buttonFlags >> bit & 1u) != 0; }
    void SetFlag(int bit, bool on) noexcept
    {
        buttonFlags = uint16_t(on ? buttonFlags | 1u << bit : buttonFlags & ~(1u << bit));
    }

    // ---- fields ----
    NModalValue::Enum modalValue = NModalValue::kNone;
    NContent switchedContent;
    NContent secondaryContent;
    NContent adaptiveContent;
    // The toggle state, inline or bound to an outside char (not owned).
    NTypeStorage<char, char> switchedState{char(0)};
    NTypeStorage<char, char> secondary{char(0)};
    // A value several buttons share as a radio group (not owned); none when null.
    int32_t* valueStorage = nullptr;
    int32_t switchedValue = 0;
    int32_t unswitchedValue = -1;
    // NStdColor::Enum of the no-background highlight, or -1.
    int32_t highlightStdColor = -1;
    // Used when its alpha is not 0.
    NColor highlightColor{0, 0, 0, 0};
    NEvent<NOnClickParams, NHandlerNoAdditionals> OnClick;
    uint8_t pressedOpacity = 255;
    uint8_t highlightOpacity = 255;
    // -1 automatic; 0 or 1 force the content's inverted look in the no-background look.
    int8_t forcedInversion = -1;
    uint16_t buttonFlags = 0;

private:
    // The no-background look.
    void PaintHighlight(NDrawer& drawer);
};
