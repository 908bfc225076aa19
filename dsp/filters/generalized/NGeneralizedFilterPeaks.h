#pragma once

#include "dsp/filters/generalized/NGeneralizedFilterCascades.h"

// Ten peaks on the octaves of the frequency, gains growing or shrinking by the character.
class NGeneralizedFilter<float>::Filter_Harmonics : public NGeneralizedFilter<float>::Filter_Multi
{
public:
    void Initialize(Parameters const& p) override;
};

// Ten peaks on the integer multiples of the frequency.
class NGeneralizedFilter<float>::Filter_HarmonicsLinear : public NGeneralizedFilter<float>::Filter_Multi
{
public:
    void Initialize(Parameters const& p) override;
};

// A Butterworth low- or high-pass cascade followed by a decaying octave series of peaks that
// starts one or two octaves below the frequency.
class NGeneralizedFilter<float>::Filter_Scream : public NGeneralizedFilter<float>::Filter_Multi
{
public:
    void Initialize(Parameters const& p) override;
};

// As the scream filter with the peaks on multiples of the first peak.
class NGeneralizedFilter<float>::Filter_ScreamLinear : public NGeneralizedFilter<float>::Filter_Multi
{
public:
    void Initialize(Parameters const& p) override;
};

// A low-pass cascade, a high-pass section an octave lower, then the scream peak series.
class NGeneralizedFilter<float>::Filter_BandScream : public NGeneralizedFilter<float>::Filter_Multi
{
public:
    void Initialize(Parameters const& p) override;
};

// The first two formants of one vowel as parallel band-pass sections following the frequency.
class NGeneralizedFilter<float>::Filter_Formant : public NGeneralizedFilter<float>::FilterBase
{
public:
    void Initialize(Parameters const& p) override;
    float Process(State& state, float x) override;
    float ProcessClipped(State& state, float x) override;
    void ProcessSamples(State& state, float const* in, float* out, int n) override;
    void ProcessSamplesClipped(State& state, float const* in, float* out, int n) override;
    void ProcessClippedRun(State& state, float const* in, float* out, int n) override;

    NFilter filters[2];
    double baseFrequency = 0.0; // Hz of the first formant at 20 Hz
    double exponent = 0.0;
    double ratio = 0.0; // second over first formant at character 0.5
};

// Three parallel formants gliding through the vowels A, E, I, O, U with the character.
class NGeneralizedFilter<float>::Filter_FormantAEIOU : public NGeneralizedFilter<float>::FilterBase
{
public:
    void Initialize(Parameters const& p) override;
    float Process(State& state, float x) override;
    float ProcessClipped(State& state, float x) override;
    void ProcessSamples(State& state, float const* in, float* out, int n) override;
    void ProcessSamplesClipped(State& state, float const* in, float* out, int n) override;
    void ProcessClippedRun(State& state, float const* in, float* out, int n) override;

    NFilter filters[3];

    // Per vowel (A, E, I, O, U) and formant: the (low, high) Hz at 20 Hz and 20 kHz.
    static const double Frequencies[5][3][2];
};
