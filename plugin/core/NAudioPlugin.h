#pragma once

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/NListT.h"
#include "base/keywords/NModuleKeywords.h"
#include "params/access/NMultiParameter.h"
#include "params/access/NParameterAccessHost.h"
#include "params/modulation/NModulationManager.h"
#include "plugin/core/NAudioPluginBase.h"
#include "plugin/core/NMIDIProcessorBase.h"
#include "plugin/core/NMIDIControllers.h"
#include "plugin/core/NMIDIState.h"
#include "plugin/core/NPluginContainer.h"
#include "plugin/core/NPluginCreateParams.h"
#include "plugin/core/NPluginListRow.h"
#include "plugin/core/NVoice.h"
#include "plugin/core/NPhaseSync.h"
#include "plugin/core/NUndoHistory.h"
#include "dsp/oversampling/NOversampler.h"
#include "params/parameters/NParameterEnum.h"
#include "params/values/NValueList.h"
#include "params/parameters/NParameterBool.h"

class NAudioPluginInterface;
class NAutoGainControl;
class NControl;
class NParameterAccess;
class NPluginModulators;
template <class T>
class NParameterAccessSetT;
class NMenu;
class NStringList;
class NXmlItem;
class NXmlStore;
class NStream;
class NBuffer;
class NSystemEvent;

// The plug-in object every effect and every module of the graph is.
//
// A module kind implements: its parameters (AddParameters), its storage
// (SetupBasicPlugin), its block (ProcessBasicPlugin), its voices where it has
// them (ProcessVoice), its latency and tail (GetLatency, GetTailSamples). It
// reads where it runs through the module-context accessors below, its
// container's services through GetContainer, and its form (band, ceiling,
// chorus kind) from its creation parameters' variant.
//
// The core adds the lifecycle (features, initialisation, sub-plug-ins,
// set-up, tear-down), the bypass switch, the processing pipeline, state
// chunks, MIDI and latency reports. The features a product uses are
// components the plug-in holds only when it asks for them: macro controls,
// modulators (NPluginModulators), learnt and note controllers
// (NMIDIControllers), the arpeggiator, the parameter lock, the undo history
// (NUndoHistory, the top of a tree only), the phase groups (the top only),
// the analysis taps, the automatic gain control and the product's own data
// (NCustomPluginData). Main thread unless a member says otherwise.
class NAudioPlugin : public NAudioPluginBase, public NParameterAccessHost
{
public:
    // The access and access-set classes live with the parameters
    // (params/access); the parameter lock in plugin/core/NParamLock.h.
    using NParameterAccess = ::NParameterAccess;
    // The macro controls live with the parameters (params/access).
    using NMultiParameter = ::NMultiParameter;
    using NMultiParameterItem = ::NMultiParameterItem;
    template <class T>
    using NParameterAccessSetT = ::NParameterAccessSetT<T>;
    class NParamLockParameter;
    class NParamLock;
    // Defined in plugin/core/NCustomPluginData.h.
    class NCustomPluginData;
    // A module whose state the product keeps; with the custom data.
    class NModuleToStore;
    // The product's editor; defined by the custom GUI (gui/custom).
    class NCustomEditor;
    // The editor's "presets" button; defined by the custom GUI (gui/custom).
    class NCustomPresetName;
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
    // Main thread: whether an audio path can reach this plug-in (every owner
    // above lets it through). Its audio set-up waits until it can.
    bool IsAudioReachable() const noexcept;
    // Main thread: whether this owner's audio path can reach the sub-plugin.
    virtual bool LetsAudioReach(NAudioPlugin const&) const noexcept { return true; }
    // Main thread, under the owner's exclusive locks, before an audio path
    // reaches it: the set-up left out while it was unreachable runs now (a
    // container's own set-up sets up its sub-plug-ins). Nothing otherwise.
    virtual void ReserveDeferredStorage();
    // Main thread, under the owner's exclusive locks, once no audio path
    // reaches it: frees the audio storage of the plug-in and everything below
    // it; the set-up that reserves it again starts afresh (silent lines).
    void ReleaseAudioSetup();
    // Whether the audio set-up is left out (never run or released).
    bool IsSetupDeferred() const noexcept { return setupDeferred; }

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
    // Links a freshly created sub-plug-in to this one before its features
    // are made: the parent link and the sub-plug-in mark. PrepareSubPlugin
    // completes the attachment later.
    void AdoptSubPlugin(NAudioPlugin& sub) noexcept
    {
        sub.parent = this;
        sub.markFlags |= NPluginMarkFlags::SubPlugin;
    }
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

