#pragma once

#include <climits>
#include <cstdint>
#include <memory>

#include "base/core/NListT.h"
#include "params/access/NParameterAccessHost.h"
#include "plugin/core/NAudioPluginBase.h"
#include "plugin/core/NMIDIState.h"
#include "plugin/core/NPluginCreateParams.h"
#include "plugin/core/NPluginListRow.h"
#include "plugin/core/NVoice.h"
#include "params/parameters/NParameterBool.h"

class NAudioPluginInterface;
class NControl;
class NParameterAccess;
template <class T>
class NParameterAccessSetT;
class NMenu;
class NStringList;
class NXmlItem;
class NXmlStore;

// The plug-in object every effect and every module of the graph is: the
// lifecycle (features, initialisation, sub-plug-ins, set-up, tear-down), the
// bypass switch, the counts and switches modules set, tempo and transport,
// latency requests and the editor-facing calls. The processing pipeline,
// state chunks, MIDI and the host interface arrive with their own parts.
// Main thread unless a member says otherwise.
class NAudioPlugin : public NAudioPluginBase, public NPluginListRow, public NParameterAccessHost
{
public:
    // The access and access-set classes live with the parameters
    // (params/access); the parameter lock in plugin/core/NParamLock.h.
    using NParameterAccess = ::NParameterAccess;
    template <class T>
    using NParameterAccessSetT = ::NParameterAccessSetT<T>;
    class NParamLockParameter;
    class NParamLock;
    // Defined in plugin/core/NCustomPluginData.h.
    class NCustomPluginData;
    class NPluginWindow;

    // One entry of a parameter's context menu; a negative tag is a separator.
    struct NPluginMenuItem
    {
        NStringT<60> text;
        int32_t tag = -1;
    };
    static constexpr int32_t kMenuDefaultValue = 1;
    static constexpr int32_t kMenuHelp = 2;
    // Detail word of a latency-change notification raised continuously by a
    // parameter change rather than by a structural change.
    static constexpr intptr_t kLatencyContinuous = 1;

    // Construction runs nothing but the members' defaults and, for the
    // first plug-in of the process, reads the plug-in configuration.
    NAudioPlugin();
    explicit NAudioPlugin(NPluginCreateParams& params);
    // Deletes the parameter lock and the custom data.
    ~NAudioPlugin() override;

    // ---- creation (main thread) ----

    // Constructs the product's plug-in. An NException is shown as "Could not
    // create plugin {0}.\n\nError: {1}" and raised again.
    static NAudioPlugin& CreatePlugin(NPluginCreateParams& params);

    // The end of the parent links; the plug-in itself at the top level.
    NAudioPlugin* GetTopLevelPlugin() noexcept;

    // ---- lifecycle (main thread; allocate) ----

    // Features, then their finalisation; then (unless notInitializing)
    // under one re-initialisation guard the base's initialisation and
    // AfterInitializePlugin; then UpdateMaxBlockSize.
    void InitializePlugin() override;
    // The core's features. Run first by every override. Names the module's
    // data folder after the plug-in at the top level; a positive override
    // replaces the macro-control count unless the plug-in is basic.
    virtual void InitializePluginFeatures();
    // Unless basic: the macro controls, modulators, MIDI and note
    // controllers (none with the sub-plug-in mark) and, when their features
    // are on, the arpeggiator and the parameter lock.
    virtual void FinalizePluginFeatures();
    // After the base's initialisation, inside the guard; nothing here.
    virtual void AfterInitializePlugin() {}
    // Registers the plug-in's own list and extensions, then the bypass
    // switch, then the sub-systems' parameters.
    void AddParameters() override;
    // The modulators', macro controls', MIDI's and arpeggiator's parameters.
    virtual void AddParameters_SubSystems();
    // With multiParametersOnly: nothing but the macro controls is offered.
    void PostProcessParameters() override;

