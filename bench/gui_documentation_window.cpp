// Documenting a shown 800 x 600 window of 200 controls with help on the headless window
// system: one picture of the window, 201 cut-outs saved as PNG files, the HTML written into
// memory. The images folder is emptied between runs outside the timing; the counter
// "pictures" is the window pictures taken per run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/gui_windows_fixture.h"
#include "base/streams/NMemoryStream.h"
#include "gui/styles/documentation/NDocumentationGenerator.h"

namespace
{
// 20 columns of 40 pixels and 10 rows of 60 fill the 800 x 600 window exactly; changing a count
// means changing the cell size or the window too.
constexpr int kColumns = 20;
constexpr int kRows = 10;

class CountingSystem : public NWindowSystemCocoa
{
public:
    bool GetScreenshot(NControl& control, NBitmap& bitmap) override
    {
        // Counted before the call is passed on, so a failed screenshot counts as well.
        ++pictures;
        return NWindowSystemCocoa::GetScreenshot(control, bitmap);
    }
    long long pictures = 0;
};

void DocumentWindow(benchmark::State& state)
{
    // The manager and the module are declared before top, so they outlive the window that uses
    // them.
    benchwindows::HeadlessManagerT<CountingSystem> manager;
    benchwindows::FlatModule module;
    NControl top;
    top.windowsModule = &module;
    top.id = NStringT<60>("Bench");
    top.SetHelpMessage(NStringT<60>("<name>Bench</name> holds <value>200</value> controls."));
    top.SetA(NControl::kAutoDetectMinimalSizeX, false);
    top.SetA(NControl::kAutoDetectMinimalSizeY, false);
    top.SetB(NControl::kMoveToScreenCenter, false);
    top.size = NVector2DT<int>(800, 600);
    for (int i = 0; i < kColumns * kRows; ++i)
    {
        // i stays below 200, so it fits the byte and each control has a different colour.
        auto* const c = new benchwindows::Filled(top, NColor(uint8_t(i), 90, 200, 255));
        c->id = NStringT<60>::Format("knob{0}").arg((long long)i);
        c->controlType = NControlType::kKnob;
        // Control 45 is in column 5, row 2, at (200, 120). The 36 x 52 size leaves gaps of 4 and 8
        // pixels, so neighbours never overlap.
        c->position = NVector2DT<int>(i % kColumns * 40, i / kColumns * 60);
        c->size = NVector2DT<int>(36, 52);
        c->SetHelpMessage(NStringT<60>::Format("<name>Knob {0}</name> <img icon=knob> sets the <value>level</value> "
                                               "of channel {0}.")
                              .arg((long long)i));
    }
    manager.system.CreateWindowControl(top, NStringT<60>(), 0, NVector2DT<int>(), top.size, 0);
    top.FirstInitialize();
    top.SetA(NControl::kVisible, true);
    for (int i = 0; i < top.GetSubControlCount(); ++i)
    {
        NControl& c = *top.GetSubControl(i);
        // The controls sit directly in the window, so their position is also their origin in it.
        // Hit rectangles include their last pixel, hence size minus one: 0 to 35 across and 0 to
        // 51 down.
        c.originInWindow = c.position;
        c.hitRect = NRectT<int>(0, 0, c.size.x - 1, c.size.y - 1);
    }
    top.hitRect = NRectT<int>(0, 0, 799, 599);

    // The process ID keeps benchmarks running at the same time out of each other's folder, which
    // is deleted whole below.
    std::filesystem::path const folder =
        std::filesystem::temp_directory_path() / ("zn_bench_documentation_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    long long bytes = 0;
    // Pictures taken while the window was being set up do not count.
    manager.system.pictures = 0;
    for (auto _ : state)
    {
        // A new page and generator for each run, so page.GetSize() is the HTML of this run alone.
        NMemoryStream page;
        NDocumentationGenerator run;
        run.stream = &page;
        run.depth = 1;
        run.imagesFolder = NStringT<60>(const_cast<char*>(folder.string().c_str()));
        top.GenerateDoc(run, NStringT<60>("#"), 0, 0);
        bytes += page.GetSize();
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    // The total is divided by the iterations, so one picture per run shows as 1 however many runs
    // there were.
    state.counters["pictures"] =
        benchmark::Counter(double(manager.system.pictures), benchmark::Counter::kAvgIterations);
    state.counters["html_bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(DocumentWindow)->Unit(benchmark::kMillisecond);
} // namespace
