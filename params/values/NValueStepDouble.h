#pragma once

#include "params/values/NValueNumber.h"

// A real number kept on multiples of a step: every write lands on the
// nearest multiple (halves away from zero), then inside the range.
// One thread at a time; texts may allocate.
class NValueStepDouble : public NValueNumber<double, double, 0, 0>
{
public:
    // The number is put on the grid of the step and into the range at once.
    NValueStepDouble(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue,
                     double stepValue = 0.01);
    ~NValueStepDouble() override = default;

    // The number reader's attributes, then "step". Main thread.
    void LoadDefinition(NXmlItem& item) override;
    // Quantises, then clamps; raises the set flag when the number moves.
    void EnsureRange() override;

    // Takes a positive finite step; any other is refused (false) and the
    // step stays, since the grid divides by it.
    bool SetStep(double stepValue);
    double GetStep() const { return step; }

private:
    double step = 0.01;
    double reciprocal = 100.0;
};
