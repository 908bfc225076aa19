// Ending modal windows and pumping pending events. The modal loop itself, with its
// heartbeat timer on the virtual clock, comes with the timer queue.

#include "gui/core/NControl.h"
#include "gui/windows/NWindowSystemCocoa.h"

void NWindowSystemCocoa::EndModal(NControl& control, NModalValue::Enum value)
{
    // The first result wins.
    if (control.modalResult != NModalValue::Enum(0))
        return;
    control.modalResult = value;
    NCocoaWindowDescriptor* const d = Find(control);
    if (d != nullptr && d->window != nullptr)
    {
        d->window->visible = false;
        d->window->key = false;
    }
}

int NWindowSystemCocoa::FlushMessages(NControl&)
{
    if (NWindowSwitches::FlushMessagesEnabled == 0)
        return 0;
    zn::appkit::ZnEventQueue& queue = zn::appkit::ZnMainEventQueue();
    int sent = 0;
    zn::appkit::ZnNativeEvent event;
    while (sent < 100 && queue.Pop(event))
    {
        HandleNativeEvent(event);
        ++sent;
    }
    return sent;
}
