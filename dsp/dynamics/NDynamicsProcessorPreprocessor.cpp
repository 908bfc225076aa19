/*
 * Runs one channel's detector samples through a chain of optional stages: weighting filters, band
 * limit, equaliser and rectifier, ending in a gain. Settings and filter coefficients sit in the
 * processor, while each State holds the running memory of one channel, so one set of coefficients
 * can serve several channels. Reset prepares the stages for a sample rate and ends in Initialize,
 * which redoes just the band limit. ProcessSamples and the two queries read the active flags that
 * Initialize leaves, so an edited band-limit setting has no effect until Initialize runs again.
 */
#include "dsp/dynamics/NDynamicsProcessorPreprocessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/xml/NXmlStore.h"
#include "dsp/dynamics/NDynamicsStoreHelpers.h"
#include "dsp/filters/NFilterKernels.h"
#include "dsp/kernels/NBlockPieces.h"

NDynamicsProcessorPreprocessor::NDynamicsProcessorPreprocessor()
{
    InitDefaults();
}

void NDynamicsProcessorPreprocessor::InitDefaults()
{
    sideChainFilter = false;
    highPassFrequency = 20.0;
    lowPassFrequency = 20000.0;
    lowPassQ = kDefaultLowPassQ;
    highPassQ = 0.5;
    gain = 1.0;
    psychoAcoustic = false;
    bs1770 = false;
    threePhase = false;
    equalizerOn = false;
}

void NDynamicsProcessorPreprocessor::Create(NModule& module)
{
    InitDefaults();
    // A repeated Create resets the settings but keeps the bands that already exist.
    if (equalizer.bandCount == 0)
        equalizer.Create(&module, 6, 0);
    sampleRate = 0.0;
}

void NDynamicsProcessorPreprocessor::Store(NXmlStore& store, char full)
{
    using namespace NDynamicsStore;
    StoreFlag(store, "EnabledSideChain", sideChainFilter, false);
    if (full)
    {
        StoreDouble(store, "SideChainMinF", highPassFrequency, 20.0);
        StoreDouble(store, "SideChainMaxF", lowPassFrequency, 20000.0);
        StoreDouble(store, "SideChainResonance", lowPassQ, kDefaultLowPassQ);
        StoreDouble(store, "SideChainMaxQ", highPassQ, 0.5);
        StoreDouble(store, "SideChainGain", gain, 1.0);
    }
    StoreFlag(store, "DynamicsPsychoAcousticPrefiltering", psychoAcoustic, false);
    StoreFlag(store, "DynamicsPsychoAcousticPrefilteringITU1770", bs1770, false);
    StoreFlag(store, "ThreePhaseFiltering", threePhase, false);
    StoreFlag(store, "SideChainEqEnabled", equalizerOn, false);
    // The flag was handled just above, so on loading this tests the value just read. With the
    // equaliser off, its bands are neither written nor read.
    if (!equalizerOn || !store.GetItem())
        return;
    const NStringT<60> name("SideChainEq");
    NXmlItem* child = store.IsStoring() ? store.GetItem()->GetSubItem(name)
                                        : store.GetItem()->GetExistingSubItem(name);
    // Loading data that has no such child leaves the equaliser's current bands untouched.
    if (!child)
        return;
    NXmlStore childStore(child, store.flags);
    equalizer.Store(childStore);
}

void NDynamicsProcessorPreprocessor::Reset(double rate)
{
    sampleRate = rate;
    // Below 1 the rate is recorded but no filter is designed, and the active flags keep their
    // earlier values.
    if (rate < 1.0)
        return;
    NPsychoAcousticFilter::Initialize(psychoAcousticSections, rate);
    NPsychoAcousticFilterITU1770::Initialize(bs1770Sections, rate);
    phaseShifter.Initialize(NPhaseShifterCharacter::Wideband);
    equalizer.Setup(1, rate);
    Initialize(rate);
}

void NDynamicsProcessorPreprocessor::Initialize(double rate)
{
    sampleRate = rate;
    // Cleared before the early return, so switching the side-chain filter off also drops sections
    // that an earlier call had enabled.
    lowPassActive = highPassActive = false;
    if (!sideChainFilter)
        return;
    // The end-of-range default of 20000 means no low pass, and a cutoff too near half the rate is
    // left out. At a rate of 16000 the limit is 7984, so a 10000 Hz low pass stays inactive; at
    // 44100 the limit is 22005.9 and it runs.
    if (std::fabs(lowPassFrequency - 20000.0) >= 1.0 && rate * 0.499 >= lowPassFrequency)
    {
        lowPassActive = true;
        lowPass.Initialize(NFilterType::LowPass, 0.0, lowPassFrequency, rate, lowPassQ);
    }
    if (std::fabs(highPassFrequency - 20.0) >= 1.0 && rate * 0.499 >= highPassFrequency)
    {
        highPassActive = true;
        highPass.Initialize(NFilterType::HighPass, 0.0, highPassFrequency, rate, highPassQ);
    }
}

void NDynamicsProcessorPreprocessor::InitializeSideChainEq()
{
    // Cleared before the work, so a request raised from here on stays set for the next processed
    // block to pick up.
    equalizer.needsInitialize = false;
    equalizer.Initialize();
}