    // Attaches a freshly created sub-plug-in: parent and root links, the
    // shared settings, the inherited switches and the sub-plug-in mark; with
    // relayLatency its latency-change event raises this one's. Then runs the
    // sub-plug-in's InitializePlugin.
    void PrepareSubPlugin(NAudioPlugin& sub, char relayLatency);
    // Copies channels, rates, block size and offline mode to a sub-plug-in
    // (its block limit the smaller of both); with setup runs its Setup.
    void SetupSubPlugin(NAudioPlugin& sub, char setup);
    // Registers a sub-plug-in's registered parameters under a section name,
    // which prefixes their identifiers; with withMultiParameters its macro
    // controls too.
    void AddSubPluginParameters(NAudioPlugin& sub, NStringT<60> const& section, char withMultiParameters);
    // A nested plug-in's whole state through the given store, with the
    // update steps after a load.
    void StoreAndUpdateSubPlugin(NXmlStore& store);

    // Both locks exclusively (waiting), then Setup_Locked.
    virtual void Setup();
    // Base set-up, SetupBasicPlugin, the sub-systems, one AnyChangeNotify,
    // then the pending change is cleared. Under the exclusive locks.
    void Setup_Locked() override;
    // The core's version only destroys the voices.
    virtual void SetupBasicPlugin();
    // Effective block = max(min(host maximum, own limit), 1), capped at 512
    // for 8 or more channels, 256 for 16, 128 for 32.
    virtual void UpdateMaxBlockSize();
    // Tears down what InitializePlugin built, before deletion.
    virtual void DestroyPlugin();
    // Saves or loads the whole state under the exclusive processing lock
    // (waits; "Could not acquire lock." when this thread reads it). A load
    // runs inside the parameter locks' capture and restore, keeps a copy of
    // the state it replaces and puts that copy back when the load raises, so
    // a failed load leaves the previous state, then rethrows. A load of the
    // top-level plug-in first empties the tree's load-error text. After a load
    // the change flag is set, then LoadUpdate runs when update is set and
    // LoadUpdateGUI when updateGUI is set. Allocates.
    void PerformStoreAndUpdate(NXmlStore& store, char update, char updateGUI);
    // The complete settings through the virtual Store; with
    // multiParametersOnlyStoring only the macro controls.
    virtual void StorePluginSettings(NXmlStore& store);
    // Notes a problem met while loading, shown to the user once the load of
    // the tree is done: the message on a line of its own, the caption kept.
    void AddLoadErrorMessage(NStringT<60> const& message, NStringT<60> const& caption);
    // The macro controls' settings; their owner fills it in.
    virtual void StoreMultiParameters(NXmlStore& store, char presetOnly);
    // Set-up of the plug-in tree after a load.
    virtual void LoadUpdate();
    // Refits the editor when a size change is pending.
    virtual void LoadUpdateGUI();
    // Processing lock exclusively, set-up again, processing reset requested,
    // the latency reported at once.
    virtual void Panic();

    // ---- default virtuals modules inherit ----

    virtual int GetSilenceDetectionSamples() { return 0; }
    // Audio thread while asleep; nothing.
    virtual void ProcessSpace(int) {}
    virtual void DisableNeedReportLatency() { pendingLatencyReport = -1; }
    virtual bool IsFinishedReady() { return true; }
    virtual void PerformDetectSleepOnSilenceAvailable() {}
    virtual int AllocateVoice(NVoiceData*) { return 0; }
    virtual int CreateVoice(NVoiceInfo const&, NVoiceData*) { return 1; }
    virtual void ReleaseVoice(NVoiceInfo const&, NVoiceData*) {}
    virtual void StopVoice(NVoiceInfo const&, NVoiceData*) {}
    virtual void RestartVoice(NVoiceInfo const&, NVoiceData*) {}
    virtual void KillVoice(NVoiceInfo const&, NVoiceData*) {}
    // Audio thread: a pending change gives one AnyChangeNotify.
    virtual void ProcessVoicesBefore(int);
    // Audio thread; 3.
    virtual int ProcessVoice(NVoiceInfo const&, NVoiceData*, float**, float**, int, char) { return 3; }
    virtual void GetRequiredFileList(NStringList&) {}
    virtual void GetMissingFileList(NStringList&) {}
    virtual int RelocateMissingFiles() { return 0; }
    virtual bool UpdateLatencyCompensation() { return true; }
    // Appends the plug-in itself at the end; containers add their plug-ins.
    virtual void GetAudioPluginList(NPointerList<NAudioPlugin, 0>& list) { list.Add(this); }
    // The core's ceiling when its ceiling feature is on, else -1. Audio thread.
    virtual double GetCeiling() { return ceilingFeature ? ceilingValue : -1.0; }

