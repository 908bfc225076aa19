#include "gui/styles/NWindows.h"

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/strings/NStringFormatter.h"
#include "gui/core/NControl.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/opengl/NDrawerOpenGL.h"
#include "platform/layers/appkit/ZnNativeEvent.h"
#include "system/module/NGlobals.h"

namespace
{
// The hook leaves the globals before the backend's statics are destroyed at unload: the
// guard is made after them, so it goes first.
struct BackendReleaseGuard
{
    BackendReleaseGuard() { NGetGlobals().AddWindowReleaseHook(&NWindows::ReleaseBackendState, false); }
    ~BackendReleaseGuard() { NGetGlobals().RemoveWindowReleaseHook(&NWindows::ReleaseBackendState); }
    BackendReleaseGuard(BackendReleaseGuard const&) = delete;
    BackendReleaseGuard& operator=(BackendReleaseGuard const&) = delete;
};

void RegisterBackendRelease()
{
    NHeadlessBackend::Get();
    zn::appkit::ZnMainEventQueue();
    static BackendReleaseGuard guard;
}

struct TryLock
{
    explicit TryLock(NLock& lock_) noexcept : lock(lock_), held(lock_.Enter(false, 0, false)) {}
    ~TryLock()
    {
        if (held)
            lock.Exit(0);
    }
    TryLock(TryLock const&) = delete;
    TryLock& operator=(TryLock const&) = delete;

    NLock& lock;
    bool const held;
};

struct WaitLock
{
    explicit WaitLock(NLock& lock_) noexcept : lock(lock_) { lock.Enter(true, 0, false); }
    ~WaitLock() { lock.Exit(0); }
    WaitLock(WaitLock const&) = delete;
    WaitLock& operator=(WaitLock const&) = delete;

    NLock& lock;
};
} // namespace

NWindows::NWindows() : windowSystem(nullptr), previous(NWindowManager::Get())
{
    NWindowManager::Register(this);
    LoadGPUSettings();
    StartHeartbeat();
}

NWindows::NWindows(NWindowSystem* system) : windowSystem(system), previous(NWindowManager::Get())
{
    NWindowManager::Register(this);
}

NWindows::~NWindows()
{
    heartbeat.Stop();
    if (Instance == this)
        Instance = nullptr;
    NWindowManager::Register(previous);
    windowSystem = nullptr;
    // The window system it made goes, and with it the drawers' process-wide textures; a
    // window system handed in belongs to its giver, who ends its drawing too.
    if (ownedSystem != nullptr)
    {
        ownedSystem.reset();
        NDrawerOpenGL::ReleaseGlobals();
    }
}

void NWindows::Initialize(NWindowSystem* system)
{
    if (windowSystem == nullptr)
    {
        if (system != nullptr)
            windowSystem = system;
        else
        {
            if (ownedSystem == nullptr)
                ownedSystem = std::make_unique<NWindowSystemCocoa>();
            windowSystem = ownedSystem.get();
        }
    }
    RegisterBackendRelease();
    try
    {
        windowSystem->Initialize(*this);
    }
    catch (...)
    {
        if (windowSystem == ownedSystem.get())
            ownedSystem.reset();
        windowSystem = nullptr;
        throw;
    }
}

void NWindows::ReleaseBackendState() noexcept
{
    // The views and panels belong to their windows' descriptors; only the lists go.
    NHeadlessBackend& backend = NHeadlessBackend::Get();
    std::vector<NHeadlessView*>().swap(backend.views);
    std::vector<NHeadlessPanel*>().swap(backend.panels);
    backend.Reset();
    zn::appkit::ZnMainEventQueue().Clear();
}

void NWindows::InvalidateThreadSafe(NControl& control)
{
    // The mark makes a control wait in one place only, however many threads ask. Always
    // a read-modify-write, never a plain read first: the heartbeat's taking of the mark
    // then orders what the caller wrote before asking ahead of the repaint.
    if ((control.threadSafeMarks.fetch_or(NControl::kMarkQueued, std::memory_order_acq_rel) & NControl::kMarkQueued) !=
        0)
        return;
    marked.fetch_add(1, std::memory_order_relaxed);
    {
        TryLock lock(windowsLock);
        if (lock.held && queueCount < kQueueCapacity)
        {
            queue[queueCount++] = &control;
            return;
        }
    }
    // The mark is set before the flag is raised, so a heartbeat that sees the flag
    // also sees the mark.
    missed.store(true, std::memory_order_release);
}

