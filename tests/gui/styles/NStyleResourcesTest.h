#pragma once

// Decoding the base style's compiled-in pictures the way the style reads them: a memory
// stream, a zlib stream, then the MASK or TGA reader. Shared by the resource checks and
// the contact sheet.

#include "base/streams/NMemoryStream.h"
#include "base/streams/NZLibStream.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "gui/styles/base/NStyleResourceData.h"

namespace styletest
{
// The 16 hot spots every cursor entry must carry, in NStdCursor order.
inline int const kHotSpots[16][2] = {{1, 1},  {14, 22}, {25, 22}, {13, 19}, {19, 1},  {25, 18}, {8, 0}, {14, 5},
                                     {10, 0}, {35, 33}, {30, 18}, {30, 23}, {36, 16}, {10, 0},  {1, 1}, {1, 1}};

inline void DecodeIcon(NStyleIconEntry const& entry, NAlphaMask& mask)
{
    NMemoryStream memory;
    memory.Attach(const_cast<unsigned char*>(entry.data), entry.dataSize);
    NZLibStream inflating;
    inflating.Reset(&memory, 0, 0);
    mask.Load(inflating);
}

inline void DecodeCursor(NStyleCursorEntry const& entry, NBitmap& image)
{
    NMemoryStream memory;
    memory.Attach(const_cast<unsigned char*>(entry.data), entry.dataSize);
    NZLibStream inflating;
    inflating.Reset(&memory, 0, 0);
    image.LoadTGA(inflating, 0);
}
} // namespace styletest
