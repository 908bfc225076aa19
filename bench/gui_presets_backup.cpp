// Preset backups of a data folder of 200 store files (50 presets each, in 20 folders, as text
// XML): the backup (files compressed on the thread pool) beside `tar -czf` of the same folder,
// both in turn in one run with the ratios of their times and sizes; the restore into an empty
// folder (every file written as stored) and onto the same stores (every file merged after its
// safety copy).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/core/NBuffer.h"
#include "bench/bench_run.h"
#include "gui/presets/NPresetBackup.h"
#include "gui/presets/NPresetStore.h"

namespace
{
namespace fs = std::filesystem;
using benchrun::Run;

constexpr int kStores = 200;
constexpr int kPresetsPerStore = 50;

// Converts through a byte buffer pointed at the argument's own memory, so the buffer must not
// outlive the text; it is local here, and a temporary passed in lives until the call returns.
NStringT<60> Text(std::string const& text)
{
    NBuffer bytes;
    bytes.Attach(const_cast<char*>(text.data()), static_cast<long long>(text.size()));
    NStringT<60> result;
    result.SetUTF8(bytes);
    return result;
}

// One store as an owner saves it: names, some information texts and two dozen numbers each.
std::string StoreText(int store, uint64_t& x)
{
    // A 48-bit linear congruential step whose low 16 bits are dropped, which leaves 0 to 2^32 - 1;
    // divided by 4294967296 below, that gives a number from 0 up to but not including 1. The state
    // belongs to the caller, so each store continues the sequence: contents differ between stores
    // but repeat from run to run.
    auto next = [&x] {
        x = (x * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
        return x >> 16;
    };
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Store" + std::to_string(store) + "presets>\n";
    for (int p = 0; p < kPresetsPerStore; ++p)
    {
        text += "\t<preset name=\"Preset " + std::to_string(p) + "\"";
        // Presets 0, 3, ... 48 carry the text, 17 of the 50.
        if (p % 3 == 0)
            text += " info=\"A warm sound with slow attack\"";
        for (int k = 0; k < 24; ++k)
            text += " P" + std::to_string(k) + "=\"" + std::to_string(double(next()) / 4294967296.0) + "\"";
        text += "/>\n";
    }
    return text + "</Store" + std::to_string(store) + "presets>\n";
}

// The backup, the tarball and the restore targets lie beside the data folder, not in it, so no
// benchmark adds to the input that another one measures.
struct Fixture
{
    std::string folder, data, library, tarball;
    long long dataBytes = 0;

    Fixture()
    {
        char pattern[] = "/tmp/zn_bench_preset_backup_XXXXXX";
        folder = ::mkdtemp(pattern);
        data = folder + "/data";
        library = folder + "/all.presetbackup";
        tarball = folder + "/all.tar.gz";
        uint64_t x = 20241228;
        for (int s = 0; s < kStores; ++s)
        {
            // Store 47 becomes Product7/Store47.presets; 200 stores over 20 folders make 10 files
            // in each.
            fs::path const path =
                fs::path(data) / ("Product" + std::to_string(s % 20)) / ("Store" + std::to_string(s) + ".presets");
            fs::create_directories(path.parent_path());
            std::string const text = StoreText(s, x);
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before the backup below reads it. Binary mode keeps the size on disk equal to the
            // count added to dataBytes.
            std::ofstream(path, std::ios::binary) << text;
            dataBytes += static_cast<long long>(text.size());
        }
        NPresetStore::Register();
        // Written here so that the restore benchmarks have a library to read even when a filter
        // leaves out the backup benchmarks.
        NPresetBackup::Write(Text(data), Text(library));
    }
    ~Fixture() { fs::remove_all(folder); }
};

Fixture& TheFixture()
{
    // Built by the first benchmark that asks, before its timed loop, then shared by the others;
    // the folder is removed at program exit.
    static Fixture fixture;
    return fixture;
}

bool Tar(Fixture& f)
{
    // With -C, tar enters the data folder first, so the archive holds relative names.
    return Run({"tar", "-czf", f.tarball, "-C", f.data, "."});
}

void BM_Backup(benchmark::State& state)
{
    Fixture& f = TheFixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(NPresetBackup::Write(Text(f.data), Text(f.library)));
    // Counts the uncompressed store text, as the tar benchmark does, so the two throughputs
    // compare directly.
    state.SetBytesProcessed(state.iterations() * f.dataBytes);
    state.counters["backupBytes"] = double(fs::file_size(f.library));
}
// Wall time, because the main thread's CPU time would miss the work done on the pool's threads.
BENCHMARK(BM_Backup)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_TarCzf(benchmark::State& state)
{
    Fixture& f = TheFixture();
    for (auto _ : state)
        if (!Tar(f))
        {
            state.SkipWithError("tar -czf failed");
            break;
        }
    state.SetBytesProcessed(state.iterations() * f.dataBytes);
    state.counters["tarBytes"] = double(fs::file_size(f.tarball));
}
// tar runs as a child process, whose CPU time is not counted in this one.
BENCHMARK(BM_TarCzf)->UseRealTime()->Unit(benchmark::kMillisecond);

// Both in turn, so the machine's mood is the same for each; ratio = backup / tar, in time and size.
void BM_BackupOverTar(benchmark::State& state)
{
    Fixture& f = TheFixture();
    using Clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    for (auto _ : state)
    {
        auto const t0 = Clock::now();
        NPresetBackup::Write(Text(f.data), Text(f.library));
        // One reading ends the backup's span and starts tar's. The sums grow only after tar
        // succeeds, so a failed round adds to neither.
        auto const t1 = Clock::now();
        if (!Tar(f))
        {
            state.SkipWithError("tar -czf failed");
            break;
        }
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(Clock::now() - t1).count();
    }
    double const n = double(state.iterations());
    // Mean milliseconds per round: 3 s against 6 s over 10 rounds gives 300, 600 and a ratio of
    // 0.5, so below 1 the backup is faster.
    state.counters["ours_ms"] = n > 0 ? 1000 * ours / n : 0;
    state.counters["tar_ms"] = n > 0 ? 1000 * theirs / n : 0;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0.0;
    double const tarBytes = double(fs::file_size(f.tarball));
    state.counters["size_ratio"] = tarBytes > 0 ? double(fs::file_size(f.library)) / tarBytes : 0.0;
}
// The reported time covers both programs together; the counters hold each one's share.
BENCHMARK(BM_BackupOverTar)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RestoreIntoEmptyFolder(benchmark::State& state)
{
    Fixture& f = TheFixture();
    std::string const target = f.folder + "/empty";
    for (auto _ : state)
    {
        state.PauseTiming();
        // Emptied before every round, untimed, or the second round would find the first one's
        // files and no longer measure a restore into an empty folder. A target that does not exist
        // yet is no error.
        fs::remove_all(target);
        fs::create_directories(target);
        state.ResumeTiming();
        benchmark::DoNotOptimize(NPresetBackup::Restore(Text(f.library), Text(target)));
    }
    state.SetBytesProcessed(state.iterations() * f.dataBytes);
}
BENCHMARK(BM_RestoreIntoEmptyFolder)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RestoreOntoTheSameStores(benchmark::State& state)
{
    Fixture& f = TheFixture();
    std::string const target = f.folder + "/merged";
    for (auto _ : state)
    {
        state.PauseTiming();
        fs::remove_all(target);
        // Copying without an overwrite option fails on files that already exist, so the old target
        // has to go first; this also drops whatever the previous restore left there.
        fs::copy(f.data, target, fs::copy_options::recursive);
        state.ResumeTiming();
        benchmark::DoNotOptimize(NPresetBackup::Restore(Text(f.library), Text(target)));
    }
    state.SetBytesProcessed(state.iterations() * f.dataBytes);
}
BENCHMARK(BM_RestoreOntoTheSameStores)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
