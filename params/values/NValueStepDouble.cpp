#include "params/values/NValueStepDouble.h"

#include <cmath>

#include "base/xml/NXmlItem.h"

NValueStepDouble::NValueStepDouble(NTypeStorage<double, double> const& storage, double minimumValue,
                                   double maximumValue, double stepValue)
    : NValueNumber(storage, minimumValue, maximumValue)
{
    SetStep(stepValue);
    NValueStepDouble::EnsureRange();
}

bool NValueStepDouble::SetStep(double stepValue)
{
    if (!(std::isfinite(stepValue) && stepValue > 0.0))
        return false;
    double const inverse = 1.0 / stepValue;
    // A step so small that its reciprocal overflows has no grid to keep.
    if (!std::isfinite(inverse))
        return false;
    step = stepValue;
    reciprocal = inverse;
    return true;
}

void NValueStepDouble::LoadDefinition(NXmlItem& item)
{
    static NStringAndHashT<24> const kStep("step");
    NValueNumber::LoadDefinition(item);
    if (item.HasAttribute(kStep) && SetStep(item.GetAttribute().GetDouble()))
        EnsureRange();
}

void NValueStepDouble::EnsureRange()
{
    double const before = *value;
    // std::round takes halves away from zero.
    double const onGrid = std::round(before * reciprocal) * step;
    // A number too large for the grid keeps its value; the clamp still applies.
    if (std::isfinite(onGrid))
        *value = onGrid;
    if (*value > maximum)
        *value = maximum;
    if (*value < minimum)
        *value = minimum;
    // A NaN (from a ratio that is no number) passes every comparison.
    if (std::isnan(*value))
        *value = minimum;
    if (*value != before)
        changed = true;
}
