// zn-host's own cost of files: a 10 s stereo 24-bit WAV streamed through the
// test host's file source and sink in blocks, as a pass-through render moves
// it (libsndfile's decoding and the page cache included; no plug-in).
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testhost/NTestHostAudioFile.h"

namespace
{
// Writes a noise file once per process, then times opening it, copying it block by block into a
// second file and finishing that file. The frame count ties the steps together: it sizes the
// generated input, is announced to the sink, bounds the copy loop and scales the reported rate. A
// failed open ends the run with the source's error text.
long long const kFrames = 480000;

std::string const& Input()
{
    static std::string const path = [] {
        std::string p = "/tmp/zn_bench_test_host_in.wav";
        SF_INFO info{};
        info.channels = 2;
        info.samplerate = 48000;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
        SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
        std::vector<float> x(size_t(kFrames) * 2);
        unsigned s = 1;
        for (float& v : x)
        {
            s = s * 1664525u + 1013904223u;
            // The top 24 bits map to -0.5 up to just under 0.5: s = 0x80000000 gives 8388608 /
            // 16777216 - 0.5 = 0.
            v = float(s >> 8) / float(1u << 24) - 0.5f;
        }
        if (f != nullptr)
        {
            sf_writef_float(f, x.data(), kFrames);
            sf_close(f);
        }
        return p;
    }();
    return path;
}

void BM_TestHostFileStream(benchmark::State& state)
{
    int const block = int(state.range(0));
    std::string const out = "/tmp/zn_bench_test_host_out.wav";
    std::vector<std::vector<float>> buffers(2, std::vector<float>(size_t(block)));
    float* pointers[2] = {buffers[0].data(), buffers[1].data()};
    for (auto _ : state)
    {
        state.PauseTiming();
        std::remove(out.c_str());
        state.ResumeTiming();
        NTestHostFileSource in;
        std::string error;
        if (!in.Open(Input(), error))
        {
            state.SkipWithError(error.c_str());
            break;
        }
        NTestHostFileSink sink(out);
        sink.Start(2, 48000.0, kFrames);
        for (long long pos = 0; pos < kFrames; pos += block)
        {
            // 480000 frames make 937 blocks of 512 and leave 256, so the last request asks for
            // more than remains; the sink is given the count read, not the block size.
            long long const n = in.Read(pointers, block);
            sink.Write(pointers, n);
        }
        benchmark::DoNotOptimize(sink.Finish(error));
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    std::remove(out.c_str());
}
BENCHMARK(BM_TestHostFileStream)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);
} // namespace
