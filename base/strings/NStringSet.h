#pragma once

#include <cstdint>

#include "base/core/NListT.h"
#include "base/strings/NString.h"

// An append-only pool of zero-terminated 8-bit copies of texts, packed end to
// end in 8192-byte blocks. Copies are never moved or freed before the set,
// so their addresses can serve as stable identifiers.
// Not synchronised: one thread at a time.
class NStringSet
{
public:
    static constexpr int kBlockBytes = 8192;

    // Any thread; no allocation until the first Add.
    NStringSet() noexcept = default;
    // Frees every block; all copies handed out become invalid.
    ~NStringSet();
    NStringSet(NStringSet const&) = delete;
    NStringSet& operator=(NStringSet const&) = delete;

    // One thread; may allocate a block. A literal's own bytes are returned
    // without storing anything. Units below 256 are kept as bytes; others lose
    // their diacritics and keep their low 8 bits. Throws NException
    // "NStringSet failure" for 8192 units or more, leaving the set unchanged.
    char const* Add(NStringT<60> const& text);

    int GetBlockCount() const noexcept { return mBlocks.GetCount(); }
    int GetBytesUsed() const noexcept { return mUsed; }

private:
    NListT<char, NItemType::Borrowed, 0, 0> mBlocks;
    // Starts full so that the first Add opens a block.
    int32_t mUsed = kBlockBytes;
};
