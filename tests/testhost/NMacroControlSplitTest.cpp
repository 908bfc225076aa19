#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "params/parameters/NParameterGain.h"
#include "params/values/NValueGain.h"
#include "testhost/NTestHost.h"
#include "tests/plugin/core/NMacroTestPlugin.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NTestData.h"

namespace
{
// A host point on a macro control. Identifiers with a space: the events are
// made here, not by the script.
NTestHostEvent Set(int64_t sample, char const* target, double ratio)
{
    NTestHostEvent e;
    e.sample = sample;
    e.verb = NTestHostEvent::Verb::Set;
    e.target = target;
    e.number = ratio;
    return e;
}

// Renders in the given blocks through a fresh P, which configure sets up
// once the host holds it.
template <class P>
zntest::Channels RenderFresh(NTestHostAudio const& in, std::vector<NTestHostEvent> const& events,
                             std::vector<int> const& blocks, std::function<void(P&)> const& configure)
{
    auto* p = new P;
    NTestHost host(p);
    configure(*p);
    NTestHostOptions options;
    options.blocks = blocks;
    NTestHostAudio out;
    std::string error;
    EXPECT_TRUE(host.Render(in, events, options, out, error)) << error;
    return out.channels;
}

// A smoothing control automated by the host moves its target at the same
// samples whatever the host's blocks, and allocates nothing per block.
TEST(NMacroControlHost, SameOutputForAnyHostBlockSplit)
{
    NTestHostAudio in;
    in.rate = 48000.0;
    in.channels = {zntest::Noise(6000, 3), zntest::Noise(6000, 4)};
    std::vector<NTestHostEvent> const events = {Set(100, "Param 1", 1.0), Set(2500, "Param 1", 0.25),
                                                Set(3001, "Param 2", 1.0)};
    auto render = [&](std::vector<int> const& blocks) {
        return RenderFresh<NMacroTestPlugin>(in, events, blocks, [](NMacroTestPlugin& p) {
            NMultiParameter& smooth = *p.multiParameters[0];
            p.AddTarget(smooth, 0);
            *smooth.Speed.value.value = 0.05;
            *smooth.Speed.processing = 0.05;
            NMultiParameter& toggle = *p.multiParameters[1];
            toggle.Mode = NMultiParameterMode::kSwitch;
            *toggle.SwitchTime.value.value = 0.01;
            *toggle.SwitchTime.processing = 0.01;
            p.AddTarget(toggle, 1);
        });
    };
    zntest::Channels const whole = render({6000});
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_NE(whole[0][50], whole[0][5999]) << "the smoothing moved the target";
    for (std::vector<int> const& split : zntest::StandardSplits())
    {
        if (split.empty())
            continue;
        zntest::Channels const out = render(split);
        EXPECT_TRUE(out == whole) << "split starting " << split[0];
    }
}

// Out = in at the gain of "Level" (-24 .. +24 dB), ramped over each
// sub-block from the gain the previous one ended at.
class NLevelMacroTestPlugin : public NMacroTestPlugin
{
public:
    NLevelMacroTestPlugin() { level.SetD(this, NStringT<4>("Level"), NStringT<4>("Level"), NStringT<60>("")); }
    ~NLevelMacroTestPlugin() override { Clear(); }
    void ProcessBasicPlugin(float** in, float** out, int n) override { ProcessGain(level, in, out, n, 1.0, 0); }

    NParameterGainT<NValueGain> level;
};

// A smoothing control once wrote its last step and let the sub-block run to
// the host block's end, so its target's last gain ramp was as long as
// whatever the host left of its block: the sound at the end of every glide
// depended on the host's block plan. Plans whose blocks keep to the 32-sample
// grid must sound the same to the bit.
TEST(NMacroControlHost, ALevelTargetEndsItsGlideAlikeForEveryPlanOnTheGrid)
{
    NTestHostAudio in;
    in.rate = 48000.0;
    in.channels = {zntest::Noise(6000, 5), zntest::Noise(6000, 6)};
    std::vector<NTestHostEvent> const events = {Set(96, "Param 1", 0.9), Set(3000, "Param 1", 0.3)};
    auto render = [&](std::vector<int> const& blocks) {
        return RenderFresh<NLevelMacroTestPlugin>(in, events, blocks, [](NLevelMacroTestPlugin& p) {
            NMultiParameter& mp = *p.multiParameters[0];
            p.AddNamedTarget(mp, "Level");
            // A glide over the whole range takes 2400 samples: both end
            // inside the larger blocks below, off their ends.
            *mp.Speed.value.value = 0.05;
            *mp.Speed.processing = 0.05;
        });
    };
    zntest::Channels const whole = render({6000});
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_GT(std::fabs(whole[0][2000]), 1.5f * std::fabs(in.channels[0][2000])) << "the glide raised the level";
    for (std::vector<int> const& plan : std::vector<std::vector<int>>{{32}, {64}, {480}, {96, 1024, 512}})
    {
        zntest::Channels const out = render(plan);
        ASSERT_EQ(out.size(), whole.size());
        for (size_t c = 0; c < out.size(); ++c)
            for (size_t i = 0; i < out[c].size(); ++i)
                ASSERT_EQ(out[c][i], whole[c][i])
                    << "plan starting " << plan[0] << ", channel " << c << ", sample " << i;
    }
}

} // namespace
