#pragma once

#include <atomic>
#include <cstdint>

#include "base/locks/NLock.h"
#include "platform/layers/sdk/vst3/ZnVst3Bus.h"
#include "platform/layers/sdk/vst3/ZnVst3EditController.h"
#include "plugin/core/NAudioPluginInterface.h"
#include "plugin/core/NFaceServices.h"

class NAudioPlugin;
class NSystemEvent;

// The VST3 face: one object that is the component, the audio processor and
// its own edit controller. Host calls catch everything and give their
// neutral answer. Main thread unless a member says otherwise. Linux hosts run
// no loop of ours: the view's run-loop timer and the main-thread entries
// (parameter set, state, activation) run the main loop.
class NAudioPluginVST3Adapter : public Steinberg::Vst::EditControllerEx1,
                                public Steinberg::Vst::IComponent,
                                public Steinberg::Vst::IAudioProcessor,
                                public Steinberg::Vst::IMidiMapping,
                                public Steinberg::Vst::ChannelContext::IInfoListener,
                                public NAudioPluginInterface
{
public:
    using tresult = Steinberg::tresult;
    using ParamID = Steinberg::Vst::ParamID;
    using ParamValue = Steinberg::Vst::ParamValue;

    // Pending MIDI output and host values are bounded; room is made at construction.
    static constexpr int kMaxPendingEvents = 1024;
    static constexpr int kMaxPendingValues = 1024;

    // Takes ownership of the plug-in and runs its initialisation (SetPlugin).
    explicit NAudioPluginVST3Adapter(NAudioPlugin& plugin);
    ~NAudioPluginVST3Adapter() override;

    // ---- identity ----
    tresult queryInterface(Steinberg::TUID const _iid, void** obj) override;
    Steinberg::uint32 addRef() override { return FObject::addRef(); }
    Steinberg::uint32 release() override { return FObject::release(); }
    Steinberg::FClassID isA() const override { return "NAudioPluginVST3Adapter"; }
    bool isA(Steinberg::FClassID s) const override { return isTypeOf(s, false); }
    bool isTypeOf(Steinberg::FClassID s, bool askBaseClass = true) const override;

    // ---- life cycle ----
    tresult initialize(Steinberg::FUnknown* context) override;
    tresult terminate() override;

    // ---- component ----
    tresult getControllerClassId(Steinberg::TUID) override { return Steinberg::kNotImplemented; }
    tresult setIoMode(Steinberg::Vst::IoMode) override { return Steinberg::kNotImplemented; }
    Steinberg::int32 getBusCount(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
    tresult getBusInfo(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                       Steinberg::Vst::BusInfo& bus) override;
    tresult getRoutingInfo(Steinberg::Vst::RoutingInfo&, Steinberg::Vst::RoutingInfo&) override
    {
        return Steinberg::kNotImplemented;
    }
    tresult activateBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                        Steinberg::TBool state) override;
    tresult setActive(Steinberg::TBool state) override;
    tresult setState(Steinberg::IBStream* state) override;
    tresult getState(Steinberg::IBStream* state) override;

    // ---- audio processor ----
    tresult setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                               Steinberg::Vst::SpeakerArrangement* outputs, Steinberg::int32 numOuts) override;
    tresult getBusArrangement(Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                              Steinberg::Vst::SpeakerArrangement& arr) override;
    tresult canProcessSampleSize(Steinberg::int32 size) override;
    Steinberg::uint32 getLatencySamples() override;
    tresult setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    tresult setProcessing(Steinberg::TBool state) override;
    // Audio thread; allocates nothing and never waits.
    tresult process(Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 getTailSamples() override;

    // ---- edit controller ----
    tresult getParamStringByValue(ParamID id, ParamValue value, Steinberg::Vst::String128 string) override;
    tresult getParamValueByString(ParamID id, Steinberg::TChar* string, ParamValue& value) override;
    ParamValue getParamNormalized(ParamID id) override;
    tresult setParamNormalized(ParamID id, ParamValue value) override;
    tresult setComponentState(Steinberg::IBStream* state) override;
    tresult setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;
    Steinberg::IPlugView* createView(Steinberg::FIDString name) override;

    // ---- units ----
    tresult getProgramName(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                           Steinberg::Vst::String128 name) override;
    tresult hasProgramPitchNames(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex) override;
    tresult getProgramPitchName(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                Steinberg::int16 pitch, Steinberg::Vst::String128 name) override;

    // ---- MIDI mapping and channel context ----
    tresult getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                        Steinberg::Vst::CtrlNumber controller, ParamID& id) override;
    tresult setChannelContextInfos(Steinberg::Vst::IAttributeList* list) override;

    // ---- host-bound operations of the interface ----
    void StartAutomation(int index) override;
    void PerformAutomation(int index, double value) override;
    void FinishAutomation(int index) override;
    void SendBypassAutomation(char state) override;
    void UpdateParameterNames() override;
    // Any thread (the audio thread during a block); never allocates. When
    // the queue is full new events are dropped, except that a note-off
    // replaces the oldest event that is not a note-off.
    void GenerateMIDIEvent(int sampleOffset, unsigned char const* bytes) override;
    void ReportLatency(int samples) override;
    // The editor asks the host's frame to follow its new size (pixels).
    char ChangeEditorSize(int width, int height) override;
    // A mouse event on a parameter's control: the host's context menu.
    using NAudioPluginInterface::TouchAutomation;
    void TouchAutomation(int index, NSystemEvent* event) override;

    class NEditor;
    class NPluginContextMenuTarget;
    // The view while it exists.
    NEditor* GetEditorView() const noexcept { return editorView; }
    Steinberg::IPlugFrame* GetPlugFrame() const noexcept { return plugFrame; }

    // What the host was last given; for tests and the test host.
    int PendingEventCount() const noexcept { return midiOut.GetCount(); }
    bool IsInitialized() const noexcept { return initialized; }

