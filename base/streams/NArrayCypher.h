#pragma once

// The program's own byte scrambler. Rewrites count bytes in place and carries a
// one-byte running state between calls, so a long buffer may go through in
// chunks of any size. Running it again over the scrambled bytes, in the same
// order and from the same starting state, restores them.
//
// Stored data depends on this transform: never change it.
// Each byte is XORed with a key derived from the state, and the state then
// steps through the full-period sequence s <- 5s + 0x6B (mod 256). The key
// depends only on how many bytes came before, never on the data, which makes
// the transform its own inverse and independent of how the bytes are split.
//
// Any thread; no allocation.
void NArray_MCypher(unsigned char* bytes, int count, unsigned char& state) noexcept;

// The same routine under its other name.
inline void NArray_NCypher(unsigned char* bytes, int count, unsigned char& state) noexcept
{
    NArray_MCypher(bytes, count, state);
}
