// The colour editor's field: a drag in the selector strip refills the whole 256 x 256
// field, a drag in the field refills the strip. Measured per refill for each selector
// channel, and for a strip drag step as the field's event handler runs it (with the
// queued change run, as the heartbeat would).
#include <benchmark/benchmark.h>

#include "base/events/NEventProcessor.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/widgets/NColorEditor.h"

namespace
{
struct Field
{
    Field() : field(new NColorEditorField(desktop, NStringT<60>("field")))
    {
        desktop.SetA(NControl::kDesktop, true);
        field->size = NVector2DT<int>(312, 256);
        field->clientRect = NRectT<int>(0, 0, 311, 255);
    }
    ~Field() { NEventProcessor::Global.ExecuteEvents(); }
    NControl desktop;
    NColorEditorField* field;
};

void FieldRefill(benchmark::State& state)
{
    Field f;
    f.field->selectorChannel = int32_t(state.range(0));
    f.field->hue = 40;
    for (auto _ : state)
    {
        f.field->FillFieldBitmap();
        f.field->SelectorByte() = uint8_t(f.field->SelectorByte() + 1);
        benchmark::DoNotOptimize(f.field->fieldBitmap.GetPixels());
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(FieldRefill)->Arg(0)->Arg(1)->Arg(2);

void StripRefill(benchmark::State& state)
{
    Field f;
    f.field->selectorChannel = int32_t(state.range(0));
    for (auto _ : state)
    {
        f.field->FillSelectorBitmap();
        benchmark::DoNotOptimize(f.field->selectorBitmap.GetPixels());
    }
}
BENCHMARK(StripRefill)->Arg(0)->Arg(2);

void StripDragStep(benchmark::State& state)
{
    Field f;
    f.field->SetA(NControl::kLeftPressed, true);
    NSystemEventParams e;
    e.control = &f.desktop;
    e.type = NSystemEventParams::kMouseMove;
    e.x = 280;
    e.flags = 1;
    int y = 0;
    for (auto _ : state)
    {
        e.y = y = (y + 1) & 255;
        f.field->Event(e);
        NEventProcessor::Global.ExecuteEvents();
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(StripDragStep);
} // namespace

BENCHMARK_MAIN();
