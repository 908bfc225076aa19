#pragma once

#include <atomic>
#include <cstdint>
#include <new>
#include <span>
#include <vector>

#include "base/core/NListT.h"
#include "base/events/NEventParams.h"
#include "base/events/NEventTarget.h"
#include "base/strings/NString.h"
#include "params/parameters/NParameterAutomationLink.h"
#include "params/parameters/NSystemEventParams.h"
#include "plugin/core/NAutomationSchedule.h"
#include "plugin/core/NMIDIProcessorBase.h"
#include "plugin/core/NPlugin.h"
#include "base/core/NHashMapBaseT.h"
#include "base/events/NEvent.h"
#include "base/locks/NRWLock.h"
#include "plugin/core/NMIDIQueue.h"

template <class V, class T>
class NParameterDoubleT;
class NParameterDoubleBase;
class NValuePanorama;
class NValueWidening;
class NValuePercents;
class NValueVolumeSqr;
class NValueGainCO;
template <class V>
class NParameterGainT;
template <class V>
class NParameterVolumeSqrT;

class NParameter;
class NParameterExt;
class NSystemEvent;

// The plug-in object's parameter registry and automation side: every
// parameter the plug-in offers (to the host, to macro controls, to parameter
// locks) is registered here under a section name and gets an automation entry
// that carries its events to the host. The MIDI processor and the undo list
// belong here too and come with their own parts.
//
// Threads: registration, lookup and SendAllAutomation run on the main thread;
// ProcessHostAutomationRequest runs on the host's audio thread and never waits.
class NAudioPluginBase : public NPlugin, public NMIDIProcessorBase
{
public:
    // One registered parameter: its section, its position in the registry and
    // the points scheduled for it in the coming block. Its handlers run on the
    // thread that raises the parameter's events.
    class NAutomationEntry final : public NParameterAutomationLink
    {
    public:
    private:
        // kRelayed: in the parameter's relay, read without a lock by a raise
        // walking it. kWasRelayed: in one once, so a raise may still stand on
        // the entry and its destruction waits for the raises running.
        static constexpr uint8_t kRelayed = 1;
        static constexpr uint8_t kWasRelayed = 2;
        // kParameterGone: the parameter was destroyed before this entry.
        static constexpr uint8_t kParameterGone = 4;
        std::atomic<uint8_t> relayState{0};

    public:
        // Points wait in the owning plug-in's own entry: a container's entry
        // for another plug-in's parameter never takes a room for them. A
        // graph holds an entry per parameter in each of its ancestors.
        bool const holdsPoints;
        int32_t index = -1;

        // The section's text, held by every entry of its run and by the
        // registry while the run is its latest: one pointer per entry instead
        // of a string.
        struct NSectionText
        {
            NStringT<4> text;
            int32_t holders;
        };

        // Main thread (allocates): an entry of plugin_'s registry, with a
        // schedule when it holds points.
        static NAutomationEntry* Make(NAudioPluginBase& plugin_, NParameter& parameter_, NSectionText& section_);
        ~NAutomationEntry();

        // The points waiting for the coming block. Only an entry that holds
        // points has a schedule of its own, in the bytes that follow it: most
        // entries of a graph stand for a nested plug-in's parameter. Without
        // a room until points can reach the entry: given at
        // InitializeParameters of the top level to what the host addresses,
        // on first use on other threads, from the top level's reserve on the
        // audio thread (see ScheduleAutomationEvent). Any thread.
        NAutomationSchedule const& GetSchedule() const noexcept { return holdsPoints ? *OwnSchedule() : NoSchedule(); }
        // Only where holdsPoints is set.
        NAutomationSchedule& Points() noexcept { return *const_cast<NAutomationSchedule*>(OwnSchedule()); }

        // Main thread, as registration: a text held once. Release drops a
        // hold and frees it with the last one.
        static NSectionText* NewSection(NStringT<4> const& text);
        static void ReleaseSection(NSectionText* s) noexcept;

