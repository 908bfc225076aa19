// libFuzzer target: arbitrary bytes as the product's current ".preset" file, loaded into a
// product with 135 macro controls. A file that does not load must change nothing; one that
// loads leaves every value inside 0..1 and the selected slot holding what was applied.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "modules/registry/NModules.h"
#include "params/access/NMultiParameter.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/product/NCustomPlugin.h"
#include "tests/fuzz/product_fuzz_fixture.h"

namespace
{
using fuzzproduct::Check;

struct Fixture : fuzzproduct::Product
{
    Fixture() : fuzzproduct::Product("zn_fuzz_custom_preset")
    {
        path = product->GetCustomPresetFileName(NStringT<60>(), NStringT<60>("Fuzz"), NStringT<60>());
        NBuffer bytes = path.GetUTF8(0);
        file.assign(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
    }

    NStringT<60> path;
    std::string file;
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
    FILE* out = std::fopen(f.file.c_str(), "wb");
    Check(out != nullptr);
    Check(size == 0 || std::fwrite(data, 1, size, out) == size);
    std::fclose(out);

    auto& slotData = p.GetData();
    slotData.presetFolders[slotData.selectedSlot][0] = NStringT<60>();
    slotData.presetNames[slotData.selectedSlot][0] = NStringT<60>("Fuzz");
    std::vector<double> before(135);
    for (int i = 0; i < 135; ++i)
    {
        p.multiParameters[i]->value.SetParameterEdited(double(i % 7) / 7.0);
        before[size_t(i)] = p.multiParameters[i]->value.GetParameterEdited();
    }
    p.UndoClear();
    int const steps = p.GetUndoStepCount();
    bool loaded = true;
    try
    {
        p.CustomLoadPreset(NStringT<60>());
    }
    catch (NException const&)
    {
        loaded = false;
    }
    for (int i = 0; i < 135; ++i)
    {
        double const v = p.multiParameters[i]->value.GetParameterEdited();
        if (!loaded)
            Check(v == before[size_t(i)]);
        Check(v >= 0.0 && v <= 1.0);
        if (loaded)
            Check(p.GetData().slotValues[p.GetData().selectedSlot][size_t(i)] ==
                  p.multiParameters[i]->GetQuantisedRatio());
    }
    if (!loaded)
        Check(p.GetUndoStepCount() == steps);
    return 0;
}
