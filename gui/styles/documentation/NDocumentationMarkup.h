#pragma once

// The help mark-up as HTML: tags mapped by a fixed table, inline icon tags turned into
// "This" where a sentence goes on after them. No state; any thread.

#include "base/strings/NString.h"

NStringT<60> ProcessDocumentationString(NStringT<60> const& text);
void ReplaceImgWithThis(NStringT<60>& text);
