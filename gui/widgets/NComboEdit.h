#pragma once

// A text field with a "Menu" button that opens a drop-down of suggested values; choosing
// one replaces the text. Up and Down open the drop-down instead of moving the caret.
// GUI thread only.

#include "base/strings/NString.h"
#include "gui/menus/NMenu.h"
#include "gui/widgets/NEdit.h"

class NButton;
class NStringList;
class NXmlItem;

class NComboEdit : public NEdit
{
public:
    // One suggestion row: its text as plain content, id 0, no icon or shortcut.
    class MenuItem : public NMenuItem
    {
    public:
        // Allocates.
        explicit MenuItem(NStringT<60> const& text);
        // What the field receives when the row is chosen.
        NStringT<60> suggestion;
    };
    // The drop-down: the popup menu over a list of suggestion rows, so every row it
    // holds is a MenuItem by its type.
    using Menu = NMenuT<NList<MenuItem, 0>>;

    // Allocates. The field with the keyboard button, the drop-down under the parent's
    // window and the "Menu" button.
    NComboEdit(NControl& parent, NStringT<60> const& id, NStringT<60> const& text);
    ~NComboEdit() override;

    // Allocates. The edit field's attributes, then the suggestions of "items"/"item"
    // ("text" required). A missing "text" raises and applies none of them.
    void LoadDefinition(NXmlItem& item) override;
    // Up and Down open the drop-down; everything else is the edit field's.
    int Event(NSystemEventParams const& event) override;
    void GetHelpInfo(NXmlItem& item) override;
    bool HasHelpInfo() override { return true; }

    // The drop-down's rows become one MenuItem per string, in order. Allocates.
    void SetList(NStringList const& list);
    // The suggestion of row index; empty outside the rows.
    NStringT<60> GetSuggestion(int index);
    int GetSuggestionCount();

    void InitMenuButton();
    // Shows the drop-down without blocking.
    void OnMenuButtonClick(NOnClickParams& params);
    // The drop-down's close: a chosen row's text replaces the field's (no OnChange).
    void OnShowMenuHandler(NOnNotifyParams& params);

    // Destroyed before the edit field part.
    Menu menu;
    NButton* menuButton = nullptr;
};

extern template class NMenuT<NList<NComboEdit::MenuItem, 0>>;
