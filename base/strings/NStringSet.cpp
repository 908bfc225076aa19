/*
 * Narrows each non-literal text into the last block of a list, opening a new one when the rest is
 * too short; mUsed counts only in that last block, so the tails of earlier blocks stay unused.
 */
#include "base/strings/NStringSet.h"

#include <cstdlib>
#include <new>

#include "base/core/NException.h"
#include "base/strings/NStringNarrow.h"

NStringSet::~NStringSet()
{
    for (char* block : mBlocks)
        std::free(block);
    mBlocks.Clear(1, 1);
}

char const* NStringSet::Add(NStringT<60> const& text)
{
    if (text.GetStorageKind() == NStringT<60>::kLiteral)
        return text.GetLiteral();
    int const length = text.GetLength();
    if (length >= kBlockBytes)
        throw NException("", "NStringSet failure", 0);
    // The 1 is for the closing zero: a text of 8191 units needs 8192 bytes and fills a whole
    // block.
    if (length + mUsed + 1 > kBlockBytes)
    {
        char* block = static_cast<char*>(std::malloc(kBlockBytes));
        if (block == nullptr)
            throw std::bad_alloc();
        try
        {
            mBlocks.Add(block);
        }
        catch (...)
        {
            std::free(block);
            throw;
        }
        // Reset only once the list holds the block; a failure above leaves mUsed matching the old
        // last block.
        mUsed = 0;
    }
    char* copy = mBlocks[mBlocks.GetCount() - 1] + mUsed;
    NChar const* units = text.GetUnits();
    for (int i = 0; i < length; ++i)
        copy[i] = NStringNarrowUnit(units[i]);
    copy[length] = 0;
    mUsed += length + 1;
    return copy;
}