    // Both locks exclusively (waiting), then Setup_Locked. A module no audio
    // path reaches gets the set-up without its audio storage instead: rates,
    // block size, macro controls, modulators and AnyChangeNotify, so latency,
    // block limits and parameters read as after a full one (IsSetupDeferred).
    virtual void Setup();
    // Base set-up, SetupBasicPlugin, the sub-systems, one AnyChangeNotify,
    // then the pending change is cleared. Under the exclusive locks.
    void Setup_Locked() override;
    // The core's version only destroys the voices.
    virtual void SetupBasicPlugin();
    // Under the exclusive locks: frees what SetupBasicPlugin and the
    // pipeline sized. A kind holding large storage frees its own and runs
    // this; containers release their sub-plug-ins. Never on the audio path.
    virtual void ReleaseAudioStorage();
    // Under the exclusive locks of a set-up left out while no audio path
    // reaches the plug-in: what others read meanwhile without the storage
    // (containers pass the rates on to their sub-plug-ins). Nothing here.
    virtual void SetupWithoutStorage() {}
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
    // The end of a top-level load, on the loading (main) thread under the
    // exclusive lock: runs the queued events and the heartbeat the load set
    // off, then starts every registered parameter again from its edited value.
    void FinishLoad();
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
    // Sleeping is available to a plug-in whose tail is bounded.
    virtual void PerformDetectSleepOnSilenceAvailable() { sleepOnSilenceAvailable = GetTailSamples() >= 0; }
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
    // Whether a registered parameter matters in the current configuration
    // (containers hide the parameters of parts not in use). Main thread.
    virtual bool IsParameterUsed(int /*index*/) { return true; }
    // The gains the level meters show beside the signal. Main thread.
    virtual float GetMeterInputGain() { return 1.0f; }
    virtual float GetMeterOutputGain() { return 1.0f; }
    // Audio thread: adjusts the gain-reduction meter buffers of the block
    // before they are shown; nothing here.
    virtual void ProcessMeterGainReduction(int /*channels*/, int /*n*/) {}
    // Meter hooks of the editor's meter panel; nothing here.
    virtual NStringT<60> GetAdditionalMetersHelpMessage() { return NStringT<60>(); }
    virtual void CreateAdditionalMeterItems() {}
    virtual void FinishCreateMeters() {}

    // ---- features: each makes its component when its count asks for one ----

    virtual void CreateMultiParameters(int count);
    virtual void CreateLFOs(int count);
    virtual void CreateMIDIControllers(int count);
    virtual void CreateNoteControllers(int count);
    virtual void CreateArp();
    // Creates the parameter lock once.
    virtual void CreateParamLock();
    // Set-up of macro controls and modulators under the exclusive locks.
    virtual void SetupSubSystems() {}
    // Under the processing lock: gives the macro controls the processing rate
    // and refreshes their run-time state and the per-part flag.
    void SetupMultiParameters();
    // The macro controls' settings ("MultiParameters"/"MultiParameter" + i),
    // all settings before any target list. Main thread; allocates.
    void StoreMultiParameterItems(NXmlStore& store);
    // Whether any macro control or modulator changed its parameter set.
    virtual bool UpdateParameterSet();
    virtual void DetectAssignable();
    // Every target list finds its targets again (after the registry changed).
    void UpdatePluginParameterAssociations();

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
    // A forced rebuild of this plug-in's parameter set; containers rebuild
    // their sub-plugins' first. Main thread.
    virtual void UpdateParameterSetRecursive() { RequestUpdateParameterSet(1); }
    // Whether the parameter lock (and, with their owners, automation,
    // modulators and controllers) refers to the parameter.
    bool IsParameterAttached(NParameter& parameter) override;
    // Appends text (when given) to the replacement log; with show and an
    // editor, presents a non-empty log in a text window.
    void DisplayMappingChanges(bool show, NStringT<60> const* text) override;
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

    bool CreatePluginSystemWindow(bool flag);
    void ActualisePluginWindowSize(bool now);
    // Records the displayed switch; with 0 and a system window closes the
    // pop-ups, hides, detaches and destroys the system window, in order.
    void SetPluginWindowDisplayed(char displayed);
    // Under the processing lock; nothing without an editor.
    void DestroyPluginWindow();
    // Before the editor goes: the analysers and tuner views go under the custom data's
    // lock (the audio thread stops feeding them), then the macro controls' links to the
    // editor's controls, then those controls.
    virtual void DestroyEditorContents();
    // Editor-side heartbeat: with an editor the modulator displays and the
    // analysers refresh; then marker 1 invalidates, marker 2 re-initialises.
    virtual void ProcessUpdate();
    // Their owners fill these in.
    virtual void UpdateModulatorDisplays() {}
    // Main thread: the modulators' heartbeat (meters, shapes, rebuilds).
    void UpdateModulators();
    virtual void InitializeEditor();
    virtual void InvalidateEditor();
    virtual void SetupGUI() {}
    // Any thread: asks the next ProcessUpdate to invalidate (1) or
    // re-initialise (2) the editor.
    void RequestEditorUpdate(uint32_t marker) noexcept { editorUpdateFlags.fetch_or(marker, std::memory_order_relaxed); }

    // ---- list row ----

    // The plug-in as a list row; a list holds an NAudioPluginListRow
    // (NAudioPluginListRow.h) and these give what it shows.
    NPluginRowContent GetContent(NListBox& list, uint32_t state);
    bool ProcessRClick(NListBox& list);

    // ---- what the parameter accesses read of the plug-in ----

    int GetAccessParameterCount() const noexcept override { return GetRegisteredCount(); }
    NParameter* GetAccessParameter(int index) const noexcept override { return GetParameter(index); }
    int FindAccessTarget(NStringT<60> const& id, NStringT<60>* found) override { return GetParameterByID(id, found); }
    NSynchronizer* GetAccessSynchronizer() noexcept override { return &processingLock; }
    NParameterAccessHost* GetAccessRoot() noexcept override { return GetTopLevelPlugin(); }
    NAudioPluginBase& GetPointRoot() noexcept override { return *GetTopLevelPlugin(); }
    int GetMacroControlCount() const noexcept override { return multiParameters.GetCount(); }
    double GetMacroControlValue(int index) const noexcept override;
    void ManageMacroControlDependent(int macro, int dependent, bool add) override;
    void UpdateAnyMultiParameterProcessing() noexcept override;
    bool IsUndoInProgress() const noexcept override { return UndoInProgress.load() > 0; }
    bool IsMultiParameterSameRowDefault() const noexcept override;
    NMacroControlAutomationSettings GetMacroControlAutomationSettings() const override;
    void AddAccessParameter(NParameter& parameter, NStringT<60> const& section) override
    {
        AddParameter(parameter, section);
    }
    void AddAccessParameter(NParameter& parameter, NStringT<60> const& section, int version, int hostAutomatable,
                            char keepHigher) override
    {
        AddParameter(parameter, section, version, hostAutomatable, keepHigher);
    }
    NSynchronizer* GetAccessStoreSynchronizer() noexcept override { return &dataLock; }
    void StoreUndoSnapshot() override { UndoStoreSettings(0); }
    void SuppressUndo(bool on) noexcept override { undoSuppress.fetch_add(on ? 1 : -1); }
    void InitializeAccessEditor() override { InitializeEditor(); }
    bool IsAccessBypassed() const noexcept override { return IsBypassed(); }
    double GetAccessProcessingSampleRate() const noexcept override { return processingSampleRate; }

