// Window state: saving and loading the state of a window of 200 sub-controls that keep a
// value each, into an item and through the compressed file in the per-user data folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"

namespace
{
class Valued : public NControl
{
public:
    Valued(NControl& parent_, NStringT<60> const& name, int value_) : NControl(parent_, name), value(value_) {}
    bool SaveState(NXmlItem& item) override
    {
        item.SetAttribute(NStringAndHashT<24>("Value"), NVariant(int32_t(value)));
        return true;
    }
    void LoadState(NXmlItem& item) override
    {
        if (item.HasAttribute(NStringAndHashT<24>("Value")))
            value = item.GetAttribute().GetInt32();
    }
    int value;
};

struct Window
{
    Window()
    {
        // A data folder of the benchmark's own, never the user's.
        std::string const folder = "/tmp/zn_bench_gui_state";
        ::setenv("TESSARYN_USER_DATA", folder.c_str(), 1);
        ::setenv("TESSARYN_SHARED_DATA", folder.c_str(), 1);
        desktop.SetA(NControl::kDesktop, true);
        window = new NControl(desktop, NStringT<60>("Bench"));
        window->size = NVector2DT<int>(800, 600);
        for (int i = 0; i < 200; ++i)
        {
            std::string id = "value" + std::to_string(i);
            new Valued(*window, NStringT<60>(id.data()), i);
        }
    }
    ~Window() { delete window; }
    NControl desktop;
    NControl* window = nullptr;
};

void SaveStateToItem(benchmark::State& state)
{
    Window w;
    for (auto _ : state)
    {
        NXmlItem item;
        benchmark::DoNotOptimize(w.window->SaveState(item));
    }
}
BENCHMARK(SaveStateToItem);

void LoadStateFromItem(benchmark::State& state)
{
    Window w;
    NXmlItem item;
    w.window->SaveState(item);
    w.window->SetB(NControl::kSaveWindowPos, false);
    w.window->SetB(NControl::kSaveWindowSize, false);
    for (auto _ : state)
        w.window->LoadState(item);
}
BENCHMARK(LoadStateFromItem);

void SaveAndLoadStateFile(benchmark::State& state)
{
    Window w;
    for (auto _ : state)
    {
        w.window->SaveState();
        w.window->LoadState();
    }
}
BENCHMARK(SaveAndLoadStateFile)->Unit(benchmark::kMicrosecond);
} // namespace
