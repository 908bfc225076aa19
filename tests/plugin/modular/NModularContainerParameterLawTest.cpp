// The containers' host parameters against their laws, through the test host's
// engine with a limiter in the first cell: Bypass and Oversampling are the only
// ones the containers offer (ModularEx adds the macro controls and modulators of
// the plug-in core, whose laws the core's tests hold).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modules/dynamics/NLimiterPlugin.h"
#include "plugin/modular/NAudioPluginModular.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NSignalMeasures.h"

namespace
{
constexpr double kRate = 48000.0;

NTestHostAudio Sine(double amplitude, double hz, int frames)
{
    return zntest::StereoSine(kRate, amplitude, hz, frames);
}
} // namespace

// Bypass: the container's output fades to its input delayed by its latency, so
// the inner limiter's +9 dB input gain is no longer heard; off, it is. The
// limiter's look-ahead gives the container a latency that the bypassed signal keeps.
TEST(NModularContainerParameterLawTest, BypassPassesTheLatencyMatchedInput)
{
    struct Row
    {
        char const* kind;
        char const* bypass;
        double expectedDb;
    } const rows[] = {
        {"Modular", "Off", 9.0},   {"Modular", "On", 0.0},   {"Modular16", "On", 0.0}, {"Modular16", "Off", 9.0},
        {"Modular32", "On", 0.0},  {"ModularEx", "On", 0.0}, {"ModularEx", "Off", 9.0},
    };
    NTestHostAudio const in = Sine(0.01, 440.0, 24000);
    for (Row const& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.kind << " bypass " << r.bypass);
        zntest::ModuleHost m(r.kind);
        auto* grid = dynamic_cast<NAudioPluginModular*>(m.plugin);
        ASSERT_NE(grid, nullptr);
        NPluginDescriptor* limiter = grid->GetPluginDescriptorByID(NStringT<60>("Limiter"));
        ASSERT_NE(limiter, nullptr);
        NAudioPluginModular::NModularSubPlugin* cell = grid->PutPlugin(NVector2DT<int>(0, 0), *limiter, 0);
        ASSERT_NE(cell, nullptr);
        auto& l = *static_cast<NLimiterPlugin*>(cell->Plugin);
        zntest::SetValue(l, l.inputGain, 9.0);
        zntest::SetValue(l, l.kneeSize, 0.0);
        zntest::SetValue(l, l.attack, 0.002);
        NTestHostAudio const out = m.Render(in, std::string("0 text Bypass ") + r.bypass + "\n", {512});
        int const latency = m.plugin->GetFull_Latency();
        ASSERT_EQ(latency, 96) << "the limiter's look-ahead";
        std::vector<float> late(in.channels[0].size(), 0.0f);
        for (size_t i = size_t(latency); i < late.size(); ++i)
            late[i] = in.channels[0][i - size_t(latency)];
        EXPECT_NEAR(zntest::GainDb(out.channels[0], late, 12000), r.expectedDb, 0.01);
        if (r.expectedDb == 0.0)
        {
            double worst = 0.0;
            for (size_t i = 12000; i < late.size(); ++i)
                worst = std::max(worst, std::fabs(double(out.channels[0][i] - late[i])));
            EXPECT_LT(worst, 1e-7) << "the input itself, at the latency";
        }
    }
}

// Oversampling: the container runs its cells at factor x the host rate, so the inner
// limiter's look-ahead counts factor x as many samples; the container's latency is
// that divided by the factor plus the oversampler's delay, at which a quiet impulse
// comes out, and which the host is told.
TEST(NModularContainerParameterLawTest, OversamplingKeepsTheDelayAtTheHostRate)
{
    struct Row
    {
        char const* kind;
        char const* oversampling;
        int factor;
    } const rows[] = {{"Modular", "2x", 2}, {"Modular16", "4x", 4}, {"Modular32", "8x", 8}, {"ModularEx", "2x", 2}};
    for (Row const& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.kind << " oversampling " << r.oversampling);
        zntest::ModuleHost m(r.kind);
        auto* grid = dynamic_cast<NAudioPluginModular*>(m.plugin);
        ASSERT_NE(grid, nullptr);
        NAudioPluginModular::NModularSubPlugin* cell =
            grid->PutPlugin(NVector2DT<int>(0, 0), *grid->GetPluginDescriptorByID(NStringT<60>("Limiter")), 0);
        ASSERT_NE(cell, nullptr);
        auto& l = *static_cast<NLimiterPlugin*>(cell->Plugin);
        zntest::SetValue(l, l.kneeSize, 0.0);
        zntest::SetValue(l, l.attack, 0.002);
        NTestHostAudio in = Sine(0.0, 1.0, 24000);
        for (auto& ch : in.channels)
            ch[2000] = 0.01f;
        NTestHostAudio const out = m.Render(in, std::string("0 text Oversampling ") + r.oversampling + "\n", {512});
        ASSERT_EQ(m.plugin->oversamplingFactor, r.factor);
        EXPECT_EQ(l.GetLatency(), 96 * r.factor) << "the look-ahead at the cells' rate";
        int const expected = 96 + NOversampler::LatencyFor(r.factor);
        EXPECT_EQ(m.plugin->GetFull_Latency(), expected);
        EXPECT_EQ(m.host.reportedLatency, expected) << "told to the host";
        EXPECT_EQ(zntest::PeakIndex(out.channels[0]) - 2000, expected) << "the audio's delay";
    }
}
