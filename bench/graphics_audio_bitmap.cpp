// Pictures of a loaded sample: the spectrogram of 60 s at 48 kHz into 1000 x 256 with one
// pool task, with one task per processor but one (the default) and with one per pool
// worker; and the waveform of 10^7 samples into 1000 columns.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "audio/NAudioBuffer.h"
#include "base/core/NSystemInformation.h"
#include "graphics/NAudioBufferBitmap.h"
#include "graphics/NBitmap.h"
#include "system/module/NGlobals.h"
#include "system/threads/NThreadPool.h"

namespace
{
// Builds a one-channel sound that is identical on every run: a sine of amplitude 0.5 whose pitch
// slowly rises, plus a little noise from a fixed seed.
std::unique_ptr<NAudioBuffer> Sound(int frames)
{
    auto buffer = std::make_unique<NAudioBuffer>();
    buffer->Create(1, 48000.0, frames, 1);
    uint32_t x = 12345;
    float* s = buffer->channelData[0];
    for (int i = 0; i < frames; ++i)
    {
        x = x * 1664525u + 1013904223u;
        // The upper 24 bits of the generator, scaled to -0.5 up to just under 0.5.
        double const noise = double(x >> 8) / double(1 << 24) - 0.5;
        s[i] = float(0.5 * std::sin(i * 0.05 * (1.0 + i * 1e-7)) + 0.1 * noise);
    }
    return buffer;
}

// range(0): tasks; 0 = the default, -1 = one per pool worker.
void BM_GenerateBitmap60s(benchmark::State& state)
{
    // Static, so the 2,880,000 samples are built once and shared by every run of this benchmark.
    static auto const buffer = Sound(60 * 48000);
    NThreadPool& pool = NGetGlobals().threadPool;
    // Comes before the task count is chosen, since that may ask the pool for its workers.
    pool.Initialize(-1);
    NAudioBufferSpectrumBitmapGenerator generator;
    // The default on 8 processors is 7 tasks; on a single one the max still leaves 1, never 0.
    int const tasks = state.range(0) == 0    ? std::max(NSystemInformation::GetCPUCount(), 2) - 1
                      : state.range(0) == -1 ? pool.GetWorkerCount()
                                             : int(state.range(0));
    generator.SetTaskCount(tasks);
    generator.lastSample = buffer->length - 1;
    NBitmap bitmap(NVector2DT<int>(1000, 256));
    for (auto _ : state)
    {
        generator.GenerateBitmap(*buffer, bitmap);
        benchmark::DoNotOptimize(bitmap.GetPixels());
    }
    state.counters["tasks"] = tasks;
    state.counters["columns/s"] = benchmark::Counter(1000.0, benchmark::Counter::kIsIterationInvariantRate);
}
// Wall-clock time is used because pool threads do work that the main thread's CPU time would not
// show.
BENCHMARK(BM_GenerateBitmap60s)->Arg(1)->Arg(0)->Arg(-1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CreateBitmap1e7(benchmark::State& state)
{
    static auto const buffer = Sound(10000000);
    NBitmap bitmap(NVector2DT<int>(1000, 256));
    for (auto _ : state)
    {
        // Clearing first gives each pass the same background to draw on; the fill is timed too.
        bitmap.Fill(NColor(255, 255, 255, 0));
        NAudioBufferCreateBitmap(*buffer, bitmap, 0, 0, buffer->length - 1, -1.0, 1.0, NColor(200, 40, 40, 255),
                                 NColor(40, 200, 40, 255), NAudioBuffer::BitmapTransformation::None);
        benchmark::DoNotOptimize(bitmap.GetPixels());
    }
    // Ten million samples per iteration, counted in millions.
    state.counters["Msamples/s"] = benchmark::Counter(10.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CreateBitmap1e7)->Unit(benchmark::kMillisecond);
} // namespace
