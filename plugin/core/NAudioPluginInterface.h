#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "base/strings/NString.h"
#include "plugin/core/NMIDIState.h"
#include "system/timers/NTimer.h"

class NAudioPlugin;
class NBuffer;
class NSystemEvent;
class NStream;

// What a host tells about itself: format name, host name, channel name, a
// spare text and the project path.
struct NAudioPluginHostInfo
{
    NStringT<60> texts[5];
};

// The host's transport for the coming block; -1 (or 0 flags) when unknown.
struct NAudioPluginTransportInfo
{
    static constexpr uint8_t kPlaying = 1u << 0;
    static constexpr uint8_t kRecording = 1u << 1;
    static constexpr uint8_t kChanged = 1u << 2;

    double tempo = -1.0;
    double beatPosition = -1.0;
    double barStartPosition = -1.0;
    int64_t samplePosition = -1;
    int32_t timeSignatureNumerator = 4;
    int32_t timeSignatureDenominator = 4;
    double loopStart = -1.0;
    double loopEnd = -1.0;
    uint8_t flags = 0;
};

// The base every host face completes: it owns the plug-in, tells it the
// host's settings, runs its blocks and carries what it sends back
// (automation with gestures, latency, MIDI, notifications) to the host
// through the virtual operations a face overrides.
//
// Threads: ProcessAudio on the host's audio thread (no allocation, no
// waiting); everything else on the main thread. The 100 ms timer runs in
// the main loop's timer queue.
class NAudioPluginInterface
{
public:
    // Starts the 100 ms timer.
    NAudioPluginInterface();
    NAudioPluginInterface(NAudioPluginInterface const&) = delete;
    NAudioPluginInterface& operator=(NAudioPluginInterface const&) = delete;
    // Destroys and deletes the plug-in; failures are swallowed and reported.
    virtual ~NAudioPluginInterface();

    // ---- set-up (main thread; allocate) ----

    // Takes ownership, links both ways, keeps the format name, initialises
    // the plug-in (an NException is shown, not passed on) and sets both
    // channel counts to the plug-in's maximum. False when initialisation failed.
    bool SetPlugin(NAudioPlugin* plugin_, NStringT<60> const& formatName_);
    virtual void InterfaceInitialized() {}
    // Changed only for |difference| >= 1e-10.
    bool SetSampleRate(double rate);
    bool SetChannels(int inputs, int outputs);
    bool SetOffline(bool on);
    void SetOfflineAndInitialize(bool on);
    void SetMaxBlockSize(int frames);
    // onlyWhenChannelsChanged: nothing when the channel count is unchanged.
    void Setup(bool onlyWhenChannelsChanged);
    // The latency to report: 0 while reporting is off.
    int GetLatencyToReport() const;
    // Stores the figure; non-zero marks a report pending. Faces override,
    // call this and tell the host.
    virtual void ReportLatency(int samples);
    // Host information changed (name, channel name, project path).
    virtual void HostInfoChanged() {}
    // "In" for the main input bus, "Sidechain" for the second.
    static NStringT<60> GetInputBusName(int bus);
    static NStringT<60> GetOutputBusName(int bus);

    // ---- processing (audio thread; no allocation) ----

    // inputs/outputs hold the channels bus after bus, channelStride pointers
    // per bus, null where a bus has fewer channels. An input channel whose
    // first sample exceeds 1e5 in magnitude, or holding a non-finite sample,
    // reads zeros for this block from storage of its own, so the plug-in sees
    // the host's channels as apart or as shared as the host gave them. The
    // beat position reaching the plug-in is the host's moved back by the
    // reported latency.
    void ProcessAudio(float** inputs, float** outputs, int frames);
    // Runs one block of the plug-in on its own channel pointers.
    virtual void RunPlugin(float** inputs, float** outputs, int frames);

    // ---- state (main thread) ----

    bool SaveSettings(NStream& out);
    bool LoadSettings(NBuffer& data);

    // ---- automation from the host (audio thread) ----

    // Drops the host's echoes while the plug-in sends all automation or
    // saves or loads its state.
    void ProcessHostAutomation(int offset, int index, double ratio);

    // ---- what the plug-in sends (main thread unless said) ----

    // A gesture starts on the first send or touch; the timer ends it once
    // untouched for more than kGestureIdleMs.
    void SendAutomation(int index, double ratio);
    void TouchAutomation(int index);
    // The editor's mouse event on a parameter's control; a face may answer
    // it itself (a host context menu), the base touches the parameter.
    virtual void TouchAutomation(int index, NSystemEvent*) { TouchAutomation(index); }
    // Every 100 ms: reports a due latency change, then ends every open
    // gesture untouched for longer than kGestureIdleMs.
    void OnTimer();
    virtual void StartAutomation(int) {}
    virtual void PerformAutomation(int, double) {}
    virtual void FinishAutomation(int) {}
    // Ends every open gesture now (the editor closes, the host goes).
    void FinishGestures();

