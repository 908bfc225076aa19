// The oscillator's advanced settings window on the headless window system: built, laid out
// and painted for the first time, then hidden and destroyed, in the window module's base
// style and in the textured style over the built-in package, and built alone. Most of a first
// paint is the headless system window's own start (its OpenGL context). The window state is off, so
// nothing is written; the data folders are private to the run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/NBenchWindowManager.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/graphs/oscillators/NOscillatorEditor.h"
#include "gui/graphs/oscillators/NOscillatorEditorAdvanced.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"

// The compiled-in style package of the tests, built into the benchmark program.
void NInstallBuiltInStylePackage();

namespace
{
using Manager = benchwindows::HeadlessManager;

struct Folder
{
    Folder()
    {
        char pattern[] = "/tmp/zn_bench_osc_advanced_XXXXXX";
        path = ::mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        ::setenv("TESSARYN_USER_DATA", (path + "/user").c_str(), 1);
        ::setenv("TESSARYN_SHARED_DATA", (path + "/shared").c_str(), 1);
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

void OpenAndPaint(benchmark::State& state, bool textured, bool paint)
{
    Folder folder;
    Manager manager;
    NInstallBuiltInStylePackage();
    NWindowsModule module;
    NRegisterContentPainter();
    NTexturedStyle style;
    auto window = std::make_unique<NControl>(*module.desktop, NStringT<60>("app"));
    if (textured)
    {
        style.Initialize(module);
        window->SetStyle(&style);
    }
    window->SetB(NControl::kAutoSaveState, false);
    window->MakeWindow(nullptr, NStringT<60>("app"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
    window->minimalClientSize = NVector2DT<int>(400, 300);
    window->Show();
    auto* const editor = new NOscillatorEditor(*window, NStringT<60>("osc"));
    // Both transformations on: the panel opens with its two curve editors showing.
    editor->oscillator->settings.TransformEnable = true;
    editor->oscillator->PlayPosition = 0.25;
    for (auto _ : state)
    {
        NOscillatorEditorAdvanced advanced(*editor->oscillator, *editor);
        advanced.SetB(NControl::kAutoSaveState, false);
        if (!paint)
        {
            benchmark::DoNotOptimize(advanced.numbers.data());
            continue;
        }
        advanced.Show();
        advanced.Invalidate();
        advanced.Update();
        benchmark::DoNotOptimize(advanced.size);
        advanced.Hide();
    }
    window->Hide();
}

void BM_AdvancedWindowFirstPaintBaseStyle(benchmark::State& state)
{
    OpenAndPaint(state, false, true);
}
void BM_AdvancedWindowFirstPaintTexturedStyle(benchmark::State& state)
{
    OpenAndPaint(state, true, true);
}
// The controls alone: built and destroyed without a paint (the system window is made
// hidden by the constructor all the same).
void BM_AdvancedWindowBuildOnly(benchmark::State& state)
{
    OpenAndPaint(state, true, false);
}
BENCHMARK(BM_AdvancedWindowFirstPaintBaseStyle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdvancedWindowFirstPaintTexturedStyle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdvancedWindowBuildOnly)->Unit(benchmark::kMillisecond);
} // namespace
