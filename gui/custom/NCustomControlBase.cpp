#include "gui/custom/NCustomControlBase.h"

#include "base/xml/NXmlItem.h"

NCustomControlWithFont::NCustomControlWithFont() : spaceChars(" "), fontName("Roboto"), textColor(0, 0, 0, 255)
{
}

void NCustomControlWithFont::LoadFontDefinition(NXmlItem&)
{
}

void NCustomControlWithFont::UpdateFont(NVector2DT<double>)
{
}

uint8_t NLoadDisabledAlpha(NXmlItem&)
{
    return 30;
}

NStringT<60> NUnitTextPostProcessing::ProcessText(NCustomControlWithFont const&, NStringT<60> text)
{
    return text;
}

NCustomControlWithFollow::NCustomControlWithFollow(NControl& parent_, NStringT<60> const& name_, NValue* value_,
                                                   char own)
    : NControlValueVerticalDragging(parent_, name_, value_, own)
{
}

void NCustomControlWithFollow::Invalidate(NRectT<int> const& r)
{
    NControlValueVerticalDragging::Invalidate(r);
    if (follower != nullptr)
        follower->Invalidate();
}
