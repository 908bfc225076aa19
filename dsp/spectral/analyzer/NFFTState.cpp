#include "dsp/spectral/analyzer/NFFTState.h"

// Least bodies.

void NFFTState<1024, float, -200>::Clear() noexcept
{
    for (float& v : values)
        v = 0.0f;
}

void NFFTState<1024, float, -200>::ConvertTodB() noexcept
{
}

void NFFTState<1024, float, -200>::Store(NXmlStore&)
{
}
