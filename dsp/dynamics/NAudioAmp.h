#pragma once

#include <cstdint>

#include "dsp/dynamics/NHarmonicGenerator.h"
#include "dsp/filters/NFilter.h"
#include "dsp/saturation/NSaturation.h"

// The rotary speaker's amplifier stage: drive-dependent saturation, then odd harmonics,
// optionally at eight times the sample rate, then level compensation and a DC blocker.
class NAudioAmp
{
public:
    // Stored in settings by number: append only, never reorder.
    struct Type
    {
        enum Enum : int32_t
        {
            Vintage1 = 0,
            Vintage2 = 1,
            Modern = 2,
            Count = 3,
        };
        static char const* const Names[Count];
    };

    static constexpr int kAntiAliasSections = 8;
    static constexpr int kOversampling = 8;

    // One channel. All zeros (value-initialised) is rest.
    struct State
    {
        NFilterState dcBlocker;
        NFilterState upsampling[kAntiAliasSections];
        NFilterState downsampling[kAntiAliasSections];
        NSaturationState saturation;
    };

    NAudioAmp();

    // Main thread, at every sample-rate change; may allocate (the paired anti-alias sections).
    void Initialize(double sampleRate);
    // Any thread that owns the amplifier; never allocates.
    void SetParameters(Type::Enum type, double drive, double character, char oversample);
    // Audio thread; never allocates (stack scratch only). in may equal out; n < 1 does nothing.
    void ProcessSamples(State& state, float* in, float* out, int n);

    NFilter dcBlocker;
    NFilter antiAlias[kAntiAliasSections];
    int32_t antiAliasCount = kAntiAliasSections;
    NSaturation saturation;
    NHarmonicGenerator<5>::Settings harmonics;
    float compensationGain = 1.0f;
    double sampleRate = 0.0;
    int32_t type = Type::Vintage1;
    bool oversample = false;

private:
    void ProcessOversampled(State& state, float const* in, float* out, int n);
    void BlockDC(NFilterState& memory, float* x, int n) const noexcept;
};
