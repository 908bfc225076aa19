/*
 * Turns a plug-in's entries for one parameter into a popup menu and hands the chosen tag back to
 * the plug-in.
 */
#include "gui/menus/NParameterMenu.h"

#include "gui/menus/NMenu.h"

void NFillParameterMenu(NMenu& menu, NList<NAudioPlugin::NPluginMenuItem, 0> const& entries)
{
    for (int i = 0; i < entries.GetCount(); ++i)
    {
        NAudioPlugin::NPluginMenuItem const& entry = *entries[i];
        auto* const item = new NMenuItem(entry.text, NStringT<60>(), NStdIcon::Enum(-1), entry.tag);
        // A negative tag marks a row that cannot be chosen, which keeps it apart from the -1
        // tested after the menu closes.
        if (entry.tag < 0)
            item->SetEnabled(0);
        menu.GetList().Add(item);
    }
}

bool NRunParameterMenu(NControl& control, NAudioPlugin& plugin, int parameterIndex)
{
    NList<NAudioPlugin::NPluginMenuItem, 0> entries;
    plugin.GetParameterRClickMenu(parameterIndex, entries);
    if (entries.GetCount() == 0)
        return false;
    NMenu menu(control, NStringT<60>("ParameterMenu"));
    NFillParameterMenu(menu, entries);
    int64_t const chosen = menu.DoModalForID();
    if (chosen == -1)
        return false;
    // The menu is still alive during this call, which receives its address.
    plugin.ProcessParameterRClickMenu(parameterIndex, int(chosen), &menu);
    return true;
}
