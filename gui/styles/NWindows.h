#pragma once

// The window manager: the window system, the open windows, the registry of styles the
// modules share, the process-wide window switches and the settings kept in "GPU.xml", the
// queue of controls other threads ask to repaint, and the heartbeat that runs queued
// events and hands repaints to the window system.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/NColor.h"
#include "base/strings/NString.h"
#include "dsp/saturation/NSaturationSettings.h"
#include "gui/core/NWindowManager.h"
#include "plugin/core/NPluginGlobalSwitches.h"
#include "system/timers/NTimer.h"

class NControl;
class NStyle;
class NWindowSystem;
class NXmlItem;
class NXmlStore;
struct NWindowsModule;

// One instance, registered with the control tree while it lives. Main thread unless a
// member says otherwise.
class NWindows : public NWindowManager
{
public:
    // Requests the hand-off holds between two heartbeats; more go the slow way
    // (the heartbeat looks for them itself).
    static constexpr int kQueueCapacity = 256;

    // The manager of the process; set and cleared by the window module that holds it.
    static inline NWindows* Instance = nullptr;

    // The way the first window module makes it: reads "GPU.xml" from the per-user data
    // folder (a missing or broken file leaves the built-in values, silently), then starts
    // the heartbeat. No window system until Initialize. Allocates.
    NWindows();
    // With a window system given up front, for tests and tools that drive the heartbeat
    // themselves: neither reads the settings file nor starts the heartbeat.
    explicit NWindows(NWindowSystem* system);
    // Stops the heartbeat; deletes a window system it made and then the drawers' process-wide
    // textures. Styles still registered are left to the modules that hold them.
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

    // (Re)starts the heartbeat every GetHeartbeatPeriod() ms on the main loop's timer; allocates.
    void StartHeartbeat();
    void StopHeartbeat() { heartbeat.Stop(); }
    bool IsHeartbeatRunning() const noexcept { return heartbeat.IsRunning(); }
    // 1000 / FPS ms, integer division; an FPS below 1 counts as 40 and the period is at
    // least 1 ms, so neither 0 nor a negative FPS stops or floods the heartbeat. Any thread.
    static int GetHeartbeatPeriod() noexcept;
    // The heartbeat: under the globals' heartbeat lock, the timer event, queued events,
    // then the repaints asked from other threads, then every open window's region to the
    // window system. Nothing while event processing is stopped. Never raises: an
    // NException ends the beat silently, anything else is reported.
    void OnTimer() override;
    // Raised by every beat, before the queued events run; handlers run on the main thread.
    NEvent<NOnNotifyParams, NHandlerNoAdditionals>& GetHeartbeatEvent() noexcept { return heartbeat.OnTimerEvent; }

    // The forced cursor (an NStdCursor value), -1 for none: it overrides the controls' own.
    int32_t GetCursor() const noexcept { return cursor; }

    // ---- style registry, under the globals' window-manager lock; main thread ----
    // Counts one more holder and lists the style (a style listed twice is counted twice).
    void RegisterStyle(NStyle& style);
    // One holder less; the last one takes the style off the list and deletes it. A style
    // that is not listed is left alone.
    void ReleaseStyle(NStyle& style);
    // A listed style whose configuration equals the settings, one holder more; else a new
    // textured style with one holder, configured from the settings and initialised with
    // the module. A failure there deletes the new style and passes the exception on.
    NStyle* GetStyleBySettings(NWindowsModule& module, NXmlItem& settings);
    // Before a module changes its style's configuration: the windows that show the style
    // get ready, and a shared style is copied for the caller (who then holds the copy
    // instead of the shared one). Returns the style to change. Allocates.
    NStyle* PrepareChangeStyle(NStyle& style);
    // After a style's configuration changed: windows showing it are re-initialised, the
    // others initialised. No system events are dispatched meanwhile. Never raises.
    void UpdateStyle(NStyle& style);
    // Entries of the registry (a style listed twice counts twice).
    int GetStyleCount();
    bool IsRegisteredStyle(NStyle const& style);

    // The main screen's DPI factor as the window system reports it; 1.0 without high-resolution
    // backing ("HDPI" off) or a screen that does not answer. Main thread.
    static double GetMainDPIFactor();
    // The colour telling list entry n apart: hue 255 - ((max(n, 0) * 47) & 255), the given
    // saturation and value, opaque. Any thread; never allocates.
    static NColor GetColorList(int n, unsigned char saturation, unsigned char value) noexcept;

    // ---- GPU settings ("GPU.xml") ----
    // Symmetric store of the settings into or from the store's item: a value at its
    // default is deleted rather than written; a missing key reads as its default; a
    // "SampleRoot" that is no folder reads as SampleRootDefault. Main thread; allocates.
    static void StoreGPUSettings(NXmlStore& store);
    // Writes "GPU.xml" as text XML (keys this system does not know survive from the old
    // file), replacing the file only when complete, then restarts the heartbeat of the
    // manager when there is one. Raises the save's NException. Main thread; allocates.
    static void StoreGPUSettings();
    // Reads "GPU.xml" into the statics; a missing or unreadable file changes nothing.
    // Main thread; allocates.
    static void LoadGPUSettings();
    // The path of "GPU.xml" in the publisher's per-user data folder.
    static NStringT<60> GetGPUSettingsPath();
    // The documents folder with "Samples" appended, decided on first need (the
    // environment decides the folders, so not at load); fills SampleRootDefault.
    static NStringT<60> const& GetSampleRootDefault();

