#pragma once

#include <cstdint>

#include "base/core/NListT.h"
#include "dsp/delay/NDelay.h"
#include "dsp/dynamics/NDynamicsProcessor.h"
#include "dsp/dynamics/NDynamicsProcessorPreprocessor.h"

class NModule;
class NXmlStore;

// The complete multi-channel dynamics engine: the gain computer with the detector
// pre-filter, an optional external side chain, adjustable channel linking, a look-ahead delay
// of the audio path and a side-chain monitor.
class NDynamicsProcessorAdvanced : public NDynamicsProcessor
{
public:
    class State : public NDynamicsProcessor::State
    {
    public:
        NDynamicsProcessorPreprocessor::State preprocessor;
        NListT<float, NItemType::Value, 1, 0> detector;
        NDelay<float> delay;
    };

    // Main thread; allocates: the pre-filter's defaults and side-chain equaliser parameters.
    void Create(NModule& module);
    // Main thread; symmetric.
    void Store(NXmlStore& store, char full);
    // Set-up: the pre-filter for a sample rate.
    void Reset(double rate);
    // Change path; allocates (see NDynamicsProcessor::Initialize).
    void Initialize(Settings& settings);
    // Change path; allocates the look-ahead line, the detector buffer (maximumBlockLength) and
    // the pre-filter's equaliser state.
    void InitializeState(State& st);
    // Set-up (releases the look-ahead line): the channel back to silence. InitializeState
    // must follow before the next block; until then the line passes audio through.
    void ResetState(State& st);
    // Audio thread; never allocates while n fits maximumBlockLength. One block of all
    // channels: out receives the processed audio, or the gains with gainOnly.
    void ProcessChannels(float** in, float** out, float** sideChain, int n, int channels, State** states,
                         char gainOnly);
    // Audio thread: advances the states over a silent block.
    void ProcessChannelsSilence(int n, int channels, State** states);

    bool Bypass = false;
    double link = 1.0;
    int32_t lookAhead = 0;
    bool trueRMS = true;
    bool superFastAttack = false;
    NDynamicsProcessorPreprocessor preprocessor;
    bool sideChainPlay = false;
    bool secondaryChannel = false;
    bool detectFromSideChain = false;
    bool lookAheadActive = false;

private:
    bool PrefilterRuns() const;
};
