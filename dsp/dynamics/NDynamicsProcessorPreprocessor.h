#pragma once

#include <cstdint>
#include <memory>

#include "base/events/NEventTarget.h"
#include "dsp/eq/NEqualizerProcessor.h"
#include "dsp/filters/NFilter.h"
#include "dsp/filters/NPhaseShifter.h"
#include "dsp/filters/NPsychoAcousticFilter.h"

class NModule;
class NXmlStore;

// Shapes what a level detector hears: a side-chain band limit, a loudness weighting, the
// K-weighting of ITU-R BS.1770, a six-band side-chain equaliser, a three-phase rectifier that
// makes a low-ripple envelope from a 90-degree pair, and a gain.
class NDynamicsProcessorPreprocessor : public NEventTarget
{
public:
    // One channel's memory.
    class State
    {
    public:
        NFilterState lowPass;
        NFilterState highPass;
        // Made by InitializeState in set-up, never on the audio thread.
        std::unique_ptr<NEqualizerProcessor<0>::State> equalizer;
        NFilterState psychoAcoustic[NPsychoAcousticFilter::kCount];
        NFilterState bs1770[NPsychoAcousticFilterITU1770::kCount];
        NFilterState phaseShifter[NPhaseShifter::kSectionCount];
    };

    static constexpr double kDefaultLowPassQ = 0.7071067811865476;

    // Main thread.
    NDynamicsProcessorPreprocessor();

    // Main thread; allocates. Defaults, the equaliser's six band parameters in the module,
    // sample rate 0.
    void Create(NModule& module);
    void InitDefaults();
    // Main thread; symmetric. Without full the band-limit and gain keys are left alone.
    void Store(NXmlStore& store, char full);
    // Set-up: everything for a sample rate.
    void Reset(double rate);
    // Set-up: the rate and the two band-limit sections only.
    void Initialize(double rate);
    // Main thread, after an equaliser edit.
    void InitializeSideChainEq();
    // Audio-safe: zeroes the channel's filter memory (the equaliser's queues keep theirs).
    void ResetState(State& st);
    // Set-up; allocates: makes the channel's equaliser state.
    void InitializeState(State& st);
    // Any thread: whether any stage runs or the gain is not 0.
    bool IsEnabled() const;
    // Whether the chain changes its input at all: some stage on or a gain other than 1.
    bool ChangesSignal() const;
    // Audio thread; never allocates. The chain from in to out (in may be out).
    void ProcessSamples(State& st, float const* in, float* out, int n, char allowThreePhase);

    // Settings.
    bool sideChainFilter = false;
    double highPassFrequency = 20.0;
    double lowPassFrequency = 20000.0;
    double lowPassQ = kDefaultLowPassQ;
    double highPassQ = 0.5;
    double gain = 1.0;
    bool psychoAcoustic = false;
    bool bs1770 = false;
    bool threePhase = false;
    bool equalizerOn = false;

    NEqualizerProcessor<0> equalizer;
    double sampleRate = 0.0;
    NFilter lowPass;
    NFilter highPass;
    bool lowPassActive = false;
    bool highPassActive = false;
    NFilter psychoAcousticSections[NPsychoAcousticFilter::kCount];
    int32_t psychoAcousticCount = NPsychoAcousticFilter::kCount;
    NFilter bs1770Sections[NPsychoAcousticFilterITU1770::kCount];
    int32_t bs1770Count = NPsychoAcousticFilterITU1770::kCount;
    NPhaseShifter phaseShifter;

private:
    void RectifyThreePhase(State& st, float const* in, float* out, int n);
};
