#pragma once

#include "base/core/NLockerT.h"

#include <cmath>
#include <memory>
#include <vector>

#include "base/events/NEventTarget.h"
#include "dsp/eq/NDynamicEqProcessor.h"
#include "dsp/saturation/NSaturation.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NValueGain.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueStereo.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/eq/NEqualizerParameterSet.h"

// The dynamic equaliser as a stage inside a module T: its optional "Dry/Wet"
// (depth) and "Shift" (pitch of all bands) parameters, its per-channel
// states, bound to the module's processing lock. Only the parameters the
// owner creates take part.
template <class T>
class NDynamicEqPluginProcessorT : public NDynamicEqProcessor, public NEventTarget
{
public:
    using Storage = NTypeStorage<double, double>;

    // One processing state: an engine state and a saturation state per channel.
    class DynamicEqState
    {
    public:
        // Set-up thread; allocates: one fresh state per channel (surplus destroyed).
        void Reset(NDynamicEqPluginProcessorT& processor, int channels)
        {
            while (int(states.size()) > channels)
                states.pop_back();
            while (int(states.size()) < channels)
                states.push_back(std::make_unique<NDynamicEqProcessor::State>());
            for (auto& channelState : states)
                processor.ResetState(*channelState);
            saturation.assign(size_t(channels), NSaturationState());
        }
        NDynamicEqProcessor::State& GetState(int channel) { return *states[size_t(channel)]; }

        std::vector<std::unique_ptr<NDynamicEqProcessor::State>> states;
        std::vector<NSaturationState> saturation;
    };

    NDynamicEqPluginProcessorT()
    {
        for (auto* p : {&depth, &saturationDrive, &thirdAmount, &curveAmount})
        {
            p->value.increment = 0.00025;
            p->value.largeIncrement = 0.0025;
        }
        saturationStages[0].Initialize(0, 0.0, 1, 0);
        saturationStages[1].Initialize(0, 0.0, 1, 0);
    }
    ~NDynamicEqPluginProcessorT() override = default;

    // Main thread, once: the band parameters (bundled and handed to the owner).
    void Create(T& plugin, int bandTotal)
    {
        owner = &plugin;
        if (NEqualizerParameters::factory == nullptr)
            NEqualizerParameterSet::Register();
        NEqualizerBase::Create(nullptr, bandTotal, 0);
        if (auto* ext = dynamic_cast<NParameterExt*>(parameters.get()))
            plugin.parameterExtensions.Add(ext);
        saturationStages[0].Initialize(0, 0.0, 1, 0);
    }
    // Main thread: "Dry/Wet" (key prefix + "Depth").
    void CreateParameterDryWet()
    {
        depth.value.minimum = 0.0;
        depth.value.maximum = 1.0;
        depth.value.OnRangeChanged();
        depth.value.defaultValue = 1.0;
        *depth.value.value = 1.0;
        *depth.processing = 1.0;
        depth.SetD(owner, NStringT<60>("Dry/Wet"), NStringT<60>(prefix) << "Depth",
                   NStringT<60>("<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully "
                                "processed, 0% means no processing at all. In normal mode only peak and shelf "
                                "filters are affected correctly, other filters are left at 100% unless the ratio "
                                "is set to 0%, in which case the equalizer is bypassed."));
        depth.flags |= 1u;
        depth.OnChangeProcessing().Add(this, &NDynamicEqPluginProcessorT::OnParameterChange);
    }
    // Main thread: "Shift" in semitones, -24..24.
    void CreateParameterPitchShift()
    {
        shift.value.minimum = -24.0;
        shift.value.maximum = 24.0;
        shift.value.OnRangeChanged();
        shift.value.defaultValue = 0.0;
        *shift.value.value = 0.0;
        *shift.processing = 0.0;
        shift.SetD(owner, NStringT<60>("Shift"), NStringT<60>(prefix) << "Shift",
                   NStringT<60>("<name>Shift</name> lets you pitch shift all bands by specified number of semitones. "
                                "It doesn't change the actual band points, but changes the resulting EQ shape "
                                "appropriately."));
        shift.flags &= ~0x80u;
        shift.version = 150200;
        shift.OnChangeProcessing().Add(this, &NDynamicEqPluginProcessorT::OnParameterChange);
    }

