// Folder tree: scrolling a tree of 500 unopened folders (each with a sub-folder, so each
// shows a cross) one row at a time, painting after every step into a bitmap in the base
// style. Every folder was probed once before the timing; painting never reads the disk
// again (the tests count that).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/lists/NDirectoryTreeControl.h"
#include "gui/styles/NWindowsModule.h"

namespace
{
struct Folders
{
    explicit Folders(int n)
    {
        char pattern[] = "/tmp/zn_bench_dirctl_XXXXXX";
        root = ::mkdtemp(pattern);
        // Private data folders and home: the benchmark never touches the real ones.
        ::setenv("HOME", root.c_str(), 1);
        ::setenv("TESSARYN_USER_DATA", (root + "/user").c_str(), 1);
        ::setenv("TESSARYN_SHARED_DATA", (root + "/shared").c_str(), 1);
        for (int i = 0; i < n; ++i)
            std::filesystem::create_directories(root + "/tree/folder " + std::to_string(i) + "/sub");
    }
    ~Folders() { std::filesystem::remove_all(root); }
    std::string root;
};

void BM_DirectoryTreeScrollAndPaint(benchmark::State& state)
{
    int const n = int(state.range(0));
    Folders folders(n);
    NWindowsModule module;
    NControl window(*module.desktop, NStringT<60>("app"));
    std::string const path = folders.root + "/tree";
    NDirectoryTreeControl tree(window, NStringT<60>("tree"), NStringT<60>(const_cast<char*>(path.c_str())), 0, 0);
    NRegisterContentPainter();
    tree.size = NVector2DT<int>(240, 400);
    tree.clientRect = NRectT<int>(0, 0, 239, 399);
    tree.hitRect = tree.clientRect;
    tree.Actualise();
    NBitmap picture(tree.size);
    NDrawerUsingStyle<NDrawerToNBitmap> drawer(&tree, tree.GetMainStyle(), &picture);
    int const rows = tree.rows.GetCount();
    int const step = tree.rowHeight;
    // The first pass probes every folder once.
    for (int i = 0; i < rows; ++i)
    {
        tree.verticalScrollBar->SetPosition(i * step, 0);
        tree.Paint(drawer);
    }
    int row = 0;
    for (auto _ : state)
    {
        row = row + 1 < rows ? row + 1 : 0;
        tree.verticalScrollBar->SetPosition(row * step, 0);
        picture.Fill(NColor(255, 255, 255, 255));
        tree.Paint(drawer);
        benchmark::DoNotOptimize(picture.Pixel(20, 20));
    }
    state.counters["rows"] = double(rows);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectoryTreeScrollAndPaint)->Arg(500)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
