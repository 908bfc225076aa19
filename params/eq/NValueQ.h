#pragma once

// The normalised band width r (0..1) of an equaliser band, shown as the filter Q it stands
// for (Q = 20 - 19.95 r^¼) or, for the variable-order shelves of the dynamic equaliser, as a
// percentage.

#include "dsp/eq/NEqualizerBase.h"
#include "params/values/NValueNumber.h"

class NValueQ : public NValueNumber<double, double, 0, 0>
{
public:
    explicit NValueQ(NTypeStorage<double, double> const& storage) : NValueNumber(storage, 0.0, 1.0) {}
    ~NValueQ() override = default;

    NStringT<60> GetText_() const override { return GetRatioText(*value); }
    bool SetText_(NStringT<60> const& text) override;
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;

    // Whether the band shows its width as a Q (always for static bands and without a band).
    bool UsesQForm() const;
    static NStringT<60> RatioToQText(double ratio);

    NEqualizerBandPoint const* band = nullptr;
};
