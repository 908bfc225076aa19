// The file window over a folder of 1 000 files on the headless window system with the
// window module's style: built, laid out and painted for the first time (its tree of one
// folder and its list of 1 000 rows), then hidden and destroyed. The window state is off,
// so nothing is written; the data folders are private to the run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <filesystem>

#include "bench/support/NBenchWindowManager.h"
#include "base/core/NBuffer.h"
#include "base/core/NFileFilter.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/lists/NFileDialog.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"

namespace
{
using Manager = benchwindows::HeadlessManager;

struct Folder
{
    Folder()
    {
        char pattern[] = "/tmp/zn_bench_dialog_XXXXXX";
        path = ::mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        std::filesystem::create_directories(path + "/files");
        for (int i = 0; i < 1000; ++i)
        {
            std::string const name = path + "/files/take " + std::to_string(i) + ".wav";
            if (FILE* f = std::fopen(name.c_str(), "wb"))
                std::fclose(f);
        }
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

void BM_FileDialogFirstPaint1000Files(benchmark::State& state)
{
    Folder folder;
    Manager manager;
    NWindowsModule module;
    NRegisterContentPainter();
    auto window = std::make_unique<NControl>(*module.desktop, NStringT<60>("app"));
    window->SetB(NControl::kAutoSaveState, false);
    window->MakeWindow(nullptr, NStringT<60>("app"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
    window->minimalClientSize = NVector2DT<int>(400, 300);
    window->Show();
    // A private copy: a text made from a char pointer refers to the bytes without copying them.
    std::string const rootText = folder.path + "/files";
    NStringT<60> root;
    NBuffer bytes;
    bytes.Attach(const_cast<char*>(rootText.data()), static_cast<long long>(rootText.size()));
    root.SetUTF8(bytes);
    for (auto _ : state)
    {
        NFileDialog dialog(*window, NStringT<60>("Bench"), 0, NStringT<60>("Open"), NFileFilter::Audio, root,
                           NSet<short>(short(62)));
        dialog.SetB(NControl::kAutoSaveState, false);
        dialog.Show();
        dialog.Invalidate();
        dialog.Update();
        benchmark::DoNotOptimize(dialog.size);
        dialog.Hide();
    }
    window->Hide();
}
BENCHMARK(BM_FileDialogFirstPaint1000Files)->Unit(benchmark::kMillisecond);
} // namespace
