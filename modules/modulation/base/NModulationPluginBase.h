#pragma once

#include <atomic>
#include <cstdint>

#include "base/core/NListT.h"
#include "dsp/generators/NOscillator.h"
#include "params/parameters/NAudioCrossFade.h"
#include "params/parameters/NParameterDouble.h"
#include "params/sets/NParameterExtOscillator.h"
#include "params/values/NParameterFrequency_StoreLogT.h"
#include "params/values/NValueOffT.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueStereo.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NAudioPluginHostSync.h"
#include "plugin/core/NMIDIProcessorBase.h"

// The shared base of the LFO-driven effect modules, in two layers over the
// plug-in object, for either tempo-sync class (NAudioPluginHostSync or
// NAudioPluginHostSyncSimple):
//
//   NModulationPluginBase_NoSignalGeneratorT<S>: "Rate", "Voice phase", MIDI
//   reset of the LFO phase, phase-sync groups and the per-voice phase state.
//
//   NModulationPluginBaseT<NModulationPluginBase_NoSignalGeneratorT<S>>: the
//   LFO shape (an NOscillator with its "Shape" parameter set), "LFO
//   override", the stored shape and the block generator with its de-click.
//
// A module derived from the base, per block: ProcessVoicesBefore (rate ramp
// and pending changes), PrepareShapeOverride, ModulationBeforeProcessingNSG
// on its voice, ModulationGeneratorProcess per voice and output, then the
// phase advance (ProcessSpace or its own).
//
// Threads: creation, set-up, Store and ProcessUpdate on the main thread (they
// allocate); the block members on the audio thread, without allocation and
// without waiting (the optional output list grows only when it is too small).
// The shape renders on the main thread (ProcessUpdate, SetupBasicPlugin)
// under the plug-in's processing lock, so a render never falls inside a
// block; the next block sees it as a shape change.
template <class S>
class NModulationPluginBase_NoSignalGeneratorT : public NAudioPlugin
{
public:
    using NHostSync = S;
    using NRateParameter = NParameterFrequency_StoreLogT<NParameterDoubleT<NValueScaleLogT<NValueFrequencyLinear>, double> >;
    using NVoicePhaseParameter = NParameterDoubleT<NValueMaxOffT<NValueDegrees01>, double>;

    // Bits of MIDIResetFlags.
    static constexpr uint8_t kMIDIResetAvailable = 1u << 0;
    static constexpr uint8_t kMIDIResetModuleBit = 1u << 1;
    static constexpr uint8_t kMIDIResetDrumHost = 1u << 2;

    // Phase state of one voice (the global voice included). Audio thread.
    class NVoiceBaseNSG : public NVoiceData
    {
    public:
        NVoiceBaseNSG() = default;
        ~NVoiceBaseNSG() override = default;

        // A new voice's start phase from "Voice phase" (modulated for the
        // voice): 0 without that parameter, a draw of the voice's own
        // generator at the "Random" end.
        void StartVoice(NVoiceInfo const& info, NModulationPluginBase_NoSignalGeneratorT& module);

        // Cycles.
        double LFOPhase = 0.0;
        // Cycles per sample.
        double PhaseStep = 0.0;
    };

    // The retrigger rules; a qualifying note calls the plug-in's MIDIReset.
    class MIDIResetProcessorType : public NMIDIResetProcessor
    {
    public:
        void MIDIReset() override;
        NModulationPluginBase_NoSignalGeneratorT* plugin = nullptr;
    };

    explicit NModulationPluginBase_NoSignalGeneratorT(NPluginCreateParams& params);
    ~NModulationPluginBase_NoSignalGeneratorT() override;

    // ---- creation (main thread; allocate) ----

    // "Rate" (ID "rate") from min(a, b) to max(a, b) Hz, default and value
    // the third argument; modulatable per voice in voice mode.
    void CreateParameterRate(double a, double b, double defaultRate);
    // "Voice phase" (ID "VoicePhase"), only in voice mode: 0..1, default 0,
    // the maximum reads "Random".
    void CreateParameterVoicePhase();
    // The base's share of the feature set-up: voice mode drops MIDI reset;
    // when MIDI reset is used (and RegisterMIDIResetProcessor is on), links
    // the reset processor, adds it to the MIDI tree and marks the plug-in as
    // taking MIDI input.
    void InitializeModulationPlugin();

    // ---- plug-in hooks ----

