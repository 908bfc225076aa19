// libFuzzer target: arbitrary bytes as a host chunk of a plug-in with
// parameters, modulators, learnt controllers and the arpeggiator. A refused
// chunk must leave the state exactly as it was; an accepted one must save
// and load again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/core/NBuffer.h"
#include "base/streams/NMemoryStream.h"
#include "params/parameters/NParameterDouble.h"
#include "params/values/NValueNumber.h"
#include "plugin/core/NAudioPluginArp.h"
#include "plugin/modulators/NLFO.h"

namespace
{
class UnitValue : public NValueNumber<double, double, 0, 0>
{
public:
    UnitValue() : NValueNumber(NTypeStorage<double, double>(0.5), 0.0, 1.0) {}
};

class FuzzPlugin : public NAudioPlugin
{
public:
    FuzzPlugin()
    {
        InitializePluginID(NStringT<60>("Fuzz Plugin"), NStringT<60>());
        gain.SetD(this, "Gain", "Gain", "Gain");
        arpFeature = true;
        paramLockFeature = true;
        modulatorCount = 2;
        InitializePlugin();
    }
    ~FuzzPlugin() override { Clear(); }
    NParameterDoubleT<UnitValue> gain;
};

void Save(FuzzPlugin& plugin, NMemoryStream& out)
{
    if (!plugin.SaveSettings(out))
        std::abort();
}

bool Same(NMemoryStream const& a, NMemoryStream const& b)
{
    return a.GetSize() == b.GetSize() && std::memcmp(a.GetData(), b.GetData(), size_t(a.GetSize())) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static FuzzPlugin* plugin = new FuzzPlugin;
    NMemoryStream before;
    Save(*plugin, before);
    NBuffer chunk;
    if (size > 0)
    {
        chunk.Allocate((long long)size);
        std::memcpy(chunk.data, data, size);
    }
    if (!plugin->LoadSettings(chunk))
    {
        NMemoryStream after;
        Save(*plugin, after);
        if (!Same(before, after))
            std::abort();
        return 0;
    }
    NMemoryStream first, second;
    Save(*plugin, first);
    NBuffer again;
    again.Allocate(first.GetSize());
    std::memcpy(again.data, first.GetData(), size_t(first.GetSize()));
    if (!plugin->LoadSettings(again))
        std::abort();
    Save(*plugin, second);
    if (!Same(first, second))
        std::abort();
    return 0;
}
