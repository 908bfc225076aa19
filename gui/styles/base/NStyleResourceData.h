#pragma once

// The compiled-in pictures of the base style: the sixteen mouse cursors and the two
// sets of standard icons. scripts/gen/gen_style_resources.py draws them and writes
// NStyleResourceData.cpp; nothing here is edited by hand.

#include <cstdint>

#include "base/keywords/NControlKeywords.h"

// One cursor: its hot spot in image pixels and a zlib stream holding an uncompressed
// 32-bit true-colour TGA of 64 x 64 pixels, top-left origin, drawn at twice the
// nominal size.
struct NStyleCursorEntry
{
    int32_t hotSpotX;
    int32_t hotSpotY;
    int64_t dataSize;
    unsigned char const* data;
};

// One icon: a zlib stream holding an NAlphaMask "MASK" stream of the set's size.
struct NStyleIconEntry
{
    int64_t dataSize;
    unsigned char const* data;
};

// Indexed by NStdCursor; entries 14 and 15 hold the arrow.
extern NStyleCursorEntry const NStyleCursorTable[16];
// Indexed by NStdIcon: the 13 x 13 set and the 26 x 26 set. The generated tables have one
// entry per name, so a name without its picture fails to compile.
extern NStyleIconEntry const NStyleIconTable13[NStdIcon::KeywordCount];
extern NStyleIconEntry const NStyleIconTable26[NStdIcon::KeywordCount];
