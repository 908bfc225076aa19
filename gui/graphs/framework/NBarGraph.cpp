/*
 * Holds the non-template part of the bar graph's right click, plus the one explicit instantiation
 * that matches the header's extern template. RightButton first passes the event flags to
 * RightClickResets; only on false does it open DefaultMenu, and it resets the bar when
 * kMenuDefault comes back.
 */
#include "gui/graphs/framework/NBarGraph.h"

#include <memory>

#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/menus/NMenu.h"

namespace NBarGraphDetail
{
int64_t DefaultMenu(NGraphEditor& graphEditor)
{
    // Local: the menu is gone before a handler of the choice runs.
    std::unique_ptr<NMenu> menu(new NMenu(graphEditor, NStringT<60>()));
    menu->GetList().Add(new NMenuItem(NStringT<60>("Default value"),
                                      NStringT<60>("Resets the parameter to its default value."), NStdIcon::kReset,
                                      kMenuDefault));
    if (!graphEditor.helpMessage.IsEmpty())
        menu->GetList().Add(new NMenuItem(NStringT<60>("Help"),
                                          NStringT<60>("Displays information about the parameter."), NStdIcon::kHelp,
                                          kMenuHelp));
    int64_t const chosen = menu->DoModalForID();
    menu.reset();
    if (chosen == kMenuHelp)
    {
        NControl* root = &graphEditor;
        // A top-level control may return null or itself here; the second test stops the loop in
        // the latter case.
        while (root->GetTopLevel() != nullptr && root->GetTopLevel() != root)
            root = root->GetTopLevel();
        root->DoHelp(0, &graphEditor);
    }
    return chosen;
}

bool RightClickResets(int eventFlags)
{
    // Other flag bits are dropped, but Command with Shift still differs from Command alone.
    int const modifiers = eventFlags & (NSystemEvent::kCommand | NSystemEvent::kOption | NSystemEvent::kShift);
    bool const commandOnly = modifiers == NSystemEvent::kCommand;
    return NWindowSwitches::RightClickDefault != 0 ? !commandOnly : commandOnly;
}
} // namespace NBarGraphDetail

template class NBarGraph<NBarGraphHarmonicsBaseT<NBarGraphArrayWithCountBase<float>>>;
