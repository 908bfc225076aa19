// XY pad: one paint of a circular pad of 8 corners (circle, corner dots, weighted lines,
// point) on a 300 x 300 field, and the corner weights alone.
#include <benchmark/benchmark.h>

#include "bench/support/NBenchStyle.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NControl.h"
#include "gui/graphs/framework/NXYPad.h"
#include "params/values/NValueNumber.h"

namespace
{
using Number = NValueNumber<double, double, 0, 0>;

// Times a full repaint of an eight-corner pad, the corner-weight calculation by itself, and the
// clearing that the repaint loop also pays for. The paint and clear benchmarks use the same
// picture size and fill colour, which is what makes the subtraction valid. The drawer returns one
// fixed colour for any style request, so the paint doesn't depend on a theme's palette.
class PadDrawer : public NDrawerToNBitmap
{
public:
    using NDrawerToNBitmap::NDrawerToNBitmap;
    NColor GetColor(NStdColor::Enum) override { return NColor(200, 200, 210, 255); }
};

void BM_XYPadPaintCircular8(benchmark::State& state)
{
    NBenchStyle style;
    NControl root;
    // The root keeps a pointer to the local style, which is declared first and so is destroyed
    // after the root.
    root.style = &style;
    auto* pad =
        new NXYPad(root, NStringT<60>("pad"), NStringT<60>(), new Number(NTypeStorage<double, double>(0.3), 0.0, 1.0),
                   NStringT<60>(), new Number(NTypeStorage<double, double>(0.6), 0.0, 1.0), 1, 1, 4);
    pad->ConfigureCircularPad(8);
    pad->clientRect = NRectT<int>(0, 0, 299, 299);
    pad->size = NVector2DT<int>(300, 300);
    NBitmap picture(NVector2DT<int>(300, 300));
    PadDrawer drawer(&picture);
    for (auto _ : state)
    {
        // Cleared on each pass so that every paint starts from the same background.
        picture.Fill(NColor(0, 0, 0, 255));
        pad->Paint(drawer);
        benchmark::DoNotOptimize(picture.GetPixels());
    }
    delete pad;
}
BENCHMARK(BM_XYPadPaintCircular8);

void BM_XYPadCornerWeights8(benchmark::State& state)
{
    double weights[8];
    NVector2DT<double> p(0.3, 0.4);
    for (auto _ : state)
    {
        NXYPad::GetCornerWeights(8, p, weights, nullptr, state.range(0) == 0 ? 3.0 : 2.5);
        benchmark::DoNotOptimize(weights);
        // Moves the input a little each pass: x climbs from 0.3 in steps of 1e-6 to about 0.9,
        // then restarts at 0.1.
        p.x = p.x < 0.9 ? p.x + 1e-6 : 0.1;
    }
    state.SetLabel(state.range(0) == 0 ? "exponent 3" : "exponent 2.5 (general power)");
}
BENCHMARK(BM_XYPadCornerWeights8)->Arg(0)->Arg(1);

// What the paint above spends clearing its picture, to subtract.
void BM_XYPadClearOnly(benchmark::State& state)
{
    NBitmap picture(NVector2DT<int>(300, 300));
    for (auto _ : state)
    {
        picture.Fill(NColor(0, 0, 0, 255));
        benchmark::DoNotOptimize(picture.GetPixels());
    }
}
BENCHMARK(BM_XYPadClearOnly);
} // namespace
