/*
 * Turns one block of all channels into processed audio, or into gains alone. Initialize fixes the
 * shared settings and InitializeState then sizes each channel's buffers and delay line; both have
 * to run before ProcessChannels. There the detector signal is taken from the input or the side
 * chain, pre-filtered into per-channel buffers when needed, and kept apart from the output. The
 * audio is delayed or copied into the output next, and the gain computer finally multiplies its
 * gains into it.
 */
#include "dsp/dynamics/NDynamicsProcessorAdvanced.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/xml/NXmlStore.h"
#include "dsp/dynamics/NDynamicsStoreHelpers.h"

void NDynamicsProcessorAdvanced::Create(NModule& module)
{
    preprocessor.Create(module);
}

void NDynamicsProcessorAdvanced::Store(NXmlStore& store, char full)
{
    using namespace NDynamicsStore;
    StoreDoubleAlways(store, "LinkChannels", link);
    StoreFlagAlways(store, "SideChainPlay", sideChainPlay);
    StoreFlagAlways(store, "SideChainSecondaryChannel", secondaryChannel);
    StoreIntAlways(store, "LookAheadDelay", lookAhead);
    StoreFlag(store, "TrueRMS", trueRMS, true);
    StoreFlag(store, "SuperFastAttack", superFastAttack, false);
    preprocessor.Store(store, full);
}

void NDynamicsProcessorAdvanced::Reset(double rate)
{
    preprocessor.Reset(rate);
}

void NDynamicsProcessorAdvanced::Initialize(Settings& s)
{
    s.TrueRMS = trueRMS;
    // With superFastAttack the envelope rests at the threshold instead of falling to zero, so an
    // attack starts from there. The follower applies this floor only when it exceeds 1e-5.
    s.LevelFloor = superFastAttack ? s.Threshold : 0.0;
    NDynamicsProcessor::Initialize(s);
    if (Bypass)
    {
        // A bypassed engine leaves the pre-filter and the side-chain choice as they were, so
        // Initialize has to run again once Bypass is cleared.
        lookAheadActive = false;
        return;
    }
    preprocessor.equalizer.synchronizer = synchronizer;
    preprocessor.sampleRate = s.SampleRate;
    preprocessor.Initialize(s.SampleRate);
    lookAheadActive = lookAhead > 0;
    detectFromSideChain = secondaryChannel;
}

void NDynamicsProcessorAdvanced::InitializeState(State& st)
{
    NDynamicsProcessor::InitializeState(st);
    preprocessor.InitializeState(st.preprocessor);
    if (st.detector.GetCapacity() < maximumBlockLength)
        st.detector.AllocateSpecific(maximumBlockLength);
    if (Bypass)
        return;
    if (lookAhead >= 1)
        st.delay.SetCount(lookAhead);
    else
    {
        // Storage kept: this runs in the block, and a look-ahead may come back.
        st.delay.count = st.delay.requestedCount = st.delay.position = 0;
        st.delay.buffer.Clear(0, 0);
    }
}

void NDynamicsProcessorAdvanced::ResetState(State& st)
{
    // This also zeroes the attack coefficient, which InitializeState loads again.
    NDynamicsProcessorFollower::ResetState(st);
    preprocessor.ResetState(st.preprocessor);
    st.delay.count = st.delay.requestedCount = st.delay.position = 0;
    st.delay.buffer.Clear(0, 0);
}

// sideChainPlay forces a copy even with every stage off, because the monitor reads the signal back
// from the detector buffers.
bool NDynamicsProcessorAdvanced::PrefilterRuns() const
{
    // A gain of exactly 1 with every stage off leaves the detector as it is: no copy is made.
    return preprocessor.ChangesSignal() || sideChainPlay;
}

