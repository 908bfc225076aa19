#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NSignalMeasures.h"
#include "tests/support/NTestData.h"
#include "tests/support/NXvfb.h"

namespace
{
int* volatile gSink = nullptr;

// An allocation the compiler cannot elide.
void AllocateOnce()
{
    std::unique_ptr<int[]> p(new int[16]);
    gSink = p.get();
}

// A one-pole low-pass: its state carries across blocks, so any split gives the same output.
zntest::InPlaceProcessor OnePole()
{
    auto state = std::make_shared<std::vector<float>>(8, 0.0f);
    return [state](float* const* io, int channels, int n) {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                io[c][i] = (*state)[size_t(c)] += 0.1f * (io[c][i] - (*state)[size_t(c)]);
    };
}

// Restarts at every block: the fault the harness exists to catch.
zntest::InPlaceProcessor ForgetsBetweenBlocks()
{
    return [](float* const* io, int channels, int n) {
        for (int c = 0; c < channels; ++c)
        {
            float z = 0.0f;
            for (int i = 0; i < n; ++i)
                io[c][i] = z += 0.1f * (io[c][i] - z);
        }
    };
}
} // namespace

TEST(TestSupport, BlockSplitPassesStatefulProcessingAndCatchesBlockDependence)
{
    zntest::Channels const input = {zntest::Noise(3000, 1), zntest::Noise(3000, 2)};
    zntest::ExpectSameForAnySplit(OnePole, input);
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter capture(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        zntest::ExpectSameForAnySplit(ForgetsBetweenBlocks, input);
    }
    ASSERT_GT(failures.size(), 0);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("differ from one block"), std::string::npos);
}

TEST(TestSupport, AllocationScopeCountsAndInjectsFailures)
{
    int64_t counted = 0;
    bool firstFailed = false;
    bool secondFailed = false;
    {
        zntest::AllocationScope scope;
        AllocateOnce();
        counted = scope.Count();
        zntest::InjectAllocationFailures(1);
        for (bool* failed : {&firstFailed, &secondFailed})
            try
            {
                AllocateOnce();
            }
            catch (std::bad_alloc const&)
            {
                *failed = true;
            }
    }
    EXPECT_EQ(counted, 1);
    EXPECT_TRUE(firstFailed);
    EXPECT_FALSE(secondFailed);
}

TEST(TestSupport, NoiseIsSeededAndInRange)
{
    std::vector<float> const a = zntest::Noise(10000, 7);
    EXPECT_EQ(a, zntest::Noise(10000, 7));
    EXPECT_NE(a, zntest::Noise(10000, 8));
    for (float v : a)
        ASSERT_TRUE(v >= -1.0f && v <= 1.0f);
}

// The measures against closed forms: a first-order decay of 100 samples, a
// halved signal (-6.0206 dB), the peak of a spike.
TEST(NSignalMeasures, MatchClosedForms)
{
    std::vector<double> decay(2000);
    for (size_t i = 0; i < decay.size(); ++i)
        decay[i] = 0.25 + 0.75 * std::exp(-double(i) / 100.0);
    EXPECT_NEAR(zntest::TimeConstantSamples(decay, 0, 0.25), 100.0, 0.05);
    EXPECT_NEAR(zntest::TimeConstantSamples(decay, 300, 0.25), 100.0, 0.05);
    EXPECT_EQ(zntest::TimeConstantSamples(std::vector<double>(100, 1.0), 0, 0.0), -1.0) << "a level that stays put";

    std::vector<float> const in = zntest::Noise(4800, 3);
    std::vector<float> half(in);
    for (float& v : half)
        v *= 0.5f;
    EXPECT_NEAR(zntest::GainDb(half, in), -6.0206, 1e-4);
    EXPECT_NEAR(zntest::Rms(std::vector<float>(100, -0.5f)), 0.5, 1e-12);
    std::vector<float> spike(64, 0.0f);
    spike[37] = -0.75f;
    EXPECT_EQ(zntest::PeakIndex(spike), 37);
    EXPECT_EQ(zntest::Peak(spike, 0, 37), 0.0);
    EXPECT_EQ(zntest::Peak(spike), 0.75);
}

TEST(NXvfbTest, StartsAPrivateServerThatToolsReach)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xwininfo"}));
    EXPECT_EQ(tooltest::Xvfb::Shared().Name().rfind(':', 0), 0u);
    tooltest::ToolResult const r = tooltest::RunOnXvfb({"xwininfo", "-root"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Width: 1280"), std::string::npos) << r.output;
    EXPECT_FALSE(tooltest::HasTool("zn-no-such-tool"));
}
