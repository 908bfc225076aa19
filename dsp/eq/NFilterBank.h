#pragma once

// A short cascade of filter sections realising one band shape of the dynamic equaliser,
// with a weight per section so that a per-sample gain in dB can be spread over the sections.

#include <cstdint>
#include <vector>

#include "base/core/NComplexT.h"
#include "dsp/filters/NFilter.h"

// Transfer function of one section at z1 = e^(-jω), z2 = e^(-2jω). Throws NException
// "Complex division by zero." for a zero denominator.
inline NComplexT<double> NFilterSectionResponse(NFilter const& f, NComplexT<double> const& z1,
                                                NComplexT<double> const& z2)
{
    NComplexT<double> num(f.b0 + f.b1 * z1.re + f.b2 * z2.re, f.b1 * z1.im + f.b2 * z2.im);
    NComplexT<double> den(1.0 - f.negA1 * z1.re - f.negA2 * z2.re, -f.negA1 * z1.im - f.negA2 * z2.im);
    num /= den;
    return num;
}
// z1 and z2 of a frequency, as 1 / e^(jω) and 1 / e^(jω)².
inline void NFilterResponsePoints(double frequency, double sampleRate, NComplexT<double>& z1, NComplexT<double>& z2)
{
    const double w = 2.0 * 3.141592653589793 * frequency / sampleRate;
    NComplexT<double> e(std::cos(w), std::sin(w));
    z1 = NComplexT<double>(1.0, 0.0);
    z1 /= e;
    NComplexT<double> e2 = e;
    e2 *= e;
    z2 = NComplexT<double>(1.0, 0.0);
    z2 /= e2;
}

struct NFilterBankType
{
    enum Enum : int32_t
    {
        Peak = 0,
        PeakAnalog = 1,
        BandShelf = 2,
        BandShelfOrder = 3,
        LowShelfOrder = 4,
        HighShelfOrder = 5,
        LowSlope = 6,
        HighSlope = 7,
        LowPassOrder = 8,
        HighPassOrder = 9,
        BandPassPair = 10,
        LowShelf = 11,
        HighShelf = 12,
        LowPass = 13,
        HighPass = 14,
        BandPass = 15,
        Notch = 16,
        AllPass = 17
    };
    // Bank types without gain: 8, 9, 10, 13..17.
    static bool HasGain(int type) { return type >= 0 && type < 18 && ((0x3e700u >> type) & 1u) == 0; }
};

class NFilterBank
{
public:
    // Largest section count any shape builds (two crossfaded order groups twice).
    static constexpr int kMaxSections = 40;

    // One channel's memory of the cascade. Holds room for every shape, so processing never
    // allocates.
    struct State
    {
        NFilterState states[kMaxSections];
        int32_t preparedCount = 0;
        void Reset()
        {
            for (auto& s : states)
                s = NFilterState();
        }
    };

    // Holds no sections until a design (or Reserve) makes room for them.
    NFilterBank();
    NFilterBank(NFilterBank const& other);
    NFilterBank& operator=(NFilterBank const& other);

    // Most sections a design of bankType builds at sampleRate, over every gain, frequency,
    // width and order.
    static int MaxSections(int bankType, double sampleRate);
    // Main thread: room for n sections (at most kMaxSections), so designs up to n never
    // allocate.
    void Reserve(int n);
    // Whether the last design left sections out for want of room (fixed storage only).
    bool Short() const { return missing > 0; }

    // Design. Allocates only to make room for more sections than reserved, and never with
    // fixedStorage: then sections beyond the room are left out (Short). Gains in dB,
    // frequencies and rate in Hz.
    void Initialize(int bankType, double gain, double frequency, double sampleRate, double q, double width,
                    double order);
    void InitializeDifference(int bankType, double gain, double frequency, double sampleRate, double q,
                              double width, double order, char listen);
    void InitializeResonant(NFilterType::Enum type, double gain, double frequency, double sampleRate, double q,
                            double weight);
    void InitializeFilters(NFilterType::Enum type, double gain, double frequency, double sampleRate, double order,
                           double weight);
    void InitializeFiltersNoGain(NFilterType::Enum type, int entry, double gain, double frequency, double sampleRate,
                                 double weight);
    void InitializeHarmonics(NFilterType::Enum type, int count, double gain, double weight, double startFrequency,
                             double sampleRate);
    void InitializeResonantWithOrder(NFilterType::Enum type, int entry, double gain, double frequency,
                                     double sampleRate, double q, double weight);
    // Magnitude response in dB at f of the static design.
    double ResponseDb(double frequency, double sampleRate) const;

    // Audio thread; never allocates. Runs one channel through the static design.
    void ProcessSamples(State& state, float const* in, float* out, int n, double saturation);
    // Audio thread; never allocates. In place over channels: every gain section is redesigned
    // per sample from gainDb[k] (shared by the channels); temp holds n floats.
    void ProcessSamplesDynamic(State* const* states, float* const* io, int n, int channels, float const* gainDb,
                               float* temp, double saturation);

    int32_t type = 0;
    std::vector<NFilter> sections;
    int32_t count = 0;
    std::vector<double> weights;
    // Set by an owner that designs on the audio thread.
    bool fixedStorage = false;

private:
    NFilter& Append(double weight);
    void Clear()
    {
        count = 0;
        missing = 0;
    }
    // Sections the last design left out, and where they went.
    int32_t missing = 0;
    NFilter spare;
    void FinishSlope(bool low, double gain, double sampleRate);
};
