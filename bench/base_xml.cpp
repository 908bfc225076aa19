// Binary XML: writing and parsing a synthetic module graph of about 470 KB of
// NBX (the size of the default module graph), plain and compressed.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "base/xml/NXmlItem.h"
#include "base/streams/NMemoryStream.h"

namespace
{
// Fixed seed: the 48-bit generator's step, so the tree is the same every run.
struct Generator
{
    uint64_t x = 1234;
    uint32_t Next()
    {
        // The product may overflow 64 bits, but that drops only multiples of 2^64, which the
        // 48-bit mask would remove anyway, so the result is exact.
        x = (x * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
        // Returns bits 16 to 47. The low bits of such a generator repeat quickly (the lowest one
        // just alternates), so they are left out.
        return uint32_t(x >> 16);
    }
};

void BuildGraph(NXmlItem& root)
{
    // All random values come from this one generator in program order. Adding, removing or moving
    // a draw shifts every later value, and results are then no longer comparable with earlier
    // runs.
    Generator g;
    root.name = "ModuleGraph";
    root.SetAttribute(NStringAndHashT<24>("version"), NVariant(int32_t(13)));
    // With 24 parameters in each of 660 modules, the 15840 "P" items make up the bulk of the tree.
    for (int m = 0; m < 660; ++m)
    {
        NXmlItem* module = new NXmlItem;
        module->name = "Module";
        module->SetAttribute(NStringAndHashT<24>("type"), NVariant("Delay"));
        module->SetAttribute(NStringAndHashT<24>("index"), NVariant(int32_t(m)));
        module->SetAttribute(NStringAndHashT<24>("x"), NVariant(int32_t(g.Next() % 2000)));
        module->SetAttribute(NStringAndHashT<24>("y"), NVariant(int32_t(g.Next() % 2000)));
        module->parent = &root;
        root.children.Append(module);
        NXmlItem* params = module->GetSubItem(NStringT<60>("Parameters"));
        for (int p = 0; p < 24; ++p)
        {
            NXmlItem* param = new NXmlItem;
            param->name = "P";
            // The attributes deliberately differ in type: int16 here, double and float below,
            // int32 and text on the module, so that several value encodings take part.
            param->SetAttribute(NStringAndHashT<24>("id"), NVariant(int16_t(p)));
            param->SetAttribute(NStringAndHashT<24>("v"), NVariant(double(g.Next()) / 4294967296.0));
            // True for p = 0, 3, ... 21, so 8 of 24 parameters have a third attribute, with a
            // value from 0.00 to 0.99.
            if (p % 3 == 0)
                param->SetAttribute(NStringAndHashT<24>("mod"), NVariant(float(g.Next() % 100) / 100.0f));
            param->parent = params;
            params->children.Append(param);
        }
        NXmlItem* links = module->GetSubItem(NStringT<60>("Links"));
        for (int l = 0; l < 4; ++l)
            links->GetSubItem(NStringT<60>("L"), NStringT<60>("to"), NVariant(int32_t(g.Next() % 660)));
    }
}

// The tree with its two encodings, made once and shared by the benchmarks. The streams are
// snapshots of root, so a benchmark that changed root would leave them out of step with it.
struct Fixture
{
    NXmlItem root;
    NMemoryStream plain;
    NMemoryStream packed;
    Fixture()
    {
        BuildGraph(root);
        root.SaveNBX(plain, 0);
        root.SaveNBX(packed, 1);
    }
};

// The first call builds the fixture and later calls return the same one. Each benchmark calls this
// before its loop, which keeps the build out of the timing.
Fixture& Shared()
{
    static Fixture f;
    return f;
}

void BM_NBXWrite(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state)
    {
        NMemoryStream out;
        f.root.SaveNBX(out, 0);
        benchmark::DoNotOptimize(out.GetData());
    }
    // The stream in the fixture was written from the same tree with the same flag, so its size is
    // also what each pass writes.
    state.SetBytesProcessed(state.iterations() * f.plain.GetSize());
    state.counters["nbx_bytes"] = double(f.plain.GetSize());
}
BENCHMARK(BM_NBXWrite)->Unit(benchmark::kMicrosecond);

void BM_NBXParse(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state)
    {
        // A new stream and a new item each pass: parsing starts at the first byte and fills an
        // empty tree. The shared bytes outlive both.
        NMemoryStream in;
        in.Attach(f.plain.GetData(), f.plain.GetSize());
        NXmlItem item;
        item.LoadNBX(in);
        benchmark::DoNotOptimize(item.children.first);
    }
    state.SetBytesProcessed(state.iterations() * f.plain.GetSize());
}
BENCHMARK(BM_NBXParse)->Unit(benchmark::kMicrosecond);

void BM_NBXWriteCompressed(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state)
    {
        NMemoryStream out;
        f.root.SaveNBX(out, 1);
        benchmark::DoNotOptimize(out.GetData());
    }
    // Counts the uncompressed bytes, not those written, so that the rate compares directly with
    // BM_NBXWrite. The compression ratio is nbx_bytes over zlib_bytes.
    state.SetBytesProcessed(state.iterations() * f.plain.GetSize());
    state.counters["zlib_bytes"] = double(f.packed.GetSize());
}
BENCHMARK(BM_NBXWriteCompressed)->Unit(benchmark::kMicrosecond);

void BM_NBXParseCompressed(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state)
    {
        NMemoryStream in;
        in.Attach(f.packed.GetData(), f.packed.GetSize());
        NXmlItem item;
        // Data saved with flag 1 goes through this reader; the plain stream goes through LoadNBX.
        item.LoadNBXCompressed(in);
        benchmark::DoNotOptimize(item.children.first);
    }
    state.SetBytesProcessed(state.iterations() * f.plain.GetSize());
}
BENCHMARK(BM_NBXParseCompressed)->Unit(benchmark::kMicrosecond);

// Baseline: copying the same bytes once.
void BM_CopyBaseline(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state)
    {
        // Starts empty each pass, so the copy pays for its buffer just as the writers do.
        NMemoryStream out;
        out.Write(f.plain.GetData(), f.plain.GetSize());
        benchmark::DoNotOptimize(out.GetData());
    }
    state.SetBytesProcessed(state.iterations() * f.plain.GetSize());
}
BENCHMARK(BM_CopyBaseline)->Unit(benchmark::kMicrosecond);
} // namespace
