#pragma once

// The text field's keyboard pictogram: a zlib-compressed "MASK" alpha mask for
// NAlphaMask::Load. Constant data; any thread.
extern unsigned char const NEditKeyboardIcon[];
extern int const NEditKeyboardIconSize;
