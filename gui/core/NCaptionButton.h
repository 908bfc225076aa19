#pragma once

// Least form of a caption-bar button record (not a control): the caption code and the
// widgets fill it. Main thread.

#include "base/core/NColor.h"

class NControl;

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
};
