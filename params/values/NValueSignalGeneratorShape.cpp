/*
 * Shows a shape number from 0 to 15 as the text NOscillator gives it.
 */
#include "params/values/NValueSignalGeneratorShape.h"

#include "dsp/generators/NOscillator.h"

NValueSignalGeneratorShape::NValueSignalGeneratorShape(NTypeStorage<double, double> const& storage)
    : NValueStepDouble(storage, 0.0, 15.0, 0.01)
{
    increment = 0.01;
    largeIncrement = 0.1;
}

NStringT<60> NValueSignalGeneratorShape::GetText_() const
{
    return NOscillator::GetText(*value);
}

NStringT<60> NValueSignalGeneratorShape::GetRatioText(double ratio) const
{
    // The factor repeats the constructor's maximum; change both together.
    return NOscillator::GetText(15.0 * ratio);
}