    // ---- module context ----
    // What a module reads of where it runs: rates, channel layout, voice
    // mode, oversampling, block sizes and the switches it inherited. The
    // set-up writes these before a module's own set-up runs. Any thread.

    // The host's rate and the rate the module processes at (host rate times
    // the oversampling factor once set up).
    double GetSampleRate() const noexcept { return sampleRate; }
    double GetProcessingSampleRate() const noexcept { return processingSampleRate; }
    // The processing rate, or the host's before the first set-up set it.
    double GetProcessingRate() const noexcept { return processingSampleRate > 0.0 ? processingSampleRate : sampleRate; }
    // The processing rate as a live source for values that convert time.
    double const* GetProcessingSampleRateSource() const noexcept { return &processingSampleRate; }
    // Channels per bus, and the pointers per bus in the block's arrays.
    int GetChannelCount() const noexcept { return channelCount; }
    int GetChannelStride() const noexcept { return channelStride; }
    int GetInputBusCount() const noexcept { return inputBusCount; }
    int GetInputBusCountInUse() const noexcept { return inputBusCountInUse; }
    int GetOutputBusCount() const noexcept { return outputBusCount; }
    bool IsPerVoiceMode() const noexcept { return perVoiceMode; }
    bool IsModulationEnabled() const noexcept { return modulationEnabled; }
    int GetOversamplingFactor() const noexcept { return oversamplingFactor; }
    // The effective block size, and the host's maximum it came from.
    int GetMaxBlockSize() const noexcept { return maxBlockSize; }
    int GetHostMaxBlockSize() const noexcept { return hostMaxBlockSize; }
    bool IsOffline() const noexcept { return offline; }
    // No container above: the plug-in the host holds.
    bool IsTopLevel() const noexcept { return parent == nullptr; }
    // The plug-in that holds this one (null at the top level) and the root
    // of the tree (the plug-in itself at the top level).
    NAudioPlugin* GetParent() const noexcept { return parent; }
    NAudioPlugin* GetRootPlugin() const noexcept { return rootPlugin; }
    // The services of the plug-in that holds this one; null at the top level
    // or when the parent offers none.
    NPluginContainer* GetContainer() const noexcept { return parent != nullptr ? parent->AsContainer() : nullptr; }
    // A container's own services; null for a plug-in that offers none.
    virtual NPluginContainer* AsContainer() noexcept { return nullptr; }
    bool IsSubPlugin() const noexcept { return (markFlags & NPluginMarkFlags::SubPlugin) != 0; }
    // The band of a multiband container the module serves; -1 none.
    int GetBandIndex() const noexcept { return bandIndex; }
    // The phase-alignment group the module joins; -1 none.
    int GetPhaseSyncIndex() const noexcept { return phaseSyncIndex; }
    // The parameters the module was created with (kind, variant, name).
    NPluginCreateParams const& GetCreateParams() const noexcept { return createParams; }
    // Switches inherited from the product (see NPluginFlags.h).
    bool IsExtendedRate() const noexcept { return extendedRate; }
    bool IsNoDefaultSaturation() const noexcept { return noDefaultSaturation; }
    bool IsWideRange() const noexcept { return wideRange; }
    bool HasExtendedControls() const noexcept { return extendedControls; }
    bool IsCompatibilityA() const noexcept { return compatibilityA; }
    bool IsCompatibilityB() const noexcept { return compatibilityB; }

    // ---- fields ----

protected:
    // The tree's links, set by the attach members (AdoptSubPlugin,
    // PrepareSubPlugin); others read them through GetParent, GetRootPlugin.
    // Null at the top level; a module's parent is the grid that holds it.
    NAudioPlugin* parent = nullptr;
    // The root of the tree (the plug-in itself at the top level).
    NAudioPlugin* rootPlugin = this;
    // Main thread, in set-up: at least this many bytes a plug-in writes before it reads within one
    // of its blocks, shared by the tree's plug-ins of its depth (which run one after the other).
    std::shared_ptr<std::vector<std::byte>> BindBlockScratch(size_t bytes);

public:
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
    // The modulation manager of the parameters that get a modulation
    // processor (in per-voice mode).
    NModulationManager modulationManager;
    NModulationManager& GetModulationManager() noexcept { return modulationManager; }

    // Counts the features create.
    int32_t multiParameterCount = 4;
    int32_t multiParameterCountOverride = 0;
    int32_t modulatorCount = 0;
    int32_t midiControllerCount = 0;
    // The macro controls in creation order (their Index).
    NListT<NMultiParameter, NItemType::Owned, 0, 0> multiParameters;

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
    // The macro controls' automation: the first index the automation version
    // applies to, and the legacy versions (at least 30).
    int32_t multiParameterFirstVersionedIndex = 0;
    bool legacyMultiParameterAutomation = false;
    int32_t modulatorVersionLimit = INT_MAX;
    int32_t automationVersion = 0;
    bool multiParametersOnly = false;
    bool multiParametersOnlyStoring = false;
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

