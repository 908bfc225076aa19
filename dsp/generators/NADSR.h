#pragma once

#include <cstdint>
#include <memory>

#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/events/NEventTarget.h"
#include "dsp/generators/NEnvelope.h"
#include "system/presets/NPresetManager.h"

class NOscillator;
class NSynchronizer;
struct NVoiceInfo;
class NXmlStore;

// A preset owner whose presets are its own stored settings.
class NPresetBaseWithStore : public NPresetBase
{
public:
    // Main thread; allocates. Stores the settings into the preset item.
    bool SavePreset(NXmlItem& preset, int mode, NControl& control, char ask, NStringT<60> const& name) override;
    // Main thread; allocates. Loads the settings from the preset item, all or
    // nothing: a failure restores the previous settings and propagates.
    bool LoadPreset(NXmlItem& preset, NControl* control) override;
    virtual void Store(NXmlStore& store) = 0;
};

// What the envelope asks of the parameter set bound to it when a note comes
// with a voice: the voice's value of a field (after its modulation), whether
// a field's modulation is live, and a draw of the voice's own generator.
// The parameter set (params/) implements it.
class NADSRVoiceLink
{
public:
    virtual double GetVoiceValue(int field, NVoiceInfo const* voice) = 0;
    virtual bool IsModulationActive(int field) = 0;
    virtual double DrawVoiceRandom(NVoiceInfo const* voice) = 0;

protected:
    ~NADSRVoiceLink() = default;
};

// The envelope generator: delay, attack, hold, decay, sustain and release
// over a precomputed curve, tempo-snapped stage times and a tremolo.
//
// Threads: the constructor, Initialize, Store and the presets run on the
// main thread and allocate; Initialize holds the synchroniser. Start, Stop,
// GetT and SetTempo run on the owner's processing thread, take no lock and
// allocate nothing (a voice-given Start or Stop rebuilds a curve and does
// allocate; no owner passes a voice). SetTempo never rebuilds the curve nor
// posts events: a tempo change of a synchronised envelope sets
// NeedsInitialize for the owner to rebuild off the audio thread, and the
// next Initialize posts OnTempoChange.
class NADSR : public NPresetBaseWithStore, public NEventTarget
{
public:
    struct ParameterSet
    {
        double Delay = 0.0;
        double Attack = 0.01;
        double Hold = 0.0;
        double Decay = 0.01;
        double Release = 0.05;
        double TremoloFadeIn = 0.0;
        double Sustain = 0.5;
        double Smoothing = 0.0;
        double HoldLevel = 1.0;
        double Tremolo = 0.0;
        double AttackShape = 0.0;
        double DecayShape = 0.0;
        double ReleaseShape = 0.0;
        double TremoloRate = 0.7781512503836436;

        static constexpr int kFieldCount = 14;
        double& Field(int i) noexcept { return (&Delay)[i]; }
        double Field(int i) const noexcept { return (&Delay)[i]; }
    };
    enum Field
    {
        kDelay, kAttack, kHold, kDecay, kRelease, kTremoloFadeIn, kSustain, kSmoothing, kHoldLevel, kTremolo,
        kAttackShape, kDecayShape, kReleaseShape, kTremoloRate
    };

    static double MinTremoloRate;
    static double MaxTremoloRate;
    static double DefTremoloRate;

    struct NSharedState
    {
        double DelayEnd = 0.0, AttackEnd = 0.0, HoldEnd = 0.0, DecayEnd = 1.0, ReleaseStart = 1.0, ReleaseEnd = 1.0;
        double FadeInStep = 1.0;
        double ReleaseStep = 1.0;
        double TremoloPhaseStep = 0.0;
        double TremoloDepth = 0.0;
        NEnvelopeComputer Computer;
        bool TremoloActive = false;
        bool UseOverrides = false;
        double TremoloRateOverride = 0.0, TremoloOverride = 0.0, SustainOverride = 0.0, FadeInOverride = 0.0;

        NSharedState();
        NSharedState(NSharedState const& other) = default;
        NSharedState& operator=(NSharedState const& other) = default;
    };

