#pragma once

#include <cstdio>

#include "base/core/NBuffer.h"
#include "base/strings/NString.h"

// Least stand-in until the window system shows alerts: the text goes to the
// standard error stream. Main thread; allocates.
inline void NShowMessageBox(NStringT<60> const& text)
{
    NBuffer const bytes = text.GetUTF8(1);
    std::fprintf(stderr, "%s\n", bytes.data != nullptr ? reinterpret_cast<char const*>(bytes.data) : "");
}
