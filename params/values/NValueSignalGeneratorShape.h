#pragma once

#include "params/values/NValueStepDouble.h"

// The shape selector of the shape oscillator: 0..15 on a grid of 0.01, shown
// as the shape (or the blend of the two shapes) the position names. A stored
// number outside 0..15 is clamped at construction. Texts allocate.
class NValueSignalGeneratorShape : public NValueStepDouble
{
public:
    explicit NValueSignalGeneratorShape(
        NTypeStorage<double, double> const& storage = NTypeStorage<double, double>(5.0));
    ~NValueSignalGeneratorShape() override = default;

    NStringT<60> GetText_() const override;
    NStringT<60> GetRatioText(double ratio) const override;
};
