#include "gui/widgets/NEditTextDialog.h"

#include "gui/core/NLayout.h"
#include "gui/core/NWindowManager.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NKeyboardControl.h"
#include "gui/core/NWindowMenu.h"

namespace
{
using ChangeEvent = NEvent<NOnNotifyParams, NHandlerNoAdditionals>;

// The field's OnChange runs the window's as it comes (at once or queued).
void Forward(NEdit& field, NControl& window)
{
    field.OnChange.Add(static_cast<ChangeEvent*>(&window.OnChange), &ChangeEvent::OnEvent);
}

NButton* MakeButton(NControl& window, char const* text, NModalValue::Enum value)
{
    auto* const button =
        new NButton(window, NStringT<60>(text), NContent(text, NSet<char>(char(24))), NButton::ClickHandler());
    button->modalValue = value;
    button->minimalClientSize.y = NButton::kPresetMinimalClientHeight;
    return button;
}
} // namespace

NEditTextDialog::NEditTextDialog(NControl& parent_, NStringT<60> const& id_, NStringT<60> const& caption,
                                 NStringT<60> const& text_, char withCancel, NCharFilter::Interface& filter,
                                 char masked, int kind_, char readOnly)
    : NWindow(NWindowParentOf(parent_), id_), kind(kind_)
{
    MakeWindow(parent_.IsDesktop() ? nullptr : &parent_, caption, 1, NVector2DT<int>(0, 0), NVector2DT<int>(1, 1), 0);
    if (readOnly != 0)
        minimalClientSize.x = GetScreenSizeDPI().x / 4;
    else
        SetB(kSaveWindowSize, false);
    SetB(kSaveSubControlState, false);
    if (caption.IsEmpty())
        SetCaptionType(NCaptionType::kNone);

    buttonRow = new NLayoutBottom(*this);
    new NLayoutOccupyBorder(*this, 0, 0, 0, 8);

    NStringT<60> const editorId("Editor");
    if (kind == kMultiLine || kind == kWithInfo)
    {
        NLayout* const column = new NLayoutVertical(*this);
        if (kind == kMultiLine)
        {
            editor = new NEditMultiLine(*this, editorId, text_);
            editor->layoutRatio.y = 100;
            editor->minimalLineCount = 5;
            editor->layoutBorder = NVector2DT<int>(5, 5);
            editor->minimalClientSize = NVector2DT<int>(200, 200);
            column->Add(*editor);
        }
        else
        {
            editor = new NEdit(*this, editorId, text_, 0);
            editor->layoutBorder = NVector2DT<int>(5, 5);
            editor->minimalClientSize = NVector2DT<int>(20, 20);
            editor->layoutRatio.y = 0;
            column->Add(*editor);
            infoEditor = new NEditMultiLine(*this, editorId, text_);
            infoEditor->SetCharFilter(filter);
            infoEditor->layoutBorder = NVector2DT<int>(5, 5);
            infoEditor->minimalClientSize = NVector2DT<int>(200, 200);
            column->Add(*infoEditor);
            Forward(*infoEditor, *this);
        }
        Forward(*editor, *this);
        if (readOnly == 0)
        {
            editor->SetCharFilter(filter);
            keyboard = editor->CreateVirtualKeyboard(*this);
            if (keyboard != nullptr)
            {
                keyboard->layoutRatio.y = 0;
                column->Add(*keyboard);
            }
        }
        extensionPanel = new NContainer(*this, NStringT<60>());
        extensionPanel->layoutRatio.y = 0;
        column->Add(*extensionPanel);
    }
    else
    {
        editor = new NEdit(*this, editorId, text_, 0);
        editor->layoutBorder = NVector2DT<int>(5, 5);
        editor->SetCharFilter(filter);
        Forward(*editor, *this);
        // Also read-only, the single-line window has its keyboard.
        keyboard = editor->CreateVirtualKeyboard(*this);
        if (keyboard != nullptr)
            SetClientLayout(keyboard);
        extensionPanel = new NContainer(*this, NStringT<60>());
        extensionPanel->layoutRatio.y = 0;
        (new NLayoutBottom(*this))->Add(*extensionPanel);
        (new NLayoutTop(*this))->Add(*editor);
    }

    if (readOnly != 0)
        editor->SetReadOnly(1);
    else
        editor->SetSelection(0, 2147483647);
    if (masked != 0)
        editor->maskCharacter = NChar('#');

    okButton = MakeButton(*this, "Ok", NModalValue::kOk);
    okButton->SetDefault();
    buttonRow->Add(*okButton);
    if (withCancel != 0)
    {
        cancelButton = MakeButton(*this, "Cancel", NModalValue::kCancel);
        buttonRow->Add(*cancelButton);
    }
    editor->SetFocus();
    if (!parent_.IsTopLevel())
        PlaceWindowOverControl(parent_, 1);
}

NEditTextDialog::~NEditTextDialog() = default;

NStringT<60> NEditTextDialog::GetText() const
{
    return editor != nullptr ? editor->GetText() : NStringT<60>();
}

NControl& NEditTextDialog::GetExtensionArea() noexcept
{
    return extensionPanel != nullptr ? *static_cast<NControl*>(extensionPanel) : *static_cast<NControl*>(this);
}

void NEditTextDialog::AddToExtensionPanel(NControl& panel)
{
    NControl& area = GetExtensionArea();
    if (area.layouts.GetCount() == 0)
        new NLayoutVertical(area);
    area.layouts[area.layouts.GetCount() - 1]->Add(panel);
}

void NEditTextDialog::ExecuteOnClose()
{
    NControl::ExecuteOnClose();
    if (modalResult != NModalValue::kOk)
        return;
    // Kept here while the handlers run: one of them may change the editor.
    NStringT<60> const entered = GetText();
    OnTextEntered.ExecuteImmediately(NOnStringParams(this, &entered));
}

bool NEditTextDialog::Answered()
{
    if (answer == nullptr)
        return false;
    NStringT<60> typed = GetText();
    NModalValue::Enum const result = answer(*this, typed);
    if (result == NModalValue::kOk)
        editor->SetText(typed);
    modalResult = result;
    ExecuteOnClose();
    return true;
}

void NEditTextDialog::ShowModal()
{
    if (!Answered())
        NWindow::ShowModal();
}

NModalValue::Enum NEditTextDialog::DoModal()
{
    if (Answered())
        return modalResult;
    return NWindow::DoModal();
}
