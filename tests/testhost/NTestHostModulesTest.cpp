// The test host's own module kinds, rendered as zn-host renders them.
#include <cmath>
#include <cstring>
#include <limits>

#include "testhost/NTestHost.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Renders two channels of seeded noise through the module kind "TestMB3Analog" and judges the
// output by its bits, its energy and the state it saves. Render builds a new host and plug-in on
// each call, so two renders share nothing but a state file handed from one to the next.
class NTestHostModules : public NPluginTest
{
};

NTestHostAudio Noise(long long frames)
{
    NTestHostAudio a;
    a.rate = 48000.0;
    a.channels.push_back(zntest::Noise(int(frames), 11));
    a.channels.push_back(zntest::Noise(int(frames), 12));
    return a;
}

NTestHostAudio Render(NTestHostAudio const& in, std::vector<int> blocks, std::string const& stateOut = "",
                      std::string const& stateIn = "")
{
    NTestHost host(NTestHostCreatePlugin("TestMB3Analog"));
    NTestHostOptions options;
    options.blocks = std::move(blocks);
    options.stateOut = stateOut;
    options.stateIn = stateIn;
    NTestHostAudio out;
    std::string error;
    EXPECT_TRUE(host.Render(in, {}, options, out, error)) << error;
    return out;
}
} // namespace

// Three pass-through bands behind the analog crossover: an all-pass of the input, the same for
// any block pattern, with a state that saves back to the same bytes.
TEST_F(NTestHostModules, ThreeBandAnalogPassThrough)
{
    NTestHostAudio const in = Noise(24000);
    NTestHostAudio const whole = Render(in, {4096});
    // One-frame and odd-sized blocks against 4096: a crossover that restarted or rounded anything
    // at a block's edge would differ here.
    NTestHostAudio const split = Render(in, {1, 7, 64, 513});
    ASSERT_EQ(whole.channels.size(), 2u);
    for (size_t c = 0; c < 2; ++c)
    {
        ASSERT_EQ(whole.channels[c].size(), split.channels[c].size());
        // Bits are compared, not values, so even 0.0 against -0.0 fails. The sizes were checked
        // just before, which keeps the comparison inside both buffers; 4 is the size of a float.
        EXPECT_EQ(std::memcmp(whole.channels[c].data(), split.channels[c].data(), whole.channels[c].size() * 4), 0);
        double e0 = 0.0, e1 = 0.0;
        for (size_t i = 0; i < in.channels[c].size(); ++i)
        {
            e0 += double(in.channels[c][i]) * in.channels[c][i];
            e1 += double(whole.channels[c][i]) * whole.channels[c][i];
        }
        // An all-pass shifts phases, so output and input cannot be compared sample by sample. Its
        // energy stays, up to the part still inside the filters at the end, hence 1 percent.
        EXPECT_NEAR(e1 / e0, 1.0, 0.01);
    }

    tooltest::TempFolder dir("zn_host_mb");
    Render(in, {512}, dir.File("a.state"));
    Render(in, {512}, dir.File("b.state"), dir.File("a.state"));
    EXPECT_EQ(tooltest::ReadFile(dir.File("a.state")), tooltest::ReadFile(dir.File("b.state")));

    NTestHostAudio bad = Noise(4096);
    // The loops below cover both channels and the blocks after the first, where a NaN kept in a
    // filter's memory would go on.
    bad.channels[0][100] = std::numeric_limits<float>::quiet_NaN();
    NTestHostAudio const out = Render(bad, {256});
    for (auto const& c : out.channels)
        for (float v : c)
            ASSERT_TRUE(std::isfinite(v));
}
