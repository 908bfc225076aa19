#pragma once

#include "base/strings/NString.h"

class NAudioPlugin;

// The host-facing object each host adapter completes. Only what the plug-in
// core calls is here; the adapters' base with its timer, transport and
// set-up comes with the host interface. Main thread.
class NAudioPluginInterface
{
public:
    NAudioPluginInterface() = default;
    NAudioPluginInterface(NAudioPluginInterface const&) = delete;
    NAudioPluginInterface& operator=(NAudioPluginInterface const&) = delete;
    virtual ~NAudioPluginInterface() = default;

    // Tells the host the bypass state.
    virtual void SendBypassAutomation(char) {}
    // Asks the host for a new editor size in pixels; the answer is not used.
    virtual char ChangeEditorSize(int, int) { return 0; }
    // Only a plug-in without parent calls it.
    virtual void NotifyPresetChanged() {}

    // Host information: the first text is the format name, the second the
    // host's name.
    NStringT<60> formatName;
    NStringT<60> hostName;
};
