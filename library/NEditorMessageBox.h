#pragma once

// The message-box presenter of the editor layers, registered by the start function. Main
// thread of the windows only may it show anything; everywhere else it returns at once (the
// message is already recorded and on stderr), so no host thread ever waits for a user.
void NRegisterEditorMessageBox();
