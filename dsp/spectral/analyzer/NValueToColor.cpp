#include "dsp/spectral/analyzer/NValueToColor.h"

// Least bodies.

NValueToColor<5>::NValueToColor() noexcept = default;

NColor NValueToColor<5>::GetColor(double) const noexcept
{
    return stops[0];
}

bool NValueToColor<5>::operator==(NValueToColor const&) const noexcept
{
    return true;
}

NValueToColor<5> NValueToColor<5>::Default() noexcept
{
    return NValueToColor();
}

void NValueToColor<5>::Store(NXmlStore&)
{
}