private:
    void CreateChannels();
    void SendDeferredRestart();
    void InitializeEditController();
    void AddParameter(ParamID id, Steinberg::TChar const* title, Steinberg::int32 steps, double def,
                      Steinberg::int32 flags);
    void ApplyParameterChanges(Steinberg::Vst::IParameterChanges& changes, int numSamples);
    void FillTransport(Steinberg::Vst::ProcessContext const* context);
    void TakeInputEvents(Steinberg::Vst::IEventList& events, int numSamples);
    void FlushOutputEvents(Steinberg::Vst::IEventList& events);
    Steinberg::Vst::BusList* GetBusList(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir);

    Steinberg::int32 processMode = -1;
    Steinberg::Vst::SpeakerArrangement inputArrangement = Steinberg::Vst::SpeakerArr::kStereo;
    Steinberg::Vst::SpeakerArrangement outputArrangement = Steinberg::Vst::SpeakerArr::kStereo;
    Steinberg::int32 answeredLatency = 0;
    Steinberg::int32 reportedTail = 0;
    bool hostResize = false;
    // Cleared while the host itself resizes the view: no request goes back.
    bool resizeRequest = true;
    Steinberg::IPlugFrame* plugFrame = nullptr;
    NEditor* editorView = nullptr;
    Steinberg::Vst::IComponentHandler* handler = nullptr;
    NMIDIOutQueue midiOut{kMaxPendingEvents};
    // What the host set since the last block, one entry per parameter.
    NHostValueQueue pendingValues{kMaxPendingValues, NHostValueQueue::Rule::kCoalesce};
    // Host values are written on the audio thread and read on the host's
    // threads under this lock; the audio thread only tries it, and points it
    // could not apply wait here for the next block's start.
    NLock hostValueLock;
    NHostValueList deferredPoints{kMaxPendingValues, NHostValueList::Rule::kCoalesce};
    bool processing = false;
    bool active = false;
    bool initialized = false;
    std::atomic<int32_t> setupGuard{0};
    // A latency change reported inside setActive/setProcessing's own set-up
    // is told to the host after it, once per new figure.
    bool inSetup = false;
    bool restartDeferred = false;
    // The latency the host knows: last restarted with, or read by the host.
    std::atomic<int32_t> restartedLatency{0};
    Steinberg::Vst::ProcessSetup processSetup{0, 0, 1024, 44100.0};
    Steinberg::Vst::BusList audioInputs{Steinberg::Vst::kAudio, Steinberg::Vst::kInput};
    Steinberg::Vst::BusList audioOutputs{Steinberg::Vst::kAudio, Steinberg::Vst::kOutput};
    Steinberg::Vst::BusList eventInputs{Steinberg::Vst::kEvent, Steinberg::Vst::kInput};
    Steinberg::Vst::BusList eventOutputs{Steinberg::Vst::kEvent, Steinberg::Vst::kOutput};
};

// The editor view: the plug-in's editor window inside the host's X11 window.
class NAudioPluginVST3Adapter::NEditor : public Steinberg::CPluginView, public Steinberg::Vst::IParameterFinder
{
public:
    explicit NEditor(NAudioPluginVST3Adapter* owner);
    ~NEditor() override;

    Steinberg::tresult queryInterface(Steinberg::TUID const _iid, void** obj) override;
    Steinberg::uint32 addRef() override { return FObject::addRef(); }
    Steinberg::uint32 release() override { return FObject::release(); }
    Steinberg::FClassID isA() const override { return "NEditor"; }
    bool isA(Steinberg::FClassID s) const override { return isTypeOf(s, false); }
    bool isTypeOf(Steinberg::FClassID s, bool askBaseClass = true) const override;

    Steinberg::tresult isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult removed() override;
    Steinberg::tresult onWheel(float) override { return Steinberg::kResultFalse; }
    Steinberg::tresult onKeyDown(Steinberg::char16, Steinberg::int16, Steinberg::int16) override
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult onKeyUp(Steinberg::char16, Steinberg::int16, Steinberg::int16) override
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult getSize(Steinberg::ViewRect* size) override;
    Steinberg::tresult onSize(Steinberg::ViewRect* newSize) override;
    Steinberg::tresult onFocus(Steinberg::TBool) override { return Steinberg::kResultFalse; }
    Steinberg::tresult setFrame(Steinberg::IPlugFrame* frame) override;
    Steinberg::tresult canResize() override { return Steinberg::kResultFalse; }
    Steinberg::tresult checkSizeConstraint(Steinberg::ViewRect* proposal) override;
    Steinberg::tresult findParameter(Steinberg::int32 xPos, Steinberg::int32 yPos,
                                     Steinberg::Vst::ParamID& resultTag) override;

