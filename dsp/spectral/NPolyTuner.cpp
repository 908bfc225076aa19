#include "dsp/spectral/NPolyTuner.h"

#include <cmath>

NPolyTuner::NPolyTuner()
{
    for (int s = 0; s < kSlots; ++s)
    {
        frequencies[s].store(-1.0, std::memory_order_relaxed);
        deviations[s].store(0.0, std::memory_order_relaxed);
        present[s].store(false, std::memory_order_relaxed);
    }
    UpdateFrequencies();
}

NPolyTuner::~NPolyTuner() = default;

void NPolyTuner::Initialize(double rate)
{
    sampleRate = rate;
    samplesFed = 0;
}

void NPolyTuner::UpdateFrequencies()
{
    for (int s = 0; s < kSlots; ++s)
    {
        int32_t const note = settings->Note[s];
        frequencies[s].store(note < 0 ? -1.0 : settings->BaseFrequency * std::exp2((double(note) - 69.0) / 12.0),
                             std::memory_order_relaxed);
    }
}

void NPolyTuner::Feed(float const*, int n) noexcept
{
    if (n > 0)
        samplesFed += n;
}

void NPolyTuner::ProcessFFT(int, float*)
{
}