void NDynamicsProcessorPreprocessor::ResetState(State& st)
{
    st.lowPass = NFilterState();
    st.highPass = NFilterState();
    for (auto& s : st.psychoAcoustic)
        s = NFilterState();
    for (auto& s : st.bs1770)
        s = NFilterState();
    for (auto& s : st.phaseShifter)
        s = NFilterState();
    if (st.equalizer)
        st.equalizer->Reset();
}

void NDynamicsProcessorPreprocessor::InitializeState(State& st)
{
    // Made here rather than by the first block that needs it, which would allocate on the
    // audio thread.
    if (!st.equalizer)
        st.equalizer = std::make_unique<NEqualizerProcessor<0>::State>();
}

bool NDynamicsProcessorPreprocessor::IsEnabled() const
{
    // With the default settings this is true, because the gain is 1, while ChangesSignal is false.
    return psychoAcoustic || bs1770 || threePhase || equalizerOn || lowPassActive || highPassActive ||
           std::fabs(gain) >= 1e-10;
}

bool NDynamicsProcessorPreprocessor::ChangesSignal() const
{
    return psychoAcoustic || bs1770 || threePhase || equalizerOn || lowPassActive || highPassActive ||
           std::fabs(gain - 1.0) >= 1e-10;
}

void NDynamicsProcessorPreprocessor::ProcessSamples(State& st, float const* in, float* out, int n,
                                                    char allowThreePhase)
{
    if (n < 1)
        return;
    // Points at the newest result: the first stage that runs reads in, and later ones work in
    // place on out.
    float const* current = in;
    if (psychoAcoustic)
    {
        NFilterMultiProcessSamples(psychoAcousticSections, st.psychoAcoustic, psychoAcousticCount, current, out, n, 0);
        current = out;
    }
    if (bs1770)
    {
        NFilterMultiProcessSamples(bs1770Sections, st.bs1770, bs1770Count, current, out, n, 0);
        current = out;
    }
    if (lowPassActive)
    {
        NFilterProcessSamplesFloat(lowPass, st.lowPass, current, out, n);
        current = out;
    }
    if (highPassActive)
    {
        NFilterProcessSamplesFloat(highPass, st.highPass, current, out, n);
        current = out;
    }
    // Without a state made in set-up the equaliser stage is skipped rather than allocating.
    if (equalizerOn && st.equalizer)
    {
        // The caller holds the owner's processing lock already.
        if (equalizer.needsInitialize.exchange(false))
            equalizer.Design();
        equalizer.ProcessSamples(0, *st.equalizer, current, out, n);
        current = out;
    }
    if (allowThreePhase && threePhase)
    {
        RectifyThreePhase(st, current, out, n);
        current = out;
    }
    if (std::fabs(gain - 1.0) < 1e-10)
    {
        // With no stage run and separate buffers, the input still has to reach out; in place there
        // is nothing to copy.
        if (current != out)
            std::memmove(out, current, size_t(n) * sizeof(float));
    }
    else
    {
        const float g = float(gain);
        for (int i = 0; i < n; ++i)
            out[i] = current[i] * g;
    }
}

void NDynamicsProcessorPreprocessor::RectifyThreePhase(State& st, float const* in, float* out, int n)
{
    constexpr int kChunk = 1024;
    float a[kChunk], b[kChunk];
    // Even sections form one chain and odd sections the other; the state arrays below must use the
    // same indices, or a section would run on another's memory.
    NFilter* chainA[4] = {&phaseShifter.sections[0], &phaseShifter.sections[2], &phaseShifter.sections[4],
                          &phaseShifter.sections[6]};
    NFilter* chainB[4] = {&phaseShifter.sections[1], &phaseShifter.sections[3], &phaseShifter.sections[5],
                          &phaseShifter.sections[7]};
    NFilterState* statesA[4] = {&st.phaseShifter[0], &st.phaseShifter[2], &st.phaseShifter[4], &st.phaseShifter[6]};
    NFilterState* statesB[4] = {&st.phaseShifter[1], &st.phaseShifter[3], &st.phaseShifter[5], &st.phaseShifter[7]};
    constexpr float h = 0.70710677f;
    // The filter states carry over from piece to piece, so splitting a long block leaves no seam.
    for (auto const [start, m] : NBlockPieces::Of(n, kChunk))
    {
        // Both chains read the input into local buffers before any output is written, because in
        // may be out.
        NFilterMultiProcessSamples_Pointers(chainB, statesB, 4, in + start, b, m, 0);
        NFilterMultiProcessSamples_Pointers(chainA, statesA, 4, in + start, a, m, 0);
        float* o = out + start;
        for (int i = 0; i < m; ++i)
        {
            // Four phases 45 degrees apart, rectified: their sum ripples far less than one.
            const float ha = h * a[i], hb = h * b[i];
            // For a unit sine pair, a = 1 and b = 0 sum to 2.414 and give 0.854 after scaling;
            // 22.5 degrees on, 0.924 and 0.383 sum to 2.613 and give 0.924. The output stays
            // between those two values.
            float v = std::fabs(ha + hb);
            v += std::fabs(ha - hb);
            v += std::fabs(a[i]);
            v += std::fabs(b[i]);
            o[i] = v * 0.35355339f;
        }
    }
}
