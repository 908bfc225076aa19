// Folder listing: a 10,000-entry tree (100 folders of 99 files each) listed
// recursively with relative, number-sorted names, beside a plain walk with
// opendir/readdir that only collects the names.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/core/NFileFilter.h"
#include "system/files/NFile.h"

namespace
{
// Tree creates the folders and files on first use and gives every benchmark the same root, which
// RootText converts to the string type GetFileList takes. Each iteration collects into a new,
// empty list, so only what the system has cached carries over. All three benchmarks count the
// whole tree as their items, so their rates are per entry present and not per name returned.
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 99;   // plus the folder itself: 100 entries each

// Called by nftw for each entry. A result other than 0 ends the walk, so the first entry that
// can't be removed leaves the rest in place.
int RemoveEntry(char const* path, struct stat const*, int, struct FTW*)
{
    return ::remove(path);
}

// Built once for the program, removed when it ends.
std::string const& Tree()
{
    static std::string const root = [] {
        char pattern[] = "/tmp/zn_bench_files_XXXXXX";
        std::string made = ::mkdtemp(pattern);
        for (int f = 0; f < kFolders; ++f)
        {
            std::string const folder = made + "/Take " + std::to_string(f);
            ::mkdir(folder.c_str(), 0755);
            for (int i = 0; i < kFilesPerFolder; ++i)
            {
                // Multiples of 3 become .txt, so a folder has 33 .txt and 66 .wav files. The
                // numbers have no leading zeros: plain byte order would put "clip 10" before "clip
                // 9", which gives number sorting real work.
                std::string const file = folder + "/clip " + std::to_string(i) + (i % 3 ? ".wav" : ".txt");
                ::close(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
            }
        }
        // atexit takes a plain function pointer, so the lambda can't capture made and needs a
        // static. As kept is constructed before the handler is registered, it is destroyed only
        // after the handler has run.
        static std::string const kept = made;
        // FTW_DEPTH reports a folder after its contents, so it is empty when remove reaches it;
        // FTW_PHYS keeps the walk from following symbolic links.
        std::atexit([] { ::nftw(kept.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); });
        return made;
    }();
    return root;
}

NStringT<60> RootText()
{
    std::string const& root = Tree();
    NStringT<60> text;
    NBuffer view;
    // The pointer stays valid for as long as view needs it, because root is a static that outlives
    // this call.
    view.Attach(const_cast<char*>(root.data()), (long long)root.size());
    text.SetUTF8(view);
    return text;
}

void BM_GetFileListRecursive(benchmark::State& state)
{
    NStringT<60> const root = RootText();
    for (auto _ : state)
    {
        NStringList list;
        NFile::GetFileList(1, 1, root, root, 1, list, nullptr, nullptr);
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kFolders * (kFilesPerFolder + 1));
}
BENCHMARK(BM_GetFileListRecursive)->Unit(benchmark::kMillisecond);

void BM_GetFileListRecursiveFiltered(benchmark::State& state)
{
    NStringT<60> const root = RootText();
    NFileFilter const audio(NStringT<60>("wav;aif"));
    for (auto _ : state)
    {
        NStringList list;
        // The first argument differs from the unfiltered benchmark too, so the gap between the two
        // figures is not the cost of the filter alone.
        NFile::GetFileList(0, 1, root, root, 1, list, &audio, nullptr);
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kFolders * (kFilesPerFolder + 1));
}
BENCHMARK(BM_GetFileListRecursiveFiltered)->Unit(benchmark::kMillisecond);

void Walk(std::string const& folder, std::string const& prefix, std::vector<std::string>& names)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (struct dirent* entry = ::readdir(dir))
    {
        // Skips just "." and "..", which would send the recursion back into the same or the parent
        // folder; other names with a leading dot are kept.
        if (entry->d_name[0] == '.' && (entry->d_name[1] == 0 || (entry->d_name[1] == '.' && entry->d_name[2] == 0)))
            continue;
        std::string const name = prefix.empty() ? std::string(entry->d_name) : prefix + "/" + entry->d_name;
        names.push_back(name);
        // The type comes with the entry, which saves a stat call per name but relies on a file
        // system that fills in d_type.
        if (entry->d_type == DT_DIR)
            Walk(folder + "/" + entry->d_name, name, names);
    }
    ::closedir(dir);
}

// Baseline: the system's own walk, names only, no sorting.
void BM_PlainReaddirWalk(benchmark::State& state)
{
    std::string const& root = Tree();
    for (auto _ : state)
    {
        std::vector<std::string> names;
        Walk(root, std::string(), names);
        benchmark::DoNotOptimize(names.size());
    }
    state.SetItemsProcessed(state.iterations() * kFolders * (kFilesPerFolder + 1));
}
BENCHMARK(BM_PlainReaddirWalk)->Unit(benchmark::kMillisecond);
} // namespace
