#pragma once

#include "base/strings/NString.h"
#include "plugin/core/NAudioPlugin.h"

// The plug-in side of the custom editor's top-level window: the window
// control above the engine derives from it as well. Keeps the plug-in,
// passes host-driven size changes on once per new size and, in a host whose
// name begins with "Reason", turns the plug-in keyboard input off. Main thread.
class NAudioPlugin::NPluginWindow
{
public:
    // Attaches the window's timer handler.
    NPluginWindow(NControl& window, NStringT<60> const& name, NAudioPlugin& plugin);
    NPluginWindow(NPluginWindow const&) = delete;
    NPluginWindow& operator=(NPluginWindow const&) = delete;
    // Detaches the timer handler.
    virtual ~NPluginWindow();

    // The window's size changed: asks the host for it when it differs from
    // the size passed on last.
    void AfterChangeSize(int width, int height);

    NControl* window;
    NStringT<60> windowName;
    NAudioPlugin* plugin;
    int32_t lastWidth = -1;
    int32_t lastHeight = -1;
};
