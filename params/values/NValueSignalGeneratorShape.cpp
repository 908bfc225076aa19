#include "params/values/NValueSignalGeneratorShape.h"

#include "dsp/generators/NOscillator.h"

NStringT<60> NValueSignalGeneratorShape::GetText_() const
{
    return NOscillator::GetText(*value);
}

NStringT<60> NValueSignalGeneratorShape::GetRatioText(double ratio) const
{
    return NOscillator::GetText(15.0 * ratio);
}
