// File list: opening a folder of 10 000 entries (listing, show names, sort, Actualise)
// with and without icons, beside `ls -1v` of the same folder started in the same program
// with its output to /dev/null; the last benchmark runs both in turn and reports the ratio
// of their times.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/core/NFileFilter.h"
#include "bench/bench_run.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/lists/NFileListBox.h"
#include "gui/styles/NWindowsModule.h"

namespace
{
using benchrun::Run;

// 10 000 empty files: takes, loops and notes with digit runs in their names.
struct Folder
{
    Folder()
    {
        char pattern[] = "/tmp/zn_bench_filelist_XXXXXX";
        path = ::mkdtemp(pattern);
        char const* const stems[] = {"take ", "Loop", "notes-"};
        char const* const extensions[] = {".wav", ".aif", ".txt"};
        for (int i = 0; i < 10000; ++i)
            std::ofstream(path + "/" + stems[i % 3] + std::to_string((i * 7919) % 10007) + extensions[i % 3]);
    }
    ~Folder() { Run({"rm", "-rf", path}); }
    std::string path;
};

Folder& TheFolder()
{
    static Folder folder;
    return folder;
}

struct Lists
{
    Lists() { NRegisterContentPainter(); }
    NWindowsModule module;
    NControl window{*module.desktop, NStringT<60>("app")};
};

void OpenWith(benchmark::State& state, char icons, NFileFilter const* filter)
{
    Lists lists;
    NFileListBox list(lists.window, NStringT<60>("files"), 0, icons);
    list.size = NVector2DT<int>(400, 300);
    NStringT<60> const folder(TheFolder().path.c_str());
    for (auto _ : state)
    {
        list.SetPath(folder, filter);
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.counters["rows"] = double(list.GetCount());
}

void BM_FileListOpen(benchmark::State& state)
{
    OpenWith(state, 0, nullptr);
}
BENCHMARK(BM_FileListOpen)->Unit(benchmark::kMillisecond);

void BM_FileListOpenWithIcons(benchmark::State& state)
{
    OpenWith(state, 1, nullptr);
}
BENCHMARK(BM_FileListOpenWithIcons)->Unit(benchmark::kMillisecond);

void BM_FileListOpenOneExtension(benchmark::State& state)
{
    NFileFilter const wav(NStringT<60>("wav"));
    OpenWith(state, 0, &wav);
}
BENCHMARK(BM_FileListOpenOneExtension)->Unit(benchmark::kMillisecond);

void BM_LsOneV(benchmark::State& state)
{
    std::string const folder = TheFolder().path;
    for (auto _ : state)
        if (!Run({"ls", "-1v", folder}))
            state.SkipWithError("ls -1v failed");
}
BENCHMARK(BM_LsOneV)->Unit(benchmark::kMillisecond);

// Both in turn, so the machine's mood is the same for each; ratio = file list / ls.
void BM_FileListOverLs(benchmark::State& state)
{
    Lists lists;
    NFileListBox list(lists.window, NStringT<60>("files"), 0, 0);
    list.size = NVector2DT<int>(400, 300);
    std::string const path = TheFolder().path;
    NStringT<60> const folder(path.c_str());
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    for (auto _ : state)
    {
        auto const t0 = Clock::now();
        list.SetPath(folder, nullptr);
        auto const t1 = Clock::now();
        if (!Run({"ls", "-1v", path}))
            state.SkipWithError("ls -1v failed");
        auto const t2 = Clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    state.counters["ratio"] = theirs.count() > 0 ? double(ours.count()) / double(theirs.count()) : 0.0;
}
BENCHMARK(BM_FileListOverLs)->Unit(benchmark::kMillisecond);
} // namespace
