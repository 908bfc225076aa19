/*
 * Renders one input through fresh processors under several block splits and compares each result
 * bit for bit with a single-block render. Mismatches are reported as non-fatal gtest failures, so
 * one run can show several broken splits and channels.
 */
#include "tests/support/NBlockSplit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace zntest
{
Channels RenderInBlocks(ProcessorFactory const& make, Channels const& input, std::vector<int> const& sizes)
{
    Channels out = input;
    InPlaceProcessor process = make();
    int const channels = int(out.size());
    // The first channel sets the length for all, so the others must be at least as long.
    int const frames = channels > 0 ? int(out[0].size()) : 0;
    std::vector<float*> pointers(size_t(channels), nullptr);
    size_t next = 0;
    for (int done = 0; done < frames;)
    {
        int n = sizes.empty() ? frames : sizes[next++ % sizes.size()];
        // The lower bound keeps the loop advancing on a zero or negative size; the upper one trims
        // the last block: 10 frames in sizes of 7 run as 7, then 3.
        n = std::clamp(n, 1, frames - done);
        for (int c = 0; c < channels; ++c)
            pointers[size_t(c)] = out[size_t(c)].data() + done;
        process(pointers.data(), channels, n);
        done += n;
    }
    return out;
}

std::vector<std::vector<int>> const& StandardSplits()
{
    // The mixed cycle reaches its 128 block only after 588 frames, so shorter inputs don't
    // exercise it.
    static std::vector<std::vector<int>> const splits = {{1}, {7}, {64}, {1, 7, 64, 513, 3, 128}};
    return splits;
}

void ExpectSameChannels(Channels const& got, Channels const& want, std::string const& what)
{
    if (got.size() != want.size())
    {
        ADD_FAILURE() << what << ": " << got.size() << " channels instead of " << want.size();
        return;
    }
    for (size_t c = 0; c < want.size(); ++c)
    {
        size_t const n = want[c].size();
        if (got[c].size() != n)
        {
            ADD_FAILURE() << what << ": channel " << c << " has " << got[c].size() << " frames instead of " << n;
            continue;
        }
        // Comparing bytes rather than values makes 0.0 and -0.0 differ, while NaNs with equal bits
        // match.
        if (std::memcmp(got[c].data(), want[c].data(), n * sizeof(float)) == 0)
            continue;
        size_t first = 0;
        while (first < n && std::memcmp(&got[c][first], &want[c][first], sizeof(float)) == 0)
            ++first;
        ADD_FAILURE() << what << " in channel " << c << " from frame " << first << ": " << got[c][first] << " vs "
                      << want[c][first];
    }
}

void ExpectSameForAnySplit(ProcessorFactory const& make, Channels const& input)
{
    // An empty size list yields one block of all frames, the reference for every split.
    Channels const whole = RenderInBlocks(make, input, {});
    for (auto const& sizes : StandardSplits())
    {
        std::string name;
        for (int s : sizes)
            name += std::to_string(s) + ",";
        ExpectSameChannels(RenderInBlocks(make, input, sizes), whole, "blocks {" + name + "} differ from one block");
    }
}
} // namespace zntest