    // DestroyVoices, then InverseSampleRate. Main thread.
    void SetupBasicPlugin() override;
    // The plug-in's parameters, then "MIDIReset" when MIDI reset is used.
    void Store(NXmlStore& store) override;
    // Recomputes the tempo-sync note factor. Modules that override it call it.
    void AnyChangeNotify() override;
    // Audio thread: a pending change gives one AnyChangeNotify; then the
    // Rate parameter's block ramp and its flags below.
    void ProcessVoicesBefore(int count) override;
    // Audio thread: the voice's PhaseStep (and LFOPhase where host sync or
    // phase sync set it) for a block of count samples.
    void ModulationBeforeProcessingNSG(NVoiceBaseNSG& voice, int count);
    // Audio thread: advances the global voice over count samples (wrapping).
    void ProcessSpace(int count) override;

    // The phase after count samples at step per sample, as a read-out of
    // count samples from phase ends (wrapped; the fixed-point run of the
    // shape read-out, so blocks of any size give the same phases). Modules
    // advance their own phases with these too. No allocation.
    static double AdvancePhase(double phase, double step, int count) noexcept;
    // The single-shot run: held at end, never wrapped.
    static double AdvancePhaseSingleShot(double phase, double step, int count, double end) noexcept;
    // One of the two, as the reset rules' single shot says.
    double AdvanceLFOPhase(double phase, double step, int count) const noexcept;
    // A phase set from outside moved onto the generator's grid (2^-32 of a
    // cycle): resets, start phases and phases the host or a phase-sync group
    // write go through it.
    double SnapLFOPhase(double phase) const noexcept;

    // ---- virtuals added by the base, in this order ----

    virtual NVoiceBaseNSG& GetGlobalVoiceNSG() = 0;
    // Sets the global voice's phase to the reset phase when MIDI reset is
    // available. On the thread that runs the block it writes at once; from
    // another thread it tries the processing lock and, when that is busy,
    // leaves the phase for the next block. Never waits.
    virtual void MIDIReset();

    // ---- state the modules read ----

    bool IsVoiceMode() const noexcept { return IsPerVoiceMode(); }
    // Bit 0 set and bit 2 clear.
    bool IsMIDIResetUsed() const noexcept
    {
        return (MIDIResetFlags & kMIDIResetAvailable) != 0 && (MIDIResetFlags & kMIDIResetDrumHost) == 0;
    }
    // The reset rules' switches (Enabled, SingleShot) and the single-shot end.
    bool IsMIDIResetEnabled() const noexcept { return MIDIResetProcessor.resetEnabled; }
    bool IsSingleShot() const noexcept { return MIDIResetProcessor.resetEnabled && MIDIResetProcessor.singleShot; }
    double GetOscillatorMax() const noexcept { return MIDIResetProcessor.GetOscillatorMax(); }
    // The Rate in Hz for the block (its processing value).
    double GetRateHz() const noexcept { return Rate.GetProcessing(); }

    S Sync;
    uint8_t MIDIResetFlags = kMIDIResetAvailable;
    // Whether InitializeModulationPlugin puts the reset rules into the
    // plug-in's MIDI tree (and marks MIDI input). A module that switches it
    // off keeps the settings (stored under "MIDIReset") but no note reaches
    // them.
    bool RegisterMIDIResetProcessor = true;
    NRateParameter Rate;
    NVoicePhaseParameter VoicePhase;
    // 1 / processing sample rate.
    double InverseSampleRate = 1.0 / 44100.0;
    MIDIResetProcessorType MIDIResetProcessor;

    // Rate flags of the block (ProcessVoicesBefore): the value moved since
    // the last block; it varies per sample; the modulation is constant
    // always; the rate is constant over this block.
    bool RateChanged = false;
    bool RateModulated = false;
    bool RateModulationConstant = true;
    bool RateConstant = true;

    // A reset the block's thread could not write at once.
    std::atomic<bool> MIDIResetPending{false};
    std::atomic<double> MIDIResetPendingPhase{0.0};

protected:
    // Applies a deferred reset to the global voice. Audio thread.
    void ApplyPendingMIDIReset() noexcept;
};

template <class NSG>
class NModulationPluginBaseT : public NSG
{
public:
    using NHostSync = typename NSG::NHostSync;
    using NVoiceBaseNSG = typename NSG::NVoiceBaseNSG;
    using NOverrideParameter = NParameterDoubleT<NValueBelowOffT<NValuePercents, -1>, double>;

    // A voice with its de-click records, one per output index.
    class NVoiceBase : public NVoiceBaseNSG
    {
    public:
        NVoiceBase() = default;
        ~NVoiceBase() override = default;

        NAudioEffectCrossFade CrossFade;
    };

    explicit NModulationPluginBaseT(NPluginCreateParams& params);
    ~NModulationPluginBaseT() override;

