// Audio-path costs of modulation: the per-sample amounts of one parameter
// with one and four live slots (streamed sources, shared streams), with drift,
// and one evaluation of a compiled expression.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "params/modulation/NExpression.h"
#include "params/modulation/NModulationProcessorData.h"
#include "params/values/NValuePercents.h"

namespace
{

constexpr int kBlock = 512;

class RampSource : public NModulationSource
{
public:
    explicit RampSource(char const* name_) : NModulationSource(NStringT<60>(name_)) {}
    bool IsConstantInBlock(NVoiceInfo&, void*, int) override { return false; }
    double GetSourceValue(NVoiceInfo&, void*, NParameter*, int, bool) override { return 0.5; }
    void FillStream(NVoiceInfo&, void*, NParameter*, float* out, int n) override
    {
        // The slope is tied to kBlock and not to n: a full block ends at 511/512 = 0.998, while a
        // 64-sample request would end at 63/512 = 0.123.
        for (int i = 0; i < n; ++i)
            out[i] = float(i) * (1.0f / kBlock);
    }
};

// Declaration order matters: voice stores the address of voiceRecords, and target is declared
// after the manager it is attached to, so it is destroyed first.
struct Rig
{
    NModulationManager manager;
    std::vector<std::unique_ptr<RampSource>> sources;
    NModulationManagerVoice voiceRecords;
    NVoiceInfo voice{0, 0, 0.0, &voiceRecords, 1};
    NParameterDoubleT<NValuePercents> target{NTypeStorage<double, double>(0.5), 0.0, 1.0};

    // slots may be at most 4, the size of ops and the number of sources. All four sources are
    // added and active even when one slot is used.
    Rig(int slots, bool drift)
    {
        char const* names[] = {"A", "B", "C", "D"};
        for (char const* n : names)
        {
            // The manager is given a reference to the source, so each one lives on the heap, where
            // growth of the vector cannot move it.
            sources.push_back(std::make_unique<RampSource>(n));
            manager.AddSource(*sources.back());
        }
        voice.modulationVoice->Prepare(4, kBlock);
        for (int i = 0; i < 4; ++i)
            voice.modulationVoice->SetSourceActive(i, true);
        target.SetD(nullptr, "Cutoff", "Cutoff", "");
        // This comes before modulationProcessor is dereferenced below.
        target.EnableModulation(manager);
        NModulationProcessor& p = *target.modulationProcessor;
        int const counts[4] = {slots, 0, 0, 0};
        p.SetCounts(1, counts);
        // Each slot has its own source and operation, so four slots run through 0, add, mul and
        // max, while one slot uses only the first.
        int const ops[4] = {0, NModulationProcessorOp::kAdd, NModulationProcessorOp::kMul, NModulationProcessorOp::kMax};
        for (int i = 0; i < slots; ++i)
        {
            p.data->rows[0][i].source = i;
            p.data->rows[0][i].op = ops[i];
            *p.data->rows[0][i].amount.processing = 0.5;
        }
        *p.data->Depth.processing = 0.5;
        manager.analogDriftOn = drift;
        manager.analogDriftAmount = 0.5;
        manager.sampleRate = 48000.0;
        *p.data->AnalogDrift.processing = drift ? 0.3 : 0.0;
    }
};

void BM_ModulationPerSample(benchmark::State& state)
{
    Rig rig(int(state.range(0)), state.range(1) != 0);
    std::vector<float> values(kBlock, 0.5f);
    for (auto _ : state)
    {
        // BeginBlock is inside the loop, so each pass stands for a new block and its cost is part
        // of the result. The values are not refilled between passes; a call starts from what the
        // buffer then holds.
        rig.voice.modulationVoice->BeginBlock(kBlock);
        rig.target.modulationProcessor->GenerateModulation(&rig.voice, values.data(), kBlock);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_ModulationPerSample)->ArgNames({"slots", "drift"})->Args({1, 0})->Args({4, 0})->Args({1, 1})->Args({4, 1});

void BM_ModulationSingleValue(benchmark::State& state)
{
    Rig rig(int(state.range(0)), false);
    for (auto _ : state)
    {
        rig.voice.modulationVoice->BeginBlock(kBlock);
        benchmark::DoNotOptimize(rig.target.modulationProcessor->GetModulationValue(0.5, &rig.voice, 0));
    }
    // An item here is one value, so the time per item carries a whole BeginBlock as well as the
    // read.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ModulationSingleValue)->ArgName("slots")->Arg(1)->Arg(4);

void BM_ExpressionEvaluate(benchmark::State& state)
{
    char const* const texts[] = {"x", "x*x+0.5*sin(x*pi)", "limit(from01(x,0.2,0.8)+p1*0.5,0,1)>0.5?1-x:sqrt(x)"};
    NExpressionT<double>::Parameters variables;
    // The variables are registered by address, so the loop can change x without parsing again. p1
    // stays at 0.7 and occurs only in the third text.
    double x = 0.3;
    double p1 = 0.7;
    variables.SetVariableCount(2);
    variables.AddVariable(NStringT<60>("x"), &x);
    variables.AddVariable(NStringT<60>("p1"), &p1);
    // Parsing happens once outside the loop, which leaves only the evaluation of the tree in the
    // timing.
    std::unique_ptr<NExpressionT<double>::Item> root(
        NExpressionT<double>::Parse(NStringT<60>(texts[state.range(0)]), variables));
    for (auto _ : state)
    {
        // The input moves on every pass, from 0.301 upwards in steps of 0.001, and restarts at 0
        // once it has reached 1.
        x = x < 1.0 ? x + 0.001 : 0.0;
        benchmark::DoNotOptimize(root->Get(variables));
    }
    state.SetItemsProcessed(state.iterations());
}
// The argument is an index into texts, so it must stay within 0 to 2.
BENCHMARK(BM_ExpressionEvaluate)->ArgName("text")->Arg(0)->Arg(1)->Arg(2);

} // namespace
