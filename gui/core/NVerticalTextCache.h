#pragma once

// The upright text of a control's content: rendered once into a mask and shown as
// content in the shape colour until the text changes. Main thread.

#include "base/strings/NString.h"
#include "graphics/NAlphaMask.h"
#include "params/values/NContent.h"

class NFont;

class NVerticalTextCache
{
public:
    // Empty text and an empty mask counted in standard units, scale factor 1.
    NVerticalTextCache();
    NVerticalTextCache(NVerticalTextCache const&) = delete;
    NVerticalTextCache& operator=(NVerticalTextCache const&) = delete;

    // The text turned a quarter (left: counter-clockwise) as content of the mask in
    // the shape colour, without placement flags. Renders, and allocates, only when the
    // text differs from the last one; the content refers to the mask, so it is valid
    // while this cache lives and shows the latest text.
    NContent Get(NFont& font, NStringT<60> const& value, char left);

    NStringT<60> const& GetText() const noexcept { return text; }
    NAlphaMask const& GetMask() const noexcept { return mask; }

private:
    NStringT<60> text;
    NAlphaMask mask;
};