    // Meters: decay factor per sample and fall rate in dB per sample. The
    // gain-reduction curves are the multiband base's (NAudioPluginMB.h).
    double meterDecayFactor = 0.99985;
    double meterFallRate = 0.0002;
    static constexpr int kMaxMeterChannels = 8;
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
    // Taken (0 -> 1) while the custom editor loads, so a load never runs inside another.
    std::atomic<int32_t> editorLoadFlag{0};
    // Links the macro controls under a "Title enable button" macro control to it, so
    // they are enabled only while it is on. Run before the editor reads its controls.
    void UpdateTitleEnableButtonAssociations(NListT<NMultiParameter, NItemType::Owned, 0, 0>& list);
    std::atomic<uint32_t> editorUpdateFlags{0};
    static constexpr uint32_t kUpdateInvalidate = 1;
    static constexpr uint32_t kUpdateInitialize = 2;

    // ==== state, undo, automation to the host, MIDI and arpeggiator ====
    // (NAudioPluginState.cpp, NAudioPluginUndo.cpp, NAudioPluginAutomation.cpp,
    // NAudioPluginMIDI.cpp, NAudioPluginArp.cpp)

    // The modulators and their parts (plugin/modulators/NLFO.h).
    class NLFO;
    class NLFOParameter;
    class NLFOFollowerSettings;
    class NLFOEnvelopeSettings;
    class NLFORandomSettings;
    class NLFOPitchSettings;
    // Defined in plugin/core/NAudioPluginArp.h.
    class NArp;

    // -- state (main thread; allocate) --

    // The "Version" written; a load keeps the stored one in loadedVersion.
    static constexpr int32_t kStateVersion = 160900;
    // "Version" (unless basic), every registered parameter under its key
    // (defaults omitted), the advanced settings, "MultiParameters",
    // "LFOs", the MIDI controllers, "Arp" and "ParamLock"; after a load the
    // dependants are rebuilt.
    void Store(NXmlStore& store) override;
    // Before a load: the macro controls' and modulators' targets emptied,
    // the MIDI and note controllers marked undefined.
    virtual void StorePrepare(NXmlStore& store);
    // "Sinc" (only when on) and the other advanced switches.
    virtual void StoreAdvancedSettings(NXmlStore& store);
    // The global settings: "ChannelMode" as its keyword (written only when not the
    // first); a missing, empty or unknown text loads as the first.
    virtual void StoreGlobal(NXmlStore& store);
    // Editor settings; the editor's owner fills it in.
    virtual void StoreGUISettings(NXmlStore&) {}
    // The "LFOs" item: a settings pass over every "LFO"+i, then a parameters
    // pass; a missing item makes the modulator undefined. A failing
    // modulator ends its pass; the failure goes to the load errors.
    void StoreLFOs(NXmlStore& store);
    // The learnt MIDI controllers ("MIDIControllers") and note controllers.
    void StoreMIDIControllers(NXmlStore& store);
    // Rebuilds what depends on targets with expressions; their owner fills it in.
    virtual void RebuildDependencies();
    // The root item's name of a host chunk: the plug-in's name reduced to its
    // letters, then "settings".
    NStringT<60> GetSettingsItemName() const;
    // The whole state as compressed binary XML. False (the reason in
    // lastSettingsError, "Error saving plugin settings for {0}.\n\n{1}") on
    // failure. Raises automationInProgress while it runs.
    bool SaveSettings(NStream& out);
    // Binary or text XML, compressed or not. An undo snapshot first; the
    // load is one undo step. False on refused data, the previous state
    // intact and "Error loading plugin settings for {0}.\n\n{1}" recorded
    // with the load errors. No automation reaches the host meanwhile.
    bool LoadSettings(NBuffer& data);
    // Presents and empties the recorded load errors (never during a load).
    void ShowLoadErrors();
    NStringT<60> lastSettingsError;
    int32_t loadedVersion = 0;
    bool sincInterpolation = false;
    // The channel mode of the global settings, kept with the state.
    NChannelMode::Enum channelMode = NChannelMode::kLeftRight;
    // Raised while a state loads: nothing is sent to the host.
    std::atomic<int32_t> loadInProgress{0};
    // The modulators (plugin/core/NPluginModulators.h); made by CreateLFOs
    // with a count above 0, null otherwise.
    std::unique_ptr<NPluginModulators> modulators;
    NPluginModulators* GetModulators() const noexcept { return modulators.get(); }
    // The modulator list, for callers that reach the modulators themselves.
    // Without modulators an empty component is made first. Main thread.
    NListT<NLFO, NItemType::Borrowed, 0, 0>& LFOs();
    // How many modulators the plug-in holds.
    int GetModulatorCount() const noexcept;
    // Some modulator is on and has targets: the modulators run per block.
    bool anyLFOProcessing = false;
    // Main thread: recomputes anyLFOProcessing (also as Enabled's handler).
    void UpdateAnyLFOProcessing();
    void OnUpdateAnyLFOProcessing(NOnNotifyParams& params);
    // Under the exclusive locks: the modulators' part grid from the start,
    // every modulator's Initialize, the flag, and one pass with no input that
    // writes the targets.
    void SetupLFOs();
    // Whether an enabled target of some modulator is the registered parameter.
    bool IsModulatorTarget(int index);
    // The modulators' shares of UpdateParameterSet (true when a set changed),
    // DetectAssignable and the target association update. Main thread.
    bool UpdateLFOParameterSets();
    void DetectLFOAssignable();
    void UpdateLFOParameterAssociations();

