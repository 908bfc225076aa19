#pragma once

#include <algorithm>

// Walking a long block in pieces no longer than a fixed size (a scratch buffer's length, a chunk
// the kernels are sized for): piece(offset, count) for each piece in order, every piece but the
// last exactly size long. Header-only so the loop inlines into the audio path as if written out;
// allocates nothing, any thread.
namespace NBlockPieces
{

// size > 0; nothing is called for n <= 0.
template <class F>
inline void ForEach(int n, int size, F&& piece) noexcept
{
    for (int done = 0; done < n; done += size)
        piece(done, std::min(size, n - done));
}

// The channels' pointers moved on by offset frames into out (count entries).
template <class T>
inline void OffsetChannels(T* const* channels, int count, int offset, T** out) noexcept
{
    for (int c = 0; c < count; ++c)
        out[c] = channels[c] + offset;
}

}  // namespace NBlockPieces