    // ---- sub-systems: their owners define these (least bodies here) ----

    virtual void CreateMultiParameters(int count);
    virtual void CreateLFOs(int count);
    virtual void CreateMIDIControllers(int count);
    virtual void CreateNoteControllers(int count);
    virtual void CreateArp();
    // Creates the parameter lock once.
    virtual void CreateParamLock();
    // Set-up of macro controls and modulators under the exclusive locks.
    virtual void SetupSubSystems() {}
    // Whether any macro control or modulator changed its parameter set.
    virtual bool UpdateParameterSet() { return false; }
    virtual void DetectAssignable() {}

    // ---- bypass ----

    // Sets the bypass switch's edited value. Main thread.
    virtual void SetBypass(char on);
    // Any thread; no allocation.
    bool IsBypassed() const noexcept { return bypass.GetState(); }
    // Handler of the switch's change: tells the host.
    void OnBypassChange(NOnNotifyParams& params);

    // ---- registry ----

    // Rebuilds the parameter set under the processing lock when a macro
    // control or modulator asks for it, or always with force: the
    // set-change event, AddParameters, then the set-change-after event.
    void RequestUpdateParameterSet(char force);
    // Whether the parameter lock (and, with their owners, automation,
    // modulators and controllers) refers to the parameter.
    virtual bool IsParameterAttached(NParameter& parameter);
    // Appends text (when given) to the replacement log; with show and an
    // editor, presents a non-empty log in a text window.
    void DisplayMappingChanges(bool show, NStringT<60> const* text);
    // "Default value" and "Help".
    void GetParameterRClickMenu(int index, NList<NPluginMenuItem, 0>& items);
    void ProcessParameterRClickMenu(int index, int tag, NMenu* menu);

    // ---- latency and block size ----

    // The pending latency report becomes a quarter second at the host rate
    // when the notification has a sender, else 0 (report at once).
    void OnLatencyChangeHandler(NOnNotifyParams& params);
    // Raises the latency-change event at once, marked continuous.
    void OnNotifyLatencyChangeContinuous(NOnNotifyParams& params);
    // Relays a sub-plug-in's latency change as this plug-in's.
    void OnSubPluginLatencyChange(NOnNotifyParams& params);
    // A module's block-size request: takes it and updates the block size.
    void OnMaxBlockSizeChangeHandler(NOnNotifyParams& params);

    // ---- configuration (main thread) ----

    // Reads the plug-in configuration file into the process-wide switches.
    // Missing or unreadable files leave the defaults.
    static void LoadPluginConfiguration();
    // The "Configuration" item of the per-user "GlobalConfiguration.xml";
    // an empty item when there is none (or it cannot be read).
    void LoadGlobalConfiguration(NXmlItem& configuration, char unused) const;
    void SaveGlobalConfiguration(NXmlItem& configuration);

    static bool AllowStyleChangeToFit;
    static bool SurroundActivated;
    static bool AmbisonicsActivated;

    // ---- editor (main thread) ----

