// Folder tree: opening a folder of 10 000 sub-folders (the listing, the nodes and the
// sort), without and with the details (icons and ".dirsettings"), beside "ls -1v" of the
// same folder spawned from this program, so that the two can be set side by side.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_run.h"
#include "gui/lists/NDirectoryTreeDynamic.h"

namespace
{
constexpr int kEntries = 10000;

// 10 000 folders named in an order the disk does not sort, made once per run.
struct Fixture
{
    Fixture()
    {
        char pattern[] = "/tmp/zn_bench_dirdyn_XXXXXX";
        root = ::mkdtemp(pattern);
        home = root + "/home";
        ::mkdir(home.c_str(), 0700);
        ::setenv("HOME", home.c_str(), 1);
        folder = root + "/folder";
        ::mkdir(folder.c_str(), 0700);
        std::vector<int> order(kEntries);
        for (int i = 0; i < kEntries; ++i)
            order[size_t(i)] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        for (int i : order)
            ::mkdir((folder + "/Take " + std::to_string(i)).c_str(), 0700);
    }
    ~Fixture()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::string root;
    std::string home;
    std::string folder;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_DirectoryTreeOpen(benchmark::State& state)
{
    Fixture& f = GetFixture();
    NDirectoryTreeDynamic root(NStringT<60>(f.folder.c_str()), 0, char(state.range(0)), 0);
    for (auto _ : state)
    {
        root.children.Clear(0, 1);
        root.loadFlags = NDirectoryTreeDynamic::kLoaded;
        root.LoadSubItems();
        benchmark::DoNotOptimize(root.children.GetCount());
    }
    if (root.children.GetCount() != kEntries)
        state.SkipWithError("the folder did not list all its entries");
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_DirectoryTreeOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same folder listed in number order by ls, its output thrown away.
void BM_LsVersionSort(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
        if (!benchrun::Run({"ls", "-1v", f.folder}))
        {
            state.SkipWithError("ls failed");
            break;
        }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_LsVersionSort)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
