#include "gui/styles/documentation/NDocumentationGenerator.h"

#include "gui/styles/documentation/NDocumentationMarkup.h"

NStringT<60> NDocumentationGenerator::ProcessDocumentationString(NStringT<60> const& text) const
{
    return ::ProcessDocumentationString(text);
}

void NDocumentationGenerator::ReplaceImgWithThis(NStringT<60>& text) const
{
    ::ReplaceImgWithThis(text);
}