    // -- undo (main thread; allocate) --

    // The join rules and bounds live with the history (NUndoHistory.h).
    static constexpr int64_t kUndoJoinMs = NUndoHistory::kJoinMs;
    static constexpr int64_t kUndoJoinSameMs = NUndoHistory::kJoinSameMs;
    static constexpr int kUndoMaxSteps = NUndoHistory::kMaxSteps;
    static constexpr int64_t kUndoMaxBytes = NUndoHistory::kMaxBytes;
    // The base's, then a fresh undo history starting at this state.
    void InitializeParameters(char reinitialize) override;
    // Records an edit as an undo step.
    void ParameterEdited(int index) override;
    // Snapshot of the state as an undo step: join 1 lets it join the newest
    // step (for parameter index), 0 always makes a new step. Nothing while
    // an undo or redo runs, a snapshot is being taken or undo is suppressed,
    // nor in a plug-in with a parent (a module keeps no history).
    void UndoStoreSettings(char join, int index = -1);
    // Restore the step before or after the current one; the host hears each
    // value that changed and a new latency.
    bool Undo();
    bool Redo();
    void UndoClear();
    int GetUndoStepCount() const noexcept { return undoHistory ? undoHistory->GetStepCount() : 0; }
    int GetUndoPosition() const noexcept { return undoHistory ? undoHistory->GetPosition() : -1; }
    int64_t GetUndoBytes() const noexcept { return undoHistory ? undoHistory->GetBytes() : 0; }
    using NUndoStep = ::NUndoStep;
    // Made by the first snapshot of a plug-in without parent; null in modules.
    std::unique_ptr<NUndoHistory> undoHistory;

    // -- automation to the host (main thread) --

    // To the host interface's gesture handling; nothing while a state loads.
    void SendAutomation(int index, double ratio) override;
    void TouchAutomation(int index, NSystemEvent* event) override;
    // Only a plug-in without parent tells the host.
    void NotifyPresetChanged();

    // -- MIDI (delivering thread unless said) --

    // To the tree, then the program-change event with detail
    // channel | program << 8.
    void ProcessProgramChange(int offset, double time, char channel, char program) override;
    // A learnt controller moves its parameter; then down the tree.
    void ProcessMIDIController(int offset, double time, char channel, char controller, double value) override;
    // Raw bytes of one event at an offset of the block: notes, controllers
    // (64 sustain, 66 sostenuto, 120/123 all off), program change,
    // aftertouch, pitch bend. No allocation, no lock.
    // The caller holds the tree lock shared (a block does). Returns false for
    // bytes that are no channel event.
    bool DeliverMIDIEvent(int offset, uint8_t const bytes[4]);
    // The pipeline's delivery of a queued event: DeliverMIDIEvent.
    void ProcessMIDIEvent(int offset, uint8_t const* bytes) override;
    // Hands a generated event to the host (the arpeggiator's output).
    void GenerateMIDIEvent(int offset, uint8_t const bytes[4]);
    NotifyEvent OnProgramChange;
    // The learnt and note controllers; null (no controllers) unless the
    // product asks for them or a loaded state brings some.
    using NMIDILearn = NMIDIControllers::NMIDILearn;
    using NNoteController = NMIDIControllers::NNoteController;
    static constexpr int kMaxMIDILearn = NMIDIControllers::kMaxMIDILearn;
    static constexpr int kMaxNoteControllers = NMIDIControllers::kMaxNoteControllers;
    std::unique_ptr<NMIDIControllers> midiControllers;
    NMIDIControllers* GetMIDIControllers() const noexcept { return midiControllers.get(); }
    // Main thread with no block running (a load holds the processing lock):
    // creates the controllers once.
    NMIDIControllers& EnsureMIDIControllers();
    void ProcessNotePerformCore(NMIDINoteParams& note, char origin) override;

    // -- arpeggiator --

    // Owned; null unless the arpeggiator feature is on.
    NArp* arp = nullptr;
    // Starts the arpeggiator again; modules call it first in theirs.
    void DestroyVoices() override;

    // ==== processing pipeline (audio thread unless stated) ====

    static constexpr int kMaxProcessChannels = 32;
    // Buses the pipeline carries each way (a grid has at most 64 lines).
    static constexpr int kMaxProcessBuses = 64;
    static constexpr float kOutputLimit = 100000.0f;
    static constexpr float kSilenceThreshold = 1e-8f;

