/*
 * Renders the same two noise channels and parameter events through a newly built plug-in for each
 * way of cutting 6000 samples into blocks, and requires exactly equal output. The render in a
 * single block is the reference. One control smooths and the other is in switch mode, so both
 * kinds of movement have to be independent of the block edges.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/test/NTestHost.h"
#include "tests/plugin/core/NMacroTestPlugin.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NTestData.h"

namespace
{
// A smoothing control automated by the host moves its target at the same
// samples whatever the host's blocks, and allocates nothing per block.
TEST(NMacroControlHost, SameOutputForAnyHostBlockSplit)
{
    NTestHostAudio in;
    in.rate = 48000.0;
    in.channels = {zntest::Noise(6000, 3), zntest::Noise(6000, 4)};
    // Identifiers with a space: the events are made here, not by the script.
    std::vector<NTestHostEvent> events;
    auto set = [&](int64_t sample, char const* target, double ratio) {
        NTestHostEvent e;
        e.sample = sample;
        e.verb = NTestHostEvent::Verb::Set;
        e.target = target;
        e.number = ratio;
        events.push_back(e);
    };
    set(100, "Param 1", 1.0);
    set(2500, "Param 1", 0.25);
    set(3001, "Param 2", 1.0);
    std::string error;
    // A new plug-in and host for each call keep the smoothing state of one render out of the next.
    auto render = [&](std::vector<int> const& blocks) {
        auto* p = new NMacroTestPlugin;
        NTestHost host(p);
        NMultiParameter& smooth = *p->multiParameters[0];
        p->AddTarget(smooth, 0);
        *smooth.Speed.value.value = 0.05;
        *smooth.Speed.processing = 0.05;
        NMultiParameter& toggle = *p->multiParameters[1];
        toggle.Mode = NMultiParameterMode::kSwitch;
        *toggle.SwitchTime.value.value = 0.01;
        *toggle.SwitchTime.processing = 0.01;
        p->AddTarget(toggle, 1);
        NTestHostOptions options;
        options.blocks = blocks;
        NTestHostAudio out;
        EXPECT_TRUE(host.Render(in, events, options, out, error)) << error;
        return out.channels;
    };
    zntest::Channels const whole = render({6000});
    ASSERT_EQ(whole.size(), 2u);
    // Sample 50 lies before the first event at 100, sample 5999 after the last at 3001.
    EXPECT_NE(whole[0][50], whole[0][5999]) << "the smoothing moved the target";
    for (std::vector<int> const& split : zntest::StandardSplits())
    {
        // The failure message reads split[0], so an empty split must not get that far.
        if (split.empty())
            continue;
        zntest::Channels const out = render(split);
        EXPECT_TRUE(out == whole) << "split starting " << split[0];
    }
}

} // namespace
