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
    int const frames = channels > 0 ? int(out[0].size()) : 0;
    std::vector<float*> pointers(size_t(channels), nullptr);
    size_t next = 0;
    for (int done = 0; done < frames;)
    {
        int n = sizes.empty() ? frames : sizes[next++ % sizes.size()];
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
    static std::vector<std::vector<int>> const splits = {{1}, {7}, {64}, {1, 7, 64, 513, 3, 128}};
    return splits;
}

void ExpectSameForAnySplit(ProcessorFactory const& make, Channels const& input)
{
    Channels const whole = RenderInBlocks(make, input, {});
    for (auto const& sizes : StandardSplits())
    {
        Channels const split = RenderInBlocks(make, input, sizes);
        std::string name;
        for (int s : sizes)
            name += std::to_string(s) + ",";
        for (size_t c = 0; c < whole.size(); ++c)
        {
            size_t const n = whole[c].size();
            bool const same = split[c].size() == n && std::memcmp(split[c].data(), whole[c].data(), n * sizeof(float)) == 0;
            if (same)
                continue;
            size_t first = 0;
            while (first < n && std::memcmp(&split[c][first], &whole[c][first], sizeof(float)) == 0)
                ++first;
            ADD_FAILURE() << "blocks {" << name << "} differ from one block in channel " << c << " from frame " << first
                          << ": " << (first < n ? split[c][first] : 0.0f) << " vs " << (first < n ? whole[c][first] : 0.0f);
        }
    }
}
} // namespace zntest
