// Decode throughput (MB/s of file bytes) of the WAV, FLAC and MP3 readers, each beside
// sox decoding the same file in the same run (BM_Sox_*: one sox process per iteration,
// so its start-up is part of its figure). Files are made once by sox, flac and lame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "audio/NAudioBuffer.h"
#include "bench/bench_run.h"

namespace
{
using benchrun::Run;

// Three encodings of one generated signal are decoded by the program's loaders and by sox. The
// first benchmark to run builds the set through TheFiles and the others share it until the program
// ends. Each wrapper hands one path to Sox, or to Ours with a lambda that picks the loader. Both
// skip the benchmark if the set could not be made, and both take the byte count from the size on
// disk.
struct Files
{
    std::string folder, wav, flac, mp3;
    // Becomes true only when all three commands succeed. The chain stops at the first failure, and
    // sox has to come first because flac and lame both read its WAV.
    bool ok = false;
    Files()
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/zn_bench_audio_XXXXXX";
        folder = ::mkdtemp(pattern);
        wav = folder + "/x.wav";
        flac = folder + "/x.flac";
        mp3 = folder + "/x.mp3";
        // 20 s of stereo 16-bit noise and tones at 44100 Hz, seeded.
        ok = Run({"sox", "-R", "-n", "-r", "44100", "-c", "2", "-b", "16", "-t", "wavpcm", wav, "synth", "20", "sine",
                  "100-9000", "whitenoise", "vol", "0.5"}) &&
             Run({"flac", "-s", "-f", "-o", flac, wav}) && Run({"lame", "--quiet", "-b", "192", wav, mp3});
    }
    ~Files() { Run({"rm", "-rf", folder}); }
};

Files& TheFiles()
{
    // Built on the first call rather than at program start, so a run whose filter selects none of
    // these benchmarks starts no encoder.
    static Files files;
    return files;
}

long long SizeOf(std::string const& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return 0;
    std::fseek(f, 0, SEEK_END);
    const long long size = std::ftell(f);
    std::fclose(f);
    return size;
}

template <class Load>
void Ours(benchmark::State& state, std::string const& path, Load load)
{
    if (!TheFiles().ok)
    {
        // A single missing tool skips all six benchmarks, even those whose own file was made.
        state.SkipWithError("sox, flac or lame missing");
        return;
    }
    NAudioBuffer buffer;
    for (auto _ : state)
    {
        load(buffer, NStringT<60>(path.c_str()));
        benchmark::DoNotOptimize(buffer.channelData[0]);
    }
    // Rates compare only within a format: the WAV holds 20 * 44100 * 4 = 3,528,000 bytes of
    // samples, the MP3 at 192 kbit/s about 480,000, so equal decode times give very different
    // figures.
    state.SetBytesProcessed(state.iterations() * SizeOf(path));
}

void Sox(benchmark::State& state, std::string const& path)
{
    if (!TheFiles().ok)
    {
        state.SkipWithError("sox, flac or lame missing");
        return;
    }
    for (auto _ : state)
        if (!Run({"sox", path, "-t", "f32", "/dev/null"}))
            state.SkipWithError("sox failed");
    state.SetBytesProcessed(state.iterations() * SizeOf(path));
}

void BM_Ours_WAV(benchmark::State& s)
{
    Ours(s, TheFiles().wav, [](NAudioBuffer& b, NStringT<60> const& p) { b.LoadWAV(p); });
}
void BM_Sox_WAV(benchmark::State& s)
{
    Sox(s, TheFiles().wav);
}
void BM_Ours_FLAC(benchmark::State& s)
{
    Ours(s, TheFiles().flac, [](NAudioBuffer& b, NStringT<60> const& p) { b.LoadFLAC(p, 2147483647); });
}
void BM_Sox_FLAC(benchmark::State& s)
{
    Sox(s, TheFiles().flac);
}
void BM_Ours_MP3(benchmark::State& s)
{
    Ours(s, TheFiles().mp3, [](NAudioBuffer& b, NStringT<60> const& p) { b.LoadMP3(p); });
}
void BM_Sox_MP3(benchmark::State& s)
{
    Sox(s, TheFiles().mp3);
}
} // namespace

// Wall time is needed for the comparison, as sox works in a child process whose processor time is
// not charged to the benchmark thread.
BENCHMARK(BM_Ours_WAV)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sox_WAV)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ours_FLAC)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sox_FLAC)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ours_MP3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sox_MP3)->Unit(benchmark::kMillisecond)->UseRealTime();
