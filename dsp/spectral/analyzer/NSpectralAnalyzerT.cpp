#include "dsp/spectral/analyzer/NSpectralAnalyzerT.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/core/NLockerT.h"

// Set-up of the engine and its states: everything here runs on the main thread and may
// allocate. The feed (NSpectralAnalyzerFrames.cpp) only touches what is sized here.

namespace
{
using Analyzer = NSpectralAnalyzerT<float, 1024>;

// Q of the four sections of an 8th-order Butterworth low-pass.
constexpr double kButterworth8Q[4] = {2.5629154477, 0.8999762231, 0.6013448869, 0.5097955791};

// Input pieces the decimation filters at a time; a longer block goes through in pieces.
constexpr int kDecimationPiece = 1024;

// Largest block count a processor is asked for, whatever the stored average length says.
constexpr double kMaxBlocks = 1 << 20;

// Makes a float list hold exactly n zeros (capacity only grows).
void SizeZeroed(Analyzer::FloatList& list, int n)
{
    list.Clear(0, 0);
    if (n < 1)
        return;
    list.AllocateUp(n);
    list.AddMultiple(n, 0.0f);
}

void ZeroStates(NFilterState* states, int count)
{
    for (int i = 0; i < count; ++i)
        states[i] = NFilterState{};
}

// The power of two the engine runs at: 2^8..2^15, a size between two powers rounded down.
int ClampFFTSize(int n)
{
    int const lo = 1 << Analyzer::kMinFFTSizePow;
    int const hi = 1 << Analyzer::kMaxFFTSizePow;
    if (n <= lo)
        return lo;
    if (n >= hi)
        return hi;
    int p = lo;
    while (p * 2 <= n)
        p *= 2;
    return p;
}

template <typename List, typename Item>
void RemoveFirst(List& list, Item item)
{
    for (int i = 0; i < list.GetCount(); ++i)
    {
        if (list[i] == item)
        {
            list.Delete(i);
            return;
        }
    }
}
} // namespace

// ---- listeners and states ----

NSpectralAnalyzerT<float, 1024>::Listener::~Listener()
{
    // The feed may be telling this listener of a frame: wait for the state's lock.
    for (State* state : registeredWith)
    {
        NLockerT<0> guard(state->lock, true, 1);
        RemoveFirst(state->listeners, this);
    }
    registeredWith.Clear();
}

NSpectralAnalyzerT<float, 1024>::State::~State()
{
    for (Listener* listener : listeners)
        RemoveFirst(listener->registeredWith, this);
    listeners.Clear();
    ZeroStates(antiAlias, 4);
    for (int s = kStages - 1; s >= 0; --s)
    {
        ZeroStates(buffers[s].halfBand, 4);
        for (auto& processor : stages[s].processors)
            processor.reset();
    }
    for (int s = kStages - 1; s >= 0; --s)
        buffers[s].samples.Clear();
}

void NSpectralAnalyzerT<float, 1024>::State::RegisterListener(Listener& listener)
{
    NLockerT<0> guard(lock, true, 1);
    listeners.Add(&listener);
    listener.registeredWith.Add(this);
}

void NSpectralAnalyzerT<float, 1024>::State::InitializeStage(int stage, int blocks, int fftSize, double frameRate)
{
    if (stage < 0 || stage >= kStages || fftSize < 2)
        return;
    NLockerT<0> guard(lock, true, 1);
    StageBuffer& buffer = buffers[stage];
    SizeZeroed(buffer.samples, fftSize);
    buffer.fill = 0;
    ZeroStates(buffer.halfBand, 4);
    // The frame's magnitudes and the reader's copy: sized here so neither the feed nor a
    // reader ever grows them.
    if (magnitudes.GetCount() != fftSize / 2)
        SizeZeroed(magnitudes, fftSize / 2);
    if (readMagnitudes.GetCount() != fftSize / 2)
        SizeZeroed(readMagnitudes, fftSize / 2);
    for (auto& processor : stages[stage].processors)
    {
        if (processor)
            processor->Initialize(blocks, fftSize, frameRate);
    }
}

void NSpectralAnalyzerT<float, 1024>::State::ClearStage(int stage)
{
    if (stage < 0 || stage >= kStages)
        return;
    NLockerT<0> guard(lock, true, 1);
    buffers[stage].samples.Clear();
    buffers[stage].fill = 0;
    ZeroStates(buffers[stage].halfBand, 4);
    for (auto& processor : stages[stage].processors)
        processor.reset();
}

// ---- the engine ----

NSpectralAnalyzerT<float, 1024>::NSpectralAnalyzerT() = default;

NSpectralAnalyzerT<float, 1024>::~NSpectralAnalyzerT() = default;

int NSpectralAnalyzerT<float, 1024>::DecimationFactor(double rate)
{
    if (!(rate > 100000.0) || !std::isfinite(rate))
        return 1;
    int const truncated = rate >= 2147483647.0 ? 2147483647 : int(rate);
    int d = truncated / 50000;
    if (truncated >= 150000)
    {
        int p = 1;
        while (p < d && p < (1 << 30))
            p *= 2;
        d = p;
    }
    if (rate / d < 50000.0)
        d /= 2;
    return std::max(d, 1);
}

