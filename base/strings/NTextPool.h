#pragma once

#include <cstddef>

#include "base/strings/NString.h"

// Texts that every instance holds alike (parameter names, identifiers,
// section names, help and value texts), kept once per process. Intern gives a
// string that shares the pool's block, so holders and their copies only count
// references. The pool holds a reference of its own: a holder that edits its
// text always makes a private copy first, and every other holder keeps the
// pooled text. Literal and short texts are free to copy and are returned as
// they are.
//
// Threads: any thread but the audio thread; takes the pool's lock. The pooled
// blocks are read-only, so holders on any thread read them without a lock.
class NTextPool
{
public:
    NTextPool() = delete;

    // Allocates only for a text the pool does not hold yet (and only when
    // that text is not in a block already).
    template <int N>
    static NStringT<4> Intern(NStringT<N> const& text)
    {
        if (text.GetStorageKind() == NStringT<N>::kLiteral || text.GetLength() <= 3)
            return NStringT<4>(text);
        if (text.GetStorageKind() == NStringT<N>::kBlock)
        {
            // Shares the block; the pool keeps it when the text is new.
            NStringT<4> const shared(text);
            return Find(shared.GetUnits(), shared.GetLength(), &shared);
        }
        return Find(text.GetUnits(), text.GetLength(), nullptr);
    }
    // Drops the texts no holder but the pool keeps; the last one frees the
    // pool's table. The number of texts dropped.
    static size_t Purge();
    // Texts the pool holds.
    static size_t GetCount();

private:
    // The pooled string of the units; a new one is block when given, else a
    // copy of the units.
    static NStringT<4> Find(NChar const* units, int length, NStringT<4> const* block);
};
