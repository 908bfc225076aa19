/*
 * Times how a multi-parameter applies its value to its targets, and the block-start work of 64
 * such controls while they smooth. Both benchmarks build on Rig, whose host owns the targets and
 * hands them out by index along with a lock. Rig gives each target an item with four bank values
 * and then prepares the control, which is driven through its value's edited and processing
 * setters. One benchmark changes the value on every pass; the other keeps the smoothed value away
 * from its goal, so no block is idle.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/locks/NRWLock.h"
#include "params/access/NMultiParameter.h"

namespace
{
// A plug-in reduced to its targets and its lock.
class BenchHost final : public NParameterAccessHost
{
public:
    int GetAccessParameterCount() const noexcept override { return int(targets.size()); }
    NParameter* GetAccessParameter(int i) const noexcept override
    {
        // An index outside the list, negative ones included, gives null.
        return i >= 0 && i < int(targets.size()) ? targets[size_t(i)].get() : nullptr;
    }
    // No name is ever found here; the items are bound through parameterIndex instead.
    int FindAccessTarget(NStringT<60> const&, NStringT<60>*) override { return -1; }
    NSynchronizer* GetAccessSynchronizer() noexcept override { return &lock; }

    std::vector<std::unique_ptr<NParameterDoubleT<NValuePercents, double>>> targets;
    NRWLock lock;
};

struct Rig
{
    // Declared before x and y, which keep its address, so it is built first and destroyed last.
    BenchHost host;
    NMultiParameter x{&host};
    NMultiParameter y{&host};
    NMultiParameter* list[2] = {&x, &y};

    Rig(int targetCount, int mode)
    {
        x.siblings = list;
        y.siblings = list;
        x.siblingCount = y.siblingCount = 2;
        y.Index = 1;
        // Mode 2 is the benchmark's own code for banks plus the XY pad flag; the other numbers
        // pass through unchanged.
        x.Mode = mode == 2 ? NMultiParameterMode::kBanks : mode;
        x.XYPad4Banks = mode == 2;
        for (int i = 0; i < targetCount; ++i)
        {
            host.targets.push_back(std::make_unique<NParameterDoubleT<NValuePercents, double>>(
                NTypeStorage<double, double>(0.0), 0.0, 1.0));
            auto* item = new NMultiParameterItem(&host);
            item->parameterIndex = i;
            // The bank values differ by target and stay within the 0 to 1 range: target 7 in bank
            // 3 gets 0.1 * (3 + 2) = 0.5, and the largest is 0.7.
            for (int k = 0; k < 4; ++k)
                item->BankValues[k] = 0.1 * (k + i % 5);
            x.items.Add(item);
        }
        // Called last, when the mode, the siblings and all items are in place.
        x.PrepareParameters();
    }
};

// Modes: 0 Normal, 3 Banks, 2 the XY pad of four banks.
void BM_MultiParameterProcess(benchmark::State& state)
{
    Rig rig(int(state.range(0)), int(state.range(1)));
    double v = 0.0;
    for (auto _ : state)
    {
        v = v > 0.99 ? 0.0 : v + 0.01;
        // The value's own processing change applies it (one Process a change).
        rig.x.value.SetParameterEdited(v);
        rig.x.value.SetParameterProcessing(v);
        benchmark::DoNotOptimize(rig.x.SmoothedValue);
    }
}
BENCHMARK(BM_MultiParameterProcess)->ArgsProduct({{1, 8, 64}, {0, 3, 2}});

// 64 smoothing controls with one target each, one block's work.
void BM_BeforeAudioProcessing64Smoothing(benchmark::State& state)
{
    // Rigs are held by pointer because x and y store the address of their own host, which a moved
    // Rig would leave behind.
    std::vector<std::unique_ptr<Rig>> rigs;
    for (int i = 0; i < 64; ++i)
    {
        rigs.push_back(std::make_unique<Rig>(1, 0));
        *rigs.back()->x.Speed.processing = 1000.0; // beyond the range: never arrives
        rigs.back()->x.sampleRate = 48000.0;
        rigs.back()->x.value.SetParameterEdited(1.0);
        rigs.back()->x.value.SetParameterProcessing(1.0);
        // Written after the setters, so the distance from 0 to the goal of 1 is still open when
        // timing starts.
        rigs.back()->x.SmoothedValue = 0.0;
    }
    for (auto _ : state)
        for (auto& r : rigs)
        {
            // A control that no longer needs interpolation is sent back to 0, so all 64 have
            // smoothing to do in each pass.
            if (!r->x.RequiresInterpolatedProcessing())
                r->x.SmoothedValue = 0.0;
            r->x.ProcessBeforeAudioProcessing(64);
        }
}
// The reported time covers all 64 controls.
BENCHMARK(BM_BeforeAudioProcessing64Smoothing);
} // namespace
