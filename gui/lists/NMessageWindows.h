#pragma once

// Modal message windows over a control. Until the lists area builds the windows
// themselves, nothing is shown: an information or error window returns at once and a
// question is answered yes, as the control tree answers when none is registered.

#include "base/strings/NString.h"

class NControl;
class NContent;

void NShowInfo(NControl& control, NContent const& content, NStringT<60> const& caption);
// An empty caption gives "Question". True for yes.
bool NShowYesNo(NControl& control, NContent const& content, char warning, NStringT<60> const& caption);
void NShowError(NControl& control, NContent const& content, NStringT<60> const& caption);

// Start-up: the control tree asks its yes/no questions through NShowYesNo.
void NRegisterMessageWindows();
