// Envelope presets: the list-box picture of a preset (its envelope loaded aside, then the
// curve drawn into 48 x 48), and a save of the envelope into a preset item, at 2, 1000 and
// 100000 points. A preset window shows a picture per listed preset.
#include <benchmark/benchmark.h>

#include "base/xml/NXmlItem.h"
#include "dsp/generators/NEnvelope.h"
#include "gui/core/NControl.h"
#include "gui/graphs/envelopes/NEnvelopeGraph.h"
#include "params/values/NContent.h"

namespace
{
void Shape(NEnvelope& e, int points)
{
    e.DeleteAllPoints();
    for (int i = 0; i < points; ++i)
    {
        double const x = points > 1 ? double(i) / (points - 1) : 0.0;
        e.points.Add(new NEnvelopeItem(x, 0.5 + 0.4 * ((i * 7919) % 101 - 50) / 50.0, 0.0));
    }
    e.RepairFull();
}

void BM_EnvelopePresetPreview(benchmark::State& state)
{
    NEnvelopeGraph source;
    Shape(*source.envelope, int(state.range(0)));
    NControl control;
    NXmlItem preset;
    source.SavePreset(preset, 0, control, 1, NStringT<60>());
    NEnvelopeGraph live;
    for (auto _ : state)
    {
        NContent content;
        live.GetPresetContent(preset, content, control);
        benchmark::DoNotOptimize(content.GetData());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EnvelopePresetPreview)->Arg(2)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_EnvelopePresetSave(benchmark::State& state)
{
    NEnvelopeGraph source;
    Shape(*source.envelope, int(state.range(0)));
    NControl control;
    for (auto _ : state)
    {
        NXmlItem preset;
        source.SavePreset(preset, 0, control, 1, NStringT<60>());
        benchmark::DoNotOptimize(preset.children.first);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EnvelopePresetSave)->Arg(2)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
} // namespace
