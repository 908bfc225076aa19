/*
 * An edit field with a drop-down menu of suggestions that can replace its text. The button and the
 * arrow keys both open the menu, and its closing event copies the chosen suggestion into the
 * field. The menu's item list is the only store of suggestions: SetList replaces it, and
 * LoadDefinition fills it from the XML. Typed text is not limited to the suggestions.
 */
#include "gui/widgets/NComboEdit.h"

#include "base/core/NSet.h"
#include "base/strings/NStringList.h"
#include "base/xml/NXmlItem.h"
#include "gui/basics/NButton.h"
#include "gui/core/NLayout.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/menus/NMenuTemplate.h"
#include "params/values/NContent.h"

namespace
{
constexpr int kKeyUp = 30;
constexpr int kKeyDown = 31;
} // namespace

// Instantiates the menu template for this item type here, so its members are compiled in this
// unit.
template class NMenuT<NList<NComboEdit::MenuItem, 0>>;

// Plain text: a suggestion is shown as typed, never read as mark-up.
NComboEdit::MenuItem::MenuItem(NStringT<60> const& text) : NMenuItem(NContent(text, NSet<char>()), 0), suggestion(text)
{
}

NComboEdit::NComboEdit(NControl& parent_, NStringT<60> const& id_, NStringT<60> const& text_)
    : NEdit(parent_, id_, text_, 1), menu(parent_, NStringT<60>())
{
    InitMenuButton();
}

NComboEdit::~NComboEdit() = default;

void NComboEdit::InitMenuButton()
{
    menuButton = new NButton(*this, NStringT<60>("Menu"), NContent(NStdIcon::kDowntriangle, NSet<unsigned char>()),
                             NButton::ClickHandler());
    (new NLayoutRight(*this))->Add(*menuButton);
    menuButton->SetA(kUseParentHelp, true);
    menuButton->OnClick.Add(this, &NComboEdit::OnMenuButtonClick);
    // The choice is taken when the menu closes, so both ways of opening it share one handler.
    menu.OnClose.Add(this, &NComboEdit::OnShowMenuHandler);
}

void NComboEdit::OnMenuButtonClick(NOnClickParams&)
{
    menu.ShowModal();
}

void NComboEdit::OnShowMenuHandler(NOnNotifyParams&)
{
    // Closing the menu without a choice leaves the typed text as it was.
    if (menu.resultID == -1 || menu.selectedItem == nullptr)
        return;
    // Compares item pointers, not texts, so the row found is the one picked even if two
    // suggestions read the same.
    for (int row = 0; row < GetSuggestionCount(); ++row)
        if (menu.GetList()[row] == menu.selectedItem)
        {
            SetText(GetSuggestion(row));
            return;
        }
}

int NComboEdit::GetSuggestionCount()
{
    return menu.GetList().GetCount();
}

NStringT<60> NComboEdit::GetSuggestion(int index)
{
    // An index out of range gives an empty string, which looks the same as an empty suggestion;
    // check GetSuggestionCount to tell them apart.
    if (index < 0 || index >= GetSuggestionCount())
        return NStringT<60>();
    return menu.GetList()[index]->suggestion;
}

void NComboEdit::SetList(NStringList const& list)
{
    // Drops the old items first, so pointers to them from earlier GetList calls must not be kept
    // across this call.
    menu.GetList().Clear();
    for (int i = 0; i < list.GetCount(); ++i)
        menu.GetList().Add(new MenuItem(list[i]));
}

void NComboEdit::LoadDefinition(NXmlItem& item)
{
    NEdit::LoadDefinition(item);
    NStringList suggestions;
    if (NXmlItem* const items = item.GetExistingSubItem(NStringT<60>("items")))
    {
        NStringAndHashT<24> const textKey("text");
        NXmlItem::IteratorName row(*items, NStringT<60>("item"));
        // A row without its text raises before anything is applied.
        while (++row)
            suggestions.Add(NStringT<60>(row->GetExistingAttribute(textKey)));
    }
    // Also runs when there is no "items" element; the list is then empty and earlier suggestions
    // are removed.
    SetList(suggestions);
}

int NComboEdit::Event(NSystemEventParams const& event)
{
    using E = NSystemEventParams;
    // Computed for every event, but it counts only together with the key event types tested below.
    bool const arrow = event.key == kKeyUp || event.key == kKeyDown;
    if (event.type == E::kKeyDown && arrow)
    {
        menu.ShowModal();
        return 1;
    }
    // The press was not passed to NEdit, so the matching release is consumed as well.
    if (event.type == E::kKeyUp && arrow)
        return 1;
    return NEdit::Event(event);
}

void NComboEdit::GetHelpInfo(NXmlItem& item)
{
    // The base fills in its own help first; the two attributes set below must come after it to
    // replace the plain editor's name and description.
    NEdit::GetHelpInfo(item);
    item.SetAttribute(HelpInfoControlName, NStringT<60>("Combo-edit"));
    item.SetAttribute(HelpInfoControlAttribute,
                      NStringT<60>("Combo-edit control is editable like a normal editor, however you can use button "
                                   "located on the right-hand side to show a menu containing the predefined values."));
    AddHelpInfoLine(item, "<control>Up, Down or Space key</control> or a click on the button shows the menu.");
}
