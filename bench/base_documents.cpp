// Document loading in each form, against the form's own reader called
// directly (the cost of recognition is the difference), and saving to a file
// through the temporary-file replace.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlWriter.h"
#include "base/streams/NMemoryStream.h"

namespace
{
// About 470 KB of plain NBX, like the default module graph: many small items and numbers.
void FillGraph(NXmlItem& root)
{
    root.name = NStringT<60>("Graph");
    // The fixed start value makes each call build the same graph, so the saved forms and the file
    // benchmark share the same content.
    uint64_t x = 1234;
    for (int m = 0; m < 400; ++m)
    {
        NXmlItem* module = root.GetSubItem(NStringT<60>("Module"), NStringT<60>("index"), NVariant(int32_t(m)));
        module->SetAttribute(NStringAndHashT<24>("kind"), NVariant("delay"));
        for (int p = 0; p < 40; ++p)
        {
            // A 48-bit linear congruential step; unsigned overflow does no harm, since only the
            // low 48 bits are kept. Below, x >> 16 leaves 32 bits, and dividing by 2 to the 32nd
            // gives a value from 0 up to but not including 1.
            x = (x * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
            NXmlItem* parameter = module->GetSubItem(NStringT<60>("P"), NStringT<60>("id"), NVariant(int32_t(p)));
            parameter->SetAttribute(NStringAndHashT<24>("v"), NVariant(double(x >> 16) / 4294967296.0));
        }
    }
}

// The first call builds all five forms and later calls reuse them. Callers share the streams,
// including their read positions, so each load has to rewind first.
NMemoryStream& Form(int index)
{
    static NMemoryStream forms[5];
    static bool made = false;
    if (!made)
    {
        NXmlItem graph;
        FillGraph(graph);
        graph.SaveNBX(forms[0], 1);
        graph.SaveNBX(forms[1], 0);
        graph.SaveXML(forms[2], 1, 0);
        graph.SaveXML(forms[3], 0, 0);
        const NStringT<60> text = graph.SaveBASE64();
        forms[4].WriteText(text);
        made = true;
    }
    return forms[index];
}

// In the order in which Form fills its streams; both are indexed by the same benchmark argument.
char const* const kFormNames[] = {"nbx-z", "nbx", "xml-z", "xml", "base64"};

void BM_Load(benchmark::State& state)
{
    NMemoryStream& in = Form(int(state.range(0)));
    state.SetLabel(kFormNames[state.range(0)]);
    for (auto _ : state)
    {
        // The previous load has moved the position in the shared stream, so without this the next
        // one would not start at the beginning.
        in.Seek(0, NStream::FromBeginning);
        NXmlItem item;
        item.Load(in);
        benchmark::DoNotOptimize(item.children.count);
    }
    // Counts the plain NBX size for each form, not the stored size, so the rates compare the same
    // content.
    state.SetBytesProcessed(state.iterations() * Form(1).GetSize());
}
BENCHMARK(BM_Load)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Baseline: the binary readers without recognition.
void BM_LoadNBXCompressedDirect(benchmark::State& state)
{
    // The same stream as BM_Load with argument 0, which makes the two times directly comparable.
    NMemoryStream& in = Form(0);
    for (auto _ : state)
    {
        in.Seek(0, NStream::FromBeginning);
        NXmlItem item;
        item.LoadNBXCompressed(in);
        benchmark::DoNotOptimize(item.children.count);
    }
    state.SetBytesProcessed(state.iterations() * Form(1).GetSize());
}
BENCHMARK(BM_LoadNBXCompressedDirect)->Unit(benchmark::kMillisecond);

void BM_SaveNBXToFile(benchmark::State& state)
{
    NXmlItem graph;
    FillGraph(graph);
    // Has to be a writable array: mkdtemp replaces the six X characters in place, and the path
    // below is built from the result.
    char folder[] = "/tmp/zn_bench_documents_XXXXXX";
    if (::mkdtemp(folder) == nullptr)
    {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::string path = std::string(folder) + "/graph.nbx";
    NStringT<60> target;
    target.AppendString(path.data(), int(path.size()));
    // The path stays the same, so from the second iteration on each save meets the file left by
    // the one before.
    for (auto _ : state)
        graph.SaveNBX(target, char(state.range(0)));
    state.SetBytesProcessed(state.iterations() * Form(1).GetSize());
    ::unlink(path.c_str());
    ::rmdir(folder);
}
BENCHMARK(BM_SaveNBXToFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