        // A plug-in graph holds an entry per parameter in each of its
        // ancestors: they come from two pools, by whether they hold points,
        // instead of one heap call each. Only Make creates them.
        static void* operator new(size_t, void* place) noexcept { return place; }
        static void operator delete(NAutomationEntry* entry, std::destroying_delete_t) noexcept;

        // Identifier under which lookups find the parameter: the section, " - "
        // and the parameter's ID (its name when it has none).
        NStringT<60> GetIdentifier() const;
        // The part of the identifier after the section: the parameter's ID,
        // its name when it has none.
        NStringT<60> GetIdentifierTail() const;
        // The section, " - " and the parameter's name.
        NStringT<60> GetName() const;

        // The parameter's announcements, reaching the relay's first entry
        // through the parameter's link: each runs its own part for every
        // entry of the relay still in it, in the order they were attached.
        static NParameterAutomationLink::Relays const kRelays;

        // Main thread; takes the event lock. Joins the end of the parameter's
        // relay (the first entry becomes the parameter's link); nothing when
        // it is in one. Never allocates.
        void Attach();
        // Takes the event lock; never allocates. Leaves the relay; as the
        // first entry, hands the parameter's link to the next one, or clears
        // it when none follows.
        void Unlink();
        bool IsAttached() const noexcept { return (relayState.load(std::memory_order_acquire) & kRelayed) != 0; }
        // False once the parameter was destroyed before this entry: nothing may touch it then.
        bool HasParameter() const noexcept { return (relayState.load(std::memory_order_acquire) & kParameterGone) == 0; }
        // The relay's first entry, this one when it is in none.
        NAutomationEntry* GetRelayHead() noexcept;
        NAutomationEntry* GetRelayNext() const noexcept { return relayNext.load(std::memory_order_acquire); }

        // Shared with the neighbouring entries of the same section.
        NStringT<4> const& GetSection() const noexcept { return section->text; }

        NAudioPluginBase* plugin;
        NParameter* parameter;

    private:
        NAutomationEntry(NAudioPluginBase& plugin_, NParameter& parameter_, NSectionText& section_, bool holds)
            : holdsPoints(holds), plugin(&plugin_), parameter(&parameter_), section(&section_)
        {
            ++section_.holders;
        }
        static bool HoldsPoints(NAudioPluginBase& plugin_, NParameter& parameter_);
        NAutomationSchedule const* OwnSchedule() const noexcept
        {
            return std::launder(reinterpret_cast<NAutomationSchedule const*>(
                reinterpret_cast<unsigned char const*>(this) + sizeof(NAutomationEntry)));
        }
        // The schedule of an entry that holds no points: never a room, never a point.
        static NAutomationSchedule const& NoSchedule() noexcept;

        void RunChangeEdited(NOnNotifyParams& params);
        void RunTouch(NOnSystemEventParams& params);
        void RunSendAutomation(NOnNotifyParams& params);
        void RunStartAutomation(NOnNotifyParams& params);
        template <class P>
        void Relay(void (NAutomationEntry::*part)(P&), P& params) noexcept;

        // The parameter's entries in every registry that holds it, in the
        // order they were attached, from the parameter's link on. Changed
        // under the event lock; raising walks it without one. One way only:
        // a relay is as long as the parameter is deep, and leaving it walks
        // from the link.
        std::atomic<NAutomationEntry*> relayNext{nullptr};
        NSectionText* section;
    };

    using NotifyEvent = NEvent<NOnNotifyParams, NHandlerNoAdditionals>;

    // Attaches the parameter-set handlers to the plug-in's own events.
    NAudioPluginBase();
    ~NAudioPluginBase() override;

    // ---- defaults a module overrides ----