    struct State : NSharedState
    {
        bool Released = false;
        bool ReleasePending = false;
        bool Finished = false;
        bool TremoloFadingIn = true;
        double Clock = -1e50;
        double ReleaseCountdown = 1e50;
        double ReleaseScale = 1.0;
        double TremoloPhase = 0.0;
        double TremoloAmount = 0.0;
        ParameterSet VoiceParameters;

        // Idle: no note, nothing pending.
        void Reset() noexcept;
    };

    NADSR();
    ~NADSR() override;
    NADSR(NADSR const&) = delete;
    NADSR& operator=(NADSR const&) = delete;

    // Main thread; allocates; holds Synchronizer. Rebuilds the shared curve from
    // Processing, creates the tremolo oscillator when missing, then SetTempo.
    void Initialize();
    // Main thread (or a voice-given Start/Stop); allocates; holds Synchronizer.
    void Initialize(NSharedState& shared, NEnvelope& envelope, ParameterSet& set);
    // Records the tempo and computes the tremolo steps of shared.
    void SetTempo(NSharedState& shared, double tempo);
    // Note-on at a sample offset in the coming block.
    void Start(State& state, double offset, NVoiceInfo const* voice);
    // Note-off at a sample offset.
    void Stop(State& state, double offset, char allowImmediate, NVoiceInfo const* voice);
    // The level at the state's clock; then the clock moves on by n samples.
    double GetT(State& state, double n);

    // A length in seconds snapped to the tempo by ADSRTempoSync.
    double SnapToTempo(double t) const;
    // The stage curve's value at x, searching either way from the last segment.
    static double E(NSharedState& s, double x) { return s.Computer.Get(x); }
    // Tremolo waveform at a phase in cycles; 0 without the oscillator.
    float TremoloAt(double phase) const;

    // Storage (NADSRStore.cpp).
    void Store(NXmlStore& store) override;
    void RandomizeUsingPresets() override;
    // Main thread: both drawn envelopes back to their default points.
    void ResetDrawnEnvelopes();

    ParameterSet Processing;
    ParameterSet Settings;
    NSharedState Shared;
    double SampleRate = 0.0;
    double Tempo = 120.0;
    int32_t TempoSync = 0;
    NEnvelope Envelope;
    bool CustomShape = false;
    NEnvelope EnvelopeAttack;
    NEnvelope EnvelopeRelease;
    NSynchronizer* Synchronizer = nullptr;
    bool ImmediateRelease = true;
    bool TremoloInDecayStage = false;
    bool TremoloInReleaseStage = false;
    bool TremoloRandomPhase = false;
    bool TremoloBySustain = false;
    int32_t ADSRTempoSync = 0;
    // Made only when a stored shape differs from a fresh one; until then the
    // tremolo reads FreshTremolo, the fresh shape's render the process shares.
    std::unique_ptr<NOscillator> TremoloShape;
    std::shared_ptr<float const> FreshTremolo;
    // Main thread: the preset manager, made and bound on first use.
    NPresetManager& GetPresetManager();
    bool HoldsPresetManager() const noexcept { return presets != nullptr; }
    // The current-preset record stored with the settings: the manager's once it is made.
    NPresetManagerState& PresetState() noexcept { return presets ? presets->State : heldPresetState; }
    NADSRVoiceLink* ParameterExt = nullptr;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnFieldChange[ParameterSet::kFieldCount];
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnChange;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnTempoChange;
    bool NeedsInitialize = false;
    // A tempo change seen by SetTempo whose OnTempoChange the next Initialize posts.
    bool TempoChangePending = false;

private:
    // An envelope whose presets nobody opens holds only the record it stores.
    std::unique_ptr<NPresetManager> presets;
    NPresetManagerState heldPresetState;
    void CreateTremoloShape();
    // Main thread: shape becomes TremoloShape under the synchroniser.
    void AdoptTremoloShape(std::unique_ptr<NOscillator> shape);
    void ReadVoiceParameters(State& state, NVoiceInfo const* voice, bool releaseOnly);
    double Bisect(NSharedState& s, double a, double b, double level, int halvings);
};
