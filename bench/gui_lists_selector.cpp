// File selector: the first layout and paint of a selector with every button set over a
// folder of 1 000 files (the tree reads the root, the list lists and sorts the folder),
// in a headless window in the window module's default style; each iteration builds,
// shows, paints and destroys the window.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/events/NEventProcessor.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/lists/NFileListBox.h"
#include "gui/lists/NFileSelector.h"
#include "gui/styles/NWindowsModule.h"
#include "bench/gui_windows_fixture.h"

namespace
{
// 1 000 empty files and 20 folders; removed at exit.
struct Folder
{
    Folder()
    {
        char pattern[] = "/tmp/zn_bench_selector_XXXXXX";
        path = ::mkdtemp(pattern);
        for (int i = 0; i < 1000; ++i)
            std::ofstream(path + "/take " + std::to_string((i * 7919) % 1009) + ".wav");
        for (int i = 0; i < 20; ++i)
            std::filesystem::create_directory(path + "/folder " + std::to_string(i));
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

void BM_SelectorFirstLayoutAndPaint(benchmark::State& state)
{
    NRegisterContentPainter();
    Folder folder;
    benchwindows::HeadlessManager manager;
    NWindowsModule module;
    NStringT<60> const root(folder.path.c_str());
    for (auto _ : state)
    {
        auto window = std::make_unique<NControl>(*module.desktop, NStringT<60>("Selector"));
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Selector"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        auto* const grid = new NLayoutGrid(*window, 1, 0);
        auto* const selector =
            new NFileSelector(*window, NStringT<60>("selector"), root, nullptr, NSet<short>(short(62 | 128)));
        selector->minimalClientSize = NVector2DT<int>(800, 500);
        grid->Add(*selector);
        window->Show();
        window->Invalidate();
        window->Update();
        benchmark::DoNotOptimize(selector->fileList->GetCount());
        window->Hide();
        window.reset();
        NEventProcessor::Global.ExecuteEvents();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SelectorFirstLayoutAndPaint)->Unit(benchmark::kMillisecond);
} // namespace
