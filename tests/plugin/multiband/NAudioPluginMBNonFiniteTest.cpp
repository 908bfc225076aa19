// A NaN or infinity written inside one band's path of the multiband base: the
// module's output is the render with that sample 0, never a loud sample.
#include <limits>
#include <string>
#include <vector>

#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/plugin/multiband/NMultibandTestSupport.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NTestData.h"

namespace
{
using Type = NAudioPluginMB::NCrossoverType;

class NAudioPluginMBNonFinite : public NPluginTest
{
};

// A band of the pass-through law that writes one given value at one frame of
// its output, counted from its first block.
class NSpikeModule : public NTestModule
{
public:
    explicit NSpikeModule(NPluginCreateParams& params) : NTestModule(params) {}
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        NTestModule::ProcessBasicPlugin(in, out, n);
        if (at >= clock && at < clock + n)
            out[channel][at - clock] = value;
        clock += n;
    }
    int64_t clock = 0;
    int64_t at = -1;
    int channel = 0;
    float value = 0.0f;
};
using NSpikeBand = NTestBandT<NSpikeModule>;

// Three bands of an analog crossover on noise; band `band` writes `value` at
// frame `at` of channel `channel`.
std::vector<std::vector<float>> RenderWithSpike(int band, int channel, int at, float value)
{
    auto mb = MakeMB<NSpikeBand>();
    SetCrossover(*mb, Type::Analog);
    NSpikeBand& b = mb->Band(band);
    b.at = at;
    b.channel = channel;
    b.value = value;
    std::vector<std::vector<float>> x = {zntest::Noise(1024, 5), zntest::Noise(1024, 6)};
    for (auto& c : x)
        for (float& v : c)
            v *= 0.25f;
    return Render(*mb, x, 128);
}
} // namespace

// Mended: an infinity left the band as the output limit (100000) and reached
// the module's output so.
TEST_F(NAudioPluginMBNonFinite, ASpikeInOneBandIsTheRenderWithThatSampleZero)
{
    struct Row
    {
        char const* what;
        float value;
        int band, channel, at;
    };
    Row const rows[] = {
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 0, 0, 300},
        {"+Inf", std::numeric_limits<float>::infinity(), 1, 1, 427},
        {"-Inf", -std::numeric_limits<float>::infinity(), 2, 0, 640},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 2, 1, 128},
    };
    for (Row const& r : rows)
        zntest::ExpectSameChannels(RenderWithSpike(r.band, r.channel, r.at, r.value),
                                   RenderWithSpike(r.band, r.channel, r.at, 0.0f),
                                   std::string(r.what) + " in band " + std::to_string(r.band) + " channel " +
                                       std::to_string(r.channel) + " at frame " + std::to_string(r.at));
}
