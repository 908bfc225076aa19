#pragma once

// The push button, in the form the control tree and its windows use today: presets,
// the modal value a click ends its window with, the default-button role and the two
// looks. The widgets add contents, switching, pushing by mouse and painting.

#include <cstdint>

#include "base/core/NTypeStorage.h"
#include "base/events/NEvent.h"
#include "base/keywords/NControlKeywords.h"
#include "base/strings/NString.h"
#include "gui/core/NControl.h"
#include "gui/widgets/NControlContent.h"
#include "params/values/NContent.h"

class NButton : public NControlContent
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
    static constexpr int kPresetMinimalClientHeight = 24;

    // Content and modal value from the preset; an unknown preset gives neither.
    NButton(NControl& parent, NStringT<60> const& id, Preset::Enum preset);

    using ClickHandler = NHandler<NOnClickParams, NEventTarget, NHandlerNoAdditionals>;
    // Shows the content; the handler (when it has a target) joins OnClick.
    NButton(NControl& parent, NStringT<60> const& id, NContent const& content, ClickHandler onClick);

    // Display defaults and state; every constructor runs it.
    void Init();
    // The style's button background when on, none otherwise.
    void SetShowBackground(char on);
    // Takes the Enter that no other control of the window takes.
    void SetDefault();
    // Ends the window's modal state with the modal value, or queues OnClick when none.
    virtual void Click(NVector2DT<int> const& at);

    int PostEvent(NSystemEventParams const& event) override;

    // On: a bound value equals the switched value; without one, the state byte is set.
    bool IsSwitched() const;

    bool HasFlag(int bit) const noexcept { return (buttonFlags >> bit & 1u) != 0; }
    void SetFlag(int bit, bool on) noexcept
    {
        buttonFlags = uint16_t(on ? buttonFlags | 1u << bit : buttonFlags & ~(1u << bit));
    }

    NModalValue::Enum modalValue = NModalValue::kNone;
    // The toggle state, inline or bound to an outside char.
    NTypeStorage<char, char> switchedState;
    // A value several buttons share as a radio group (not owned); none when null.
    int32_t* valueStorage = nullptr;
    int32_t switchedValue = 0;
    NEvent<NOnClickParams, NHandlerNoAdditionals> OnClick;
    uint16_t buttonFlags = 0;
};