    // Set-up (main thread, owner's exclusive lock). Later rebuilds run in the block and
    // size their detectors in place.
    void Setup(int channels, double rate) override
    {
        NDynamicEqProcessor::Setup(channels, rate);
        state.Reset(*this, channels);
        ReserveStates();
        sizeInPlace = true;
    }
    // Main thread, owner's exclusive lock: the filters and every channel's state freed.
    void Release()
    {
        NDynamicEqProcessor::Release();
        decltype(state.states)().swap(state.states);
        decltype(state.saturation)().swap(state.saturation);
    }
    // Main thread, owner's exclusive lock: a rebuild that may grow the filter list and the
    // detectors' storage; filters the bands no longer build are freed.
    void InitializeGrowing()
    {
        sizeInPlace = false;
        Initialize();
        sizeInPlace = true;
        TrimFilters();
        ReserveStates();
        // Everything the bands build now fits; a request made before (a reset of new
        // channel states) is served.
        growthRequested.store(false, std::memory_order_release);
    }
    // Main thread: when a rebuild in the block found the filter list, a detector window or a
    // delay too small, grow it under the owner's exclusive lock (the block only tries it);
    // filters the bands stopped using are freed the same way.
    void ServeGrowth()
    {
        if (owner == nullptr)
            return;
        bool const grow = growthRequested.exchange(false, std::memory_order_acq_rel);
        if (!grow && int(filters.size()) <= filtersWanted.load(std::memory_order_relaxed))
            return;
        NLockerT<0> processing(owner->processingLock, true, 1);
        owner->EnterDataLockExclusive();
        try
        {
            if (grow)
                InitializeGrowing();
            else if (TrimFilters())
                ReserveStates();
        }
        catch (...)
        {
            owner->ExitDataLockExclusive();
            throw;
        }
        owner->ExitDataLockExclusive();
    }
    // Set-up and growth; allocates. Every channel state gets a detector state for every
    // filter the list holds, its transient windows made for this rate and room for short
    // detector windows (without changing the windows in use), so that a rebuild on the audio
    // thread finds them ready. States beyond the list are freed.
    void ReserveStates()
    {
        int const room = int(0.01 * sampleRate) + 2;
        for (auto& channelState : state.states)
        {
            TrimState(*channelState);
            channelState->banks.reserve(filters.size());
            while (channelState->dynamics.size() < filters.size())
                channelState->dynamics.push_back(std::make_unique<NDynamicsProcessorState>());
            for (auto& d : channelState->dynamics)
            {
                if (d->transient.frameRate != sampleRate || d->transient.first.GetWindowSize() < 2)
                    d->transient.Prepare(sampleRate);
                // Room for detector windows up to 10 ms; longer ones grow on the main thread.
                d->follower.rms.Reserve(double(room));
                d->follower.runningMaximum.Reserve(room);
            }
        }
    }
    // Rebuilds the engine from its parameters: depth, pitch ratio, filters and
    // the per-channel states. Owner's processing (or set-up).
    void Initialize() override
    {
        if (owner != nullptr)
            synchronizer = &owner->dataLock;
        if (channelCount < 1)
            return;
        gainScale = float(IsCreated(depth) ? depthBase * (*depth.processing) : depthBase);
        frequencyMultiplier = IsCreated(shift) ? double(float(std::exp((*shift.processing)
                                                                           * 0.057762265046662105)))
                                               : 1.0;
        gainCurve = IsCreated(curveAmount) ? float((*curveAmount.processing)) : 0.0f;
        NDynamicEqProcessor::Initialize();
        while (int(state.states.size()) < channelCount)
            state.states.push_back(std::make_unique<NDynamicEqProcessor::State>());
        for (int c = 0; c < channelCount; ++c)
            InitializeState(*state.states[size_t(c)]);
        ++changeCounter;
    }
    // Audio thread: the block in place through the engine.
    void ProcessSamples(float** in, float** sideChain, float** out, int n, int channels,
                        DynamicEqState* external = nullptr)
    {
        NDynamicEqProcessor::ProcessSamples(external != nullptr ? *external : state, in, sideChain, out, n, channels);
    }
    // Any thread: a parameter changed, so the next block rebuilds.
    void OnParameterChange(NOnNotifyParams&) { needsInitialize.store(true); }

    static bool IsCreated(NParameter& p) { return !p.GetID().IsEmpty(); }

    NParameterGainT<NValueGainCO> inputGain;
    NParameterGainT<NValueGainCO> outputGain;
    NParameterDoubleT<NValuePercents, double> depth{Storage(0.0), 0.0, 1.0};
    NParameterDoubleT<NValuePercents, double> saturationDrive{Storage(0.0), 0.0, 1.0};
    NParameterDoubleT<NValuePercents, double> thirdAmount{Storage(0.0), 0.0, 1.0};
    NParameterDoubleT<NValuePercents, double> curveAmount{Storage(0.0), 0.0, 1.0};
    NParameterDoubleT<NValuePitch, double> shift{Storage(0.0), -24.0, 24.0};
    NStringT<60> prefix;
    T* owner = nullptr;
    double depthBase = 1.0;
    int32_t changeCounter = 0;
    DynamicEqState state;
    NSaturation saturationStages[2];
};