    // In samples; 0.
    virtual int GetLatency() { return 0; }
    // In samples; -1 is unbounded.
    virtual int GetTailSamples() { return -1; }
    // One block of the plug-in's own processing; nothing. Audio thread.
    virtual void ProcessBasicPlugin(float**, float**, int) {}
    // Removes the plug-in's voices; the core's own has nothing to remove.
    virtual void DestroyVoices() {}
    // The base's share of initialisation: the registry is rebuilt from
    // AddParameters. Main thread; allocates.
    virtual void InitializePlugin();
    // The base's share of set-up under the exclusive locks: the
    // interpolation state starts again and a change is marked pending.
    virtual void Setup_Locked();

    // ---- registry (main thread; allocates) ----

    // Registers a parameter under a section name (empty for the plug-in's own
    // parameters) and makes the plug-in its owner when it has none. A
    // parameter registered already keeps its first entry.
    void AddParameter(NParameter& parameter, NStringT<60> const& section);
    // Sets the version first (the larger of the old and the given one when
    // keepLarger is set), then sets (1) or clears (0) the host-facing flag
    // unless hostAutomatable is negative, then registers as above.
    void AddParameter(NParameter& parameter, NStringT<60> const& section, int version, int hostAutomatable,
                      char keepLarger);
    // Drops every entry and clears the parameters' Automated flag; the
    // parameters must still exist.
    void ClearParameters();
    // Teardown, before ClearParameters: takes the entries of every registry
    // but the listed ones (those that outlive this plug-in) out of the
    // registered parameters' relays. A parameter's events get one new handler
    // list each where its first entry leaves and another stays, none
    // otherwise. The parameters must still exist.
    void DetachEntriesExcept(std::span<NAudioPluginBase const* const> kept);
    // Registers the plug-in's own list (empty section), then every parameter
    // extension's parameters. Main thread; allocates.
    virtual void AddParameters();
    // Registers one extension's parameters.
    void AddParametersExt(NParameterExt& extension);
    // Runs inside InitializeParameters before the host ordering.
    virtual void PostProcessParameters() {}
    // Under the exclusive processing lock (waits; "Could not acquire lock."
    // when the caller reads it): empties the replacement log, moves the
    // host-facing parameters to the front in their own order (unless
    // keepsParameterOrder), counts them, renumbers the entries and attaches
    // the automation handlers with the Automated flag. With reinitialize set,
    // every processing value starts again from its edited value. Nothing
    // while avoidInitializeParameters is set. Ends with AnyChangeNotify.
    virtual void InitializeParameters(char reinitialize);
    // Runs InitializeParameters for a changed parameter set.
    virtual void InitializeParametersAfterChange();
    // Handlers of the two parameter-set events, attached by the constructor:
    // both locks exclusively (waiting); the first clears the registry and
    // destroys the voices, the second (unless re-initialisation is
    // suspended) calls InitializeParametersAfterChange.
    void OnParameterSetChangeHandler(NOnNotifyParams& params);
    void OnParameterSetChangeAfterHandler(NOnNotifyParams& params);

    // The number of host-facing parameters (the front of the registry) as of
    // the last InitializeParameters. Any thread.
    int GetParameterCount() const noexcept { return hostParameterCount; }
    // Every registered parameter, host-facing or not. Any thread.
    int GetRegisteredCount() const noexcept { return entries.GetCount(); }
    // Bytes the parameter-to-entry map holds (it follows the registered count).
    size_t GetParameterIndexBytes() const noexcept { return registered.capacity() * sizeof(NRegisteredSlot); }
    // Null outside 0 .. GetRegisteredCount() - 1. Any thread.
    NParameter* GetParameter(int index) const noexcept;
    NAutomationEntry* GetEntry(int index) const noexcept;
    // Registry position of a parameter, -1 when not registered.
    int GetParameterIndex(NParameter const& parameter) const noexcept;
    // The identifier of a registered parameter; empty outside the registry.
    NStringT<60> GetParameterID(int index) const;
    // The text under which hosts know a parameter: the entry's section with
    // the parameter's own host identifier when it has one, else the entry's
    // identifier. Empty outside the registry.
    NStringT<60> GetParameterIDForHost(int index, char flag) const;

    // ---- lookup by identifier (main thread; may allocate) ----

