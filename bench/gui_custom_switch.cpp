// Switch: one paint of a rectangle-mode switch of N states (240 x 24, rounded, the off
// segments outlined) into a software bitmap, and one state-stepping press.
#include <benchmark/benchmark.h>

#include "bench/support/NBenchStyle.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "graphics/NBitmapRepository.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/custom/NCustomSwitch.h"
#include "params/values/NValueNumber.h"

namespace
{
void Set(NXmlItem& item, char const* name, char const* text)
{
    item.SetAttribute(NStringAndHashT<24>(NStringT<60>(name)), NVariant(NStringT<60>(text)));
}

// The initial value is a plain double, number, that the value object reaches by pointer. Rig's
// parts point at one another, so they are built in place and the order of the members matters.
struct Rig
{
    explicit Rig(int states)
    {
        root.style = &style;
        NXmlItem item;
        // The one attribute that varies between benchmarks, so it is formatted from the argument
        // instead of going through Set.
        NStringT<60> const count = NStringT<60>::Format("{0}").arg((long long)states);
        item.SetAttribute(NStringAndHashT<24>(NStringT<60>("count")), NVariant(count));
        Set(item, "size", "240,24");
        Set(item, "spacing", "2");
        Set(item, "rectenable", "1");
        Set(item, "rectcolor0", "808080FF");
        Set(item, "rectcolor1", "20C040FF");
        Set(item, "rectfilled0", "0");
        Set(item, "rectround", "4");
        sw = new NCustomSwitch(root, NStringT<60>("s"), &value, 0);
        // Comes last because the attributes must be in the item before the switch reads its
        // definition; the item is gone when the constructor returns.
        sw->LoadCustomDefinition(item, &repository);
    }
    // Declared before root, which holds its address, so it is destroyed after root.
    NBenchStyle style;
    NControl root;
    double number = 0.0;
    NValueNumber<double, double, 0, 0> value{NTypeStorage<double, double>(&number), 0.0, 1.0};
    NBitmapRepository repository;
    NCustomSwitch* sw = nullptr;
};

void BM_SwitchRectanglePaint(benchmark::State& state)
{
    Rig rig(int(state.range(0)));
    // The same 240 x 24 as the "size" attribute. It is not cleared between paints.
    NBitmap picture(NVector2DT<int>(240, 24));
    NDrawerToNBitmap drawer(&picture);
    for (auto _ : state)
    {
        rig.sw->PaintBackground(drawer);
        benchmark::DoNotOptimize(picture.GetPixels());
    }
}
BENCHMARK(BM_SwitchRectanglePaint)->Arg(2)->Arg(4)->Arg(12);

void BM_SwitchStepPress(benchmark::State& state)
{
    Rig rig(4);
    NSystemEventParams press;
    press.type = NSystemEventParams::kLeftDown;
    press.x = 10;
    press.y = 10;
    // The press is repeated with no release between, on one switch, so its state carries over
    // between iterations.
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.sw->Event(press));
}
BENCHMARK(BM_SwitchStepPress);
} // namespace

BENCHMARK_MAIN();