    // True at once when the editor exists; else the window system, then
    // the editor window under the module's root control, fitted to the
    // screen. Failures are reported as "SYSTEM EXCEPTION! {0}" naming
    // "NAudioPlugin::CreateEditor" and give false.
    bool CreatePluginWindow();
    virtual bool InitializeMWindows();
    // The product builds its editor here; without one there is none.
    virtual NControl* CreatePluginWindowObject(NControl& root, NStringT<60> const& name);
    bool CreatePluginSystemWindow(char flag);
    void ActualisePluginWindowSize(char now);
    // Records the displayed switch; with 0 and a system window closes the
    // pop-ups, hides, detaches and destroys the system window, in order.
    void SetPluginWindowDisplayed(char displayed);
    // Under the processing lock; nothing without an editor.
    void DestroyPluginWindow();
    virtual void DestroyEditorContents() {}
    // Editor-side heartbeat: with an editor the modulator displays and the
    // analysers refresh; then marker 1 invalidates, marker 2 re-initialises.
    virtual void ProcessUpdate();
    // Their owners fill these in.
    virtual void UpdateModulatorDisplays() {}
    virtual void UpdateCustomAnalyzers() {}
    virtual void InitializeEditor();
    virtual void InvalidateEditor();
    virtual void SetupGUI() {}
    // Any thread: asks the next ProcessUpdate to invalidate (1) or
    // re-initialise (2) the editor.
    void RequestEditorUpdate(uint32_t marker) noexcept { editorUpdateFlags.fetch_or(marker, std::memory_order_relaxed); }

    // ---- list row ----

    NPluginRowContent GetContent(NListBox& list, uint32_t state) override;
    bool ProcessRClick(NListBox& list) override;

    // ---- what the parameter accesses read of the plug-in ----

    int GetAccessParameterCount() const noexcept override { return GetRegisteredCount(); }
    NParameter* GetAccessParameter(int index) const noexcept override { return GetParameter(index); }
    int FindAccessTarget(NStringT<60> const& id, NStringT<60>* found) override { return GetParameterByID(id, found); }
    NSynchronizer* GetAccessSynchronizer() noexcept override { return &processingLock; }
    NParameterAccessHost* GetAccessRoot() noexcept override { return GetTopLevelPlugin(); }

    // ---- fields ----

    // Null at the top level; a module's parent is the grid that holds it.
    NAudioPlugin* parent = nullptr;
    // The root of the tree (the plug-in itself at the top level).
    NAudioPlugin* rootPlugin = this;
    int32_t subPluginIndex = -1;
    // Owned; null when the plug-in has no parameter lock.
    NParamLock* paramLock = nullptr;
    // Owned; only the product's object has it.
    NCustomPluginData* customData = nullptr;
    NAudioPluginInterface* hostInterface = nullptr;
    NPluginCreateParams createParams;

    // The "Bypass" switch.
    NParameterBool bypass;
    NotifyEvent OnLatencyChange;
    NotifyEvent OnMaxBlockSizeChange;
    NotifyEvent OnRename;
    NMIDIState midiState;

    // Counts the features create.
    int32_t multiParameterCount = 4;
    int32_t multiParameterCountOverride = 0;
    int32_t modulatorCount = 0;
    int32_t midiControllerCount = 0;
    // What the least bodies recorded (until the sub-systems exist).
    int32_t createdMultiParameters = 0;
    int32_t createdModulators = 0;
    int32_t createdMIDIControllers = 0;
    int32_t createdNoteControllers = 0;
    bool hasArp = false;

    // Buses and channels.
    int32_t minChannels = 1;
    int32_t maxChannels = 2;
    int32_t channelCount = 2;
    int32_t channelStride = 2;
    int32_t inputBusCount = 1;
    int32_t inputBusCountInUse = 1;
    int32_t outputBusCount = 1;
    int32_t bandIndex = -1;
    int32_t phaseSyncIndex = -1;

    // Rates and blocks.
    double sampleRate = 44100.0;
    double processingSampleRate = 44100.0;
    int32_t oversamplingFactor = 1;
    bool offline = false;
    // The host's maximum, the plug-in's own limit and the result.
    int32_t hostMaxBlockSize = 4096;
    int32_t ownBlockSizeLimit = INT_MAX;
    int32_t maxBlockSize = 4096;
    // Samples until the latency is reported; -1 none.
    int32_t pendingLatencyReport = -1;