    // Registry position of the parameter with exactly this identifier (letter
    // case and diacritics ignored), -1 when none. A map built on first use
    // after each change of the registry answers it.
    int GetParameterByIDIfExists(NStringT<60> const& id) const;
    // The same by scanning every entry (what the map replaces).
    int FindParameterByIDLinear(NStringT<60> const& id) const;
    // As GetParameterByIDIfExists, then the plug-in's older spelling of the
    // identifier (GetBCParameterID), then the identifier sharing the most
    // words with it. Each replacement is noted in the replacement log.
    // found, when not null, receives the identifier actually used. -1 when
    // nothing matches.
    int GetParameterByID(NStringT<60> id, NStringT<60>* found);
    // Rewrites an identifier an older version of the plug-in used; true when
    // it rewrote. The base knows none.
    virtual bool GetBCParameterID(NStringT<60>& id);

    // ---- automation ----

    // Audio thread; never waits, never allocates except through the event
    // queue of the GUI notification. Drops the request when the index is not
    // a host parameter, the value is NaN, or the automation or processing lock
    // cannot be taken at once. Otherwise sets the edited value (0..1) and,
    // when it changed, applies a Discrete parameter's value at once and
    // schedules a point for any other (at once too with
    // appliesAutomationAtOnce).
    void ProcessHostAutomationRequest(int offset, int index, double value);
    // Main thread. Raises OnSendAutomation of every registered parameter with
    // SendWithAll; the entries pass the host-facing ones to SendAutomation.
    void SendAllAutomation();

    // Sends one host parameter's value (0..1) to the host. The host interface
    // completes it; without one nothing is sent.
    virtual void SendAutomation(int index, double ratio);
    // Hands a touch of a host parameter's editor to the host's gesture
    // handling; without a host interface nothing happens.
    virtual void TouchAutomation(int index, NSystemEvent* event);
    // A registered parameter's edited value changed through its editor; the
    // undo list records it once it exists.
    virtual void ParameterEdited(int index);

    // Creates the feedback channels in the shared settings once. Main thread.
    void InitFeedback();

    // The data lock exclusively, waiting. The data lock is nested in the
    // processing lock and takes it exclusively first, so a block, which holds
    // only the processing lock's tried entry, never sees a half-done write
    // and never waits for one.
    void EnterDataLockExclusive();
    void ExitDataLockExclusive();

    // Process-wide "ACM" of the plug-in configuration: 255 until the first
    // plug-in reads it, then its value (0 when absent). Non-zero keeps
    // optional parameter groups that nothing uses.
    static std::atomic<uint8_t> AutomationCompatibilityMode;

    // Tried shared by block processing and host automation, taken exclusively
    // (waiting) by state loading, set-up and graph rebuilds.
    NRWLock processingLock;
    // Nested in the processing lock: its exclusive entries take that one
    // exclusively first, so a block's tried processing entry covers both.
    NRWLock dataLock{&processingLock};
    NRWLock automationLock;
    // Raised while the plug-in sends all automation or stores its state, so
    // adapters drop the host's echoes. Any thread.
    std::atomic<int32_t> automationInProgress{0};
    // Undo: the guard against nested snapshots, the process-wide count of
    // undo steps being applied and the suppressing counter (any thread).
    int32_t undoStoreGuard = 0;
    static std::atomic<int32_t> UndoInProgress;
    std::atomic<int32_t> undoSuppress{0};
    // Suspends InitializeParameters (see NAudioPluginAvoidInitializeParameters).
    bool avoidInitializeParameters = false;
    // The interpolation of scheduled automation starts again at set-up.
    bool interpolationReset = false;
    // Parameter bundles whose parameters AddParameters registers; borrowed.
    NListT<NParameterExt, NItemType::Borrowed, 0, 0> parameterExtensions;
    NotifyEvent OnParameterSetChange;
    NotifyEvent OnParameterSetChangeAfter;
    // Registration order is the host order.
    bool keepsParameterOrder = false;
    // Automation changes reach the processing value at once instead of as
    // scheduled points.
    bool appliesAutomationAtOnce = false;