    // The adapter went first: the view stays inert until the host releases it.
    void Detach() noexcept;

    // How often the host's run loop drives the main loop while the view is attached: the
    // window manager's heartbeat period, so no heartbeat waits for a late tick.
    static Steinberg::Linux::TimerInterval RunLoopTimerMs() noexcept;
    class NRunLoopTimer;
    class NRunLoopEventHandler;
    // The run loop the timer is registered with; null when none.
    Steinberg::Linux::IRunLoop* GetRunLoop() const noexcept { return runLoop; }
    // How many descriptors of the window system the host's loop watches for the view.
    int GetEventHandlerCount() const noexcept { return eventHandlerCount; }
    static constexpr int kMaxEventHandlers = 8;

private:
    // Registers the main-loop timer with the frame's run loop, when it offers one.
    void StartRunLoopTimer() noexcept;
    void StopRunLoopTimer() noexcept;

    NAudioPluginVST3Adapter* adapter;
    Steinberg::Linux::IRunLoop* runLoop = nullptr;
    NRunLoopTimer* runLoopTimer = nullptr;
    // One handler object for each of the window system's descriptors the run loop watches:
    // a host may keep one registration per handler object, so one object for several
    // descriptors could leave all but the last unwatched.
    NRunLoopEventHandler* eventHandlers[kMaxEventHandlers] = {};
    int eventHandlerCount = 0;
};

// The host's run-loop timer: it runs the main loop and pumps the window system's sources
// (the display connection) without waiting. It refers to nothing of the view, so a host that
// fires it late reaches nothing that is gone.
class NAudioPluginVST3Adapter::NEditor::NRunLoopTimer : public Steinberg::Linux::ITimerHandler,
                                                        public Steinberg::FObject
{
public:
    Steinberg::tresult queryInterface(Steinberg::TUID const _iid, void** obj) override;
    Steinberg::uint32 addRef() override { return FObject::addRef(); }
    Steinberg::uint32 release() override { return FObject::release(); }
    void onTimer() override;
    Steinberg::FClassID isA() const override { return "NRunLoopTimer"; }
    bool isA(Steinberg::FClassID s) const override { return isTypeOf(s, false); }
    bool isTypeOf(Steinberg::FClassID s, bool askBaseClass = true) const override;
};

// The handler of one watched descriptor: pumps the window system's sources when it is
// ready. Like the timer it refers to nothing of the view.
class NAudioPluginVST3Adapter::NEditor::NRunLoopEventHandler : public Steinberg::Linux::IEventHandler,
                                                               public Steinberg::FObject
{
public:
    Steinberg::tresult queryInterface(Steinberg::TUID const _iid, void** obj) override;
    Steinberg::uint32 addRef() override { return FObject::addRef(); }
    Steinberg::uint32 release() override { return FObject::release(); }
    void onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::FClassID isA() const override { return "NRunLoopEventHandler"; }
    bool isA(Steinberg::FClassID s) const override { return isTypeOf(s, false); }
    bool isTypeOf(Steinberg::FClassID s, bool askBaseClass = true) const override;
};

// The target of the host's context-menu items for one parameter.
class NAudioPluginVST3Adapter::NPluginContextMenuTarget : public Steinberg::Vst::IContextMenuTarget,
                                                          public Steinberg::FObject
{
public:
    NPluginContextMenuTarget(NAudioPluginVST3Adapter* owner, int parameterIndex) : adapter(owner), index(parameterIndex)
    {
    }
    Steinberg::tresult queryInterface(Steinberg::TUID const _iid, void** obj) override;
    Steinberg::uint32 addRef() override { return FObject::addRef(); }
    Steinberg::uint32 release() override { return FObject::release(); }
    Steinberg::tresult executeMenuItem(Steinberg::int32 tag) override;
    Steinberg::FClassID isA() const override { return "NPluginContextMenuTarget"; }
    bool isA(Steinberg::FClassID s) const override { return isTypeOf(s, false); }
    bool isTypeOf(Steinberg::FClassID s, bool askBaseClass = true) const override;

private:
    NAudioPluginVST3Adapter* adapter;
    Steinberg::int32 index;
};

// Creation: the adapter's audio-processor face, or null when the plug-in or
// the adapter could not be built.
extern "C" Steinberg::FUnknown* NVST3DispatchCreateInstanceFace(void* context, char const* name, char const* subName);

// The module's entries behind the library's exported ones (library/), which
// start the editor layers first: the process-wide factory (a new reference
// each call, null on failure) and the Linux module entry and exit.
extern "C" Steinberg::IPluginFactory* NVST3GetPluginFactoryFace();
extern "C" bool NVST3ModuleEntryFace(void* sharedLibraryHandle);
extern "C" bool NVST3ModuleExitFace();