void NDynamicsProcessorAdvanced::ProcessChannels(float** in, float** out, float** sideChain, int n, int channels,
                                                 State** states, char gainOnly)
{
    if (n < 1 || channels < 1)
        return;
    if (Bypass)
    {
        // Dry and wet shares add up to one constant gain here, since no detector level is
        // involved.
        const float g = float(oneMinusMix + wetGain);
        for (int c = 0; c < channels; ++c)
        {
            if (gainOnly)
                std::fill_n(out[c], n, g);
            else
                for (int i = 0; i < n; ++i)
                    out[c][i] = in[c][i] * g;
        }
        lookAheadActive = false;
        GenerateNullReports(*states[0], n);
        return;
    }
    float** src = detectFromSideChain && sideChain ? sideChain : in;
    constexpr int kMaxChannels = 64;
    float* detector[kMaxChannels];
    const int used = std::min(channels, kMaxChannels);
    auto detectorBuffer = [&](int c) {
        auto& buffer = states[c]->detector;
        if (buffer.GetCapacity() < n)
            buffer.AllocateSpecific(n); // only when the owner's maximum block length is exceeded
        buffer.count = n;
        return buffer.data;
    };
    if (PrefilterRuns())
    {
        for (int c = 0; c < used; ++c)
        {
            detector[c] = detectorBuffer(c);
            preprocessor.ProcessSamples(states[c]->preprocessor, src[c], detector[c], n, !sideChainPlay);
        }
    }
    else
        for (int c = 0; c < used; ++c)
            detector[c] = src[c];

    // In place, writing the output (the delayed audio, the gains, or a linked channel's
    // result) would overwrite what the detector still has to read.
    for (int c = 0; c < used; ++c)
        if (detector[c] == out[c])
        {
            float* copy = detectorBuffer(c);
            std::memcpy(copy, out[c], size_t(n) * sizeof(float));
            detector[c] = copy;
        }
    if (lookAheadActive)
    {
        // The detector pointers still refer to undelayed samples, so with a lookAhead of 64 the
        // gain starts to move 64 samples before the sound that caused it leaves the delay.
        if (!gainOnly)
            for (int c = 0; c < used; ++c)
                states[c]->delay.ProcessSamples(in[c], out[c], n);
    }
    else if (!gainOnly)
        for (int c = 0; c < used; ++c)
            if (in[c] != out[c])
                std::memmove(out[c], in[c], size_t(n) * sizeof(float));
    ProcessChannelsOf(detector, out, n, used, states, link, gainOnly);

    // The monitor replaces the finished output, so it has to follow the gain stage. sideChainPlay
    // made PrefilterRuns true, so each detector pointer is the channel's own buffer by now.
    if (preprocessor.sideChainFilter && sideChainPlay)
        for (int c = 0; c < used; ++c)
            if (detector[c] != out[c])
                std::memmove(out[c], detector[c], size_t(n) * sizeof(float));
}

void NDynamicsProcessorAdvanced::ProcessChannelsSilence(int n, int channels, State** states)
{
    if (Bypass || n < 1 || channels < 1)
        return;
    // The filter memories are cleared rather than run through the silence, so the next sounding
    // block starts from rest. The optional stages are cleared only while they are active.
    if (preprocessor.IsEnabled())
        for (int c = 0; c < channels; ++c)
        {
            auto& st = states[c]->preprocessor;
            if (preprocessor.psychoAcoustic)
                for (auto& s : st.psychoAcoustic)
                    s = NFilterState();
            if (preprocessor.bs1770)
                for (auto& s : st.bs1770)
                    s = NFilterState();
            if (preprocessor.lowPassActive)
                st.lowPass = NFilterState();
            if (preprocessor.highPassActive)
                st.highPass = NFilterState();
            for (auto& s : st.phaseShifter)
                s = NFilterState();
        }
    // With full linking the first channel's state stands for all channels, so only that one is
    // advanced and reported.
    if (std::fabs(link - 1.0) < 1e-10)
    {
        reportChannelCount = 1;
        ProcessSamplesSilence(*states[0], n);
    }
    else
    {
        reportChannelCount = channels;
        for (int c = 0; c < channels; ++c)
            ProcessSamplesSilence(*states[c], n);
    }
}