    // A change the editor makes as a whole (undo, redo, random, A/B, a preset,
    // a menu choice): single sends wait, and the outermost end tells the host
    // each host parameter whose value changed, once, as a gesture of its own,
    // then a latency that changed. Main thread.
    void BeginEditorChange() noexcept;
    void EndEditorChange() noexcept;
    // Reports the latency when it differs from what the host was told.
    void ReportLatencyIfChanged();
    // Tells the host the bypass state.
    virtual void SendBypassAutomation(char) {}
    // Audio thread: one MIDI event for the host at a block offset.
    virtual void GenerateMIDIEvent(int, uint8_t const*) {}
    virtual void UpdateParameterNames() {}
    // Asks the host for a new editor size in pixels; the answer is not used.
    virtual char ChangeEditorSize(int, int) { return 0; }
    // Only a plug-in without parent calls it.
    virtual void NotifyPresetChanged() {}

    // ---- the main loop (main thread; never the audio thread) ----

    // Runs the main loop's due timers, then the events queued for the main
    // thread. Linux hosts run no loop of ours, so the faces call this from
    // the host's main-thread entries and timers. Process-wide: a call made
    // while it runs (a pumped handler calling back into a face, or another
    // thread) does nothing. Failures are reported, never passed on.
    static void RunMainLoop() noexcept;
    // Whether RunMainLoop is running now.
    static bool IsRunningMainLoop() noexcept;
    // One pass of the window system's run loop that never waits: the ready descriptors
    // (the editor's display connection), the queued native events and the display cycle;
    // the timers stay with RunMainLoop. The faces call it from the host's timers, descriptor handlers and
    // idle calls; nested calls do nothing. Main thread; failures are reported.
    // With display the display cycle runs even when nothing came in (after the main loop's
    // timers).
    static void PumpWindowSystem(bool display = false) noexcept;
    // Runs the main loop as its scope ends: declared first in a face's entry,
    // the loop runs after the entry's work and its locks are released.
    struct NMainLoopOnExit
    {
        NMainLoopOnExit() = default;
        NMainLoopOnExit(NMainLoopOnExit const&) = delete;
        NMainLoopOnExit& operator=(NMainLoopOnExit const&) = delete;
        ~NMainLoopOnExit() { RunMainLoop(); }
    };

    static constexpr int kTimerMs = 100;
    static constexpr int64_t kGestureIdleMs = 1000;
    static constexpr double kInputGuard = 100000.0;
    static constexpr int kMaxBuses = 2;
    static constexpr int kMaxPluginChannels = 64;

    NAudioPlugin* plugin = nullptr;
    int32_t inputChannels = 2;
    int32_t outputChannels = 2;
    int32_t reportedLatency = 0;
    bool latencyReportPending = false;
    // Latency reporting to the host may be switched off.
    bool latencyReporting = true;
    bool isSetUp = false;
    std::atomic<int32_t> resizeInProgress{0};
    uint32_t channelColor = 0;
    NAudioPluginHostInfo hostInfo;
    NAudioPluginTransportInfo transport;
    // Tempo and position handed to the plug-in for the current block.
    NMIDIState blockState;
    // Host information: the first text is the format name, the second the
    // host's name.
    NStringT<60>& formatName = hostInfo.texts[0];
    NStringT<60>& hostName = hostInfo.texts[1];

protected:
    // Starts the 100 ms timer again from now (after the clock changed).
    void RestartTimer();

private:
    struct NGesture
    {
        int32_t index;
        int64_t lastTouch;
    };
    void Touch(int index, bool perform, double ratio);
    std::vector<NGesture>::iterator FindGesture(int index);
    // The edited value of every host parameter, read under the automation lock (the
    // audio thread only tries it).
    std::vector<double> HostValues();
    // The zeroed stand-in for input slot i, refused by the guard this block.
    float* GuardedInput(float** inputs, int i, int frames) noexcept;

    NTimer timer;
    std::vector<NGesture> gestures;
    int32_t editorChangeDepth = 0;
    std::vector<double> valuesBeforeChange;
    // The plug-in's per-bus channel pointers for a block (no allocation).
    float* inputPointers[kMaxPluginChannels] = {};
    float* outputPointers[kMaxPluginChannels] = {};
    // A zero channel for missing inputs, grown at set-up.
    std::vector<float> silence;
    // One zeroed channel per input slot (kMaxBuses slots of channelStride),
    // each as long as the silence, for the channels the guard refuses. A
    // shared one would make a refused channel and a missing one the same
    // buffer, and modules read a side-chain equal to the main input as none.
    std::vector<float> guardedInputs;
};
