// Large resource library compilation of 130 files (about 6 MB of mixed
// sizes): on the shared thread pool beside the same work in document order,
// for zlib and bzip2, and stored without compression as the baseline.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/xml/NXmlItem.h"
#include "system/resource_libraries/NLargeResourceLibrary.h"
#include "base/streams/NMemoryStream.h"

namespace
{
constexpr int kFileCount = 130;

// The compile folder, written once with a fixed seed and removed at exit.
struct Folder
{
    Folder()
    {
        root = std::filesystem::temp_directory_path() / ("zn_bench_rlib_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        uint64_t x = 1234;
        for (int i = 0; i < kFileCount; ++i)
        {
            const size_t size = (i % 10 == 0) ? 200000 : size_t(1000 + (i * 7919) % 60000);
            std::string bytes(size, '\0');
            for (size_t k = 0; k < size; ++k)
            {
                x = (x * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
                bytes[k] = (k % 97 < 60) ? char('a' + (x >> 40) % 8) : char(x >> 32);
            }
            const std::string name = "file" + std::to_string(i) + ".bin";
            std::ofstream(root / name, std::ios::binary).write(bytes.data(), long(size));
            names.push_back(name);
            totalBytes += int64_t(size);
        }
    }
    ~Folder() { std::filesystem::remove_all(root); }

    std::filesystem::path root;
    std::vector<std::string> names;
    int64_t totalBytes = 0;
};

Folder& TheFolder()
{
    static Folder folder;
    return folder;
}

void BM_CompileLargeLibrary(benchmark::State& state)
{
    Folder& folder = TheFolder();
    const int flags = int(state.range(0));
    NStringList paths;
    for (std::string const& name : folder.names)
        paths.Add(NStringT<60>(const_cast<char*>(name.c_str())));
    const NStringT<60> base(const_cast<char*>(folder.root.string().c_str()));
    NLargeResourceLibrary::NItemResolver resolver;
    int64_t libraryBytes = 0;
    for (auto _ : state)
    {
        NXmlItem definition;
        NLargeResourceLibrary::CreateDefinitionFromPath(paths, definition);
        NMemoryStream out;
        NLargeResourceLibrary::Compile(base, definition, out, resolver, flags);
        libraryBytes = out.GetSize();
        benchmark::DoNotOptimize(out.GetData());
    }
    state.SetItemsProcessed(state.iterations() * kFileCount);
    state.SetBytesProcessed(state.iterations() * folder.totalBytes);
    state.counters["ratio"] = double(libraryBytes) / double(folder.totalBytes);
}
// 0 stored; 3 zlib on the pool; 11 zlib in order; 7 bzip2 on the pool; 15 bzip2 in order.
BENCHMARK(BM_CompileLargeLibrary)->Arg(0)->Arg(3)->Arg(11)->Arg(7)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
