#pragma once

// Shared by the file-system sources only: path hand-over and error raising.

#include <cstddef>

#include "base/core/NBuffer.h"
#include "base/strings/NString.h"
#include "system/files/NFile.h"

// A corrected path as the system takes it: UTF-8 with a terminating zero.
class NSystemPathBytes
{
public:
    // Normalises with GetCorrectPath first.
    explicit NSystemPathBytes(NStringT<60> const& path);
    char const* c_str() const noexcept { return reinterpret_cast<char const*>(bytes.data); }

private:
    NBuffer bytes;
};

// The text of UTF-8 bytes from the system (names, environment values).
NStringT<60> NFileTextFromUtf8(char const* bytes, size_t count);
NStringT<60> NFileTextFromUtf8(char const* bytes);

// Raise NException (code 0) with the pattern's "{0}" (and "{1}") filled.
[[noreturn]] void NThrowFileError(char const* pattern, NStringT<60> const& first);
[[noreturn]] void NThrowFileError(char const* pattern, NStringT<60> const& first, NStringT<60> const& second);

// The table's entry without creating the folder (for callers that must not fail).
NStringT<60> NSystemPathPeek(NFile::SystemPath::Enum index);
