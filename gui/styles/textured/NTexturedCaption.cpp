#include "gui/styles/NTexturedStyle.h"

#include <algorithm>

#include "gui/core/NControl.h"
#include "graphics/NDrawer.h"

int NTexturedStyle::GetCaptionHeight(NControlType::Enum, NCaptionType::Enum caption, char windowFrame)
{
    switch (caption)
    {
    case NCaptionType::kSmall: return ConvertStandardY(windowFrame != 0 ? 16 : 14);
    case NCaptionType::kNormal: return ConvertStandardY(windowFrame != 0 ? 22 : 18);
    case NCaptionType::kLarge: return ConvertStandardY(windowFrame != 0 ? 28 : 24);
    default: return 0;
    }
}

NControl* NTexturedStyle::GetCaptionButtonControl(NControl& control, NCaptionButton& button)
{
    return NBaseStyle::GetCaptionButtonControl(control, button);
}

void NTexturedStyle::InitControl(NControl& control)
{
    NBaseStyle::InitControl(control);
}

void NTexturedStyle::DestroyControl(NControl& control)
{
    NBaseStyle::DestroyControl(control);
}

NTexturedStyle::CaptionDescriptor* NTexturedStyle::GetCaptionDescriptor(NControlType::Enum, NCaptionType::Enum)
{
    return nullptr;
}

void NTexturedStyle::PaintCaptionContent(NControl&, NDrawer&)
{
}

void NTexturedStyle::OnCaptionClick(NOnClickParams&)
{
}

void NTexturedCaptionDescriptor::Load(NXmlItem&, NTexturedStyle&, int)
{
}

void NTexturedControlWithCaptionPainter::Clear()
{
}

void NTexturedControlWithCaptionPainter::Load(NXmlItem&, NTexturedStyle&)
{
}

void NTexturedControlWithCaptionPainter::Paint(NControl&, NDrawer&, NTexturedStyle&, NRectT<int>, NControlState::Set)
{
}

NTexturedControlCaptionInstance::~NTexturedControlCaptionInstance() = default;

void NTexturedControlCaptionInstance::Update(NTexturedStyle&, NControl&)
{
}
