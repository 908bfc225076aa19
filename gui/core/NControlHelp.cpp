// Help texts of controls and the STML document the window module shows for them.

#include "base/xml/NXmlItem.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"

NStringAndHashT<24> const NControl::HelpInfoInstanceAttribute("info");
NStringAndHashT<24> const NControl::HelpInfoControlName("controlname");
NStringAndHashT<24> const NControl::HelpInfoControlAttribute("control");
// Element name of the child items that AddHelpInfoLine creates.
NStringT<60> const NControl::HelpInfoControlItemElement("controlitem");
NStringT<60> const NControl::HelpInfoTemplate("<tagset name=\"name\"><l1><cred></tagset>"
                                              "<tagset name=\"shortcut\"><p><cgreen></tagset>"
                                              "<tagset name=\"shortcutnop\"><cgreen></tagset>"
                                              "<tagset name=\"control\"><cgreen></tagset>"
                                              "<tagset name=\"value\"><cgreen></tagset>"
                                              "<tagset name=\"reference\"><cred><i></tagset>"
                                              "<tagset name=\"symbol\"><cgreen></tagset>"
                                              "<tagset name=\"example\"><i></tagset>"
                                              "<tagset name=\"range\"><cgreen></tagset>"
                                              "<tagset name=\"module\"><b><cred></tagset>");

// The new line stores the address of the given item as its parent, so the item must stay in place
// for as long as its lines are in use.
void NControl::AddHelpInfoLine(NXmlItem& item, char const* text)
{
    auto* const line = new NXmlItem;
    line->name = HelpInfoControlItemElement;
    line->value = NVariant(NStringT<60>(text));
    line->parent = &item;
    item.children.Append(line);
}

namespace
{
constexpr uint8_t kHelpCaptionButton = 8;

// Returns false and leaves info untouched when the attribute is missing. An attribute that is
// present but empty still counts as info.
bool InfoOf(NXmlItem& item, NStringT<60>& info)
{
    if (!item.HasAttribute(NControl::HelpInfoInstanceAttribute))
        return false;
    info = item.GetAttribute(NControl::HelpInfoInstanceAttribute, NStringT<60>());
    return true;
}
} // namespace

// An empty text replaces only the stored message; the parent-help flag and the caption button bit
// stay as they were.
void NControl::SetHelpMessage(NStringT<60> const& text)
{
    helpMessage = text;
    if (text.GetLength() == 0)
        return;
    // With its own message the control no longer defers to its parent, so the climb in
    // GetHelpDocument stops here.
    SetA(kUseParentHelp, false);
    standardCaptionButtons |= kHelpCaptionButton;
}

// Can be called on any control of the window: it climbs to the control that is its own top level
// or has none, and asks that window's module. Without a control or a module nothing happens.
void NControl::DoHelp(int reason, NControl* control)
{
    NControl* window = this;
    while (window->topLevel != nullptr && window->topLevel != window)
        window = window->topLevel;
    if (control != nullptr && window->windowsModule != nullptr)
        window->windowsModule->DoHelp(*control, reason);
}

// Climbs from the control while each one defers to its parent, gathering their info in one item.
// For a button that uses parent help inside a panel that does not, both write to the item and the
// panel becomes the help control.
NStringT<60> NWindowsModuleCore::GetHelpDocument(int reason, NControl& control, NControl*& helpControl)
{
    NXmlItem item;
    NControl* c = &control;
    while (!c->IsTopLevel() && c->HasA(NControl::kUseParentHelp) && c->GetParent() != nullptr)
    {
        c->GetHelpInfo(item);
        c = c->GetParent();
    }
    // The help control writes last, so its own message wins.
    c->GetHelpInfo(item);
    // Set before the early return, so the caller gets the help control even when the document is
    // empty.
    helpControl = c;
    // The list describes the children of the help control found by the climb, not those of the
    // control first asked about.
    NStringT<60> const subHelp = GetSubControlHelp(reason, *c);
    NStringT<60> info;
    bool const hasInfo = InfoOf(item, info);
    if (!hasInfo && subHelp.GetLength() == 0)
        return NStringT<60>();
    NStringT<60> document = NControl::HelpInfoTemplate;
    if (hasInfo)
        document << NStringT<60>("<p><s/>") << info;
    if (subHelp.GetLength() > 0)
        document << subHelp
                 << NStringT<60>("<p/><p><i><cgreen>Move mouse cursor on a control and press F1 to get detailed info "
                                 "about it. If the F1 key is captured by another application, try using Ctrl+F1 or "
                                 "Ctrl+H.</cgreen></i>");
    return document;
}

// Lists caption buttons first, then the visible children in their order. A control without
// kSubControlHelp yields an empty text, which also ends the recursion.
NStringT<60> NWindowsModuleCore::GetSubControlHelp(int reason, NControl& control)
{
    NStringT<60> help;
    if (!control.HasA(NControl::kSubControlHelp))
        return help;
    for (NCaptionButton* button : control.captionButtons)
        if ((button->flags & NCaptionButton::kInHelp) != 0 && button->help.GetLength() > 0)
            help << NStringT<60>("<p><s/><left>") << button->help;
    for (NControl* child : control.subControls)
    {
        // A hidden child is left out together with everything below it.
        if (!child->HasA(NControl::kVisible))
            continue;
        // A help root adds its own list in place of its own info, and adds nothing if it lacks
        // kSubControlHelp.
        if (child->HasA(NControl::kHelpRoot))
        {
            help << GetSubControlHelp(reason, *child);
            continue;
        }
        // A new item for each child keeps one child's info from showing up under the next.
        NXmlItem item;
        child->GetHelpInfo(item);
        NStringT<60> info;
        if (InfoOf(item, info))
            help << NStringT<60>("<p><s/><left>") << info;
    }
    return help;
}
