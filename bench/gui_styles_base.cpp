// The base style: Initialize of the built-in package (eight Roboto fonts, five 48 x 48
// message bitmaps, colours, text shadows) at size factors 1, 1.5 and 2, and the first use
// of every icon at 13, 17, 18 and 26 pixels (inflating and scaling the compiled-in masks).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "system/resource_libraries/NResourceLibrary.h"

// Embedded into the plug-in layer at build time (plugin/CMakeLists.txt).
extern unsigned char const NProductResources[];
extern long long const NProductResourcesSize;

namespace
{
// The built-in package as the globals hold it when the product's resources are loaded.
std::vector<unsigned char> PackageBlob()
{
    NResourceLibrary library;
    NMemoryStream embedded;
    embedded.Attach(const_cast<unsigned char*>(NProductResources), NProductResourcesSize);
    library.Load(embedded);
    NStream& entry = library.Get(NStringT<60>("nstyle")).GetStream();
    std::vector<unsigned char> out;
    unsigned char chunk[4096];
    for (long long n; (n = entry.Read(chunk, sizeof chunk)) > 0;)
        out.insert(out.end(), chunk, chunk + n);
    return out;
}

void InitializeAt(benchmark::State& state, double resize)
{
    std::vector<unsigned char> blob = PackageBlob();
    NWindowsModule module;
    std::unique_ptr<NTexturedStyle> style;
    for (auto _ : state)
    {
        state.PauseTiming();
        style = std::make_unique<NTexturedStyle>();
        NMemoryStream in;
        in.Attach(blob.data(), (long long)blob.size());
        style->Load(in);
        NXmlItem config;
        config.SetAttribute(NStringT<60>("Resize"), NVariant(resize));
        style->LoadConfiguration(config);
        state.ResumeTiming();
        style->Initialize(module);
        benchmark::DoNotOptimize(style->fonts[0].processor);
    }
}

void BM_Initialize(benchmark::State& state)
{
    InitializeAt(state, double(state.range(0)) / 100.0);
}
BENCHMARK(BM_Initialize)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);

// Every icon of the set built once at the size, as the first paint after a size change does.
void BM_FirstIconUse(benchmark::State& state)
{
    int const size = int(state.range(0));
    NTexturedStyle style;
    style.iconSet = size < 18 ? style.iconTable13 : style.iconTable26;
    style.iconSize = NVector2DT<int>(size, size);
    for (auto _ : state)
    {
        for (int i = 0; i < NBaseStyle::IconCount; ++i)
        {
            style.icons[i].Clear();
            benchmark::DoNotOptimize(style.GetIcon(NStdIcon::Enum(i), nullptr, 0).GetWidth());
        }
    }
    state.SetItemsProcessed(state.iterations() * NBaseStyle::IconCount);
}
BENCHMARK(BM_FirstIconUse)->Arg(13)->Arg(17)->Arg(18)->Arg(26)->Unit(benchmark::kMicrosecond);
} // namespace
