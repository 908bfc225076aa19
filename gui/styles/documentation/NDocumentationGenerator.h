#pragma once

// A documentation run: the HTML manual of windows with their cut-out pictures. Main
// thread; allocates and writes files.

#include "gui/core/NDocumentationContext.h"

class NDocumentationGenerator : public NDocumentationContext
{
public:
    NStringT<60> ProcessDocumentationString(NStringT<60> const& text) const override;
    void ReplaceImgWithThis(NStringT<60>& text) const override;
};
