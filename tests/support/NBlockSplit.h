#pragma once

// Block-split invariance: a processor must give the same output whatever the
// sizes of the blocks its input arrives in.

#include <functional>
#include <string>
#include <vector>

namespace zntest
{
using Channels = std::vector<std::vector<float>>;
// Processes n frames of every channel in place.
using InPlaceProcessor = std::function<void(float* const* io, int channels, int n)>;
// Makes a fresh processor in its initial state.
using ProcessorFactory = std::function<InPlaceProcessor()>;

// Renders input through a fresh processor, cycling through the block sizes.
Channels RenderInBlocks(ProcessorFactory const& make, Channels const& input, std::vector<int> const& sizes);

// The splits every audio-path test runs: whole, 1, 7 (odd), 64 and a varying cycle.
std::vector<std::vector<int>> const& StandardSplits();

// Expects the same bits in every channel; a failure reads "`what` in channel
// c from frame f: got vs want", f the first differing frame.
void ExpectSameChannels(Channels const& got, Channels const& want, std::string const& what);

// Expects bit-identical output for every standard split against the whole
// input in one block. Channels must all have the same length.
void ExpectSameForAnySplit(ProcessorFactory const& make, Channels const& input);
} // namespace zntest
