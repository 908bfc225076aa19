#include "base/xml/NXmlItem.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/textured/NTexturedPainter.h"

void NTexturedColorizationSettings::Load(NXmlItem&, NTexturedStyle&, NTexturedColorizationSettings const& defaults,
                                         NStringT<60> const&)
{
    *this = defaults;
}

NColor NTexturedColorizationSettings::Colorize(NColor colour, NTexturedStyle&, char) const
{
    return colour;
}

NColor NTexturedColorizationSettings::Target(int amount, NColor colour) noexcept
{
    colour.a = uint8_t((unsigned(amount & 255) * (unsigned(colour.a) + 1)) >> 8);
    return colour;
}

void NTexturedImageLoadingDefaults::Load(NXmlItem&, NTexturedStyle&, NTexturedImageLoadingDefaults const& defaults)
{
    *this = defaults;
}

NTexturedPainter::Image::Image(Image const& other) : NTexturedImageLoadingDefaults(other)
{
}

NTexturedPainter::Image& NTexturedPainter::Image::operator=(Image const& other)
{
    NTexturedImageLoadingDefaults::operator=(other);
    return *this;
}

NTexturedPainter::Image::~Image() = default;

void NTexturedPainter::Image::Load(NXmlItem&, NTexturedStyle&, NTexturedLoadingDefaults const&)
{
}

NBitmap& NTexturedPainter::Image::GetColorized(NColor, NTexturedPainter const&)
{
    return bitmap;
}

void NTexturedPainter::Downsample()
{
}
