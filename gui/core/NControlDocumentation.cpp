// The documentation walk: a window's controls in tree order as HTML sections with
// cut-out pictures, each window once per run.

#include "gui/core/NControl.h"
#include "gui/core/NDocumentationContext.h"

void NControl::GenerateDocWindow(NDocumentationContext&, NStringT<60> const&, int) {}

void NControl::GenerateDoc(NDocumentationContext&, NStringT<60>, int, char) {}

void NControl::GenerateDoc_(NDocumentationContext&, NStringT<60> const&, char) {}

bool NControl::IsSubControlHelpMessage() const
{
    return false;
}
