#pragma once

#include "base/core/NSet.h"
#include "base/strings/NString.h"

// What a control shows of a value: a text with its
// style flags (value objects use flags 24). One thread at a time.
class NContent
{
public:
    NContent() = default;
    NContent(NStringT<60> const& contentText, NSet<char> styleFlags) : text(contentText), flags(styleFlags) {}

    NStringT<60> const& GetText() const { return text; }
    NSet<char> GetFlags() const { return flags; }

private:
    NStringT<60> text;
    NSet<char> flags;
};
