// RatioMulti across inputs, and the multiband forms of Ratio and Comb.
#include <cmath>

#include "modules/building_blocks/comb/NCombMBPlugin.h"
#include "modules/building_blocks/ratio/NRatioMultiPlugin.h"
#include "tests/support/NModuleChecks.h"

namespace
{
// A RatioMulti with `inputs` inputs, input j a constant j + 1 on both channels.
struct MultiRig
{
    explicit MultiRig(int inputs) : m("RatioMulti")
    {
        m.plugin->inputBusCount = inputs;
        m.plugin->inputBusCountInUse = inputs;
        NTestHostAudio a;
        a.rate = 48000.0;
        a.channels.assign(2, std::vector<float>(64, 0.0f));
        m.Render(a, "", {64});
        plugin = static_cast<NRatioMultiPlugin*>(m.plugin);
        for (int j = 0; j < inputs; ++j)
            for (int c = 0; c < 2; ++c)
                buffers.emplace_back(64, float(j + 1));
        for (auto& b : buffers)
            in.push_back(b.data());
    }
    // The first and last output samples for ratio r (held, or ramping from prev).
    std::pair<float, float> Run(int modeIndex, bool isCyclic, double r, double prev = -1.0)
    {
        *plugin->mode.value.value = modeIndex;
        *plugin->cyclic.state = isCyclic ? 1 : 0;
        *plugin->ratio.processing = r;
        plugin->ratio.previous = prev < 0.0 ? r : prev;
        std::vector<float> l(64), rr(64);
        float* out[2] = {l.data(), rr.data()};
        plugin->ProcessBasicPlugin(in.data(), out, 64);
        return {l[0], l[63]};
    }
    zntest::ModuleHost m;
    NRatioMultiPlugin* plugin;
    std::vector<std::vector<float>> buffers;
    std::vector<float*> in;
};
} // namespace

TEST(NRatioMultiPluginTest, BlendsAlongTheInputs)
{
    struct
    {
        char const* name;
        int inputs;
        bool cyclic;
        int mode;
        double r;
        double expected;
    } const cases[] = {
        {"three, linear 0.75: half of 2 and 3", 3, false, NRatioBlender::Linear, 0.75, 2.5},
        {"three cyclic, linear 0.5: half of 2 and 3", 3, true, NRatioBlender::Linear, 0.5, 2.5},
        {"two, r 0: input 1", 2, false, NRatioBlender::ConstantPower, 0.0, 1.0},
        {"two, r 1: input 2", 2, false, NRatioBlender::ConstantPower, 1.0, 2.0},
        {"two cyclic, r 0.5: input 2", 2, true, NRatioBlender::Linear, 0.5, 2.0},
        {"two cyclic, r 1: input 1 again", 2, true, NRatioBlender::Linear, 1.0, 1.0},
        {"three, r 1: input 3", 3, false, NRatioBlender::Squared, 1.0, 3.0},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        MultiRig rig(c.inputs);
        EXPECT_NEAR(rig.Run(c.mode, c.cyclic, c.r).second, c.expected, 1e-6);
    }
}

// Law: with S segments (I - 1, or I when cyclic) the ratio r sits at
// x = r S: the inputs k = floor(x) and k + 1 (mod I when cyclic) blend by
// the Mode's curve at f = x - k, B(f) on the lower and A(f) on the upper.
// Curves away from their symmetric midpoint, both forms of the sweep.
TEST(NRatioMultiPluginTest, EveryModeBlendsNeighboursByItsCurve)
{
    struct
    {
        int mode;
        double (*a)(double), (*b)(double);
    } const curves[] = {
        {NRatioBlender::Squared, [](double f) { return f * f; }, [](double f) { return (1 - f) * (1 - f); }},
        {NRatioBlender::ConstantPower, [](double f) { return std::sin(f * M_PI / 2); },
         [](double f) { return std::cos(f * M_PI / 2); }},
        {NRatioBlender::Transition, [](double f) { return std::min(2 * f, 1.0); },
         [](double f) { return std::min(2 - 2 * f, 1.0); }},
        {NRatioBlender::Fade, [](double f) { return std::sin(std::min(M_PI * f, M_PI / 2)); },
         [](double f) { return std::sin(std::min(M_PI - M_PI * f, M_PI / 2)); }},
        {NRatioBlender::CutSmooth, [](double f) { return 0.5 + 0.5 * std::sin(std::min(4 * M_PI * f - M_PI / 2, M_PI / 2)); },
         [](double f) { return 0.5 + 0.5 * std::sin(std::min(3.5 * M_PI - 4 * M_PI * f, M_PI / 2)); }},
    };
    for (auto const& c : curves)
        for (bool cyclic : {false, true})
            for (double r : {0.1, 0.35, 0.9})
            {
                SCOPED_TRACE(std::to_string(c.mode) + (cyclic ? " cyclic " : " ") + std::to_string(r));
                int const inputs = 3;
                double const x = r * (cyclic ? inputs : inputs - 1);
                int const k = int(std::floor(x));
                double const f = x - k;
                double const lower = k % inputs + 1, upper = (k + 1) % inputs + 1; // input j holds j + 1
                MultiRig rig(inputs);
                EXPECT_NEAR(rig.Run(c.mode, cyclic, r).second, c.b(f) * lower + c.a(f) * upper, 2e-6);
            }
}

