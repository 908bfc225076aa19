// The text field's on-screen keyboard window.

#include "base/events/NEventProcessor.h"
#include "gui/widgets/NEdit.h"

void NEdit::OnShowKeyboard(NOnClickParams&)
{
    // Opens nothing until the on-screen keyboard exists.
}

void NEdit::OnShowKeyboardClose(NOnNotifyParams&)
{
    if (keyboardEdit == nullptr)
        return;
    keyboardEdit->CloneEditState(*this);
    QueueOnChange();
    OnEnter.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
}

NKeyboardControl* NEdit::CreateVirtualKeyboard(NControl&)
{
    return nullptr;
}