void NWindows::NotifyDestroyControl(NControl& control)
{
    NWindowManager::NotifyDestroyControl(control);
    {
        WaitLock lock(windowsLock);
        for (int i = 0; i < queueCount; ++i)
            if (queue[i] == &control)
            {
                queue[i] = queue[--queueCount];
                break;
            }
    }
    TakeMark(control);
}

bool NWindows::TakeMark(NControl& control) noexcept
{
    uint8_t const before =
        control.threadSafeMarks.fetch_and(uint8_t(~NControl::kMarkQueued), std::memory_order_acq_rel);
    // The core reads word A bit 8 on the main thread when the control is destroyed.
    if ((before & NControl::kMarkKnown) != 0)
        control.SetA(NControl::kKnownToWindowManager, true);
    if ((before & NControl::kMarkQueued) == 0)
        return false;
    marked.fetch_sub(1, std::memory_order_relaxed);
    return true;
}

int NWindows::GetQueuedCount()
{
    WaitLock lock(windowsLock);
    return queueCount;
}

int NWindows::GetHeartbeatPeriod() noexcept
{
    // Read once: the settings menu may change it meanwhile on the main thread.
    int32_t const fps = FPS;
    if (fps < 1)
        return 1000 / 40;
    // Past 1000 frames a second integer division gives 0, which would tick only once.
    return fps <= 1000 ? 1000 / fps : 1;
}

void NWindows::StartHeartbeat()
{
    heartbeat.Start(GetHeartbeatPeriod());
}

void NWindows::HeartbeatTimer::OnTimer()
{
    if (owner.modalHeartbeats == 0)
        owner.OnTimer();
}

void NWindows::RepaintMarkedIn(NControl& control)
{
    if (TakeMark(control))
        control.Invalidate();
    for (NControl* child : control.subControls)
        RepaintMarkedIn(*child);
}

void NWindows::RepaintQueued()
{
    // Copied out under the lock and repainted outside it, so a request made while a
    // control repaints never waits for the heartbeat.
    NControl* taken[kQueueCapacity];
    int count = 0;
    {
        WaitLock lock(windowsLock);
        count = queueCount;
        for (int i = 0; i < count; ++i)
            taken[i] = queue[i];
        queueCount = 0;
    }
    int done = 0;
    try
    {
        for (; done < count; ++done)
            if (TakeMark(*taken[done]))
                taken[done]->Invalidate();
    }
    catch (...)
    {
        // The ones not reached keep their marks; the next heartbeat looks for them.
        missed.store(true, std::memory_order_release);
        throw;
    }
    if (missed.exchange(false, std::memory_order_acq_rel))
    {
        try
        {
            for (int i = 0; i < windows.GetCount(); ++i)
                RepaintMarkedIn(*windows[i]);
        }
        catch (...)
        {
            missed.store(true, std::memory_order_release);
            throw;
        }
        // A marked control outside every open window is looked for again until its
        // window opens; otherwise its mark would swallow every later request.
        if (marked.load(std::memory_order_relaxed) > GetQueuedCount())
            missed.store(true, std::memory_order_release);
    }
}

void NWindows::OnTimer()
{
    if (eventProcessingStopped)
        return;
    try
    {
        // Held for the whole beat, so work that must not run beside the heartbeat can
        // take the same lock. Recursive: a modal loop opened by a handler beats inside.
        WaitLock globalLock(NGetGlobals().windowTimerLock);
        heartbeat.OnTimerEvent.ExecuteImmediately(NOnNotifyParams());
        NEventProcessor::Global.ExecuteEvents();
        RepaintQueued();
        for (int i = 0; i < windows.GetCount(); ++i)
            windows[i]->PerformInvalidate();
    }
    catch (NException const&)
    {
        // Ends the beat; the next one runs as usual.
    }
    catch (...)
    {
        try
        {
            ReportFailure(
                NStringT<60>(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>("NWindows::OnTimer"))));
        }
        catch (...)
        {
        }
    }
}

void NWindows::ReportFailure(NStringT<60> const& text)
{
    NFATALEXCEPTION(text);
}

double NWindows::GetMainDPIFactor()
{
    if (EnableHDPI == 0)
        return 1.0;
    NHeadlessScreen const* main = NHeadlessBackend::Get().MainScreen();
    return main != nullptr && main->answersScale && main->backingScale > 0.0 ? main->backingScale : 1.0;
}
