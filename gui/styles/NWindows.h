#pragma once

// The window manager: the window system, the process-wide window switches, the
// queue of controls other threads ask to repaint, and the heartbeat that runs
// queued events and hands repaints to the window system.

#include <atomic>
#include <cstdint>
#include <memory>

#include "base/strings/NString.h"
#include "dsp/saturation/NSaturationSettings.h"
#include "gui/core/NWindowManager.h"
#include "system/timers/NTimer.h"

class NControl;
class NWindowSystem;

// One instance, registered while it lives. Main thread unless a member says otherwise.
class NWindows : public NWindowManager
{
public:
    // Requests the hand-off holds between two heartbeats; more go the slow way
    // (the heartbeat looks for them itself).
    static constexpr int kQueueCapacity = 256;

    // Registers itself as the window manager; the previous one comes back when it goes.
    explicit NWindows(NWindowSystem* system = nullptr);
    ~NWindows() override;
    NWindows(NWindows const&) = delete;
    NWindows& operator=(NWindows const&) = delete;

    NWindowSystem* GetWindowSystem() override { return windowSystem; }
    // Without a window system yet: takes the given one, else the one it made before, else
    // makes the Linux one, which it owns. Then initialises it with itself and registers
    // the release of the backend's per-process state with the globals. A failure there
    // destroys a window system it owns and passes the exception on.
    void Initialize(NWindowSystem* system = nullptr);
    // The headless backend's lists and the application's event queue emptied; registered
    // by Initialize for the globals' window-system release.
    static void ReleaseBackendState() noexcept;
    // Forgets a destroyed control: a queued one is never touched again.
    void NotifyDestroyControl(NControl& control) override;
    // Any thread, the audio thread included: never waits and never allocates. Marks the
    // control queued (once until the next heartbeat) and only tries the window list's
    // lock; when it is busy or the hand-off is full, the next heartbeat finds the
    // control by its mark.
    void InvalidateThreadSafe(NControl& control) override;

    // Starts the heartbeat every 1000 / FPS ms on the main loop's timer; allocates.
    void StartHeartbeat();
    void StopHeartbeat() { heartbeat.Stop(); }
    bool IsHeartbeatRunning() const noexcept { return heartbeat.IsRunning(); }
    // The heartbeat: queued events, then the repaints asked from other threads, then
    // every open window's region to the window system. Nothing while event processing
    // is stopped. Never raises: a failure is reported.
    void OnTimer() override;

    // The main screen's DPI factor as the window system reports it; 1.0 without high-resolution
    // backing ("HDPI" off) or a screen that does not answer. Main thread.
    static double GetMainDPIFactor();

    // Controls in the hand-off now; any thread (takes the lock, waiting).
    int GetQueuedCount();
    // Controls asked for and not yet repainted, wherever they wait; any thread.
    int GetPendingCount() const noexcept { return marked.load(std::memory_order_relaxed); }

    // While set the heartbeat does nothing.
    bool eventProcessingStopped = false;

    // Process-wide switches, read and written on the main thread; the control tree's
    // record holds them.
    static inline int32_t& EnableGPU = NWindowSwitches::EnableGPU;
    static inline uint8_t& EnableHDPI = NWindowSwitches::EnableHDPI;
    static inline int32_t& FPS = NWindowSwitches::FPS;
    static inline int32_t& FlushMessagesEnabled = NWindowSwitches::FlushMessagesEnabled;
    static inline uint8_t& EnablePluginKeyboardInput = NWindowSwitches::EnablePluginKeyboardInput;
    static inline uint8_t& EnableTabletMode = NWindowSwitches::EnableTabletMode;
    static inline uint8_t& ForceEnableTabletMode = NWindowSwitches::ForceEnableTabletMode;
    static inline uint8_t& RightClickDefault = NWindowSwitches::RightClickDefault;
    static inline bool& AllowWindowsBiggerThanScreen = NWindowSwitches::AllowWindowsBiggerThanScreen;
    static inline bool& ColorizeControls = NWindowSwitches::ColorizeControls;
    static inline bool& ColorizePanels = NWindowSwitches::ColorizePanels;
    // Enables the anti-aliased saturation curves everywhere; stored as "SaturationAntialiasing"
    // only when off, and on when the key is missing. The DSP layer owns the switch.
    static inline std::atomic<uint8_t>& SaturationAntialiasing = NSaturationSettings::Antialiasing;

protected:
    // Where heartbeat failures go; the text is the finished report.
    virtual void ReportFailure(NStringT<60> const& text);

private:
    void RepaintQueued();
    void RepaintMarkedIn(NControl& control);
    // Clears the control's queued mark; true when it was set.
    bool TakeMark(NControl& control) noexcept;

    NWindowSystem* windowSystem;
    std::unique_ptr<NWindowSystem> ownedSystem;
    NWindowManager* previous;
    NTimer heartbeat;
    // Under windowsLock.
    NControl* queue[kQueueCapacity] = {};
    int queueCount = 0;
    // Set by a request that could not enter the hand-off.
    std::atomic<bool> missed{false};
    // Controls whose queued mark is set, wherever they wait.
    std::atomic<int32_t> marked{0};
};
