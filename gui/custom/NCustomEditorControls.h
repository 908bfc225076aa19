#pragma once

// What the product editor's control list leaves on a control for later readers.

#include <cstdint>

#include "gui/core/NControl.h"

// The tag under which a control bound to a macro control keeps its documentation mark:
// whether the documentation generator describes it (the macro control's "GenerateDoc").
constexpr int32_t kCustomDocumentationMarkTag = 0x47444F43;

// True unless the control list marked the control as left out of the documentation.
inline bool NGetCustomDocumentationMark(NControl const& control) noexcept
{
    return control.tags.GetValue(kCustomDocumentationMarkTag, 1) != 0;
}
