#pragma once

#include "plugin/core/NPluginListRow.h"

class NAudioPlugin;

// A plug-in presented as a row of a list box: its visual name (else its
// creation name), red while bypassed; a right click toggles the bypass.
// Holds the plug-in only while it is shown. Main thread.
class NAudioPluginListRow final : public NPluginListRow
{
public:
    explicit NAudioPluginListRow(NAudioPlugin& plugin_) noexcept : plugin(plugin_) {}

    NPluginRowContent GetContent(NListBox& list, uint32_t state) override;
    bool ProcessRClick(NListBox& list) override;

private:
    NAudioPlugin& plugin;
};
