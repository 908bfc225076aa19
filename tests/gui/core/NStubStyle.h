#pragma once

// The least concrete style for control-tree tests: every answer is the style
// interface's default, and the images, font and cursor are empty objects. Tests derive
// from it and override what they look at.

#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NFont.h"
#include "gui/core/NStyle.h"
#include "gui/core/NCursor.h"

namespace guitest
{
class StubStyle : public NStyle
{
public:
    NStyleInfo GetInfo() const override { return NStyleInfo(); }
    NAlphaMask& GetIcon(NStdIcon::Enum, NControl*, NControlState::Set) override { return mask; }
    NBitmap& GetBitmap(NStdBitmap::Enum, NControl*, NControlState::Set) override { return bitmap; }
    NFont& GetFont(NStdFont::Enum, NControl*, NControlState::Set) override { return font; }
    NCursor& GetCursor(NStdCursor::Enum, NControl*, NControlState::Set) override { return cursor; }

    NAlphaMask mask;
    NBitmap bitmap;
    NFont font;
    NCursor cursor;
};
} // namespace guitest