    // Controls in the hand-off now; any thread (takes the lock, waiting).
    int GetQueuedCount();
    // Controls asked for and not yet repainted, wherever they wait; any thread.
    int GetPendingCount() const noexcept { return marked.load(std::memory_order_relaxed); }

    // Window modules that hold the manager; changed under the globals' window-manager lock.
    std::atomic<int32_t> moduleCount{0};
    // While set the heartbeat does nothing.
    bool eventProcessingStopped = false;

    // ---- process-wide switches, read and written on the main thread unless noted ----
    // The control tree's record holds those the core reads.
    static inline int32_t& EnableGPU = NWindowSwitches::EnableGPU;
    static inline uint8_t& EnableHDPI = NWindowSwitches::EnableHDPI;
    static inline int32_t& FPS = NWindowSwitches::FPS;
    static inline int32_t& FlushMessagesEnabled = NWindowSwitches::FlushMessagesEnabled;
    static inline uint8_t& EnablePluginKeyboardInput = NWindowSwitches::EnablePluginKeyboardInput;
    static inline uint8_t& EnableTabletMode = NWindowSwitches::EnableTabletMode;
    static inline uint8_t& ForceEnableTabletMode = NWindowSwitches::ForceEnableTabletMode;
    static inline uint8_t& RightClickDefault = NWindowSwitches::RightClickDefault;
    static inline bool& AllowWindowsBiggerThanScreen = NWindowSwitches::AllowWindowsBiggerThanScreen;
    static inline bool& EnableColorize = NWindowSwitches::EnableColorize;
    static inline bool& EnableColorizePanels = NWindowSwitches::EnableColorizePanels;
    static inline bool& ColorizeControls = NWindowSwitches::EnableColorize;
    static inline bool& ColorizePanels = NWindowSwitches::EnableColorizePanels;
    // 0 normal; 2 makes graph editors leave their graphs out of the documentation.
    static inline int32_t& EnableDocumentation = NWindowSwitches::EnableDocumentation;
    // Nothing in this system turns it on.
    static inline bool& EnableSecretFeatures = NWindowSwitches::EnableSecretFeatures;
    static inline bool DefaultCollapsePluginToolbar = true;
    // The only control the documentation generator looks at; null for all.
    static inline NControl* TheOnlyRelevantControl = nullptr;
    // Read by the audio thread too; the plug-in core owns them.
    static inline std::atomic<bool>& PluginSleepOnSilence = NPluginGlobalSwitches::PluginSleepOnSilence;
    static inline std::atomic<bool>& SilenceWhenBusy = NPluginGlobalSwitches::SilenceWhenBusy;
    // Enables the anti-aliased saturation curves everywhere; read by the audio thread when
    // a saturator is configured. The DSP layer owns the switch.
    static inline std::atomic<uint8_t>& SaturationAntialiasing = NSaturationSettings::Antialiasing;
    // Stored for the publisher's other programs; nothing here reads them.
    static inline uint8_t CheckForUpdates = 1;
    static inline int32_t SamplePreloadingLength = 1;
    static inline int32_t SampleMaxMemory = 10000;
    static inline uint8_t SampleMinimizeSize = 1;
    static inline int32_t ParallelLoadingThreads = 4;
    // Empty until "GPU.xml" is read.
    static inline NStringT<60> SampleRoot;
    static inline NStringT<60> SampleRootDefault;

    // One semitone of the piano keyboard, C first: two x positions in standard units and
    // whether the key is black.
    struct PianoKey
    {
        int16_t x1;
        int16_t x2;
        bool black;
    };
    static constexpr PianoKey PianoKeys[12] = {
        {9, 15, false}, {19, 15, true},  {27, 31, false}, {37, 31, true},  {46, 46, false}, {55, 62, false},
        {65, 62, true}, {73, 78, false}, {83, 78, true},  {91, 94, false}, {101, 94, true}, {110, 110, false},
    };

protected:
    // Where heartbeat and style-update failures go; the text is the finished report.
    virtual void ReportFailure(NStringT<60> const& text);

private:
    // The manager's own timer; skips its beats while a modal loop beats the heartbeat.
    class HeartbeatTimer : public NTimer
    {
    public:
        explicit HeartbeatTimer(NWindows& owner_) : owner(owner_) {}
        void OnTimer() override;

    private:
        NWindows& owner;
    };

    void RepaintQueued();
    void RepaintMarkedIn(NControl& control);
    // Clears the control's queued mark; true when it was set.
    bool TakeMark(NControl& control) noexcept;
    // Under the window-manager lock.
    void Unlist(NStyle& style);

    NWindowSystem* windowSystem;
    std::unique_ptr<NWindowSystem> ownedSystem;
    NWindowManager* previous;
    HeartbeatTimer heartbeat{*this};
    // Under the globals' window-manager lock; not owned here but by their holders' counts.
    std::vector<NStyle*> styles;
    // Under windowsLock.
    NControl* queue[kQueueCapacity] = {};
    int queueCount = 0;
    // Set by a request that could not enter the hand-off.
    std::atomic<bool> missed{false};
    // Controls whose queued mark is set, wherever they wait.
    std::atomic<int32_t> marked{0};
};
