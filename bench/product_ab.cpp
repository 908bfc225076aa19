// The product's A/B switch and random settings over its 135 public macro controls, each
// applied to its targets in the default graph; the undo snapshots random takes included.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "base/core/NRandT.h"
#include "modules/registry/NModules.h"
#include "plugin/product/NCustomPlugin.h"
#include "bench/support/NBenchProduct.h"

namespace
{
// Private data folders: the product reads its per-user configuration.
benchproduct::Sandbox const sandbox("zn_bench_product_ab");

using benchproduct::Product;

using benchproduct::Make;

// One A/B switch: the current values into the slot, the other slot applied.
void BM_ABSwitch(benchmark::State& state)
{
    Product p = Make();
    // Two different slots, so every switch moves values.
    p->multiParameters[0]->value.SetParameterEdited(0.2);
    p->CustomPerformAB();
    p->multiParameters[0]->value.SetParameterEdited(0.8);
    for (auto _ : state)
        p->CustomPerformAB();
}
BENCHMARK(BM_ABSwitch)->Unit(benchmark::kMicrosecond);

// Random settings of the main preset ID: two undo snapshots and 135 draws.
void BM_Random(benchmark::State& state)
{
    Product p = Make();
    NRandT<NRandBase, unsigned int>::Global.SetSeed(5);
    char const slight = char(state.range(0));
    for (auto _ : state)
        p->CustomPerformRandom(NStringT<60>(), slight);
}
BENCHMARK(BM_Random)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
