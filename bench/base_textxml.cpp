// Text XML throughput: writing a synthetic settings tree in both forms and
// reading it back, in bytes of text per second. The NBX writer and reader on
// the same tree are the baseline.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlReader.h"
#include "base/xml/NXmlWriter.h"
#include "base/streams/NMemoryStream.h"

namespace {

// Appends without looking for a child of the same name, so siblings that are all called "Module"
// stay separate items. Both links are set by hand, the child's parent pointer and the parent's
// list. Nothing here deletes the child; it is left to the tree.
NXmlItem* AddChild(NXmlItem& parent, NStringT<60> const& name)
{
    NXmlItem* child = new NXmlItem();
    child->parent = &parent;
    parent.children.Append(child);
    child->name = name;
    return child;
}

// Modules with parameters, like a module graph: about 4000 items, fixed seed.
void BuildTree(NXmlItem& root)
{
    root.name = NStringT<60>("Graph");
    uint32_t state = 1234;
    // Unsigned arithmetic wraps at 2^32, which serves as the generator's modulus. The first step
    // gives 1234 * 1664525 + 1013904223 = 3067928073, which the division by 2^32 below turns into
    // about 0.7143; the results stay in 0 <= v < 1.
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    // Made once, outside the loops, and reused for all items instead of being built again for each
    // attribute.
    NStringAndHashT<24> const id("id");
    NStringAndHashT<24> const value("value");
    NStringAndHashT<24> const label("label");
    for (int m = 0; m < 200; ++m)
    {
        NXmlItem* module = AddChild(root, NStringT<60>("Module"));
        module->SetAttribute(id, NVariant(int32_t(m)));
        // XML cannot hold a raw & or < in an attribute value, so this label brings the writer's
        // escaping and the reader's decoding into the measurement.
        module->SetAttribute(label, NVariant("Delay & Chorus <A>"));
        for (int p = 0; p < 20; ++p)
        {
            NXmlItem* parameter = AddChild(*module, NStringT<60>("Param"));
            parameter->SetAttribute(id, NVariant(int32_t(p)));
            parameter->SetAttribute(value, NVariant(double(next()) / 4294967296.0));
            // True for p = 0, 5, 10 and 15, so 4 of 20 parameters, 800 in the whole tree, carry a
            // long text beside their attributes.
            if (p % 5 == 0)
                parameter->value = NVariant("A longer text value that goes past sixty characters so that it wraps.");
        }
    }
}

std::string Written(NXmlItem const& root, char minimal)
{
    NMemoryStream out;
    root.SaveXML(out, 0, minimal);
    // Copied with an explicit size, so the bytes need no terminator and outlive the local stream.
    return std::string(reinterpret_cast<char const*>(out.GetData()), size_t(out.GetSize()));
}

void BM_TextXmlWrite(benchmark::State& state)
{
    NXmlItem root;
    BuildTree(root);
    char const minimal = char(state.range(0));
    long long bytes = 0;
    for (auto _ : state)
    {
        NMemoryStream out;
        root.SaveXML(out, 0, minimal);
        // Every pass writes the same tree, so the size of the last document stands for all of them
        // in the throughput below.
        bytes = out.GetSize();
        benchmark::DoNotOptimize(out.GetData());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["docBytes"] = double(bytes);
}
BENCHMARK(BM_TextXmlWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TextXmlRead(benchmark::State& state)
{
    NXmlItem root;
    BuildTree(root);
    std::string text = Written(root, char(state.range(0)));
    for (auto _ : state)
    {
        // A new stream each pass starts reading at the first byte. The text is declared outside
        // the loop and so outlives every stream attached to it.
        NMemoryStream in;
        in.Attach(text.data(), (long long)text.size());
        NXmlItem item;
        item.LoadXML(in);
        benchmark::DoNotOptimize(item.children.count);
    }
    state.SetBytesProcessed(state.iterations() * (long long)text.size());
}
BENCHMARK(BM_TextXmlRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One pass writes and reads back, so its time compares with the sum of the text write and text
// read times, not with either alone.
void BM_NbxBaseline(benchmark::State& state)
{
    NXmlItem root;
    BuildTree(root);
    for (auto _ : state)
    {
        NMemoryStream out;
        root.SaveNBX(out, 0);
        // Declared after out, so it is destroyed first and never outlives the bytes it is attached
        // to.
        NMemoryStream in;
        in.Attach(out.GetData(), out.GetSize());
        NXmlItem item;
        item.LoadNBX(in);
        benchmark::DoNotOptimize(item.children.count);
    }
}
BENCHMARK(BM_NbxBaseline)->Unit(benchmark::kMillisecond);

} // namespace
