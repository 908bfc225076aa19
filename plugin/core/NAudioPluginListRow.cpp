/*
 * Builds a plug-in's list row from its current name and bypass state, and flips that bypass on a
 * right click.
 */
#include "plugin/core/NAudioPluginListRow.h"

#include "plugin/core/NAudioPlugin.h"

NPluginRowContent NAudioPluginListRow::GetContent(NListBox&, uint32_t)
{
    NPluginRowContent content;
    // A module shares its host's creation parameters: its own name first.
    content.text = plugin.GetPluginNameVisual().IsEmpty() ? plugin.createParams.name : plugin.GetPluginNameVisual();
    content.styleFlags = kStyleFlags;
    // Otherwise the row keeps the default colour of NPluginRowContent.
    if (plugin.IsBypassed())
        content.textColor = "red";
    return content;
}

bool NAudioPluginListRow::ProcessRClick(NListBox&)
{
    plugin.SetBypass(plugin.IsBypassed() ? 0 : 1);
    return true;
}
