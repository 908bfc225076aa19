#pragma once

#include "params/values/NValueNumber.h"

// The shape selector of the shape oscillator: 0..15, shown as the shape
// (or the blend of the two shapes) the position names. Texts allocate.
class NValueSignalGeneratorShape : public NValueNumber<double, double, 0, 0>
{
public:
    explicit NValueSignalGeneratorShape(NTypeStorage<double, double> const& storage = NTypeStorage<double, double>(5.0))
        : NValueNumber(storage, 0.0, 15.0)
    {
    }
    ~NValueSignalGeneratorShape() override = default;

    NStringT<60> GetText_() const override;
    NStringT<60> GetRatioText(double ratio) const override;
};