    // ==== scheduling of automation and MIDI (audio thread) ====

    // Adds a host point for a registered entry: the parameter's sub-block
    // switch travels with the point; a parameter owned by a nested plug-in
    // gets the point in that plug-in's schedule. Offsets count samples of the
    // top-level block. A target without a room gets one: allocated outside
    // a block, from the top level's reserve inside one (the audio thread never
    // allocates). A point the owner cannot list is applied at once; one
    // without a room is also counted in the top level's pointsWithoutRoom.
    void ScheduleAutomationEvent(NAutomationEntry& entry, int offset, double ratio, double current);
    // The plug-in whose blocks run this one's and whose reserve serves rooms
    // on the audio thread: this one here, the top level in a graph.
    virtual NAudioPluginBase& GetPointRoot() noexcept { return *this; }
    // The own entries that hold a room. Any thread.
    int GetRoomCount() const noexcept;
    // The entry whose schedule takes the points of a registered entry (the
    // owner's own one for a nested plug-in's parameter) and its plug-in.
    NAutomationEntry* PointTargetOf(NAutomationEntry& entry, NAudioPluginBase*& owner) noexcept;
    // Whether target (an entry of owner) holds a room or was just given one.
    // No allocation while a block of the graph runs on this thread.
    static bool FindRoom(NAudioPluginBase& owner, NAutomationEntry& target) noexcept;
    // The end (exclusive, in the processing samples of this block) of the
    // sub-block that starts at position: the next point carrying the
    // sub-block switch, the next MIDI event, or end. Offsets are scaled by
    // factor (the oversampling of the block). No allocation.
    int InterpolationPrepare(int position, int end, int factor) const noexcept;
    // Sets the processing values of every point before end (processing
    // samples of this block, scaled by factor) and drops them. No allocation.
    void ApplyScheduledPoints(int end, int factor) noexcept;
    // Drops every pending point of this plug-in. No allocation.
    void ClearScheduledPoints() noexcept;
    // Queues a MIDI event (status and two data bytes, the fourth ignored) at
    // a sample offset of the next block. See NMIDIQueue for what gives way
    // when full. Audio thread; no allocation after set-up.
    void ScheduleMIDIEvent(int offset, char const* bytes);
    // Delivers one queued event; the MIDI processor's owner fills it in.
    // Audio thread.
    virtual void ProcessMIDIEvent(int /*offset*/, uint8_t const* /*bytes*/) {}

    // Where this plug-in's block starts, in samples of the top-level block,
    // and how many of its own samples one top-level sample is. Written by
    // block processing; a nested plug-in reads its parent's.
    double scheduleOrigin = 0.0;
    double scheduleScale = 1.0;
    // Entries that hold points (sized at set-up; see ScheduleAutomationEvent).
    std::vector<NAutomationEntry*> pendingEntries;
    int32_t pendingEntryCount = 0;
    // Rooms for the entries that the audio thread gives a first point; filled
    // by the top level's InitializeParameters, empty elsewhere.
    NAutomationRoomReserve pointRoomReserve;
    // Points for which no room could be found (the reserve was empty); their
    // values applied at once. Any thread.
    std::atomic<int32_t> pointsWithoutRoom{0};
    NMIDIQueue midiQueue;

    // ==== processing helpers (audio thread; no allocation) ====

