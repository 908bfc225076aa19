#pragma once

// A documentation run whose text rules leave the help text as it is, for tests that follow
// the control tree's walk rather than the generator's HTML.

#include "gui/core/NDocumentationContext.h"

namespace guitest
{
struct PlainDocumentationContext : NDocumentationContext
{
    NStringT<60> ProcessDocumentationString(NStringT<60> const& text) const override { return text; }
    void ReplaceImgWithThis(NStringT<60>&) const override {}
};
} // namespace guitest
