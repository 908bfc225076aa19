#include <cmath>
#include <functional>

#include "dsp/oversampling/NOversampler.h"
#include "tests/plugin/modular/NModularTestSupport.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

// Modules with several input or output buses inside a grid that itself runs
// through the whole block pipeline: the grid's side-chain reaches its lines,
// and each module's buses reach it through its own pipeline.
namespace
{
class NModularBusesTest : public NPluginTest
{
};

struct BusCell
{
    int x, y;
    char const* kind;
    std::vector<int> inputs; // InputIndex entries (-1 keeps the default)
    uint64_t maskIn = 0;     // variable-input kinds
    int oversampling = 1;
};

struct BusCase
{
    char const* name;
    std::vector<BusCell> cells;
    // Expected settled output for main input 1 and side-chain input 2.
    float expected;
    int latency;
};

// Runs blocks of constant main and side-chain levels through Full_Process
// and returns the first output channel.
std::vector<float> RunFull(NTestGrid& grid, int total, int block, float main, float side)
{
    std::vector<float> result;
    NMIDIState state;
    for (int done = 0; done < total; done += block)
    {
        int const n = std::min(block, total - done);
        NTestBuses in(2, n), out(1, n);
        for (int k = 0; k < 2; ++k)
        {
            std::fill(in.data[size_t(k)].begin(), in.data[size_t(k)].end(), main);
            std::fill(in.data[size_t(2 + k)].begin(), in.data[size_t(2 + k)].end(), side);
        }
        grid.Full_Process(in.Get(), out.Get(), n, state);
        EXPECT_EQ(out.data[0], out.data[1]);
        result.insert(result.end(), out.data[0].begin(), out.data[0].end());
    }
    return result;
}

std::unique_ptr<NTestGrid> Build(std::vector<BusCell> const& cells)
{
    auto grid = MakeTestGrid(6, 2, 1);
    for (BusCell const& c : cells)
    {
        auto* cell = grid->Put(c.x, c.y, c.kind);
        for (size_t i = 0; i < c.inputs.size(); ++i)
            cell->InputIndex[i] = c.inputs[i];
        if (c.maskIn != 0)
            cell->MaskIn = c.maskIn;
        if (c.oversampling > 1)
            cell->Plugin->SetOversamplingFactor(c.oversampling);
    }
    grid->Start(256);
    return grid;
}
} // namespace

TEST_F(NModularBusesTest, MultiBusModulesReadTheSideChainThroughTheFullPath)
{
    int const up2 = NOversampler::LatencyFor(2);
    BusCase const cases[] = {
        {"a two-input module reads main (line 0) and side-chain (line 4)", {{0, 0, "Sum", {0, 4}}}, 1.0f + 2.0f, 0},
        {"a two-input module on line 4 reads the side-chain twice", {{4, 0, "Sum", {}}}, 1.0f + 2.0f + 2.0f, 0},
        {"a variable-input module mixes lines 0 and 3", {{0, 0, "Mix", {}, (1ull << 0) | (1ull << 3)}}, 3.0f, 0},
        {"a nested two-input grid hands its side-chain line to its module", {{0, 0, "Grid", {0, 3}}}, 1.0f + 2.0f, 0},
        {"an oversampled two-input module reads the side-chain at its high rate",
         {{0, 0, "Sum", {0, 4}, 0, 2}},
         1.0f + 2.0f,
         up2},
        {"a two-output module writes both its lines", {{1, 0, "Split", {}}}, 1.0f + 2.0f * 1.5f, 0},
    };
    for (BusCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto grid = Build(c.cells);
        if (std::string(c.cells[0].kind) == "Grid")
        {
            auto& nested = static_cast<NTestGrid&>(*grid->GetCell(0, 0)->Plugin);
            // The nested grid's own side-chain line 3 feeds its line-3 module.
            nested.Put(3, 0, "Gain");
            nested.ProcessGridAndUpdate();
        }
        EXPECT_EQ(grid->GetLatency(), c.latency);
        std::vector<float> const y = RunFull(*grid, 2048, 200, 1.0f, 2.0f);
        for (int i = c.latency + 256; i < 2048; ++i)
            ASSERT_NEAR(y[size_t(i)], c.expected, 1e-3) << i;
        if (c.latency == 0)
        {
            for (int i = 0; i < 256; ++i)
                ASSERT_NEAR(y[size_t(i)], c.expected, 1e-6) << i;
        }
    }
}

TEST_F(NModularBusesTest, SideChainPathsAreTheSameForAnyBlockSplitAndAllocateNothing)
{
    auto make = [] {
        auto grid = std::shared_ptr<NTestGrid>(Build({{0, 0, "Sum", {0, 4}},
                                                      {2, 0, "Late64", {}},
                                                      {4, 1, "Split", {}},
                                                      {0, 2, "Sum", {0, 4}, 0, 2},
                                                      {1, 3, "Grid", {1, 3}}})
                                                   .release());
        return zntest::InPlaceProcessor([grid](float* const* io, int, int n) {
            float* ptr[4] = {io[0], io[1], io[2], io[3]};
            NMIDIState state;
            grid->Full_Process(ptr, ptr, n, state);
        });
    };
    zntest::ExpectSameForAnySplit(
        make, {zntest::Noise(700, 1), zntest::Noise(700, 2), zntest::Noise(700, 3), zntest::Noise(700, 4)});

    auto grid =
        Build({{0, 0, "Sum", {0, 4}}, {4, 1, "Split", {}}, {0, 2, "Sum", {0, 4}, 0, 2}, {1, 3, "Grid", {1, 3}}});
    RunFull(*grid, 512, 256, 0.5f, 0.25f);
    NTestBuses in(2, 256), out(1, 256);
    NMIDIState state;
    zntest::AllocationScope scope;
    for (int n : {256, 1, 77, 128})
        grid->Full_Process(in.Get(), out.Get(), n, state);
    EXPECT_EQ(scope.Count(), 0);
}

// A module placed before the grid's first set-up takes its bus counts from
// the first compile; its pipeline is sized again for them before it runs.
TEST_F(NModularBusesTest, BusCountsSetByTheCompileResizeTheModulesPipeline)
{
    auto grid = MakeTestGrid(6, 2, 1);
    auto* mix = grid->Put(0, 0, "Mix");
    mix->MaskIn = (1ull << 0) | (1ull << 3) | (1ull << 5);
    grid->Start(128);
    EXPECT_EQ(mix->Plugin->inputBusCount, 3);
    EXPECT_EQ(mix->Plugin->inputBusCountInUse, 3);
    EXPECT_TRUE(mix->Plugin->PipelineFitsBuses());
    std::vector<float> const y = RunFull(*grid, 128, 128, 1.0f, 2.0f);
    EXPECT_FLOAT_EQ(y[5], 1.0f + 2.0f + 2.0f);
    // A change of the mask followed by a compile without set-up.
    mix->MaskIn = 1ull << 0;
    grid->ProcessGrid(0);
    EXPECT_TRUE(mix->Plugin->PipelineFitsBuses());
    EXPECT_FLOAT_EQ(RunFull(*grid, 64, 64, 1.0f, 2.0f)[3], 1.0f);
}
