#pragma once

// What the product editor's control list leaves on a control for later readers.

#include <cstdint>

#include "gui/core/NControl.h"

// The tag of a control that shows its macro control's help ("ShowHelp" on); its value is the
// macro control's "GenerateDoc", which the control list also gives the control as its
// documentation mark (kDocumented).
constexpr int32_t kCustomDocumentationMarkTag = 0x47444F43;
// The tag of a command button (value 1): the manual lists the commands apart.
constexpr int32_t kCustomCommandTag = 0x47434D44;

// The documentation mark: false when the control list left the control out of the
// documentation.
inline bool NGetCustomDocumentationMark(NControl const& control) noexcept
{
    return control.HasA(NControl::kDocumented);
}

// True when the control list gave the control its macro control's help.
inline bool NShowsMacroControlHelp(NControl const& control) noexcept
{
    return control.tags.GetValue(kCustomDocumentationMarkTag, -1) >= 0;
}

inline bool NIsCustomCommandControl(NControl const& control) noexcept
{
    return control.tags.GetValue(kCustomCommandTag, 0) != 0;
}
