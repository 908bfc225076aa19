#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "testhost/NTestHost.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NSanitizerBudget.h"
#include "tests/support/NTestData.h"

namespace
{
// The whole product behind the test host, rendered at several host block plans.
class NProductBlockPlanTest : public ::testing::Test
{
protected:
    static std::vector<std::vector<int>> Plans() { return {{1}, {64}, {511}, {4096}, {1, 7, 64, 513}}; }

    static NTestHostAudio Noise(int frames)
    {
        NTestHostAudio in;
        in.rate = 48000.0;
        in.channels = {zntest::Noise(frames, 11), zntest::Noise(frames, 12)};
        for (auto& c : in.channels)
            for (float& x : c)
                x *= 0.5f;
        return in;
    }

    static std::vector<NTestHostEvent> Sets(std::vector<std::pair<int64_t, std::pair<int, double>>> const& points)
    {
        std::vector<NTestHostEvent> events;
        for (auto const& [sample, set] : points)
        {
            NTestHostEvent e;
            e.sample = sample;
            e.verb = NTestHostEvent::Verb::Set;
            e.target = "#" + std::to_string(set.first);
            e.number = set.second;
            events.push_back(e);
        }
        return events;
    }

    // Renders in a fresh product, after loading the state file when one is given.
    static zntest::Channels Render(NTestHostAudio const& in, std::vector<NTestHostEvent> const& events,
                                   std::vector<int> const& blocks, std::string const& state)
    {
        NTestHost host(NTestHostCreatePlugin(""));
        EXPECT_TRUE(host.initialized);
        NTestHostOptions options;
        options.blocks = blocks;
        options.stateIn = state;
        NTestHostAudio out;
        std::string error;
        EXPECT_TRUE(host.Render(in, events, options, out, error)) << error;
        return out.channels;
    }

    static double LargestDifference(zntest::Channels const& a, zntest::Channels const& b, int64_t* first = nullptr)
    {
        double most = 0.0;
        if (first != nullptr)
            *first = -1;
        if (a.size() != b.size())
            return INFINITY;
        for (size_t c = 0; c < a.size(); ++c)
        {
            if (a[c].size() != b[c].size())
                return INFINITY;
            for (size_t i = 0; i < a[c].size(); ++i)
            {
                double const d = std::fabs(double(a[c][i]) - double(b[c][i]));
                if (d > 1e-6 && first != nullptr && (*first < 0 || int64_t(i) < *first))
                    *first = int64_t(i);
                most = std::max(most, d);
            }
        }
        return most;
    }
};

// A state saved with seven macro controls moved (one of them switches a
// feedback loop on) once played ramps from the values before the load and
// switched its graph only at the next heartbeat, so the first blocks after
// the load sounded different at every block plan.
TEST_F(NProductBlockPlanTest, LoadedStatePlaysTheSameForEveryBlockPlan)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    // Named per process: test runs of several checkouts share the folder.
    std::string const state = ::testing::TempDir() + "product-block-plan-" + std::to_string(::getpid()) + ".state";
    {
        NTestHost host(NTestHostCreatePlugin(""));
        ASSERT_TRUE(host.initialized);
        NTestHostOptions options;
        NTestHostAudio out;
        std::string error;
        ASSERT_TRUE(host.Render(Noise(512),
                                Sets({{0, {0, 0.9}},
                                      {0, {1, 0.1}},
                                      {0, {2, 0.7}},
                                      {0, {3, 0.3}},
                                      {0, {10, 0.8}},
                                      {0, {13, 0.2}},
                                      {0, {22, 0.1}}}),
                                options, out, error))
            << error;
        ASSERT_TRUE(host.SaveState(state, error)) << error;
    }
    NTestHostAudio const in = Noise(24000);
    zntest::Channels const whole = Render(in, {}, {4096}, state);
    for (std::vector<int> const& plan : Plans())
    {
        int64_t first = 0;
        EXPECT_LE(LargestDifference(Render(in, {}, plan, state), whole, &first), 1e-6)
            << "plan starting " << plan[0] << ", first difference at " << first;
    }
    std::remove(state.c_str());
}

// Host automation of macro controls once applied from the start of the
// sub-block holding the point, up to a block before the host asked for it.
// And the last step of a control's glide let its sub-block run to the end of
// the host's block, so its targets' last gain ramp, and the sound at the end
// of every glide, depended on the plan: plans on the controls' 32-sample grid
// must sound the same. Blocks off the grid cut a glide's steps, and a level
// ramps over the sub-block it is given: a few thousandths remain there.
TEST_F(NProductBlockPlanTest, AutomationTakesEffectAtItsSampleForEveryBlockPlan)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    int64_t const at = 12000;
    // Both glides end inside the input, off the ends of the larger blocks:
    // "Input trim" at 15840, "Output level" at 16896.
    NTestHostAudio const in = Noise(17600);
    std::vector<NTestHostEvent> const events = Sets({{at, {0, 0.9}}, {at, {13, 0.2}}});
    zntest::Channels const whole = Render(in, events, {4096}, "");
    zntest::Channels const untouched = Render(in, {}, {4096}, "");
    int64_t first = 0;
    LargestDifference(whole, untouched, &first);
    // The gain ramps start from the old gain at the point's own sample.
    EXPECT_EQ(first, at + 1) << "the change is heard from its own sample on";
    std::vector<std::vector<int>> plans = Plans();
    plans.push_back({480});
    for (std::vector<int> const& plan : plans)
    {
        zntest::Channels const out = Render(in, events, plan, "");
        LargestDifference(out, untouched, &first);
        EXPECT_EQ(first, at + 1) << "plan starting " << plan[0];
        bool const onGrid = std::all_of(plan.begin(), plan.end(), [](int n) { return n % 32 == 0; });
        double const apart = LargestDifference(out, whole, &first);
        EXPECT_LE(apart, onGrid ? 1e-6 : 0.01) << "plan starting " << plan[0] << ", first difference at " << first;
    }
}

} // namespace
