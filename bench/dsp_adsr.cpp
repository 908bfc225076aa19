// Audio-path cost of the envelope generator: one level per sample (n = 1)
// through attack, decay, sustain with tremolo, and release.
#include <benchmark/benchmark.h>

#include "dsp/generators/NADSR.h"

namespace
{

void BM_ADSRPerSample(benchmark::State& state)
{
    NADSR adsr;
    adsr.SampleRate = 48000.0;
    adsr.Settings.Attack = 0.05;
    adsr.Settings.Decay = 0.1;
    adsr.Settings.Release = 0.2;
    adsr.Settings.AttackShape = 0.4;
    adsr.Settings.Tremolo = state.range(0) != 0 ? 0.3 : 0.0;
    adsr.TremoloInDecayStage = true;
    adsr.Processing = adsr.Settings;
    adsr.Initialize();
    NADSR::State s;
    s.Reset();
    int sample = 0;
    double sum = 0.0;
    for (auto _ : state)
    {
        if (sample == 0)
            adsr.Start(s, 0.0, nullptr);
        else if (sample == 24000)
            adsr.Stop(s, 0.0, 1, nullptr);
        sum += adsr.GetT(s, 1.0);
        sample = sample == 40000 ? 0 : sample + 1;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ADSRPerSample)->ArgName("tremolo")->Arg(0)->Arg(1);

} // namespace
