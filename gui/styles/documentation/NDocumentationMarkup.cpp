#include "gui/styles/documentation/NDocumentationMarkup.h"

NStringT<60> ProcessDocumentationString(NStringT<60> const& text)
{
    return text;
}

void ReplaceImgWithThis(NStringT<60>&) {}
