// Stream throughput: memory stream writes, zlib through the stream beside a
// direct zlib call, MD5 and Base64.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>
#include <zlib.h>

#include "base/streams/NBase64.h"
#include "base/streams/NHashStream.h"
#include "base/streams/NMemoryStream.h"
#include "base/streams/NZLibStream.h"

namespace
{
// One block of 1 MiB, built on first use and only read afterwards, feeds every benchmark, and all
// rates refer to its uncompressed size. The memory stream and zlib compression benchmarks are each
// followed by a baseline with the same arguments, to be compared argument by argument. Inflation
// prepares its compressed input before the clock starts.
constexpr size_t kDataBytes = 1 << 20;

std::vector<unsigned char> MakeData(size_t count)
{
    std::vector<unsigned char> bytes(count);
    uint64_t x = 1234;
    for (size_t i = 0; i < count; ++i)
    {
        x = (x * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
        // In every run of 97 bytes, 60 are letters from a to h and 37 take any value, so the data
        // shrinks, but not to almost nothing. Both cases use high state bits, as the low bits of
        // such a generator repeat after short periods.
        bytes[i] = (i % 97 < 60) ? static_cast<unsigned char>('a' + (x >> 40) % 8) : static_cast<unsigned char>(x >> 32);
    }
    return bytes;
}

const std::vector<unsigned char>& Data()
{
    static const std::vector<unsigned char> data = MakeData(kDataBytes);
    return data;
}

void BM_MemoryStreamSmallWrites(benchmark::State& state)
{
    const auto& data = Data();
    const long long chunk = state.range(0);
    for (auto _ : state)
    {
        NMemoryStream s;
        // Stops before a partial chunk. Both registered sizes divide 1048576 evenly, so the byte
        // count below is exact; a chunk of 1000 would leave 576 bytes unwritten yet counted.
        for (size_t at = 0; at + size_t(chunk) <= data.size(); at += size_t(chunk))
            s.Write(data.data() + at, chunk);
        benchmark::DoNotOptimize(s.GetData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_MemoryStreamSmallWrites)->Arg(16)->Arg(1024);

void BM_VectorAppendBaseline(benchmark::State& state)
{
    const auto& data = Data();
    const size_t chunk = size_t(state.range(0));
    for (auto _ : state)
    {
        std::vector<unsigned char> v;
        for (size_t at = 0; at + chunk <= data.size(); at += chunk)
            v.insert(v.end(), data.begin() + long(at), data.begin() + long(at + chunk));
        benchmark::DoNotOptimize(v.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_VectorAppendBaseline)->Arg(16)->Arg(1024);

void BM_ZLibStreamCompress(benchmark::State& state)
{
    const auto& data = Data();
    NMemoryStream target;
    for (auto _ : state)
    {
        // Empties the target so that output does not pile up over the iterations. The compressor
        // below is new each turn, so its setup is part of the time.
        target.SetSize(0);
        NZLibStream z;
        z.Reset(&target, 1, int(state.range(0)));
        z.Write(data.data(), (long long)data.size());
        // Deflate can hold data back until the stream is ended, so this belongs to the timed work
        // and must come before the result is used.
        z.Finalize();
        benchmark::DoNotOptimize(target.GetData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_ZLibStreamCompress)->Arg(100)->Arg(61)->Unit(benchmark::kMillisecond);

void BM_ZLibDirectCompressBaseline(benchmark::State& state)
{
    const auto& data = Data();
    std::vector<unsigned char> out(compressBound(uLong(data.size())));
    const int level = NZLibStream::GetLevel(int(state.range(0)));
    for (auto _ : state)
    {
        // compress2 replaces size with the compressed length, so the full capacity has to be set
        // again each turn.
        uLongf size = uLongf(out.size());
        compress2(out.data(), &size, data.data(), uLong(data.size()), level);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_ZLibDirectCompressBaseline)->Arg(100)->Arg(61)->Unit(benchmark::kMillisecond);

void BM_ZLibStreamInflate(benchmark::State& state)
{
    const auto& data = Data();
    NMemoryStream packed;
    {
        // The inner scope ends the compressor before packed is read.
        NZLibStream z;
        z.Reset(&packed, 1, 100);
        z.Write(data.data(), (long long)data.size());
        z.Finalize();
    }
    std::vector<unsigned char> out(data.size());
    for (auto _ : state)
    {
        // The position is at the end after packing and moves on with each read, so every turn has
        // to rewind first.
        packed.Seek(0, NStream::FromBeginning);
        NZLibStream z;
        z.Reset(&packed, 0, 100);
        benchmark::DoNotOptimize(z.Read(out.data(), (long long)out.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_ZLibStreamInflate)->Unit(benchmark::kMillisecond);

void BM_MD5(benchmark::State& state)
{
    const auto& data = Data();
    unsigned char digest[16];
    for (auto _ : state)
    {
        NMD5Stream md5;
        md5.Write(data.data(), (long long)data.size());
        // MD5 adds its padding and the message length at the end, so the digest is complete only
        // after this call.
        md5.Finalize();
        md5.GetHash(digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_MD5);

void BM_Base64Encode(benchmark::State& state)
{
    const auto& data = Data();
    // Four characters per started group of three bytes: 1048576 bytes make 349525 full groups and
    // one partial, so 4 * 349526 = 1398104 characters with padding. Encode is told no capacity, so
    // the size must be right here.
    std::vector<char> text(4 * (data.size() / 3 + 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(NBase64::Encode(data.data(), int(data.size()), text.data()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_Base64Encode);
} // namespace
