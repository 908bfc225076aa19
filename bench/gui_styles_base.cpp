// The base style: Initialize of a full package (eight Roboto fonts, five 48 x 48 message
// bitmaps, colours, text shadows) at size factors 1, 1.5 and 2, and the first use of
// every icon at 13, 17, 18 and 26 pixels (inflating and scaling the compiled-in masks).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "system/resource_libraries/NResourceLibrary.h"

namespace
{
std::vector<unsigned char> Tga48()
{
    std::vector<unsigned char> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 48, 0, 48, 0, 32, 0x28};
    for (int i = 0; i < 48 * 48; ++i)
        out.insert(out.end(), {40, 120, 200, 255});
    return out;
}

// The package as a saved blob, so every run loads it as a window module would.
std::vector<unsigned char> PackageBlob()
{
    NResourceLibrary library;
    static char const* const Heights[8] = {"12", "12", "12", "10", "14", "16", "20", "26"};
    NXmlItem& fonts = *library.GetSubItem(NStringT<60>("fonts"));
    for (int i = 0; i < NStdFont::KeywordCount; ++i)
    {
        NXmlItem& item = *fonts.GetSubItem(NStringT<60>(NStdFont::Names[i]));
        item.SetAttribute(NStringT<60>("height"), NVariant(Heights[i]));
        NXmlItem& face = *item.GetSubItem(NStringT<60>("face"), NStringT<60>("name"), NVariant("Roboto"));
        if (i == NStdFont::kBold)
            face.SetAttribute(NStringT<60>("bold"), NVariant(int32_t(1)));
    }
    NXmlItem& colors = *library.GetSubItem(NStringT<60>("colors"));
    colors.SetAttribute(NStringT<60>("red"), NVariant("E04040FF"));
    colors.SetAttribute(NStringT<60>("disabledalpha"), NVariant("0.5"));
    std::vector<unsigned char> data;
    std::vector<unsigned char> const bitmap = Tga48();
    NXmlItem& list = *library.GetSubItem(NResourceLibrary::RootName);
    for (int i = 0; i < NStdBitmap::KeywordCount; ++i)
    {
        NStringT<60> id("bitmap");
        id << NStringT<60>(NStdBitmap::Names[i]);
        NXmlItem& item = *list.GetSubItem(NResourceLibrary::ItemName, NResourceLibrary::AttributeID, NVariant(id));
        item.SetAttribute(NResourceLibrary::AttributeOffset, NVariant(int32_t(data.size())));
        item.SetAttribute(NResourceLibrary::AttributeSize, NVariant(int32_t(bitmap.size())));
        data.insert(data.end(), bitmap.begin(), bitmap.end());
    }
    library.SetData(data.data(), (long long)data.size());
    NMemoryStream memory;
    library.Save(memory);
    std::vector<unsigned char> out(size_t(memory.GetSize()));
    memory.Seek(0, NStream::FromBeginning);
    memory.Read(out.data(), (long long)out.size());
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
