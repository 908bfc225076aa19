/*
 * Checks how a block is cut into pieces of bounded size and how channel pointers follow those
 * pieces. Walk records the pairs yielded by NBlockPieces::Of so that whole sequences can be
 * compared, and the second test uses each offset to move arrays of channel pointers.
 */
#include "dsp/kernels/NBlockPieces.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

using Pieces = std::vector<std::pair<int, int>>;  // (offset, count) in call order

// Collects the pieces in the order the range yields them, so a comparison checks order, offsets
// and counts together.
Pieces Walk(int n, int size)
{
    Pieces seen;
    for (auto const [offset, count] : NBlockPieces::Of(n, size))
        seen.emplace_back(offset, count);
    return seen;
}

struct Case
{
    int n;
    Pieces expected;
};

TEST(NBlockPieces, PiecesCoverTheBlockInOrderWithOnlyTheLastShorter)
{
    // Zero and negative lengths yield no piece at all. An exact multiple has no empty piece at the
    // end, and 3 * 64 + 7 = 199 frames end with a piece of 7 at offset 192.
    constexpr int kSize = 64;
    Case const cases[] = {
        {0, {}},
        {-5, {}},
        {1, {{0, 1}}},
        {kSize - 1, {{0, kSize - 1}}},
        {kSize, {{0, kSize}}},
        {kSize + 1, {{0, kSize}, {kSize, 1}}},
        {3 * kSize + 7, {{0, kSize}, {kSize, kSize}, {2 * kSize, kSize}, {3 * kSize, 7}}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Walk(c.n, kSize), c.expected) << "n = " << c.n;
    // A piece size of one walks sample by sample.
    EXPECT_EQ(Walk(3, 1), (Pieces{{0, 1}, {1, 1}, {2, 1}}));
}

TEST(NBlockPieces, ChannelPointersMoveByTheOffsetAndOnlyTheCountGiven)
{
    // 55 frames in pieces of 16 give offsets 0, 16, 32 and 48, the last with 7 frames.
    constexpr int kFrames = 3 * 16 + 7;
    std::vector<float> a(kFrames), b(kFrames), c(kFrames);
    float* channels[] = {a.data(), b.data(), c.data()};
    float const* constChannels[] = {a.data(), b.data(), c.data()};
    for (auto const [offset, count] : NBlockPieces::Of(kFrames, 16))
    {
        // One slot more than the channel count; it has to stay null.
        float* moved[4] = {nullptr, nullptr, nullptr, nullptr};
        NBlockPieces::OffsetChannels(channels, 3, offset, moved);
        EXPECT_EQ(moved[0], a.data() + offset);
        EXPECT_EQ(moved[1], b.data() + offset);
        EXPECT_EQ(moved[2], c.data() + offset);
        EXPECT_EQ(moved[3], nullptr) << "wrote past the channel count";
        EXPECT_LE(offset + count, kFrames);
        float const* movedConst[3] = {};
        NBlockPieces::OffsetChannels(constChannels, 3, offset, movedConst);
        EXPECT_EQ(movedConst[2], c.data() + offset);
        float* inPiece[3] = {};
        float* outPiece[3] = {};
        // The outputs use other buffers in another order, so swapped input and output pointers
        // would show.
        float* outputs[] = {c.data(), b.data()};
        NBlockPieces::OffsetChannels(channels, outputs, 2, offset, inPiece, outPiece);
        EXPECT_EQ(inPiece[0], a.data() + offset);
        EXPECT_EQ(inPiece[1], b.data() + offset);
        EXPECT_EQ(outPiece[0], c.data() + offset);
        EXPECT_EQ(outPiece[1], b.data() + offset);
        EXPECT_EQ(inPiece[2], nullptr);
        EXPECT_EQ(outPiece[2], nullptr);
    }
    float* untouched[1] = {nullptr};
    // With zero channels nothing is written, even with a nonzero offset.
    NBlockPieces::OffsetChannels(channels, 0, 5, untouched);
    EXPECT_EQ(untouched[0], nullptr);
}

}  // namespace
