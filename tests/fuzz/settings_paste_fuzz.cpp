// libFuzzer target: arbitrary bytes as pasted settings text (the clipboard's or a ".settings"
// file's), applied to a product with 135 macro controls. Bytes that do not load must change
// nothing (values, undo steps); bytes that load leave every value inside 0..1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/custom/NCustomEditor.h"
#include "modules/registry/NModules.h"
#include "params/access/NMultiParameter.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/product/NCustomPlugin.h"

namespace
{
constexpr int kPublic = 135;

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

char const kSmallGraph[] = R"(<Zentravesettings><Plugins>
<Plugin X="0" Y="0" Name="Delay" FullName="Delay 1"/>
<Plugin X="0" Y="1" Name="Limiter" FullName="Limiter 1"/>
</Plugins></Zentravesettings>)";

struct Fixture
{
    Fixture()
    {
        std::string pattern =
            std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/zn_fuzz_settings_paste_XXXXXX";
        Check(::mkdtemp(pattern.data()) != nullptr);
        // Nothing may reach the real home's folders.
        ::setenv("HOME", pattern.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (pattern + "/.config").c_str(), 1);
        ::setenv("TESSARYN_USER_DATA", (pattern + "/user").c_str(), 1);
        ::setenv("TESSARYN_SHARED_DATA", (pattern + "/shared").c_str(), 1);
        NRegisterModules();
        NMemoryStream in;
        in.Attach(const_cast<char*>(kSmallGraph), (long long)sizeof kSmallGraph - 1);
        graph.Load(in);
        NCustomPlugin::Documents documents;
        documents.graph = &graph;
        NPluginCreateParams params("Zentrave", NStringT<60>());
        product = new NCustomPlugin(params, &documents);
        product->InitializePlugin();
        Check(product->multiParameters.GetCount() >= kPublic);
        Check(product->GetData().GetPublicMulti() == kPublic);
    }

    NXmlItem graph;
    NCustomPlugin* product = nullptr;
};

Fixture& Get()
{
    static Fixture* fixture = new Fixture();
    return *fixture;
}
} // namespace

// Making the product loses two strings of the embedded definition once per process; that leak
// belongs to the product's start, not to this program.
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:LoadEmbedded\n";
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    Fixture& f = Get();
    NCustomPlugin& p = *f.product;
    std::vector<double> before(kPublic);
    for (int i = 0; i < kPublic; ++i)
    {
        p.multiParameters[i]->value.SetParameterEdited(double(i % 7) / 7.0);
        before[size_t(i)] = p.multiParameters[i]->value.GetParameterEdited();
    }
    p.UndoClear();
    int const steps = p.GetUndoStepCount();
    NBuffer bytes;
    if (size > 0)
    {
        bytes.Allocate((long long)size);
        std::memcpy(bytes.data, data, size);
    }
    bool loaded = true;
    try
    {
        NAudioPlugin::NCustomEditor::PasteSettingsText(p, bytes);
    }
    catch (NException const&)
    {
        loaded = false;
    }
    for (int i = 0; i < kPublic; ++i)
    {
        double const v = p.multiParameters[i]->value.GetParameterEdited();
        if (!loaded)
            Check(v == before[size_t(i)]);
        Check(v >= 0.0 && v <= 1.0);
    }
    if (!loaded)
        Check(p.GetUndoStepCount() == steps);
    return 0;
}
