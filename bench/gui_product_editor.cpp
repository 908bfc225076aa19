// The product's own editor (resources/definition.xml over the default graph: 135 macro
// controls on knobs, switches, sliders and a pad, 117 texts, unit displays and the command
// buttons on the 1920 x 1080 background): headless frame times at DPI factors 1 and 2, the
// first frame of a fresh editor and the steady frame of an open one. Run with ZN_SOURCE_DIR
// set to the checkout.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/NBenchEditor.h"
#include "gui/custom/NCustomEditor.h"

namespace
{
// The product with its own editor open headless at a DPI factor.
struct OpenEditor : benchproduct::OpenEditor
{
    explicit OpenEditor(double dpi)
        : benchproduct::OpenEditor(dpi,
                                   benchproduct::ReadText(benchproduct::SourceDir() + "/resources/default-graph.xml"))
    {
    }
};

void BM_ProductEditorFirstFrame(benchmark::State& state)
{
    benchproduct::FirstFrame<OpenEditor>(state);
}
BENCHMARK(BM_ProductEditorFirstFrame)->Arg(1)->Arg(2)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ProductEditorSteadyFrame(benchmark::State& state)
{
    benchproduct::SteadyFrame<OpenEditor>(state);
}
BENCHMARK(BM_ProductEditorSteadyFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
