// The text field's input, painting, caret blink, context menu and stored state.

#include "gui/core/NSystemEventParams.h"
#include "gui/widgets/NEdit.h"

void NEdit::OnTimer()
{
}

void NEdit::Paint(NDrawer& drawer)
{
    NControl::Paint(drawer);
}

void NEdit::GetHelpInfo(NXmlItem& item)
{
    NControl::GetHelpInfo(item);
}

int NEdit::Event(NSystemEventParams const& event)
{
    return NControl::Event(event);
}

int NEdit::GetCursor(NVector2DT<int> at, NCursor** cursor)
{
    return NControl::GetCursor(at, cursor);
}

bool NEdit::SaveState(NXmlItem& item)
{
    return NControl::SaveState(item);
}

void NEdit::LoadState(NXmlItem& item)
{
    NControl::LoadState(item);
}

void NEdit::OnScrollBarMove(NOnNotifyParams&)
{
}

void NEdit::OnEditMenu(NOnNotifyParams&)
{
}

void NEdit::PlaceTextCursor(int target, int)
{
    SetTextCursorPos(target);
}

void NEdit::SelectWordAt(int, int)
{
}

void NEdit::StartCaretTimer()
{
}

void NEdit::StopCaretTimer()
{
}

void NEdit::ShowContextMenu(NVector2DT<int>)
{
}

int NEdit::ProcessKeyDown(NSystemEventParams const& event)
{
    return NControl::Event(event);
}

int NEdit::ProcessKeyUp(NSystemEventParams const& event)
{
    return NControl::Event(event);
}

void NEdit::FinishDeletion(bool)
{
}

void NEdit::PaintMultiLine(NDrawer&, NRectT<int> const&, NStringT<60> const&, int, int)
{
}

void NEdit::PaintSingleLine(NDrawer&, NRectT<int> const&, NStringT<60> const&, int, int)
{
}
