// Sizing: the first initialisation of a window of 500 controls in nested panels
// (minimal-size detection and placement), and the plastic-size search with its four
// rounds over text-like content. The layouts' own work comes with them; here each panel
// measures and places through the control tree's rules.
#include <benchmark/benchmark.h>

#include <vector>

#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"

namespace
{
// Content that needs a fixed client area.
class Box : public NControl
{
public:
    Box(NControl& parent_, int w, int h) : NControl(parent_, NStringT<60>()), need(w, h) {}
    void GetMinimalClientAreaSize(int& width, int& height) override
    {
        width = need.x;
        height = need.y;
    }
    NVector2DT<int> need;
};

// Text-like content: its area is fixed, so one side follows from the other.
class Text : public NControl
{
public:
    explicit Text(NControl& parent_) : NControl(parent_, NStringT<60>()) {}
    int GetPlasticClientSize(char, int length) override { return (60000 + length - 1) / (length > 1 ? length : 1); }
};

// 20 panels of 24 boxes placed by position, each panel with a client-layout child.
void FirstInitialize500(benchmark::State& state)
{
    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    for (auto _ : state)
    {
        NControl window(desktop, NStringT<60>("w"));
        for (int p = 0; p < 20; ++p)
        {
            auto* panel = new Box(window, 0, 0);
            panel->position = NVector2DT<int>(p % 5 * 210, p / 5 * 160);
            for (int i = 0; i < 23; ++i)
            {
                auto* b = new Box(*panel, 20 + i % 7, 12 + i % 5);
                b->position = NVector2DT<int>(i % 6 * 34, i / 6 * 38);
            }
            auto* client = new Box(*panel, 30, 20);
            panel->SetClientLayout(client);
        }
        window.FirstInitialize();
        benchmark::DoNotOptimize(window.minimalSize);
    }
    state.counters["controls"] = 20 * 25 + 1;
}
BENCHMARK(FirstInitialize500)->Unit(benchmark::kMicrosecond);

// One 1920 x 1080 screen.
class Screen : public NWindowSystem
{
public:
    NRectT<int> GetScreenRect(NVector2DT<int> const*) override { return NRectT<int>(0, 0, 1919, 1079); }
};

class Manager : public NWindowManager
{
public:
    NWindowSystem* GetWindowSystem() override { return &screen; }
    Screen screen;
};

void PlasticAdaptSize(benchmark::State& state)
{
    Manager manager;
    NWindowManager::Register(&manager);
    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    NControl window(desktop, NStringT<60>("w"));
    Text text(window);
    for (auto _ : state)
    {
        int w = 0;
        int h = 0;
        text.PlasticAdaptSize(w, h);
        benchmark::DoNotOptimize(w);
        benchmark::DoNotOptimize(h);
    }
    NWindowManager::Register(nullptr);
}
BENCHMARK(PlasticAdaptSize);
} // namespace