    // ---- creation (main thread; allocate) ----

    // "LFO override" (ID "LFOOverride"), only outside voice mode: -1.1..1,
    // default -1.1, "Off" below -1, host index 805.
    void CreateParameterShapeOverride();
    // The "Shape" parameter set on Shape (the name is its section), added
    // to the plug-in's parameter extensions.
    void CreateShapeParameters(NStringT<60> const& section = NStringT<60>("Shape"));

    // ---- plug-in hooks ----

    // The lower level's set-up; the shape's lock becomes the plug-in's
    // processing lock; a pending render is done.
    void SetupBasicPlugin() override;
    // The lower level, "ShapeCollapsed" when collapsible, the shape under
    // "shape" (an older document: the default shape with its "shape" value).
    void Store(NXmlStore& store) override;
    // Main thread: renders a pending shape change (under the processing
    // lock) and shows the LFO position in an open shape editor.
    void ProcessUpdate() override;
    // Audio thread: the global voice's phase += PhaseStep x count, held at
    // the single-shot end or wrapped; the highlight hidden under override.
    void ProcessSpace(int count) override;

    NVoiceBaseNSG& GetGlobalVoiceNSG() override { return GetGlobalVoice(); }
    virtual NVoiceBase& GetGlobalVoice() = 0;
    // An empty hook.
    virtual void GeneratorChanged() {}

    // ---- per block (audio thread) ----

    // The shape-override preparation each module runs before its voices:
    // outside voice mode with the override created, a move of 1e-10 or more
    // since the last block ramps from the previous to the new value over
    // count samples; the override is active from -1.0000000001 on. When it
    // is not active, a render done since the last block marks ShapeChanged.
    void PrepareShapeOverride(int count);

    // count LFO values from phase stepping by increment per sample (or the
    // override's value or ramp while it is active). With list, the values go
    // into the list (resized to count) instead of out. For channel 0 the end
    // phase becomes the shape's highlight position. The de-click records are
    // crossFade's, or the voice's own when it is null. T is float or double.
    template <class T>
    void ModulationGeneratorProcess(NVoiceBase& voice, int channel, double phase, double increment, T* out, int count,
                                    NAudioEffectCrossFade* crossFade = nullptr, NStaticList<T, 0>* list = nullptr);
    // The same from a per-sample rate in Hz (rates[0] only when the rate is
    // constant over the block, or the step from host sync), advancing phase
    // in place. No override in this form.
    template <class T>
    void ModulationGeneratorProcess(NVoiceBase& voice, int channel, double& phase, double* rates, T* out, int count,
                                    NAudioEffectCrossFade* crossFade = nullptr, NStaticList<T, 0>* list = nullptr);

    // ---- state ----

    NOscillator Shape;
    NParameterExtOscillator ShapeParameters;
    // The oscillator the generator reads.
    NOscillator* ShapeInUse = &Shape;
    bool ShapeCollapsed = false;
    bool ShapeCollapsible = false;
    // A render took effect for this block (set by PrepareShapeOverride).
    bool ShapeChanged = false;
    // Set by a render on the main thread; taken by PrepareShapeOverride.
    std::atomic<bool> ShapeRendered{false};

    NOverrideParameter LFOOverride;
    // The override parameter was created.
    bool LFOOverrideDefined = false;
    // The value at the end of the last block.
    double LFOOverridePrevious = -1.1;
    // The block's ramp.
    double LFOOverrideStart = -1.1;
    double LFOOverrideIncrement = 0.0;
    bool LFOOverrideActive = false;

protected:
    // Renders a marked shape under the processing lock; main thread.
    void RenderPendingShape();

private:
    template <class T>
    void FinishGenerated(NVoiceBase& voice, int channel, T* values, int count, NAudioEffectCrossFade* crossFade);
};

using NModulationPluginNSG = NModulationPluginBase_NoSignalGeneratorT<NAudioPluginHostSync>;
using NModulationPluginBase = NModulationPluginBaseT<NModulationPluginNSG>;
using NModulationPluginNSGSimple = NModulationPluginBase_NoSignalGeneratorT<NAudioPluginHostSyncSimple>;
using NModulationPluginBaseSimple = NModulationPluginBaseT<NModulationPluginNSGSimple>;

extern template class NModulationPluginBase_NoSignalGeneratorT<NAudioPluginHostSync>;
extern template class NModulationPluginBase_NoSignalGeneratorT<NAudioPluginHostSyncSimple>;
extern template class NModulationPluginBaseT<NModulationPluginNSG>;
extern template class NModulationPluginBaseT<NModulationPluginNSGSimple>;
