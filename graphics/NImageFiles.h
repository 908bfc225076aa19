#pragma once

#include "graphics/NBitmap.h"

class NStream;

// Helpers of the image readers for the bitmap repository: embedded NIMG blocks read in
// place, and the two delta codings of knob strips. Stateless; any thread, one bitmap at
// a time.
class NImageFiles
{
public:
    // The NIMG image of a memory block (not copied, only read while loading).
    static void LoadNIMG(NBitmap& bitmap, void const* data, long long size);
    // Only the header's width and height (see NBitmap::LoadNIMGSize).
    static void LoadNIMGSize(NBitmap& bitmap, void const* data, long long size);

    // Rows R a block: turns a palettised bitmap into 32 bits, then undoes the coding of
    // every byte against the decoded pixel R rows above.
    static void DecompressKnobImage1(NBitmap& bitmap, int rows);
    // Turns the bitmap into 32 bits, reads width x height alpha bytes from the stream in
    // blocks of up to 4096 (a short block raises the stream's read error), then undoes the
    // coding of every block of R rows against the first one.
    static void DecompressKnobImage2(NBitmap& bitmap, int rows, NStream& alpha);

    // Alpha bytes of the block coding, in place: every value from index width x rows on
    // becomes (value + the decoded value at index mod (width x rows)) XOR 128. Nothing
    // when rows < 1 or the block covers the whole image.
    static void DecodeAlphaBlocks(NBitmap& bitmap, int rows) noexcept;
};
