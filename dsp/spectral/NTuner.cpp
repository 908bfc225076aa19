#include "dsp/spectral/NTuner.h"

#include <cmath>

NTuner::NTuner() = default;

NTuner::~NTuner() = default;

void NTuner::Initialize(double rate)
{
    lock.Enter(true, 1, false);
    samplesFed = 0;
    (void)rate;
    lock.Exit(1);
}

bool NTuner::TryFeed(float const*, int n) noexcept
{
    if (!lock.Enter(false, 1, false))
    {
        ++skippedBlocks;
        return false;
    }
    if (n > 0)
        samplesFed += n;
    lock.Exit(1);
    return true;
}

bool NTuner::GetState(double& frequency, double&, NStringT<60>&)
{
    lock.Enter(true, 1, false);
    frequency = 0.0;
    lock.Exit(1);
    return false;
}

void NTuner::NoteOf(double, double, double& deviation, NStringT<60>& note)
{
    deviation = 0.0;
    note = NStringT<60>();
}

void NTuner::ApplySettings() noexcept
{
}
