#pragma once

// Least body of the static equaliser processor, enough for the dynamics pre-filter's
// side-chain equaliser: the band list with settings and working values, the set-up and
// changed flags, and a per-channel state. Its bands do not filter yet; the equalizers issue
// replaces this with the full processor.

#include <atomic>
#include <cstdint>
#include <memory>

#include "base/core/NListT.h"
#include "dsp/filters/NFilter.h"
#include "dsp/spectral/NArrayQueue.h"

class NModule;
class NSynchronizer;
class NXmlStore;

template <char Kind>
class NEqualizerProcessor;

// The band parameters of an equaliser live in a module above dsp. Their owner implements
// this side and registers a factory, so that dsp code can create and store them.
class NEqualizerParameters
{
public:
    virtual ~NEqualizerParameters() = default;
    // Main thread; allocates. Creates bandCount band parameters in the module.
    virtual void Create(NModule& module, int bandCount, char flag) = 0;
    // Main thread; symmetric store of the bands.
    virtual void Store(NXmlStore& store) = 0;

    // Set once at start-up by the equaliser's owner; null: no parameters, nothing stored.
    using Factory = std::unique_ptr<NEqualizerParameters> (*)(NEqualizerProcessor<0>& processor);
    static Factory factory;
};

template <>
class NEqualizerProcessor<0>
{
public:
    struct Band
    {
        double settings[4] = {};
        double working[4] = {};
    };

    // One channel's memory: band section states, further filter memory and three sample
    // queues. Made in set-up.
    class State
    {
    public:
        State() = default;
        State(State const&) = delete;
        State& operator=(State const&) = delete;
        ~State() { Clear(); }
        // Set-up: releases everything the state holds.
        void Clear();
        // Audio-safe: zeroes the band states and the filter memory; the queues keep theirs.
        void Reset();

        NListT<NFilterState, NItemType::Value, 1, 0> bandStates;
        NListT<double, NItemType::Value, 1, 0> memory;
        NArrayQueue<float> queues[3];
    };

    // Main thread: re-designs the band sections from the band settings.
    void Initialize();
    // Set-up: rate and set-up flag; every band starts from its settings; the next block
    // re-designs.
    void Reset(double rate);
    // Audio thread; never allocates. Runs the active bands over one channel's block.
    void ProcessSamples(int mode, State& state, float const* in, float* out, int n);

    double sampleRate = 0.0;
    bool isSetUp = false;
    NListT<Band, NItemType::Value, 1, 0> bands;
    std::atomic<bool> changed{false};
    // The owner's lock, taken exclusively while the bands are re-designed.
    NSynchronizer* synchronizer = nullptr;
    std::unique_ptr<NEqualizerParameters> parameters;
};
