// The harmonics generator window: opening it on a headless oscillator editor (the control
// build, the first layout and the first paint), without a sample and with 10 s of audio
// whose image is drawn on that paint; and the analysis of a 10-s sample as a change of the
// averaging runs it on the GUI thread (analysis, generation, re-render), at 1, 16 and 256
// averaged periods.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/gui_builtin_style_fixture.h"
#include "gui/graphs/oscillators/NOscillatorEditor.h"
#include "gui/graphs/oscillators/NOscillatorEditorHarmonicsGenerator.h"

namespace
{
constexpr double kRate = 48000.0;
constexpr int kFrames = 10 * 48000;

// A band-limited 220 Hz sawtooth (30 harmonics) with a slow level swell.
std::vector<float> const& TenSeconds()
{
    static std::vector<float> const samples = [] {
        std::vector<float> s(kFrames);
        for (int i = 0; i < kFrames; ++i)
        {
            double v = 0.0;
            for (int k = 1; k <= 30; ++k)
                v += std::sin(2.0 * M_PI * 220.0 * k * i / kRate) / k;
            s[size_t(i)] = float(0.5 * v * (0.75 + 0.25 * std::sin(i * 1e-4)));
        }
        return s;
    }();
    return samples;
}

void BM_OpenGeneratorWindow(benchmark::State& state)
{
    static bool const ready = benchstyle::PrepareProductStyle();
    (void)ready;
    benchstyle::Desk desk;
    auto* const editor = new NOscillatorEditor(desk.app, NStringT<60>("Editor"));
    NOscillator& o = *editor->oscillator;
    if (state.range(0) != 0)
    {
        o.SettingsHarmonics.Sample = TenSeconds();
        o.SettingsHarmonics.SampleRate = kRate;
    }
    for (auto _ : state)
    {
        auto window = std::make_unique<NOscillatorEditorHarmonicsGenerator>(o, *editor);
        window->Show();
        window->PerformPaintDispatch();
        benchmark::DoNotOptimize(window->size);
    }
}

void BM_AnalyseTenSeconds(benchmark::State& state)
{
    static bool const ready = benchstyle::PrepareProductStyle();
    (void)ready;
    benchstyle::Desk desk;
    auto* const editor = new NOscillatorEditor(desk.app, NStringT<60>("Editor"));
    NOscillator& o = *editor->oscillator;
    o.SettingsHarmonics.Sample = TenSeconds();
    o.SettingsHarmonics.SampleRate = kRate;
    o.SettingsHarmonics.SampleAveraging = double(state.range(0));
    NOscillatorEditorHarmonicsGenerator window(o, *editor);
    NOnNotifyParams change(nullptr, 0);
    for (auto _ : state)
    {
        window.OnChangeSampleSettings(change);
        benchmark::DoNotOptimize(o.SettingsHarmonics.SampleMagnitudes[0]);
    }
    if (!o.SettingsHarmonics.SampleAvailable)
        state.SkipWithError("the analysis failed");
    state.SetItemsProcessed(state.iterations() * kFrames);
}
} // namespace

// 0: no sample; 1: a 10-s sample held by the oscillator.
BENCHMARK(BM_OpenGeneratorWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Averaged periods.
BENCHMARK(BM_AnalyseTenSeconds)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);
