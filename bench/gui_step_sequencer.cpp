// Opening the step sequencer window on the headless window system in the base style over the
// built-in package: the window built (37 drawn type icons, knobs, graph editor, presets), shown
// and painted once, then destroyed; on an oscillator editor and alone (the envelope's fill),
// and the build alone.
#include <benchmark/benchmark.h>

#include <memory>

#include "graphics/NBitmap.h"
#include "gui/core/NContentPainter.h"
#include "gui/graphs/oscillators/NOscillatorEditor.h"
#include "gui/graphs/oscillators/NOscillatorStepSequencerEditor.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"

void NInstallBuiltInStylePackage();

namespace
{
// One window system over the headless backend while it lives.
class Manager : public NWindowManager
{
public:
    Manager() : previous(NWindowManager::Get())
    {
        NWindowManager::Register(this);
        system.Initialize(*this);
    }
    ~Manager() override { NWindowManager::Register(previous); }
    Manager(Manager const&) = delete;
    Manager& operator=(Manager const&) = delete;
    NWindowSystem* GetWindowSystem() override { return &system; }

    NWindowSystemCocoa system;

private:
    NWindowManager* previous;
};

struct Desk
{
    Desk()
    {
        NHeadlessBackend::Get().Reset();
        manager = std::make_unique<Manager>();
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        owner = std::make_unique<NControl>(*module->desktop, NStringT<60>("Owner"));
        owner->SetB(NControl::kAutoSaveState, false);
        owner->MakeWindow(nullptr, NStringT<60>("Owner"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(200, 100), 0);
        oscillatorEditor = new NOscillatorEditor(*owner, NStringT<60>("Generator"));
    }
    ~Desk()
    {
        owner.reset();
        module.reset();
        manager.reset();
    }
    Desk(Desk const&) = delete;
    Desk& operator=(Desk const&) = delete;

    // Shown and painted into its back buffer; the picture's width.
    int ShowAndPaint(NControl& window)
    {
        window.SetB(NControl::kAutoSaveState, false);
        window.Show();
        manager->system.GetScreenshot(window, picture);
        return picture.GetWidth();
    }

    std::unique_ptr<Manager> manager;
    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> owner;
    NOscillatorEditor* oscillatorEditor = nullptr;
    NBitmap picture;
    int count = 8;
    NArray<double, 32, 0> values{};
};

void BM_StepWindowOpenWithOscillator(benchmark::State& state)
{
    Desk desk;
    int width = 0;
    for (auto _ : state)
    {
        auto window = std::make_unique<NOscillatorStepSequencerEditor>(*desk.oscillatorEditor);
        width = desk.ShowAndPaint(*window);
        window->Hide();
    }
    state.counters["width"] = width;
}
BENCHMARK(BM_StepWindowOpenWithOscillator)->Unit(benchmark::kMillisecond);

void BM_StepWindowOpenAlone(benchmark::State& state)
{
    Desk desk;
    int width = 0;
    for (auto _ : state)
    {
        auto window = std::make_unique<NStepSequencerEditor>(*desk.owner, NStringT<60>("EnvelopeStepSequencerEditor"),
                                                             NStringT<60>("Step sequencer"), desk.count, &desk.values,
                                                             nullptr, nullptr);
        width = desk.ShowAndPaint(*window);
        window->Hide();
    }
    state.counters["width"] = width;
}
BENCHMARK(BM_StepWindowOpenAlone)->Unit(benchmark::kMillisecond);

// The build alone, without showing: the icons, controls and layouts, against the window
// system's share of an opening (a renderer per window).
void BM_StepWindowBuildOnlyWithOscillator(benchmark::State& state)
{
    Desk desk;
    for (auto _ : state)
    {
        auto window = std::make_unique<NOscillatorStepSequencerEditor>(*desk.oscillatorEditor);
        benchmark::DoNotOptimize(window->typeIcons[36].get());
    }
}
BENCHMARK(BM_StepWindowBuildOnlyWithOscillator)->Unit(benchmark::kMillisecond);
} // namespace
