// Level meters: one paint of a meter panel of 8 bars (a classic meter over 8 channels with
// peak markers and its value button) in the built-in style on the headless window system,
// the bars' values changed before every paint as the periodic refresh changes them; and the
// refresh itself (Update: values into the ranges, the value text into the button).
#include <benchmark/benchmark.h>

#include <cmath>

#include "audio/NMeters.h"
#include "bench/gui_builtin_style_fixture.h"
#include "gui/analysis/NMeterControls.h"
#include "gui/core/NLayout.h"

namespace
{
// Values the benchmark sets; the meter reads them as it reads a source's.
class Source : public NMeters::NSourceSingleValue
{
public:
    double GetValue() override { return value[0]; }
    double GetTopValue() override { return top[0]; }
    double GetMaxValue() override { return 1.0; }
    double GetChannelValue(int c) override { return value[c]; }
    double GetChannelTopValue(int c) override { return top[c]; }
    double value[NMeters::kMaxChannels] = {};
    double top[NMeters::kMaxChannels] = {};
};

struct Panel
{
    Panel()
    {
        window.SetB(NControl::kAutoSaveState, false);
        window.MakeWindow(nullptr, NStringT<60>("Meters"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(420, 260), 0);
        window.SetB(NControl::kMoveToScreenCenter, false);
        auto* const layout = new NLayoutHorizontal(window);
        source->meterLanes = 2;
        meters.displayFlags = 2 | 8;
        meters.AddSource(*source);
        meter->source = source;
        meter->container = &meters;
        meters.meters.Add(meter);
        meter->Initialize(NMeters::kMaxChannels, 48000.0);
        layout->Add(*meter->CreateMeter(window));
        meter->InitializeGUI();
        window.Show();
        window.Update();
    }
    ~Panel()
    {
        window.Hide();
        meters.meters.Clear();
        meters.sources.Clear();
    }
    // Frame k's values: every bar at a different level.
    void Step(int k)
    {
        for (int c = 0; c < NMeters::kMaxChannels; ++c)
        {
            source->value[c] = 0.5 + 0.45 * std::sin(0.05 * k + c);
            source->top[c] = std::min(1.0, source->value[c] + 0.05);
        }
    }

    bool prepared = benchstyle::PrepareProductStyle();
    benchstyle::Desk desk;
    NControl window{*desk.module.desktop, NStringT<60>("meters")};
    NMeters meters;
    Source* source = new Source;
    NMeters::NMeterClassic* meter = new NMeters::NMeterClassic(NStringT<60>("Level"));
};

void BM_MeterPanelPaint8Bars(benchmark::State& state)
{
    Panel p;
    int k = 0;
    for (auto _ : state)
    {
        p.Step(k++);
        p.meter->Update();
        p.meter->panel->Invalidate();
        p.window.Update();
        benchmark::DoNotOptimize(p.meter->bars[7]);
    }
    state.counters["bars"] = p.meter->bars.GetCount();
}
BENCHMARK(BM_MeterPanelPaint8Bars)->Unit(benchmark::kMicrosecond);

void BM_MeterUpdate8Bars(benchmark::State& state)
{
    Panel p;
    int k = 0;
    for (auto _ : state)
    {
        p.Step(k++);
        p.meter->Update();
        benchmark::DoNotOptimize(p.meter->barRanges2[7]);
    }
}
BENCHMARK(BM_MeterUpdate8Bars)->Unit(benchmark::kMicrosecond);
} // namespace
