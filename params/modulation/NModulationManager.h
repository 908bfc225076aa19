#pragma once

#include <atomic>
#include <cstdint>

#include "base/core/NListT.h"
#include "base/core/NRandT.h"
#include "base/strings/NString.h"
#include "params/modulation/NVoiceInfo.h"

class NParameter;

// A named signal that modulation processors read by index. The modulators
// implement it and register their sources with the plug-in's manager.
// The four virtual operations run on the audio thread for one voice at a
// time; they never allocate or wait.
class NModulationSource
{
public:
    static constexpr uint32_t kConstant = 1u << 1;

    NModulationSource() = default;
    explicit NModulationSource(NStringT<60> const& name_) : name(name_) {}
    NModulationSource(NModulationSource const&) = delete;
    NModulationSource& operator=(NModulationSource const&) = delete;
    virtual ~NModulationSource() = default;

    // Whether the value for the voice cannot change during the next n samples.
    virtual bool IsConstantInBlock(NVoiceInfo& voice, void* state, int n) = 0;
    // Whether a stream made earlier in this block must not be reused for parameter.
    virtual bool NeedsOwnStream(NVoiceInfo&, NParameter*, int, int) { return false; }
    // The value 0..1 for the voice at a sample position.
    virtual double GetSourceValue(NVoiceInfo& voice, void* state, NParameter* parameter, int position, bool) = 0;
    // Writes n per-sample values 0..1.
    virtual void FillStream(NVoiceInfo& voice, void* state, NParameter* parameter, float* out, int n) = 0;

    // Switched off when an owner switch exists and is off.
    bool IsSwitchedOff() const noexcept
    {
        return ownerSwitch != nullptr && !ownerSwitch->load(std::memory_order_relaxed);
    }

    NStringT<60> name;
    // The owning modulator's on/off switch; null without an owner.
    std::atomic<bool> const* ownerSwitch = nullptr;
    uint32_t flags = 0;
};

// A drifting parameter's smooth random curve in one voice: four control
// points of a Catmull-Rom cubic and the phase between points 1 and 2.
struct NAnalogDriftState
{
    float p0 = 0.0f, p1 = 0.0f, p2 = 0.0f, p3 = 0.0f;
    double phase = 0.0;
};

// One source's stream and state in one voice.
struct NModulationStreamRecord
{
    NModulationStreamRecord() = default;
    NModulationStreamRecord(NModulationStreamRecord const&) = delete;
    NModulationStreamRecord& operator=(NModulationStreamRecord const&) = delete;
    ~NModulationStreamRecord() { delete[] buffer; }

    float* buffer = nullptr;
    int32_t capacity = 0;
    int32_t size = 0;
    // Samples generated for the current block; 0 = none yet. Full width, so
    // no block length can wrap it back to "none".
    int32_t filled = 0;
    bool hasState = false;
    // The source's per-voice state, owned by the voice owner; opaque here.
    void* state = nullptr;
};

// The modulation side of one voice: stream records per source, the set of
// sources active for the voice and the drift states of its drifting
// parameters. Set-up (Prepare, ReserveDriftStates) runs on the main thread
// and allocates; everything else runs on the audio thread for this voice
// only and never allocates once prepared.
class NModulationManagerVoice
{
public:
    NModulationManagerVoice() = default;
    NModulationManagerVoice(NModulationManagerVoice const&) = delete;
    NModulationManagerVoice& operator=(NModulationManagerVoice const&) = delete;
    ~NModulationManagerVoice();

    // Main thread. One record per source with room for maxBlock samples, and
    // room for driftStates drift states. Throws NException "Out of memory."
    // when an allocation fails (the voice keeps what it had).
    void Prepare(int sourceCount, int maxBlock, int driftStateCount = 16);
    // Audio thread, before the voice's processors run in a block: clears the
    // filled marks and the drift-state index and notes the block length.
    void BeginBlock(int n) noexcept;

    void SetSourceActive(int source, bool active) noexcept;
    bool IsSourceActive(int source) const noexcept;

    // The state the next drifting processor of this voice uses (created with
    // four draws of the voice's generator when new). Null for a voice without
    // modulation records or when the list cannot grow without allocating past
    // its prepared room.
    static NAnalogDriftState* GetNextAnalogDriftState(NVoiceInfo& voice) noexcept;

    NListT<NModulationStreamRecord, NItemType::Owned, 0, 0> records;
    NListT<uint8_t, NItemType::Value, 1, 16> activeSources;
    NListT<NAnalogDriftState, NItemType::Value, 1, 16> driftStates;
    int32_t nextDriftState = 0;
    // Length of the current block (BeginBlock).
    int32_t blockLength = 0;
};

// The plug-in's registry of modulation sources and the settings that its
// processors read. Registration and name lookup run on the main thread
// under the plug-in's exclusive lock; GetStream runs on the audio thread.
class NModulationManager
{
public:
    NModulationManager() = default;
    NModulationManager(NModulationManager const&) = delete;
    NModulationManager& operator=(NModulationManager const&) = delete;
    ~NModulationManager() = default;

    // Main thread; allocates. Appends a source (not owned); returns its index.
    int AddSource(NModulationSource& source);
    // Main thread. Forgets all sources.
    void ClearSources();
    int GetSourceCount() const noexcept { return sources.GetCount(); }
    NModulationSource* GetSource(int index) const noexcept
    {
        return index >= 0 && index < sources.GetCount() ? sources[index] : nullptr;
    }

    // Main thread. The index of the source of that name (letter case
    // ignored); "Note x" also finds "X". -1 when none.
    int GetSourceByName(NStringT<60> const& name) const;

    // Audio thread; no allocation once the voice is prepared. The voice's
    // stream of source s for this block (shared by every parameter unless the
    // source asks otherwise), zeros for a source inactive in the voice. Null
    // when s names no source or n exceeds the room prepared for the voice
    // (the audio thread never grows it).
    float* GetStream(NVoiceInfo& voice, NParameter* parameter, int s, int n) noexcept;

    // The plug-in's settings, written under its exclusive lock.
    bool analogDriftOn = false;
    double analogDriftAmount = 0.0;
    double analogDriftRate = 0.0;
    // Voices are processed without the processing lock: drift is off.
    bool noLockProcessing = false;
    double sampleRate = 44100.0;

private:
    NListT<NModulationSource, NItemType::Borrowed, 0, 0> sources;
};
