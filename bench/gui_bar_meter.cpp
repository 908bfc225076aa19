// Bar meter: one frame of 8 lanes (8 vertical meters of 16 x 240, each with a three-colour
// painter at a different level) painted into a software bitmap, solid and divided.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/NBenchStyle.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NControl.h"
#include "gui/widgets/NBarMeter.h"

namespace
{
class MeterStyle : public NBenchStyle
{
public:
    NColor GetBarMeterColor(NBarMeter&) override { return NColor(40, 200, 60, 255); }
};

// A view onto the window's drawer at a lane, answering the colours a control drawer would.
class LaneDrawer : public NDrawer
{
public:
    LaneDrawer(NDrawer* inner, NVector2DT<int> origin, NVector2DT<int> size) : NDrawer(inner, origin, size) {}
    NColor GetColor(NStdColor::Enum c) override
    {
        return c == NStdColor::kShape ? NColor(200, 200, 210, 255) : NColor(220, 40, 30, 255);
    }
    int GetMetrics(NStyleMetrics::Enum) override { return 0; }
    int ConvertStandardY(int v) override { return v; }
};

constexpr int kLanes = 8, kLaneW = 16, kLaneH = 240;

void BM_BarMeterFrame8Lanes(benchmark::State& state)
{
    MeterStyle style;
    NControl root;
    root.style = &style;
    std::vector<NBarMeter*> meters;
    std::vector<NBarMeter::Range3Colors> ranges(kLanes);
    std::vector<double> levels(kLanes);
    for (int i = 0; i < kLanes; ++i)
    {
        auto* m = new NBarMeter(root, NStringT<60>("lane"));
        m->clientRect = NRectT<int>(0, 0, kLaneW - 1, kLaneH - 1);
        m->size = NVector2DT<int>(kLaneW, kLaneH);
        m->lineSize = int(state.range(0));
        levels[size_t(i)] = 0.1 + 0.11 * i;
        ranges[size_t(i)].toSource = NTypeStorage<double, double>(&levels[size_t(i)]);
        m->ranges.Add(&ranges[size_t(i)]);
        meters.push_back(m);
    }
    NBitmap picture(NVector2DT<int>(kLanes * (kLaneW + 4), kLaneH));
    NDrawerToNBitmap target(&picture);
    std::vector<std::unique_ptr<LaneDrawer>> drawers;
    for (int i = 0; i < kLanes; ++i)
        drawers.push_back(std::make_unique<LaneDrawer>(&target, NVector2DT<int>(i * (kLaneW + 4), 0),
                                                       NVector2DT<int>(kLaneW, kLaneH)));
    for (auto _ : state)
    {
        picture.Fill(NColor(0, 0, 0, 255));
        for (int i = 0; i < kLanes; ++i)
            meters[size_t(i)]->Paint(*drawers[size_t(i)]);
        benchmark::DoNotOptimize(picture.GetPixels());
    }
    state.SetLabel(state.range(0) <= 1 ? "solid" : "divided");
    for (NBarMeter* m : meters)
        delete m;
}
// Line sizes 1 (solid), 2 and 4 (one-pixel rows) and 6 (gradient lines).
BENCHMARK(BM_BarMeterFrame8Lanes)->Arg(1)->Arg(2)->Arg(4)->Arg(6);

// What the frame above spends clearing its picture, to subtract.
void BM_ClearOnly(benchmark::State& state)
{
    NBitmap picture(NVector2DT<int>(kLanes * (kLaneW + 4), kLaneH));
    for (auto _ : state)
    {
        picture.Fill(NColor(0, 0, 0, 255));
        benchmark::DoNotOptimize(picture.GetPixels());
    }
}
BENCHMARK(BM_ClearOnly);
} // namespace

BENCHMARK_MAIN();
