#pragma once

#include "base/core/NException.h"
#include "base/strings/NString.h"

// Shared raising helpers of the stream classes: empty context, fixed message.
[[noreturn]] inline void NThrowStreamError(char const* message, int code)
{
    throw NException(NStringT<60>(), NStringT<60>(message), code);
}

// The message with one inserted text: before, name, after.
[[noreturn]] inline void NThrowStreamError(char const* before, NStringT<60> const& name, char const* after, int code)
{
    NStringT<60> message(before);
    message << name << after;
    throw NException(NStringT<60>(), message, code);
}

// Appends bytes as characters of the same value (no decoding). May allocate.
inline void NAppendBytesAsCharacters(NStringT<60>& text, unsigned char const* bytes, int count)
{
    if (count <= 0)
        return;
    const int oldLength = text.GetLength();
    text.PrepareToModifyAndResize(oldLength + count);
    NChar* units = text.GetUnits() + oldLength;
    for (int i = 0; i < count; ++i)
        units[i] = NChar(uint16_t(bytes[i]));
    units[count] = 0;
    text.SetLength(oldLength + count);
}
