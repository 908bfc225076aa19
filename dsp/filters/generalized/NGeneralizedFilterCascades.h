#pragma once

#include "dsp/filters/generalized/NGeneralizedFilter.h"

// One second-order or first-order section: LP/HP 6 and 12, peak and shelves.
class NGeneralizedFilter<float>::Filter_BiQuad : public NGeneralizedFilter<float>::FilterBase
{
public:
    void Initialize(Parameters const& p) override;
    float Process(State& state, float x) override;
    float ProcessClipped(State& state, float x) override;
    void ProcessSamples(State& state, float const* in, float* out, int n) override;
    void ProcessSamplesClipped(State& state, float const* in, float* out, int n) override;
    void ProcessClippedRun(State& state, float const* in, float* out, int n) override;
    void ProcessFrequencyPerSample(Parameters& parameters, float const* hz, State* const* states, float* const* in,
                                   float* const* out, int channels, int n) override;

    NFilter filter;
    NFilterType::Enum kind = NFilterType::Peak;
};

// Up to twelve sections in series; designs a Butterworth cascade of `order` sections and
// runs every cascade class.
class NGeneralizedFilter<float>::Filter_Multi : public NGeneralizedFilter<float>::FilterBase
{
public:
    void Initialize(Parameters const& p) override;
    float Process(State& state, float x) override;
    float ProcessClipped(State& state, float x) override;
    void ProcessSamples(State& state, float const* in, float* out, int n) override;
    void ProcessSamplesClipped(State& state, float const* in, float* out, int n) override;
    void ProcessClippedRun(State& state, float const* in, float* out, int n) override;

    NFilter filters[kSectionCount];
    int32_t count = kSectionCount;
    NFilterType::Enum kind = NFilterType::LowPass;
    int32_t variant = 0;
    int32_t order = 1;
    NFilterType::Enum kindB = NFilterType::LowPass;

protected:
    // Appends `order` Butterworth sections of one kind from section `first`; the first takes
    // Q q·√2·Q1, the rest the table Qs. Returns the number of sections appended.
    int AppendButterworth(int first, NFilterType::Enum sectionKind, double frequency, double sampleRate, double q,
                          int cascadeOrder) noexcept;
    // Peak sections from index `first` to 9: at f0 and then octaves (or multiples of f0 when
    // linear), gains g, g·m, g·m², ...; sections that would pass 0.499·fs get gain 0.
    void AppendPeakSeries(int first, double f0, double q, double g, double m, bool linear,
                          double sampleRate) noexcept;
};

// Two cascades blended by the character: the first fades out as the second fades in.
class NGeneralizedFilter<float>::Filter_MultiDouble : public NGeneralizedFilter<float>::Filter_Multi
{
public:
    void Initialize(Parameters const& p) override;
};

// Three cascades: low at character 0, middle at 0.5, high at 1, neighbours cross-fading.
class NGeneralizedFilter<float>::Filter_MultiTriple : public NGeneralizedFilter<float>::Filter_Multi
{
public:
    void Initialize(Parameters const& p) override;

    NFilterType::Enum kindC = NFilterType::HighPass;
};
