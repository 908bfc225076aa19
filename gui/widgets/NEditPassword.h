#pragma once

// A single-line text field that shows its text as "#" characters, with a "Show" switch
// beside it that reveals the text from the next repaint on. Copy still copies the real
// text. GUI thread only.

#include <cstdint>

#include "base/strings/NString.h"
#include "gui/widgets/NEdit.h"

class NButton;

class NEditPassword : public NEdit
{
public:
    static constexpr uint16_t kMask = 35; // "#"

    // Allocates. As NEdit, masked, with the "Show" switch on the right.
    NEditPassword(NControl& parent, NStringT<60> const& id, NStringT<60> const& text, char keyboardButton);
    ~NEditPassword() override;

    // The switch's click: unmasked while the switch is on, masked otherwise. The field
    // shows the new form at its next repaint.
    void OnChangeShowPassword(NOnClickParams& params);

    // The switch's value storage: 0 masked.
    char showPassword = 0;
    NButton* showButton = nullptr;
};
