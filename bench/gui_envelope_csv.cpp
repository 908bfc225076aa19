// Envelope CSV: importing 100000 lines into an envelope (parse, one swap, one repair) from
// memory and from a file, beside a plain strtod loop over the same bytes, and exporting
// 100000 points.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "base/streams/NFileStream.h"
#include "base/streams/NMemoryStream.h"
#include "dsp/generators/NEnvelope.h"
#include "gui/graphs/envelopes/NEnvelopeGraphMenu.h"

namespace
{
constexpr int kLines = 100000;

// Ascending x with a fixed pattern of y, the separators mixed as files from elsewhere are.
std::string MakeFile(int lines)
{
    std::string text;
    char line[64];
    for (int i = 0; i < lines; ++i)
    {
        char const separator = i % 3 == 0 ? ';' : i % 3 == 1 ? ',' : '\t';
        int const n = std::snprintf(line, sizeof(line), "%.6f%c%.6f\r\n", double(i) / lines, separator,
                                    double((i * 7919) % 1000) / 1000.0);
        text.append(line, size_t(n));
    }
    return text;
}

void BM_CsvImportFromMemory(benchmark::State& state)
{
    int const lines = int(state.range(0));
    std::string bytes = MakeFile(lines);
    for (auto _ : state)
    {
        // Each import starts from a new envelope, so points of an earlier run cannot add to the
        // work; building and destroying it is timed too.
        NEnvelope envelope;
        NMemoryStream stream;
        stream.Attach(bytes.data(), (long long)bytes.size());
        benchmark::DoNotOptimize(NEnvelopeCsvImport(envelope, stream, 1, 2147483647));
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_CsvImportFromMemory)->Arg(1000)->Arg(10000)->Arg(kLines)->Unit(benchmark::kMillisecond);

void BM_CsvImportFromFile(benchmark::State& state)
{
    std::string const path = "/tmp/zn_bench_envelope_" + std::to_string(::getpid()) + ".csv";
    {
        // The scope ends with the file closed, so its contents are flushed before the first
        // import, and with the generated text freed.
        std::string const bytes = MakeFile(kLines);
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    for (auto _ : state)
    {
        NEnvelope envelope;
        // Opened inside the loop, so the cost of opening and closing the file is part of the
        // result.
        NFileStream stream(NStringT<60>(path.c_str()), NSet<unsigned char>(NFileStream::ModeRead));
        benchmark::DoNotOptimize(NEnvelopeCsvImport(envelope, stream, 1, 2147483647));
    }
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_CsvImportFromFile)->Unit(benchmark::kMillisecond);

// The floor: the same numbers read by strtod alone.
void BM_CsvBaselineStrtod(benchmark::State& state)
{
    std::string const bytes = MakeFile(kLines);
    for (auto _ : state)
    {
        double sum = 0.0;
        char const* p = bytes.c_str();
        char* end = nullptr;
        while (*p != 0)
        {
            // strtod stops at the separator, and one character is skipped; after y it stops at the
            // carriage return, and two are skipped. The last skip lands on the terminating zero,
            // which ends the loop. This relies on the exact layout MakeFile writes and on a
            // decimal point, not a comma, in the locale.
            sum += std::strtod(p, &end);
            p = end + 1;
            sum += std::strtod(p, &end);
            p = end + 2;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_CsvBaselineStrtod)->Unit(benchmark::kMillisecond);

void BM_CsvExport(benchmark::State& state)
{
    NEnvelope envelope;
    // The points are added once, outside the timing, with ascending x from 0 to 0.99999.
    for (int i = 0; i < kLines; ++i)
        envelope.points.Add(new NEnvelopeItem(double(i) / kLines, 0.5, 0.0));
    for (auto _ : state)
    {
        // A new stream each time, so the output does not grow from run to run.
        NMemoryStream stream;
        NEnvelopeCsvWrite(envelope, stream);
        benchmark::DoNotOptimize(stream.GetSize());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);
} // namespace