    // Switches of the product and the modules.
    int32_t multiParameterAutomationLimit = 0;
    int32_t modulatorVersionLimit = INT_MAX;
    int32_t automationVersion = 0;
    bool multiParametersOnly = false;
    bool multiParametersOnlyStoring = false;
    bool resetOnPreset = false;
    bool resizableEditor = true;
    bool reportLatency = true;
    bool ceilingFeature = false;
    double ceilingValue = -1.0;
    bool arpFeature = false;
    bool paramLockFeature = false;
    bool notInitializing = false;
    bool processingResetRequested = false;

    // Switches a sub-plug-in inherits (see NPluginFlags.h).
    bool perVoiceMode = false;
    bool modulationEnabled = false;
    bool extendedRate = false;
    bool noDefaultSaturation = false;
    bool wideRange = false;
    bool extendedControls = false;
    bool compatibilityA = false;
    bool compatibilityB = false;
    bool oversamplingParameters = true;
    uint16_t markFlags = NPluginMarkFlags::Primary;
    uint64_t featureFlags = NPluginFeatureFlags::Defaults;

    // Meters: decay factor per sample and fall rate in dB per sample, and
    // the gain-reduction curves a module reports (one buffer per channel,
    // each may be absent).
    double meterDecayFactor = 0.99985;
    double meterFallRate = 0.0002;
    static constexpr int kMaxMeterChannels = 8;
    float* gainReductionBuffers[kMaxMeterChannels] = {};
    int32_t gainReductionChannels = 0;
    bool gainReport = false;
    bool levelDetectorReport = false;
    bool sleepOnSilenceAvailable = false;

    // The analysis taps the editor's analysers read after each block: per
    // tap the samples collected and one buffer per channel. Only a plug-in
    // with an editor's analysers has them (CreateAnalysisTaps, main thread,
    // before processing); the audio thread fills them when they exist.
    struct NAnalysisTap
    {
        int32_t count = 0;
        float* buffers[kMaxMeterChannels] = {};
    };
    static constexpr int kAnalysisTaps = 16;
    void CreateAnalysisTaps()
    {
        if (analysisTaps == nullptr)
            analysisTaps = std::make_unique<NAnalysisTap[]>(kAnalysisTaps);
    }
    std::unique_ptr<NAnalysisTap[]> analysisTaps;

    // Editor.
    NControl* editor = nullptr;
    bool editorDisplayed = false;
    bool editorSizeChangePending = false;
    int32_t editorWidth = 0;
    int32_t editorHeight = 0;
    std::atomic<uint32_t> editorUpdateFlags{0};
    static constexpr uint32_t kUpdateInvalidate = 1;
    static constexpr uint32_t kUpdateInitialize = 2;

private:
    void InitializeBypass();
};

// Suspends parameter re-initialisation of a plug-in for a scope; the
// outermost guard re-initialises once (argument 1) on the way out, also
// when an exception passes. Main thread.
class NAudioPluginAvoidInitializeParameters
{
public:
    explicit NAudioPluginAvoidInitializeParameters(NAudioPluginBase& plugin_) noexcept
        : plugin(&plugin_), wasSuspended(plugin_.avoidInitializeParameters)
    {
        plugin_.avoidInitializeParameters = true;
    }
    // May raise what InitializeParameters raises, unless unwinding.
    ~NAudioPluginAvoidInitializeParameters() noexcept(false);
    NAudioPluginAvoidInitializeParameters(NAudioPluginAvoidInitializeParameters const&) = delete;
    NAudioPluginAvoidInitializeParameters& operator=(NAudioPluginAvoidInitializeParameters const&) = delete;

    NAudioPluginBase* plugin;
    bool wasSuspended;
};
