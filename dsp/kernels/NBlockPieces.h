#pragma once

#include <algorithm>

// Walking a long block in pieces no longer than a fixed size (a scratch buffer's length, a chunk
// the kernels are sized for):
//     for (auto const [offset, count] : NBlockPieces::Of(n, size))
// visits each piece in order, every piece but the last exactly size long. A range rather than a
// callback, so the body stays the loop's own (continue, return) and compiles as if written out.
// Allocates nothing, any thread.
namespace NBlockPieces
{

struct Piece
{
    int offset;
    int count;
};

class Pieces
{
public:
    struct End
    {
    };

    class Iterator
    {
    public:
        constexpr Iterator(int n, int size) noexcept : done(0), total(n), step(size) {}
        constexpr Piece operator*() const noexcept { return {done, std::min(step, total - done)}; }
        constexpr Iterator& operator++() noexcept
        {
            done += step;
            return *this;
        }
        constexpr bool operator!=(End) const noexcept { return done < total; }

    private:
        int done;
        int total;
        int step;
    };

    constexpr Pieces(int n, int size) noexcept : total(n), step(size) {}
    constexpr Iterator begin() const noexcept { return {total, step}; }
    constexpr End end() const noexcept { return {}; }

private:
    int total;
    int step;
};

// The pieces of n samples; size > 0, none for n <= 0.
constexpr Pieces Of(int n, int size) noexcept
{
    return {n, size};
}

// The channels' pointers moved on by offset frames into out (count entries).
template <class T>
inline void OffsetChannels(T* const* channels, int count, int offset, T** out) noexcept
{
    for (int c = 0; c < count; ++c)
        out[c] = channels[c] + offset;
}

// Inputs and outputs together, in one pass.
template <class T>
inline void OffsetChannels(T* const* inputs, T* const* outputs, int count, int offset, T** inPiece,
                           T** outPiece) noexcept
{
    for (int c = 0; c < count; ++c)
    {
        inPiece[c] = inputs[c] + offset;
        outPiece[c] = outputs[c] + offset;
    }
}

}  // namespace NBlockPieces
