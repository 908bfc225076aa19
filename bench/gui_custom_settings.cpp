// The product editor's settings text: a settings document of the 135 public macro values
// encoded as the clipboard's "$" text (compressed NBX in Base64), decoded back from it, and
// the whole paste into a product (load, then the values applied).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/core/NBuffer.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/custom/NCustomEditor.h"
#include "modules/registry/NModules.h"
#include "plugin/product/NCustomPlugin.h"

namespace
{
constexpr int kPublic = 135;

// An owning text of the bytes (a text from a pointer keeps the pointer).
NStringT<60> Owned(std::string const& utf8)
{
    NBuffer bytes;
    bytes.Allocate((long long)utf8.size());
    std::memcpy(bytes.data, utf8.data(), utf8.size());
    NStringT<60> text;
    text.SetUTF8(bytes);
    return text;
}

// The document the editor copies: "settings" with "1" ... "135" as 10-digit decimals.
NXmlItem SettingsDocument()
{
    NXmlItem document;
    document.name = NStringT<60>("settings");
    for (int i = 1; i <= kPublic; ++i)
    {
        std::string const name = std::to_string(i);
        char value[32];
        std::snprintf(value, sizeof value, "%.10f", double((i * 37) % 101) / 100.0);
        document.SetAttribute(NStringAndHashT<24>(Owned(name)), NVariant(Owned(value)));
    }
    return document;
}

NBuffer Bytes(NStringT<60> const& text)
{
    return text.GetUTF8(0);
}

void BM_SettingsTextEncode(benchmark::State& state)
{
    NXmlItem const document = SettingsDocument();
    for (auto _ : state)
    {
        NStringT<60> text = document.SaveBASE64();
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * kPublic);
}
BENCHMARK(BM_SettingsTextEncode);

void BM_SettingsTextDecode(benchmark::State& state)
{
    NBuffer const bytes = Bytes(SettingsDocument().SaveBASE64());
    state.counters["text_bytes"] = double(bytes.size);
    for (auto _ : state)
    {
        NMemoryStream in;
        in.Write(bytes.data, bytes.size);
        in.Seek(0, NStream::FromBeginning);
        NXmlItem document;
        document.Load(in);
        benchmark::DoNotOptimize(document);
    }
    state.SetItemsProcessed(state.iterations() * kPublic);
}
BENCHMARK(BM_SettingsTextDecode);

// The paste the context menu runs: loaded whole, then applied to the main preset ID.
void BM_SettingsPaste(benchmark::State& state)
{
    std::string folder = "/tmp/zn_bench_settings_XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr)
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    ::setenv("HOME", folder.c_str(), 1);
    ::setenv("TESSARYN_USER_DATA", (folder + "/user").c_str(), 1);
    ::setenv("TESSARYN_SHARED_DATA", (folder + "/shared").c_str(), 1);
    NRegisterModules();
    static char const kSmallGraph[] = R"(<Zentravesettings><Plugins>
<Plugin X="0" Y="0" Name="Delay" FullName="Delay 1"/>
<Plugin X="0" Y="1" Name="Limiter" FullName="Limiter 1"/>
</Plugins></Zentravesettings>)";
    NXmlItem graph;
    NMemoryStream graphText;
    graphText.Attach(const_cast<char*>(kSmallGraph), (long long)sizeof kSmallGraph - 1);
    graph.Load(graphText);
    NCustomPlugin::Documents documents;
    documents.graph = &graph;
    NPluginCreateParams params("Zentrave", NStringT<60>());
    auto* product = new NCustomPlugin(params, &documents);
    product->InitializePlugin();
    NBuffer const bytes = Bytes(SettingsDocument().SaveBASE64());
    for (auto _ : state)
    {
        NAudioPlugin::NCustomEditor::PasteSettingsText(*product, bytes);
        product->UndoClear();
    }
    state.SetItemsProcessed(state.iterations() * kPublic);
    delete product;
}
BENCHMARK(BM_SettingsPaste)->Unit(benchmark::kMicrosecond);
} // namespace
