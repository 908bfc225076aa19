#include "dsp/spectral/analyzer/NSpectralAnalyzerT.h"

// Least bodies: the engine is filled by its own work.

NSpectralAnalyzerT<float, 1024>::Listener::~Listener() = default;

NSpectralAnalyzerT<float, 1024>::State::~State() = default;

void NSpectralAnalyzerT<float, 1024>::State::RegisterListener(Listener& listener)
{
    listeners.Add(&listener);
    listener.registeredWith.Add(this);
}

void NSpectralAnalyzerT<float, 1024>::State::InitializeStage(int, int, int, double)
{
}

void NSpectralAnalyzerT<float, 1024>::State::ClearStage(int)
{
}

NSpectralAnalyzerT<float, 1024>::NSpectralAnalyzerT() = default;

NSpectralAnalyzerT<float, 1024>::~NSpectralAnalyzerT() = default;

void NSpectralAnalyzerT<float, 1024>::Initialize(double rate, int, int, double)
{
    sampleRate = rate;
    effectiveRate = rate;
}

void NSpectralAnalyzerT<float, 1024>::InitializeState(State&, StateSettings const&)
{
}

void NSpectralAnalyzerT<float, 1024>::ResetState(State&)
{
}

void NSpectralAnalyzerT<float, 1024>::ProcessSamples(State&, float const*, int)
{
}

void NSpectralAnalyzerT<float, 1024>::ProcessBuffer(State&, int)
{
}

void NSpectralAnalyzerT<float, 1024>::ProcessBuffer(State&, float*, int)
{
}

float const* NSpectralAnalyzerT<float, 1024>::GetPointFrequencies() const noexcept
{
    return nullptr;
}

int NSpectralAnalyzerT<float, 1024>::DecimationFactor(double)
{
    return 1;
}
