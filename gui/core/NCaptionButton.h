#pragma once

// A caption-bar button record (not a control): the window's style builds the on-screen
// button from it. Main thread.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NTagSet.h"
#include "base/core/NTypeStorage.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/events/NEventTarget.h"
#include "base/strings/NString.h"
#include "params/values/NContent.h"

class NButton;
class NControl;
class NDocumentationContext;
class NXmlItem;

class NCaptionButton : public NEventTarget
{
public:
    NCaptionButton() = default;
    // Flags 0x1D3 with bit 5 from switchable; the state keeps the caller's binding (an
    // inline value is copied, an outside char stays bound). Grey colour of alpha 0: the
    // owner's colourisation applies.
    NCaptionButton(NStringT<60> buttonName, NContent const& buttonContent, char switchable,
                   NTypeStorage<char, char> switchedState);
    NCaptionButton(NCaptionButton const&) = default;
    NCaptionButton& operator=(NCaptionButton const&) = delete;
    ~NCaptionButton() override = default;

    // Updates the record from its owner before the owner is laid out; nothing here.
    virtual void InitializeControl() {}
    // The control that shows the button refers to the record under kControlTag (a plain
    // reference: the style that makes the control destroys it with the record).
    void ShowOn(NControl& control);
    // The record the control shows; null when it shows none.
    static NCaptionButton* OfControl(NControl const& control);

    // The tag under which the control showing the button refers to this record.
    static constexpr int32_t kControlTag = 0x49424343; // 'IBCC'

    NControl* owner = nullptr;
    // The style's records on the button (a slot of kind 2 owns its object); a copy of the
    // button starts without them, as they belong to the on-screen button of the original.
    struct Tags : NTagSet<8>
    {
        Tags() noexcept = default;
        Tags(Tags const&) noexcept : NTagSet<8>() {}
        Tags& operator=(Tags const&) = delete;
    };
    Tags tags;
    // Given by the owner's colorize colour unless the record has its own.
    NColor colorize;
    bool hasOwnColorize = false;

    // ---- help and window state ----
    // Bit 0 (kInHelp): the button's help text is part of its window's help; kKeepsState:
    // its switched state is kept in the window state under its name.
    static constexpr uint32_t kInHelp = 1;
    static constexpr uint32_t kKeepsState = 32;
    // Bit 0 also shows the button; bit 8 lets the documentation walk describe it.
    static constexpr uint32_t kVisible = kInHelp;
    static constexpr uint32_t kDocumented = 1u << 8;
    // Only a button that keeps its state stores it; true then.
    bool SaveState(NXmlItem& item);
    void LoadState(NXmlItem& item);
    NStringT<60> name;
    NStringT<60> help;
    uint32_t flags = kInHelp | kDocumented;
    char state = 0;
    // Where the switched state is also written; none when null.
    char* stateStorage = nullptr;
    bool changed = false;
    // The switched state: the outside char when bound, else the own one.
    char GetState() const noexcept { return stateStorage != nullptr ? *stateStorage : state; }

    // ---- what the style's on-screen button shows ----
    // Further flag bits: enabled; disabled with the owner's sub-controls; clicks switch;
    // starts a new group; unswitchable; shows the switched or the adaptive content; the
    // content fully opaque (else at 180).
    static constexpr uint32_t kEnabled = 1u << 1;
    // Passed on to the on-screen button: shown without the style's button background;
    // keeps detecting its minimal size; upper-case text.
    static constexpr uint32_t kNoBackground = 1u << 2;
    static constexpr uint32_t kAutoSize = 1u << 7;
    static constexpr uint32_t kUpperCase = 1u << 9;
    static constexpr uint32_t kDisabledWithOwner = 1u << 4;
    static constexpr uint32_t kClicksSwitch = 1u << 6;
    static constexpr uint32_t kNewGroup = 1u << 10;
    static constexpr uint32_t kUnswitchable = 1u << 11;
    static constexpr uint32_t kShowSwitchedContent = 1u << 12;
    static constexpr uint32_t kShowAdaptiveContent = 1u << 13;
    static constexpr uint32_t kOpaqueContent = 1u << 14;
    static constexpr uint32_t kDefaultFlags = 0x1D3;
    NContent content;
    NContent switchedContent;
    NContent secondaryContent;
    NContent adaptiveContent;
    NTypeStorage<char, char> secondary{char(0)};
    // Set by the style when it builds the button.
    NButton* onScreenButton = nullptr;
    // Through which the style forwards the on-screen button's events.
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnForwardChange;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnForwardClick;
    int32_t minimumWidth = 0;
    int32_t maximumWidth = 0x7FFFFFFF;
    // A window's caption buttons stand in ascending order of this key, equal keys in the
    // order they were added.
    int8_t order = 0;
    int32_t layoutRatio = 0;
    // Raised at once with this record when the button showing it is clicked.
    NEvent<NOnItemParams<NCaptionButton*>, NHandlerNoAdditionals> OnClick;
    // Raised by the documentation walk with the documented control as sender and the run
    // as item: a button that opens a window documents it here.
    NEvent<NOnItemParams<NDocumentationContext*>, NHandlerNoAdditionals> OnDocumentation;
};