    // One block: sleep on silence, the processing lock (tried: when busy the
    // block passes dry and latency-matched, or silent), the dry path, AGC,
    // oversampling with the ceiling, bypass fade and the split into
    // sub-blocks at automation and MIDI points. in may be null (silence).
    // in and out hold the buses one after another, channelStride pointers
    // each: the input buses in use and every output bus reach
    // ProcessBasicPlugin; side buses skip the dry path and AGC but share the
    // oversampling, and a bypassed or busy plug-in leaves them silent.
    // Every exit writes finite outputs within +-100000; n < 1 returns at
    // once. Never allocates or waits after set-up.
    void Full_Process(float** in, float** out, int n, NMIDIState const& state);
    // The block's tempo and transport; copies the tempo to GlobalTempo.
    void Full_Process_MIDIState(NMIDIState const& state);
    // Audio thread. Checks the modulators' position anchor against the
    // block's transport (factor: processing samples per host sample), and
    // the position at a processing sample of the stream.
    void UpdateModulatorSyncAnchor(int factor) noexcept;
    double GetModulatorSongPosition(int64_t clock, int factor) const noexcept;
    // One voice of a module under its locks (noLock: the host holds them).
    // A busy lock clears the outputs and gives 0; an NException gives 0.
    int Full_ProcessVoice(NVoiceInfo const& info, NVoiceData* data, float** in, float** out, int n, char noLock);
    // Before each block with the block length in oversampled samples:
    // decides whether the modulators run this block.
    virtual void PreProcessAudioInitial(int nOversampled);
    // The macro controls' meter and per-part work before the block.
    void ProcessAudio_Prepare(int n);
    // A pending change gives one AnyChangeNotify; then ProcessBasicPlugin,
    // or in per-voice mode ProcessVoicesBefore and the voices.
    void ProcessAudio(float** in, float** out, int n);
    // A channel the plug-in leaves unprocessed (at or above
    // processedChannelCount): the core writes the latency-matched input.
    virtual void ProcessBypassed(float* buffer, int n, int channel);
    // Counts quiet samples in and out (below 1e-8) over the input buses in
    // use and every output bus; true once 2 s of the host rate plus
    // GetSilenceDetectionSamples are quiet. Modules without a tail may
    // shorten the wait.
    virtual bool IsFinished(float** in, float** out, int n);
    // The asleep rule: global switch, own switch, fell asleep, available,
    // and no parent or the second sleep flag.
    bool IsAsleep() const noexcept;
    // A nested plug-in hands its gain reduction or level detection to its
    // parent; containers override. Nothing here.
    virtual void ProcessGainReport(NAudioPlugin& /*reporter*/, float** /*buffers*/, int /*n*/, int /*channels*/) {}
    virtual void ProcessLevelDetectorReport(NAudioPlugin& /*reporter*/, float** /*buffers*/, int /*n*/,
                                            int /*channels*/)
    {
    }
    // Hooks their owners fill in (modulators, macro controls, arpeggiator).
    // Every enabled modulator's block, before the plug-in's own processing.
    virtual void ProcessModulators(float** in, int n);
    // Audio thread; no allocation. Moves the smoothing and switch transitions
    // of the macro controls by n samples and applies what moved: while some
    // control needs it, once per part of kMultiParameterPart samples on a
    // grid counted from set-up, so the targets move at the same samples
    // whatever the host's blocks (the split cuts sub-blocks at the grid).
    virtual void ProcessMultiParameters(int n);
    // At a sub-block's start (its points applied): the part work when the
    // start is a part boundary, then the sub-block's end: the next boundary
    // while some control moves, else end. Without per-part controls only a
    // write the plug-in's lock refused is retried.
    int PrepareMultiParameterPart(int position, int end) noexcept;
    static constexpr int kMultiParameterPart = 32;
    // One part's work: meters, then every control's per-part step. True
    // when it found every control at rest (none moving after it).
    bool RunMultiParameterPart() noexcept;
    // Set while some macro control needs work before each part.
    std::atomic<bool> anyMultiParameterProcessing{false};
    // Raised by a control whose write the lock refused; taken by the block
    // that retries, so blocks without one look at no control.
    std::atomic<bool> multiParameterWritePending{false};
    // The retry of refused writes over n samples, when one is signalled.
    void RetryMultiParameterWrites(int n) noexcept;
    // Processing samples since set-up (the parts' grid).
    int64_t multiParameterClock = 0;
    // Whether the work of the current part moved some control's targets.
    bool multiParameterPartMoved = false;
    // The controls that may move (each marks itself on every write of its
    // value or transition): the per-part work visits these, in index order.
    NAtomicBitSet movingMultiParameters;
    // Controls visited by the per-part work since set-up (what it costs).
    int64_t multiParameterVisits = 0;
    // Audio thread; no allocation. Drops the controls of the set that came to
    // rest; true when one of those left is moving.
    bool SettleMultiParameters() noexcept;
    virtual void ProcessArp(int n);
    // Audio thread, no allocation: a level with nothing to run (a grid whose
    // modules are all off) writes what its ProcessBasicPlugin would, less its
    // walk; false, with nothing written, when it has something to run. The
    // slots are the part's own: read, never moved.
    virtual bool PassIdleBlock(float** /*in*/, float** /*out*/, int /*n*/) noexcept { return false; }
    // Tests: every block takes the whole walk, for reference renders.
    static inline std::atomic<bool> fullWalkForTesting{false};
    virtual void ProcessMetersBeforeAudioProcessing(int /*n*/) {}
    virtual void ProcessBeforeAudioProcessing(int /*n*/) {}
    // Feeds the analysis taps to the editor's analysers; skips the block
    // (keeping the taps) when the editor holds their lock.
    void ProcessCustomAnalyzers();
    // Main thread: marks the analysers ready when any slot is filled (or
    // always with force).
    void InitializeCustomAnalyzers(char force);
    // Main thread: refreshes the analysers' displays when ready.
    virtual void UpdateCustomAnalyzers();

    // Phase alignment within a group of the tree (see NPhaseSyncData):
    // phase and step are read and replaced. The module form uses the own
    // group and, when given, writes step x rate to a following rate
    // parameter (clamped, with a change notification).
    static void SynchronizePhase(NPhaseSyncData& data, int group, double& phase, double& step, int count);
    void SynchronizePhase(double& phase, double& step, int count, NParameterDoubleBase* followingRate);

    // ==== latency and tail ====

