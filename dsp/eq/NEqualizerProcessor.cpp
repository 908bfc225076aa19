#include "dsp/eq/NEqualizerProcessor.h"

#include <algorithm>
#include <cstring>

NEqualizerParameters::Factory NEqualizerParameters::factory = nullptr;

void NEqualizerProcessor<0>::State::Clear()
{
    bandStates.Clear();
    memory.Clear();
}

void NEqualizerProcessor<0>::State::Reset()
{
    for (int i = 0; i < bandStates.GetCount(); ++i)
        bandStates[i] = NFilterState();
    if (memory.GetCount() > 0)
        std::fill_n(memory.data, memory.GetCount(), 0.0);
}

void NEqualizerProcessor<0>::Initialize()
{
    changed = false;
}

void NEqualizerProcessor<0>::Reset(double rate)
{
    sampleRate = rate;
    isSetUp = true;
    for (int i = 0; i < bands.GetCount(); ++i)
        std::copy_n(bands[i].settings, 4, bands[i].working);
    changed = true;
}

void NEqualizerProcessor<0>::ProcessSamples(int, State&, float const* in, float* out, int n)
{
    if (in != out && n > 0)
        std::memmove(out, in, size_t(n) * sizeof(float));
}
