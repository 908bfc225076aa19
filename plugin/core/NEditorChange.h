#pragma once

#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NAudioPluginInterface.h"

// One change the editor makes as a whole (undo, random, a preset, a menu
// choice): the host hears each value it changed once, as the scope ends, and
// any latency it changed. Only the top plug-in talks to the host.
class NEditorChange
{
public:
    explicit NEditorChange(NAudioPlugin& plugin)
        : host(plugin.GetParent() == nullptr ? plugin.hostInterface : nullptr)
    {
        if (host != nullptr)
            host->BeginEditorChange();
    }
    ~NEditorChange()
    {
        if (host != nullptr)
            host->EndEditorChange();
    }
    NEditorChange(NEditorChange const&) = delete;
    NEditorChange& operator=(NEditorChange const&) = delete;

private:
    NAudioPluginInterface* const host;
};