    // Own latency / oversampling factor + the oversampler's. Any thread.
    int GetFull_Latency();
    // GetFull_Latency, or 0 when the plug-in does not report latency.
    int GetLatencyToReportToDAW();
    // Own tail at the host rate plus the oversampler's; -1 stays endless.
    int GetFull_TailSamples();
    // Main thread: a power of two up to the maximum (others round down).
    void SetOversamplingFactor(int factor);
    // Main thread: set-up again (oversampler included) and the latency
    // reported at once.
    void SetupAndUpdateLatency();
    // Main thread (the host interface's timer): true once when the pending
    // latency report is due; the countdown runs on the audio thread.
    bool TakeLatencyReportDue() noexcept;
    // Handler of the oversampling parameter.
    void OnOversamplingChange(NOnNotifyParams& params);

    // ==== voices ====

    // Instrument defaults: the voices' modulation resolution of 16 samples.
    void DefaultInstrumentSettings();
    void ProcessVoiceVolume(NVoiceInfo const& info, NParameterVolumeSqrT<NValueVolumeSqr>& volume, float** in,
                            float** out, int n, char add);
    void ProcessVoiceGain(NVoiceInfo const& info, NParameterGainT<NValueGainCO>& gain, float** in, float** out, int n,
                          float factor, int channelLimit);
    void ProcessVoicePanorama(NVoiceInfo const& info, NParameterDoubleT<NValuePanorama, double>& pan,
                              NParameterGainT<NValueGainCO>& law, float** in, float** out, int n, char add);
    void ProcessVoiceVolumePanorama(NVoiceInfo const& info, NParameterVolumeSqrT<NValueVolumeSqr>& volume,
                                    NParameterDoubleT<NValuePanorama, double>& pan, float** in, float** out, int n,
                                    char add);
    void ProcessVoiceWidening(NVoiceInfo const& info, NParameterDoubleT<NValueWidening, double>& width, float** io,
                              int n);
    void ProcessVoiceDryWet(NVoiceInfo const& info, NParameterDoubleT<NValuePercents, double>& mix, float** dry,
                            float** wet, int n, char flag);

    int GetProcessChannelCount() const noexcept override { return channelCount; }
    double GetMeterDecayFactor() const noexcept override { return meterDecayFactor; }
    double GetMeterFallRate() const noexcept override { return meterFallRate; }

    // Process-wide: meters and gain reports of modules; off in the product.
    static inline bool NAudioPlugin_Meters = false;

    // ==== pipeline state ====

    // Main thread under the exclusive locks (Setup_Locked): sizes every
    // buffer of the pipeline for the channels, block size and largest
    // oversampling factor. Allocates.
    void SetupProcessing();
    // Main thread: partScratch, of this many samples, from the root's pool for this depth.
    void BindPartScratch(size_t samples);
    // The root of the tree and this plug-in's depth below it: plug-ins of one depth run one
    // after the other, so they may share the root's storages for that depth.
    NAudioPlugin& RootAndDepth(size_t& depth) noexcept;
    // Audio thread: clears delays, fades, filters and queues.
    void ResetProcessing() noexcept;
    // Main thread under the exclusive locks: frees what SetupProcessing
    // sized; the pipeline runs again after the next set-up.
    void ReleaseProcessing() noexcept;
    // Whether the last set-up sized the pipeline for the current bus counts;
    // an owner that changes them sets the plug-in up again otherwise.
    bool PipelineFitsBuses() const noexcept;
    // Main thread under the exclusive locks: whether anything can queue MIDI
    // for this plug-in. Without it the set-up keeps no MIDI queue; turning it
    // on sizes the queue at once, so the next block can queue into it.
    void SetMIDIQueueInUse(bool inUse);
    bool IsMIDIQueueInUse() const noexcept { return midiQueueInUse; }

    // The largest oversampling factor (a power of two, 1..8).
    int32_t maxOversamplingFactor = NOversampler::kMaxFactor;
    // Channels ProcessBasicPlugin serves; -1: all.
    int32_t processedChannelCount = -1;
    // Left/right to mid/side around the split (two channels only).
    bool midSideProcessing = false;
    // AGC measured on the input and applied to the output.
    bool automaticGainControl = false;
    // Own sleep switch and the second flag a nested plug-in needs to sleep.
    bool sleepOnSilence = true;
    bool sleepWithParent = false;
    // Voices' modulation resolution in samples.
    int32_t modulationInterval = 16;
    // Bypass fade in seconds.
    double bypassFadeTime = 0.01;
    // Whether the modulators run this block (read by multiband code).
    bool modulatorsRunThisBlock = true;
    // Samples processed since set-up: the modulators' part grid.
    int64_t lfoClock = 0;
    // Where the modulators' part starts in the host block (host samples),
    // and whether it starts a cell of the grid (always outside the pipeline).
    double lfoPartOffset = 0.0;
    bool lfoCellStart = true;
    // The song position the modulators see at the start of their part, in
    // quarter notes (negative: unknown); valid while lfoSongPositionSet.
    // While the host plays at a steady tempo it is counted from an anchor in
    // whole samples of the stream, so it does not depend on how the host
    // cuts its blocks; the anchor moves only when the host's position jumps
    // away from the count (a locate or loop) or the tempo changes.
    double lfoSongPosition = -1.0;
    bool lfoSongPositionSet = false;
    bool lfoSyncAnchored = false;
    double lfoSyncBeat = 0.0;
    int64_t lfoSyncClock = 0;
    double lfoSyncBeatsPerSample = 0.0;
    // Side-chain channels that follow the main ones in the modulators' input
    // array (none unless the face hands them over).
    int32_t lfoSideChainChannels = 0;
    // The core's oversampling parameter: "Off", "2x", "4x", "8x".
    NParameterEnumBaseT<NValueStaticStringList> oversamplingParameter{kOversamplingNames, 4, NTypeStorage<int, int>()};
    static inline char const* const kOversamplingNames[] = {"Off", "2x", "4x", "8x"};

