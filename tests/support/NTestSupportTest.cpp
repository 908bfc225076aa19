/*
 * Runs the shared test helpers on inputs whose answers are known beforehand, so that a wrong
 * helper shows here first. Where a helper's job is to report a fault, the test hands it one and
 * checks the report: a processor that depends on its blocks, an injected allocation failure, a
 * missing file, a failing script. The small functions at the top supply the allocation and the two
 * filters for those checks. Environment variables, the working folder and failure capture outlive
 * a statement, so tests confine them to scopes or restore them.
 */
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NSignalMeasures.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

namespace
{
// Only ever written: the volatile store makes the address observable. After AllocateOnce returns
// it points to freed memory, so it must not be dereferenced.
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
    // Each call makes a fresh zero state, which copies of the returned lambda share. There are
    // eight slots, one per channel, so channels must not exceed 8.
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
            // With a constant input of 1 the unbroken filter gives 0.1, then 0.19; a block
            // boundary between the two samples makes the second 0.1 again.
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
        // The failures expected here land in the array instead of failing this test. The scope
        // closes before the checks below, so their own failures are reported normally.
        zntest::ExpectSameForAnySplit(ForgetsBetweenBlocks, input);
    }
    // Must stop the test when nothing was caught, because the next line reads entry 0.
    ASSERT_GT(failures.size(), 0);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("differ from one block"), std::string::npos);
}

TEST(TestSupport, AllocationScopeCountsAndInjectsFailures)
{
    // Results are kept in locals and checked after the scope closes, so gtest's own allocations
    // are neither counted nor made to fail.
    int64_t counted = 0;
    bool firstFailed = false;
    bool secondFailed = false;
    {
        zntest::AllocationScope scope;
        AllocateOnce();
        counted = scope.Count();
        // One failure is armed: the first call below throws and uses it up, the second succeeds.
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
    // The upper end is inclusive: the largest double, 1 - 2^-52, rounds to 1.0f.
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
    // An exponential keeps its time constant from any start: at sample 300 only 0.75 * e^-3, about
    // 0.037, is left above the 0.25 level.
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
    // The end is exclusive: the range stops just before the spike at 37.
    EXPECT_EQ(zntest::Peak(spike, 0, 37), 0.0);
    EXPECT_EQ(zntest::Peak(spike), 0.75);
}

TEST(NXvfbTest, StartsAPrivateServerThatToolsReach)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xwininfo"}));
    // rfind limited to position 0 is a starts-with test.
    EXPECT_EQ(tooltest::Xvfb::Shared().Name().rfind(':', 0), 0u);
    tooltest::ToolResult const r = tooltest::RunOnXvfb({"xwininfo", "-root"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Width: 1280"), std::string::npos) << r.output;
    EXPECT_FALSE(tooltest::HasTool("zn-no-such-tool"));
}

// The data folders: what the environment names when set, else the tree the tests were built
// from, whatever the working folder.
TEST(TestSupport, FoldersComeFromTheEnvironmentElseFromTheBuild)
{
    {
        tooltest::ScopedEnv source("ZN_SOURCE_DIR", nullptr);
        tooltest::ScopedEnv build("ZN_BUILD_DIR", nullptr);
        std::filesystem::path const previous = std::filesystem::current_path();
        // From the root folder a built-in path that was relative would no longer resolve.
        std::filesystem::current_path("/");
        EXPECT_TRUE(std::filesystem::is_regular_file(zntest::SourcePath("tests/support/NTestData.h")))
            << zntest::SourceDir();
        EXPECT_TRUE(std::filesystem::is_regular_file(zntest::BuildPath("CMakeCache.txt"))) << zntest::BuildDir();
        EXPECT_FALSE(zntest::ReferenceLines("tests/dsp/eq/data/equalizer_reference.txt").empty());
        // The working folder belongs to the whole process, so later tests need it back.
        std::filesystem::current_path(previous);
    }
    // Declared before the variables, so it is destroyed after them: they are restored before the
    // folder goes.
    tooltest::TempFolder other;
    tooltest::ScopedEnv source("ZN_SOURCE_DIR", other.path.c_str());
    tooltest::ScopedEnv build("ZN_BUILD_DIR", other.path.c_str());
    EXPECT_EQ(zntest::SourcePath("x"), other.path + "/x");
    EXPECT_EQ(zntest::BuildPath("y"), other.path + "/y");
}

// A missing reference file ends the test that asked for it, naming the path looked for.
TEST(TestSupport, AMissingReferenceFileFailsWithItsPath)
{
    try
    {
        zntest::ReferenceLines("tests/no/such/reference.txt");
        ADD_FAILURE() << "no error for a missing reference file";
    }
    catch (std::runtime_error const& e)
    {
        EXPECT_EQ(std::string(e.what()),
                  "cannot read the reference file " + zntest::SourceDir() + "/tests/no/such/reference.txt");
    }
}

// A failing Python check reports the script's own error and its exit status; stdout alone
// comes back when it succeeds.
TEST(TestSupport, AFailingPythonScriptGivesItsErrorText)
{
    // With -c, sys.argv[0] is "-c", so the path is argv[1]. The output is the script's stdout,
    // then the status, then the traceback.
    tooltest::ToolResult const failed =
        tooltest::RunPython("import sys\nprint('partial')\nopen(sys.argv[1])\n", {"/no/such/golden.png"});
    EXPECT_NE(failed.status, 0);
    EXPECT_NE(failed.output.find("partial\n"), std::string::npos) << failed.output;
    EXPECT_NE(failed.output.find("exit status 1"), std::string::npos) << failed.output;
    EXPECT_NE(failed.output.find("FileNotFoundError"), std::string::npos) << failed.output;
    EXPECT_NE(failed.output.find("/no/such/golden.png"), std::string::npos) << failed.output;

    tooltest::ToolResult const ok = tooltest::RunPython("import sys\nsys.stderr.write('noise')\nprint('fine')\n");
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.output, "fine\n");

    EXPECT_EQ(tooltest::StatusText(-1), "not started");
    // A killed process has no exit status, so this reaches the signal branch of StatusText.
    EXPECT_NE(tooltest::StatusText(tooltest::RunPython("import os\nos.kill(os.getpid(), 9)\n").status).find("signal 9"),
              std::string::npos);
}