void NSpectralAnalyzerT<float, 1024>::Initialize(double rate, int fftSize, int highest, double timeResolution)
{
    if (!(rate >= 1.0) || !std::isfinite(rate))
        return;
    sampleRate = rate;
    decimation = DecimationFactor(rate);
    if (decimation > 1)
    {
        for (int i = 0; i < 4; ++i)
            antiAlias[i].Initialize(NFilterType::LowPass, 0.0, 24900.0, rate, kButterworth8Q[i]);
        antiAliasCount = 4;
    }
    else
        antiAliasCount = 0;
    effectiveRate = rate / decimation;

    int const N = ClampFFTSize(fftSize);
    fft.SetSize(N);

    double t = std::isfinite(timeResolution) ? std::clamp(timeResolution, 0.0, 1.0) : 0.0;
    int const m = std::min(N, int(0.02 * effectiveRate));
    int const W = std::max(m, std::min(N, m + int((1.0 - t) * (1.0 - t) * (N - m))));
    if (W != window.size || int(window.values.size()) != W)
        window.Initialize(W, window.type, 0);
    normalization = window.sum > 0.0f ? 1.0f / window.sum : 1.0f;

    // Only the feed uses the frame lists, and only into built states: an analyser nobody
    // shows gets them with its states.
    if (frameListsSized)
        SizeFrameLists(N);

    double const top = highest > 20 ? double(highest) : 20000.0;
    convertor.Initialize(N, kPoints, effectiveRate, 20.0, top);

    static constexpr int32_t kFirst[kStages] = {613, 408, 203, 0, 0};
    static constexpr int32_t kLast[kStages] = {1023, 818, 613, 408, 203};
    static constexpr int32_t kCrossFade[kStages + 1] = {1023, 818, 613, 408, 203, 0};
    std::memcpy(stageFirst, kFirst, sizeof stageFirst);
    std::memcpy(stageLast, kLast, sizeof stageLast);
    std::memcpy(crossFade, kCrossFade, sizeof crossFade);

    for (int i = 0; i < 4; ++i)
        halfBand[i].Initialize(NFilterType::LowPass, 0.0, 1.0, 4.0, kButterworth8Q[i]);
    halfBandCount = 4;

    float const* f = convertor.frequencies.data();
    for (int s = 0; s < kStages; ++s)
    {
        int const first = stageFirst[s];
        int const last = stageLast[s];
        stageConvertors[s].Initialize(N, last - first + 1, effectiveRate / double(1 << s), f[first], f[last]);
    }
}

void NSpectralAnalyzerT<float, 1024>::SizeFrameLists(int N)
{
    SizeZeroed(work, N);
    SizeZeroed(deharmonizeCopy, N / 2);
    SizeZeroed(decimated, kDecimationPiece);
    // The half-band feed filters two input samples per delivered one; a piece of N inputs
    // is as much as one stage can take before it runs a frame.
    SizeZeroed(stageFeed, N);
    frameListsSized = true;
}

void NSpectralAnalyzerT<float, 1024>::InitializeState(State& state, StateSettings const& settings)
{
    int const N = fft.size;
    if (N < 1)
        return;
    SizeFrameLists(N);
    NLockerT<0> guard(state.lock, true, 1);
    double const length = std::isfinite(settings.averageLength) ? std::max(settings.averageLength, 0.0) : 0.0;
    double const overlap = std::isfinite(settings.overlap) ? std::clamp(settings.overlap, 0.0, 1.0) : 0.0;
    state.averageLength = length;
    // A frame always needs at least four new samples, or the buffer would never drain.
    state.kept = std::min(int(overlap * N) & ~3, N - 4);
    state.multiStage = settings.multiStage;
    state.logAveraging = settings.logAveraging;
    ZeroStates(state.antiAlias, 4);
    state.decimationPhase = 0;

    double const hop = std::max(N - N * overlap, 4.0);
    int blocks[kStages];
    double frameRates[kStages];
    for (int s = 0; s < kStages; ++s)
    {
        frameRates[s] = effectiveRate / double(1 << s) / hop;
        blocks[s] = std::max(1, int(std::min(frameRates[s] * length, kMaxBlocks)));
    }

    auto provide = [&](int s, int k) {
        auto& processor = state.stages[s].processors[k];
        if (!settings.enable[k])
            processor.reset();
        else if (!processor)
            processor = CreateBlockProcessor(NSpectralAnalyzerBlockProcessorType::Enum(k));
    };
    int const stageCount = state.multiStage ? kStages : 1;
    for (int k = 0; k < NSpectralAnalyzerBlockProcessorType::kCount; ++k)
        for (int s = 0; s < stageCount; ++s)
            provide(s, k);
    for (int s = 0; s < stageCount; ++s)
        state.InitializeStage(s, blocks[s], N, frameRates[s]);
    for (int s = stageCount; s < kStages; ++s)
        state.ClearStage(s);
}

void NSpectralAnalyzerT<float, 1024>::ResetState(State& state)
{
    NLockerT<0> guard(state.lock, true, 1);
    char const logAveraging = state.logAveraging ? 1 : 0;
    int const stageCount = state.multiStage ? kStages : 1;
    for (int k = 0; k < NSpectralAnalyzerBlockProcessorType::kCount; ++k)
    {
        for (int s = 0; s < stageCount; ++s)
        {
            if (auto& processor = state.stages[s].processors[k])
                processor->Reset(logAveraging);
        }
    }
}

float const* NSpectralAnalyzerT<float, 1024>::GetPointFrequencies() const noexcept
{
    return convertor.frequencies.empty() ? nullptr : convertor.frequencies.data();
}
