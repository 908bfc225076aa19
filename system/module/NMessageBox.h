#pragma once

#include "base/strings/NString.h"

// Alerts of the system layer. Headless (and until the window system registers
// its own presenter) the text goes to the standard error stream, so a load
// running on a host's thread is never blocked by a dialog.
using NMessageBoxPresenter = void (*)(NStringT<60> const& text);

// Main thread; allocates.
void NShowMessageBox(NStringT<60> const& text);
// Main thread, at set-up of the window system; null restores the default.
void NSetMessageBoxPresenter(NMessageBoxPresenter presenter) noexcept;
