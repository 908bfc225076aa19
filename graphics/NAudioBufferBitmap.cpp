#include "graphics/NAudioBufferBitmap.h"

#include "graphics/NBitmap.h"

// Least bodies: the sample pictures fill these.

class NAudioBufferSpectrumBitmapGenerator::NProcessingTask
{
};

double AudioSampleTransformNone(double x)
{
    return x;
}
double AudioSampleTransformAbs(double x)
{
    return x < 0.0 ? -x : x;
}
double AudioSampleTransformSqr(double x)
{
    return x * x;
}
double AudioSampleTransformdBLR1(double x)
{
    return x;
}
double AudioSampleTransformdBLR0(double x)
{
    return x;
}

void NAudioBufferCreateBitmap(NAudioBuffer&, NBitmap&, char, int, int, double, double, NColor, NColor,
                              NAudioBuffer::BitmapTransformation::Enum)
{
}

NAudioBufferSpectrumBitmapGenerator::NAudioBufferSpectrumBitmapGenerator() = default;
NAudioBufferSpectrumBitmapGenerator::~NAudioBufferSpectrumBitmapGenerator() = default;
void NAudioBufferSpectrumBitmapGenerator::GenerateBitmap(NAudioBuffer&, NBitmap&)
{
}
