#pragma once

#include <string>
#include <vector>

#include "base/strings/NString.h"

// Alerts of the system layer. Every message is recorded and written to the standard error
// stream; a registered presenter may then show it. Nothing here waits for a user: a state
// load on a host's thread must never block on a dialog.
using NMessageBoxPresenter = void (*)(NStringT<60> const& text);

// The alert's response codes; the alert has one button, the default one.
using NMessageBoxResponse = long;
constexpr NMessageBoxResponse kMessageBoxFirstButtonReturn = 1000;

// Any thread; allocates. Records, writes to stderr, then hands the text to the presenter,
// which returns at once unless a display runs and it is called on the windows' thread.
// Returns the response that closed the alert: the default button, also when nothing was
// shown (headless, a host's thread), as if the user had dismissed it at once.
NMessageBoxResponse NShowMessageBox(NStringT<60> const& text);
// Any thread, at start-up; null leaves only the record and stderr.
void NSetMessageBoxPresenter(NMessageBoxPresenter presenter) noexcept;
// The registered presenter; null when none.
NMessageBoxPresenter NGetMessageBoxPresenter() noexcept;

// The last messages shown (UTF-8, oldest first, at most kMessageBoxRecordSize). Any thread.
constexpr size_t kMessageBoxRecordSize = 32;
std::vector<std::string> NRecordedMessageBoxes();
void NClearRecordedMessageBoxes();
