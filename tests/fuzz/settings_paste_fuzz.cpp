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
#include "tests/fuzz/product_fuzz_fixture.h"

namespace
{
using fuzzproduct::kPublic;

using fuzzproduct::Check;

struct Fixture : fuzzproduct::Product
{
    Fixture() : fuzzproduct::Product("zn_fuzz_settings_paste") {}
};

Fixture& Get()
{
    // Made before the first input, destroyed at exit.
    static Fixture fixture;
    return fixture;
}
} // namespace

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
