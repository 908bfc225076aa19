#include "base/events/NEventProcessor.h"

#include "base/events/NEventDispatch.h"
#include "base/events/NEventSynchronizer.h"
#include "base/events/NEventTarget.h"

NEventProcessor NEventProcessor::Global;

void NEventProcessor::ExecuteEvent(NEventBase& event)
{
    NEventSynchronizer sync;
    if (head > 0 && head * 2 >= queue.GetCount() && queue.GetCount() == queue.GetCapacity())
    {
        queue.DeleteRange(0, head - 1, 0, 0);
        head = 0;
    }
    queue.Add(&event);
}

void NEventProcessor::UnRegisterEvent(NEventBase& event)
{
    NEventSynchronizer sync;
    for (int i = queue.GetCount() - 1; i >= head; --i)
    {
        if (queue[i] == &event)
            queue.Delete(i, 0, 0);
    }
}

int NEventProcessor::GetCount() const
{
    NEventSynchronizer sync;
    return queue.GetCount() - head;
}

void NEventProcessor::ExecuteEvents()
{
    int n;
    {
        NEventSynchronizer sync;
        n = queue.GetCount() - head;
    }
    for (int i = 0; i < n; ++i)
    {
        NEventBase* event;
        {
            NEventSynchronizer sync;
            if (head >= queue.GetCount())
                break;
            event = queue[head++];
            if (head == queue.GetCount())
            {
                queue.count = 0;
                head = 0;
            }
        }
        // Handlers run outside the lock, so they may raise and attach freely.
        event->ExecutePendingEvent();
    }
    NEventReclaimSnapshots();
}
