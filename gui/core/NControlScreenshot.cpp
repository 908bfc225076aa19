// Pictures of windows: the quick screenshot into the user's data folder and the
// documentation's cut-outs of controls and caption buttons.

#include "graphics/NBitmap.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NControl.h"
#include "gui/core/NDocumentationContext.h"

void NControl::GenerateScreenshot(NBitmap&) {}

void NControl::GenerateScreenshot() {}

NStringT<60> NControl::GenerateDocScreenshot(NDocumentationContext&, NStringT<60> const&)
{
    return NStringT<60>();
}

NStringT<60> NControl::GenerateDocScreenshot(NCaptionButton&, NDocumentationContext&, NStringT<60> const&)
{
    return NStringT<60>();
}

NStringT<60> NControl::GetOwningModuleID() const
{
    return NStringT<60>();
}