TEST(NRatioMultiPluginTest, ARampSweepsAcrossInputsWithinTheBlock)
{
    MultiRig rig(3);
    auto const [first, last] = rig.Run(NRatioBlender::Linear, false, 1.0, 0.0);
    EXPECT_NEAR(first, 1.0f, 1e-6);
    EXPECT_NEAR(last, 1.0 + 2.0 * 63.0 / 64.0, 1e-5);
}

TEST(NRatioMultiPluginTest, ManyInputsAtRatioOneStayWithinTheInputs)
{
    // With 18 or more inputs the single-precision limit of the ratio equals
    // S: the integer part used to reach input I, past the buffer array.
    for (int inputs : {17, 18, 24})
    {
        SCOPED_TRACE(inputs);
        MultiRig rig(inputs);
        auto const [first, last] = rig.Run(NRatioBlender::Linear, false, 1.0, 0.99);
        EXPECT_LE(last, float(inputs) + 1e-3f);
        EXPECT_GE(last, float(inputs) - 1e-2f);
        EXPECT_TRUE(std::isfinite(first));
    }
}

TEST(NRatioMultiPluginTest, OneInputCopiesNoneIsSilent)
{
    MultiRig one(1);
    EXPECT_EQ(one.Run(NRatioBlender::Linear, false, 0.7).second, 1.0f);
    MultiRig none(2);
    std::vector<float> l(8, 5.0f), r(8, 5.0f);
    float* out[2] = {l.data(), r.data()};
    none.plugin->ProcessBasicPlugin(nullptr, out, 8);
    EXPECT_EQ(l[7], 0.0f);
}

TEST(NRatioMultiPluginTest, ModuleInvariants)
{
    zntest::ExpectModuleInvariants("RatioMulti", "0 set Ratio 0.3\n0 set Cyclic 1\n");
}

TEST(NRatioMBPluginTest, SixRatioBandsOfTheBasicForm)
{
    zntest::ModuleHost m("RatioMB");
    auto* mb = static_cast<NAudioPluginMB*>(m.plugin);
    ASSERT_EQ(mb->GetBandPluginCount(), 6);
    for (int b = 0; b < 6; ++b)
    {
        auto* band = dynamic_cast<NRatioPluginBasic*>(&mb->GetBand(b));
        ASSERT_NE(band, nullptr);
        EXPECT_TRUE(band->IsBasic());
        EXPECT_EQ(band->inputBusCount, 2);
    }
    EXPECT_EQ(m.plugin->inputBusCount, 2);
    // Each band blends its band of the main input and of the side-chain by
    // sqrt(2)/2 each; the bands sum to sqrt(2)/2 (main + side).
    m.Render(zntest::StereoNoise(48000.0, 512), "", {512});
    std::vector<float> main(512, 0.5f), side(512, 0.25f), l(512), r(512);
    float* in[4] = {main.data(), main.data(), side.data(), side.data()};
    // Output arrays as the core hands them: a slot per channel of both buses.
    float* out[4] = {l.data(), r.data(), nullptr, nullptr};
    for (int t = 0; t < 8; ++t)
        m.plugin->ProcessBasicPlugin(in, out, 512);
    EXPECT_NEAR(l[511], M_SQRT1_2 * 0.75, 1e-3);
}

TEST(NCombMBPluginTest, SixCombBandsWithTheCombDefaults)
{
    zntest::ModuleHost m("CombMB");
    auto* mb = static_cast<NAudioPluginMB*>(m.plugin);
    ASSERT_EQ(mb->GetBandPluginCount(), 6);
    for (int b = 0; b < 6; ++b)
    {
        auto& comb = static_cast<NCombPlugin&>(mb->GetBand(b));
        EXPECT_TRUE(comb.IsBasic());
        EXPECT_TRUE(comb.taps[0]->group.GetState());
        EXPECT_FALSE(comb.taps[1]->group.GetState());
        EXPECT_NEAR(std::pow(10.0, comb.taps[0]->frequency.GetEdited()), 100.0, 1e-9);
    }
    NTestHostAudio const out = m.Render(zntest::StereoNoise(48000.0, 4096), "", {512});
    for (float v : out.channels[0])
        ASSERT_TRUE(std::isfinite(v));
}

TEST(NCombMBPluginTest, ModuleInvariants)
{
    zntest::ExpectModuleInvariants("CombMB", "0 set #34 0.7\n"); // Band 1 - Feedback
}

TEST(NRatioMBPluginTest, ModuleInvariants)
{
    zntest::ExpectModuleInvariants("RatioMB", "0 set #29 0.3\n"); // Band 1 - Ratio
}
