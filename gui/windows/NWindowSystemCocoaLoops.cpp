// The modal loop, the application loop, the panel's notifications and the pumping of
// pending events, all on the main run loop of the appkit layer.

#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "platform/layers/appkit/ZnEventTrace.h"
#include "platform/layers/appkit/ZnRunLoop.h"
#include "system/timers/NTimer.h"

namespace
{
void HandleOne(zn::appkit::ZnNativeEvent const& event, void* context)
{
    static_cast<NWindowSystemCocoa*>(context)->HandleNativeEvent(event);
}

void DispatchActivation(NControl& control, bool active)
{
    NSystemEventParams event;
    event.type = NSystemEventParams::kActivationChanged;
    event.extraPointer = active ? 1 : 0;
    control.EventDispatcher(event);
}
} // namespace

void NWindowSystemCocoa::PanelDidBecomeKey(NHeadlessPanel& panel)
{
    if (panel.control != nullptr)
        DispatchActivation(*panel.control, true);
}

void NWindowSystemCocoa::PanelDidResignKey(NHeadlessPanel& panel)
{
    if (panel.control != nullptr)
        DispatchActivation(*panel.control, false);
}

void NWindowSystemCocoa::PanelDidMove(NHeadlessPanel& panel)
{
    if (panel.control == nullptr)
        return;
    NRectT<int> const r = GetPositionAndSize(*panel.control);
    panel.control->position = NVector2DT<int>(r.left, r.top);
}

int NWindowSystemCocoa::ModalDepth() const noexcept
{
    int depth = 0;
    for (ModalLoop const* loop = innermostModal; loop != nullptr; loop = loop->outer)
        ++depth;
    return depth;
}

void NWindowSystemCocoa::EndModalLoopsOf(NControl& control) noexcept
{
    for (ModalLoop* loop = innermostModal; loop != nullptr; loop = loop->outer)
        if (loop->control == &control)
            loop->control = nullptr;
}

void NWindowSystemCocoa::DoModal(NControl& control)
{
    NTimer heartbeat;
    int const fps = NWindowSwitches::FPS;
    // Above 1000 frames a second the period would round to 0, which beats only once.
    // The manager is read at each beat: it may be replaced while the loop runs.
    heartbeat.Start(fps <= 0     ? 0
                    : fps < 1000 ? 1000 / fps
                                 : 1,
                    [] {
                        if (NWindowManager* const manager = NWindowManager::Get())
                            manager->OnTimer();
                    });

    ModalLoop loop{&control, innermostModal};
    zn::appkit::ZnRunLoopNesting const nested;
    innermostModal = &loop;
    zn::appkit::ZnTraceEvent("modal start");
    // While the loop runs its timer is the heartbeat; the manager's own one pauses. Only
    // the manager counted here, while it is still the registered one, is counted down.
    NWindowManager* const manager = NWindowManager::Get();
    if (manager != nullptr)
        ++manager->modalHeartbeats;
    struct Unlink
    {
        NWindowSystemCocoa& system;
        ModalLoop& loop;
        NWindowManager* manager;
        ~Unlink()
        {
            zn::appkit::ZnTraceEvent("modal end");
            system.innermostModal = loop.outer;
            if (manager != nullptr && NWindowManager::Get() == manager)
                --manager->modalHeartbeats;
        }
    } const unlink{*this, loop, manager};

    if (NCocoaWindowDescriptor* const d = Find(control); d != nullptr && d->window != nullptr)
    {
        d->window->popup = IsPopup(control);
        d->window->SetVisible(true);
        d->window->MakeKey();
    }
    // Each loop ends with its own control's result, so an outer window ended while an
    // inner one runs closes after the inner loop returns, and an inner EndModal never
    // ends the outer loop. A loop on the virtual clock with nothing left that could wake
    // it ends too, as cancelled, rather than waiting for ever.
    while (loop.control != nullptr && loop.control->modalResult == NModalValue::Enum(0))
        if (!zn::appkit::ZnRunLoopRunOnce(&HandleOne, this))
        {
            if (loop.control != nullptr)
                EndModal(*loop.control, NModalValue::kCancel);
            break;
        }
}

void NWindowSystemCocoa::EndModal(NControl& control, NModalValue::Enum value)
{
    // The first result wins.
    if (control.modalResult != NModalValue::Enum(0))
        return;
    control.modalResult = value;
    NCocoaWindowDescriptor* const d = Find(control);
    if (d != nullptr && d->window != nullptr)
    {
        d->window->SetVisible(false);
        d->window->ResignKey();
    }
}

void NWindowSystemCocoa::DoNWindows()
{
    // Nested runs share one request: the innermost run takes it.
    bool const outerRunning = windowsLoopRunning;
    windowsLoopRunning = true;
    while (!endWindowsRequested)
        if (!zn::appkit::ZnRunLoopRunOnce(&HandleOne, this))
            break;
    endWindowsRequested = false;
    windowsLoopRunning = outerRunning;
}

void NWindowSystemCocoa::EndNWindows()
{
    // Nothing to end while no loop runs.
    if (windowsLoopRunning)
        endWindowsRequested = true;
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
    // The pass ends as a run-loop pass does: what the events marked is shown.
    if (sent > 0)
        NHeadlessBackend::Get().DisplayAll();
    return sent;
}
