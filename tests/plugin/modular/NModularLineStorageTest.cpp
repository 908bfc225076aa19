#include <vector>

#include "tests/plugin/modular/NModularTestSupport.h"

namespace
{
class NModularLineStorageTest : public NPluginTest
{
};

NTestGrid& Nested(NAudioPluginModular::NModularSubPlugin* cell)
{
    return static_cast<NTestGrid&>(*cell->Plugin);
}

// Blocks of the given sizes through the grid, every sample of the input at
// level; the first output channel, both channels checked alike.
std::vector<float> RunBlocks(NTestGrid& grid, std::vector<int> const& sizes, float level)
{
    std::vector<float> y;
    for (int n : sizes)
    {
        NTestBuses in(1, n), out(1, n);
        for (auto& c : in.data)
            std::fill(c.begin(), c.end(), level);
        grid.ProcessBasicPlugin(in.Get(), out.Get(), n);
        EXPECT_EQ(out.data[0], out.data[1]);
        y.insert(y.end(), out.data[0].begin(), out.data[0].end());
    }
    return y;
}

// Two sibling grids and one inside the second: the siblings' lines are one
// storage, sized to one grid; the outer grid's and the innermost one's are others.
TEST_F(NModularLineStorageTest, SiblingGridsShareOneStorageAndNestedOnesHaveTheirOwn)
{
    auto grid = MakeTestGrid();
    NTestGrid& a = Nested(grid->Put(0, 0, "Grid"));
    NTestGrid& b = Nested(grid->Put(0, 1, "Grid"));
    a.Put(0, 0, "Tag");
    a.Put(0, 1, "Tag");
    NTestGrid& c = Nested(b.Put(0, 0, "Grid"));
    c.Put(0, 0, "Tag");
    b.Put(0, 1, "Tag");
    grid->Start(512);

    ASSERT_NE(a.TempBuffers.shared, nullptr);
    EXPECT_EQ(a.TempBuffers.shared, b.TempBuffers.shared);
    EXPECT_EQ(a.TempBuffers.Get(0, 1), b.TempBuffers.Get(0, 1));
    EXPECT_NE(grid->TempBuffers.shared, a.TempBuffers.shared);
    EXPECT_NE(c.TempBuffers.shared, a.TempBuffers.shared);
    EXPECT_NE(c.TempBuffers.shared, nullptr);
    // Six lines, two channels, two buffers, the 1024 frames a set-up keeps at least.
    EXPECT_EQ(a.TempBuffers.shared->samples.size(), size_t(6 * 2 * 2 * 1024));
    // The copies of the inputs (two buses of two channels) and a silent slice.
    EXPECT_EQ(a.TempBuffers.shared->hostCopies.size(), size_t(5 * 1024));

    // Each Tag adds 0.5 to what reaches it, whatever block lengths the host uses.
    for (std::vector<int> const& sizes : {std::vector<int>{512}, {1, 7, 64, 300}, {333, 179}})
    {
        std::vector<float> const y = RunBlocks(*grid, sizes, 0.25f);
        for (size_t i = 0; i < y.size(); ++i)
            ASSERT_FLOAT_EQ(y[i], 0.25f + 4 * 0.5f) << i;
    }
}

// A bypassed "DWB" module leaves its line as its last block wrote it: that
// grid keeps lines of its own, which a sibling grid's blocks never touch.
TEST_F(NModularLineStorageTest, AGridWithADWBCellKeepsItsLinesWhileASiblingRuns)
{
    auto grid = MakeTestGrid();
    NTestGrid& a = Nested(grid->Put(0, 0, "Grid"));
    NTestGrid& b = Nested(grid->Put(0, 1, "Grid"));
    auto* resting = a.Put(0, 0, "Tag");
    a.Put(0, 1, "Tag");
    for (int y = 0; y < 3; ++y)
        b.Put(0, y, "Tag");
    resting->DWB = true;
    grid->Start(256);
    EXPECT_EQ(a.TempBuffers.shared, nullptr);
    EXPECT_NE(b.TempBuffers.shared, nullptr);

    std::vector<float> y = RunBlocks(*grid, {64}, 1.0f);
    EXPECT_FLOAT_EQ(y[10], 3.5f);
    // The second Tag of a reads what the first wrote in the block before (1.5).
    *resting->Plugin->bypass.state = true;
    y = RunBlocks(*grid, {64, 5}, 0.25f);
    for (size_t i = 0; i < y.size(); ++i)
        ASSERT_FLOAT_EQ(y[i], 3.5f) << i;

    // Without the flag the lines go back to the shared storage at the next compile.
    resting->DWB = false;
    a.ProcessGrid(false);
    EXPECT_EQ(a.TempBuffers.shared, b.TempBuffers.shared);
}

// A longer set-up of one grid gives it a storage of its own length; its
// siblings keep theirs, and a later set-up of the whole tree shares one again.
TEST_F(NModularLineStorageTest, ASetUpOfAnotherBlockLengthNeverMovesTheSiblingsLines)
{
    auto grid = MakeTestGrid();
    NTestGrid& a = Nested(grid->Put(0, 0, "Grid"));
    NTestGrid& b = Nested(grid->Put(0, 1, "Grid"));
    a.Put(0, 0, "Tag");
    b.Put(0, 0, "Tag");
    grid->Start(512);
    float* const before = b.TempBuffers.Get(0, 0);
    a.hostMaxBlockSize = 4096;
    a.Setup();
    EXPECT_EQ(b.TempBuffers.Get(0, 0), before);
    ASSERT_NE(a.TempBuffers.shared, nullptr);
    EXPECT_NE(a.TempBuffers.shared, b.TempBuffers.shared);
    EXPECT_EQ(a.TempBuffers.shared->frames, 4096);

    grid->Start(512);
    EXPECT_EQ(a.TempBuffers.shared, b.TempBuffers.shared);
    EXPECT_EQ(a.TempBuffers.shared->frames, 1024);
    std::vector<float> const y = RunBlocks(*grid, {512, 100}, 0.5f);
    for (size_t i = 0; i < y.size(); ++i)
        ASSERT_FLOAT_EQ(y[i], 1.5f) << i;
}
NAudioPlugin& NOneBusGridFactory(NPluginCreateParams& params)
{
    return *new NTestGrid(params, 6, 1, 1);
}

// Siblings of one and of two input buses share the storage of their input
// copies: what the wider one copies never reaches the other's silent slice.
TEST_F(NModularLineStorageTest, ASiblingsInputCopiesNeverReachTheSilenceOfAnother)
{
    auto grid = MakeTestGrid();
    grid->Descriptors.push_back(std::make_unique<NPluginDescriptor>(
        NStringT<60>("Grid1"), NStringT<60>(), NStringT<60>(), NStringT<60>("Test"), NOneBusGridFactory, 1, 1, false));
    NTestGrid& narrow = Nested(grid->Put(0, 0, "Grid1"));
    NTestGrid& wide = Nested(grid->Put(0, 1, "Grid"));
    narrow.Put(0, 0, "Tag");
    wide.Put(0, 0, "Tag");
    grid->Start(256);
    ASSERT_EQ(narrow.TempBuffers.shared, wide.TempBuffers.shared);

    int const n = 64;
    // In place, both buses loud: the wide grid copies all four channels.
    NTestBuses io(2, n);
    for (auto& c : io.data)
        std::fill(c.begin(), c.end(), 1.0f);
    wide.ProcessBasicPlugin(io.Get(), io.Get(), n);
    EXPECT_FLOAT_EQ(io.data[0][5], 1.5f);

    // The second channel missing: it reads silence.
    NTestBuses in(1, n), out(1, n);
    std::fill(in.data[0].begin(), in.data[0].end(), 0.25f);
    in.pointers[1] = nullptr;
    narrow.ProcessBasicPlugin(in.Get(), out.Get(), n);
    for (int i = 0; i < n; ++i)
    {
        ASSERT_FLOAT_EQ(out.data[0][size_t(i)], 0.75f) << i;
        ASSERT_FLOAT_EQ(out.data[1][size_t(i)], 0.5f) << i;
    }
}
} // namespace
