#include "base/events/NEventTarget.h"

#include "base/events/NEventDispatch.h"
#include "base/events/NEventSynchronizer.h"

NEventTarget::~NEventTarget()
{
    Clear();
}

void NEventTarget::RegisterEvent(NEventBase& event)
{
    NEventSynchronizer sync;
    for (NEventBase* e : events)
    {
        if (e == &event)
            return;
    }
    events.Add(&event);
    wasRegistered = true;
}

void NEventTarget::UnRegisterEvent(NEventBase& event)
{
    NEventSynchronizer sync;
    for (int i = 0; i < events.GetCount(); ++i)
    {
        if (events[i] == &event)
        {
            events.Delete(i, 0, 1);
            return;
        }
    }
}

void NEventTarget::Clear()
{
    if (!wasRegistered && events.GetCount() == 0)
        return;
    {
        NEventSynchronizer sync;
        // Each Delete removes the event from this list too.
        while (events.GetCount() > 0)
            events[0]->Delete(this);
    }
    // Another thread may still be inside one of our handlers: once this
    // returns, no event calls this object any more.
    NEventWaitForDispatches();
    NEventReclaimSnapshots();
    wasRegistered = false;
}