    NOversampler oversampler;
    // Made by the set-up of a plug-in whose AGC is on; none otherwise.
    std::unique_ptr<NAutoGainControl> agc;
    // Made by the set-up of a top-level plug-in; modules use their root's and
    // hold none.
    std::unique_ptr<NPhaseSyncData> phaseSync;

    // Sleep.
    int64_t silentSamples = 0;
    bool fellAsleep = false;

    // Bypass fade: 0 processed, 1 dry.
    double bypassMix = 0.0;
    std::atomic<bool> latencyReportDue{false};
    // Calls of ProcessBasicPlugin (tests and meters read it).
    int64_t basicCalls = 0;
    // Blocks through the whole pipeline and through its neutral form.
    int64_t pipelineRuns = 0;
    int64_t neutralRuns = 0;
    // Audio thread: whether the pipeline's stage around the plug-in's own
    // block leaves the signal as it is (no oversampling, mid/side, automatic
    // gain, ceiling, bypass or fade; every channel processed).
    bool IsNeutralStage() noexcept;

    // Output bus 0's peak as the block's last output scan found it: the
    // channels scanned, the frames and the largest magnitude. Only a scan that
    // changed nothing records one (count 0 otherwise), so a meter of the same
    // channels and length reads the peak instead of the samples. Audio thread.
    struct ScannedPeak
    {
        static constexpr int kChannels = 8;
        float const* channels[kChannels] = {};
        int32_t count = 0;
        int32_t n = 0;
        float peak = 0.0f;
    };
    ScannedPeak const& GetScannedPeak() const noexcept { return scannedPeak; }
    // A container's outputs as the scan of the module that wrote them last
    // left them, nothing written since (count 0: not known). That scan held
    // every sample within the limit, so the level's own scan would change
    // nothing and find the same peak. Audio thread, during the block.
    void NoteFinishedOutputs(ScannedPeak const& scan) noexcept { finishedOutputs = scan; }

private:
    ScannedPeak scannedPeak;
    ScannedPeak finishedOutputs;
    bool TakeFinishedOutputs(float* const* out, int n) noexcept;
    // Loads one undo step as one editor change, the editor's size kept.
    void ApplyUndoState(NMemoryStream& state);
    void Full_Process_NoLock(float** in, float** out, int n);
    void ProcessSplit(float** in, float** out, int n, int factor);
    void ProcessAsleep(float** out, int n);
    void RunDryPath(float** in, int n) noexcept;
    void WriteDryRing(float** in, int n) noexcept;
    void ReadDryRing(int n) noexcept;
    // A nested one-part block of a neutral stage; false: the whole pipeline runs.
    bool RunNeutralBlock(float** in, float** out, int n, double origin, double scale);
    // The neutral block's one part when nothing in it can move (no point,
    // event, modulator, macro control or arpeggiator); false: ProcessSplit runs.
    bool RunQuietPart(float** in, float** out, int n);
    void FinishOutputs(float** out, int n) noexcept;
    void ApplyBypassFade(float** out, int n) noexcept;
    void CountDownLatencyReport(int n) noexcept;

    // Scratch sized by SetupProcessing.
    std::vector<float> scratch;
    float* zeroInput = nullptr;
    float* dryBuffers[kMaxProcessChannels] = {};
    // Room for a dry piece that wraps around the ring, scratchFrames a channel.
    float* dryStore = nullptr;
    float* workInput[kMaxProcessChannels] = {};
    // Behind dryStore and workInput: a part writes them before it reads them,
    // so the tree's plug-ins of one depth (which never run inside one another) share it.
    std::shared_ptr<std::vector<float>> partScratch;
    // In the root: each depth's part scratch of each length, while a plug-in holds it.
    std::vector<std::vector<std::weak_ptr<std::vector<float>>>> partScratchPool;
    // In the root: each depth's block scratch of the modules, while one holds it.
    std::vector<std::vector<std::weak_ptr<std::vector<std::byte>>>> blockScratchPool;
    float* voiceScratch = nullptr;
    std::vector<float> dryRing;
    int32_t dryRingSize = 0;
    int32_t dryRingMask = 0;
    int32_t dryRingWrite = 0;
    int32_t scratchFrames = 0;
    int32_t processChannels = 0;
    // Buses the pipeline carries: every input bus offered or in use and
    // every output bus, busStride slots each (bus x stride + channel), sized
    // by SetupProcessing. Input buses at or beyond the count in use read
    // silence; output slots the caller leaves null write into discard.
    int32_t pipeInBuses = 1;
    int32_t pipeOutBuses = 1;
    int32_t busStride = 1;
    float* discard = nullptr;
    // The part of the caller's block, the high-rate arrays and the sub-block.
    std::vector<float*> partIn, partOut, highIn, highOut, subIn, subOut;
    // Side buses at the high rate: extra outputs first, then extra inputs.
    NOversampler busOversampler;
    std::vector<float const*> busUpSources;
    std::vector<float*> busDownTargets;
    bool pipelineReady = false;
    bool midiQueueInUse = true;
    // The last set-up left the audio storage out.
    bool setupDeferred = false;
    void SetupDeferred_Locked();
    void BindPart(float** in, float** out, int offset) noexcept;
    void ZeroOutputs(float* const* out, int n, int firstBus) noexcept;
    int InputBusesRead() const noexcept;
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
