#pragma once

// Least form of a caption-bar button record (not a control): the caption code and the
// widgets fill it. Main thread.

#include <cstdint>

#include "base/core/NColor.h"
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
};
