// The text field's on-screen keyboard window: a copy of the field above the keys, whose
// state comes back into the field when the window closes. GUI thread only; allocates.

#include "base/events/NEventProcessor.h"
#include "base/keywords/NControlKeywords.h"
#include "gui/basics/NButton.h"
#include "gui/core/NLayout.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NKeyboardControl.h"

NKeyboardControl* NEdit::CreateVirtualKeyboard(NControl& parent_)
{
    auto* const keyboard =
        new NKeyboardControl(parent_, NStringT<60>("Keyboard"), charFilter, HasEditFlag(kMultiLine) ? 1 : 0);
    keyboard->target = this;
    return keyboard;
}

void NEdit::OnShowKeyboard(NOnClickParams&)
{
    keyboardEdit = nullptr;
    // The root of the field's tree: the desktop its windows hang below.
    NControl* keyboardParent = this;
    while (keyboardParent->GetParent() != nullptr)
        keyboardParent = keyboardParent->GetParent();
    auto* const keyboard =
        new NKeyboardControl(*keyboardParent, NStringT<60>("Keyboard"), charFilter, HasEditFlag(kMultiLine) ? 1 : 0);
    delete keyboardControl;
    keyboardControl = keyboard;
    keyboard->controlType = NControlType::kWindow;

    auto* const edit = new NEdit(*keyboard, NStringT<60>("Edit"), text, 0);
    // The large font after the copy, which would take this field's font kind.
    CloneEditState(*edit);
    edit->SetFont(NStdFont::kLarge1);
    edit->layoutRatio.y = HasEditFlag(kMultiLine) ? 100 : 0;
    if (keyboard->ownerArea != nullptr)
        keyboard->ownerArea->Add(*edit);
    keyboard->target = edit;
    keyboardEdit = edit;

    auto* const close = new NButton(*keyboard, NStringT<60>("Close"), NButton::Preset::kClose);
    close->SetA(kTabStop, false);
    if (keyboard->lowerArea != nullptr)
        keyboard->lowerArea->Add(*close);

    keyboard->MakeWindow(this, NStringT<60>("Keyboard"), 0, NVector2DT<int>(0, 0), NVector2DT<int>(1, 1), 0);
    keyboard->FirstInitialize();
    keyboard->PlaceWindowOverControl(*this, 0);
    keyboard->OnClose.Add(this, &NEdit::OnShowKeyboardClose);
    edit->SetFocus();
    keyboard->ShowModal();
}

void NEdit::OnShowKeyboardClose(NOnNotifyParams&)
{
    if (keyboardEdit == nullptr)
        return;
    // The keyboard's large font stays in the keyboard.
    NStdFont::Enum const ownFont = font;
    keyboardEdit->CloneEditState(*this);
    SetFont(ownFont);
    QueueOnChange();
    OnEnter.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
}
