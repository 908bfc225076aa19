#pragma once

class NControl;

// The message-box presenter of the editor layers, registered by the start function. Main
// thread of the windows only may it show anything; everywhere else it returns at once (the
// message is already recorded and on stderr), so no host thread ever waits for a user.
void NRegisterEditorMessageBox();

// Where the message window may show: the control to show it over while a display runs
// and the caller is on the windows' thread, else null. Any thread; no allocation. The
// library's window layer sets it when it registers; without one nothing is shown.
using NEditorMessageOwner = NControl* (*)();
void NSetEditorMessageOwner(NEditorMessageOwner owner) noexcept;
