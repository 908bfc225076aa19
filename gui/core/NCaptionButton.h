#pragma once

// Least form of a caption-bar button record (not a control): the caption code and the
// widgets fill it. Main thread.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/strings/NString.h"

class NControl;
class NXmlItem;

class NCaptionButton
{
public:
    NCaptionButton() = default;
    NCaptionButton(NCaptionButton const&) = default;
    NCaptionButton& operator=(NCaptionButton const&) = delete;
    virtual ~NCaptionButton() = default;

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
    // Given by the owner's colorize colour unless the record has its own.
    NColor colorize;
    bool hasOwnColorize = false;

    // ---- help and window state ----
    // Bit 0 (kInHelp): the button's help text is part of its window's help; kKeepsState:
    // its switched state is kept in the window state under its name.
    static constexpr uint32_t kInHelp = 1;
    static constexpr uint32_t kKeepsState = 32;
    // Only a button that keeps its state stores it; true then.
    bool SaveState(NXmlItem& item);
    void LoadState(NXmlItem& item);
    NStringT<60> name;
    NStringT<60> help;
    uint32_t flags = kInHelp;
    char state = 0;
    // Where the switched state is also written; none when null.
    char* stateStorage = nullptr;
    bool changed = false;
    // Raised at once with this record when the button showing it is clicked.
    NEvent<NOnItemParams<NCaptionButton*>, NHandlerNoAdditionals> OnClick;
};
