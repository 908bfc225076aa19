/*
 * Times one hop of two FFT-based processors on noise. Each benchmark sets the size, calls
 * Actualise and only then asks for the hop, since the buffers or block lengths depend on it. With
 * one hop per iteration, iterations per second equals hops per second.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/support/NBenchInputs.h"
#include "dsp/spectral/NAudioFFTProcessor.h"
#include "dsp/spectral/NPitchDetector.h"

namespace
{
class Identity : public NAudioFFTProcessorMultiChannel
{
public:
    // Passes the spectrum through unchanged, so the time measured is that of the surrounding
    // transforms and overlap-add.
    void ProcessFFT(float** in, float** out, int N) override
    {
        for (int c = 0; c < channels; ++c)
            std::memcpy(out[c], in[c], sizeof(float) * size_t(N));
    }
};

// One hop of a stereo overlap-add processor: two forward and two inverse FFTs of N.
void BM_FFTProcessorPerHop(benchmark::State& state)
{
    const int N = int(state.range(0));
    Identity p;
    p.fftSize = N;
    p.channels = 2;
    p.Actualise();
    const int hop = p.GetHop();
    auto a = NBenchNoise(hop, 1), b = NBenchNoise(hop, 2);
    std::vector<float> oa(static_cast<size_t>(hop)), ob(static_cast<size_t>(hop));
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {oa.data(), ob.data()};
    for (auto _ : state)
    {
        p.Process(in, out, hop);
        benchmark::DoNotOptimize(oa.data());
    }
    // Counts frames, not frames times the two channels.
    state.SetItemsProcessed(state.iterations() * hop);
    state.counters["hops/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// One hop of the pitch detector in robust mode (reader FFT plus the autocorrelation's FFT of 2N).
void BM_PitchDetectorPerHop(benchmark::State& state)
{
    const int N = int(state.range(0));
    NPitchDetectorFFT d;
    d.sampleRate = 48000.0;
    // The qualified name selects the member of the reader base class.
    d.NAudioFFTReader::fftSize = N;
    d.Actualise();
    const int hop = d.GetHop();
    auto x = NBenchNoise(N * 2, 3);
    // Feeds a full FFT length before timing starts, so the loop does not begin with an empty
    // reader.
    d.NAudioFFTReader::Process(x.data(), N);
    for (auto _ : state)
    {
        d.NAudioFFTReader::Process(x.data(), hop);
        benchmark::DoNotOptimize(d.detectedPitch);
    }
    state.SetItemsProcessed(state.iterations() * hop);
    state.counters["hops/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK(BM_FFTProcessorPerHop)->Arg(1024)->Arg(4096);
BENCHMARK(BM_PitchDetectorPerHop)->Arg(2048)->Arg(4096);
BENCHMARK_MAIN();
