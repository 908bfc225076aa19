#pragma once

// The least style a benchmark paints or lays out with: no images or font, which none of
// them may ask for (each aborts, so a benchmark that starts to is seen at once), and an
// empty cursor, which a window asks for when it is made. Benchmarks derive from it and
// answer what they measure.
#include <cstdlib>

#include "gui/core/NCursor.h"
#include "gui/core/NStyle.h"

class NBenchStyle : public NStyle
{
public:
    NStyleInfo GetInfo() const override { return NStyleInfo(); }
    NAlphaMask& GetIcon(NStdIcon::Enum, NControl*, NControlState::Set) override { std::abort(); }
    NBitmap& GetBitmap(NStdBitmap::Enum, NControl*, NControlState::Set) override { std::abort(); }
    NFont& GetFont(NStdFont::Enum, NControl*, NControlState::Set) override { std::abort(); }
    NCursor& GetCursor(NStdCursor::Enum, NControl*, NControlState::Set) override { return cursor; }

    NCursor cursor;
};
