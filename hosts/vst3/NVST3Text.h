#pragma once

#include "base/strings/NChar.h"
#include "base/strings/NString.h"
#include "platform/layers/sdk/vst3/ZnVst3Types.h"

// Texts between the framework's strings and the host's UTF-16 buffers.
namespace NVST3Text
{

// Writes `text` into a buffer of `size` units, cut to size - 1 and terminated.
inline void ToHost(NStringT<60> const& text, Steinberg::char16* out, int size) noexcept
{
    if (size <= 0)
        return;
    int const n = text.GetLength() < size - 1 ? text.GetLength() : size - 1;
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<Steinberg::char16>(text.GetCharacter(i).value);
    out[n] = 0;
}

// Reads at most `size` units of a host text (up to its terminator).
inline NStringT<60> FromHost(Steinberg::char16 const* text, int size)
{
    NStringT<60> result;
    for (int i = 0; text && i < size && text[i]; ++i)
        result.AppendCharacters(NChar(static_cast<uint16_t>(text[i])), 1);
    return result;
}

} // namespace NVST3Text