    // The plug-in's channels times the parameter's linear gain and factor,
    // ramped when the value moved since the previous block; add false replaces,
    // true adds.
    void ProcessGain(NParameterDoubleBase& gain, float** in, float** out, int n, double factor, bool add);
    void ProcessGain(NParameterDoubleBase& gain, float** io, int n, double factor);
    void ProcessGainSingleChannel(NParameterDoubleBase& gain, float* in, float* out, int n, double factor, bool add);
    // Cross-feed panorama of one pair with a pan law in dB (0 dB law: -6 dB
    // at the sides).
    void ProcessPan(NParameterDoubleT<NValuePanorama, double>& pan, NParameterGainT<NValueGainCO>& law, float* inL,
                    float* inR, float* outL, float* outR, int n, bool add);
    // Gain and panorama (pan plus panOffset) of a two-channel plug-in; the
    // gain alone for other channel counts.
    void ProcessGainPan(NParameterDoubleBase& gain, NParameterDoubleT<NValuePanorama, double>& pan, float** in,
                        float** out, int n, double factor, double panOffset, bool add);
    // Constant-power width of channels 0 and 1 in place.
    void ProcessWidening(NParameterDoubleT<NValueWidening, double>& width, float** io, int n, bool flag);
    // wet = wet * w + dry * (1 - w); constantPower uses sin/cos gains.
    void ProcessDryWet(NParameterDoubleT<NValuePercents, double>& mix, float** dry, float** wet, int n,
                       bool constantPower);
    void ZeroDestination(float** out, int n);
    void CopySourceToDestination(float** in, float** out, int n);
    void CopySourceToDestination(float** in, float** out, int n, int firstChannel);
    void AddSourceToDestination(float** in, float** out, int n);
    // Peak meters: the volume falls by the decay factor per sample, the gain
    // in dB by the fall rate per sample, never below the new level.
    void UpdateMeterParameter(NParameterVolumeSqrT<NValueVolumeSqr>& meter, double level, int n);
    void UpdateMeterParameter(NParameterGainT<NValueGainCO>& meter, double decibels, int n);
    // Gain-reduction meter in dB from a linear gain (1 = no reduction).
    void UpdateMeterGRParameter(NParameterGainT<NValueGainCO>& meter, double gain, int n);
    // The channels the helpers work on.
    virtual int GetProcessChannelCount() const noexcept { return 2; }
    // Meter decay factor per sample and fall rate in dB per sample.
    virtual double GetMeterDecayFactor() const noexcept { return 0.99985; }
    virtual double GetMeterFallRate() const noexcept { return 0.0002; }

private:
    // The decay factor to the power n, kept for the next block of n samples.
    double MeterDecayOver(int n) noexcept;
    double meterDecayBase = 0.0;
    double meterDecayPower = 1.0;
    int32_t meterDecaySamples = -1;

    void InvalidateLookup() noexcept { lookupValid = false; }
    // The identifier of the entry at index that a lookup of id found.
    NStringT<60> IdentifierFound(int index, NStringT<60> const& id) const;
    // Grows the parameter-to-entry map when its buckets fill up.
    void IndexEntry(NAutomationEntry* entry);
    // Narrows the map to at most half full once registration is done.
    void CompactIndex();

    NListT<NAutomationEntry, NItemType::Owned, 0, 0> entries;
    int32_t hostParameterCount = 0;
    // The section of the latest registration: parameters come section by
    // section, so their entries share its text.
    NAutomationEntry::NSectionText* lastSection = nullptr;
    // Hash of a folded identifier and the registry position it names.
    struct NLookupSlot
    {
        uint32_t hash;
        int32_t index;
    };
    // Identifier (folded to lower case) to registry position: slots sorted by
    // hash, in lookup order within one hash; the text is compared on a hit.
    mutable std::vector<NLookupSlot> lookup;
    mutable bool lookupValid = false;
    // Parameter to its entry: registration and GetParameterIndex without a
    // scan. Open addressing over a power-of-two table at most half full. A
    // graph registers each parameter in every ancestor, so a slot is one word:
    // the entry's address with 16 bits of the parameter's hash above it (user
    // addresses stay below 2^48). A probe compares those bits and reads the
    // entry only on a match, nearly always the hit itself.
    struct NRegisteredSlot
    {
        uintptr_t word;
    };
    static_assert(sizeof(NRegisteredSlot) == sizeof(void*), "one word a slot");
    std::vector<NRegisteredSlot> registered;
    int32_t indexedCount = 0;
};
