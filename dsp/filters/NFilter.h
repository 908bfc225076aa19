#pragma once

#include <cstdint>

#include "base/locks/NSpinLock.h"

// Filter section types. Stored in settings by number: append only, never reorder.
struct NFilterType
{
    enum Enum : uint32_t
    {
        Peak = 0,
        PeakAnalog = 1,
        LowShelf = 2,
        HighShelf = 3,
        LowPass = 4,
        HighPass = 5,
        LowPass6 = 6,
        HighPass6 = 7,
        BandPass = 8,
        Notch = 9,
        AllPass = 10,
        AllPass1 = 11,
        LowPassZero = 12,     // one-pole low-pass with a fixed zero (number only)
        HighPassZero = 13,    // 1 minus LowPassZero
        LowPassBilinear = 14, // one-pole bilinear low-pass
        HighPassBilinear = 15 // 1 minus LowPassBilinear
    };
    static constexpr int kNameCount = 12;
    // Names of values 0..11 (10 and 11 share "AllPass"); 12..15 have none.
    static char const* const Names[kNameCount];
    // Any thread: the first value whose name matches ignoring ASCII case; -1 when none does.
    static int ParseString(char const* name);
};

// One channel's memory of one section: y[k-1], x[k-1], y[k-2], x[k-2]. All zeros is silence.
// When a chain runs two sections as one fourth-order section, the second state of the pair
// holds y[k-3], x[k-3], y[k-4], x[k-4] in the same slots.
struct NFilterState
{
    double y1 = 0.0;
    double x1 = 0.0;
    double y2 = 0.0;
    double x2 = 0.0;
};

// The fourth-order section of a pair of sections F, G; owned by F.
struct NFilterOrder4
{
    double c[5] = {};         // numerator F·G
    double d[4] = {};         // feedback gains of y[k-1] .. y[k-4]
    bool matrixChanged = false;
    alignas(32) double matrixStorage[48] = {}; // 12 columns of 4 outputs
    double* matrix = nullptr;
    NSpinLockWord lock{0};
};

// One biquad or first-order section: design and block-kernel data. Per-channel memory is an
// NFilterState owned by the caller. Designing is cheap and never allocates; only the first
// InitializeFilterOrder4Optimization of a pair allocates its fourth-order section.
class NFilter
{
public:
    NFilter() = default;
    // A copy is redesigned from the same coefficients: it rebuilds its block matrix and owns
    // no fourth-order section of its own. Main thread.
    NFilter(NFilter const& other) noexcept;
    NFilter& operator=(NFilter const& other) noexcept;
    NFilter(NFilter&& other) noexcept;
    NFilter& operator=(NFilter&& other) noexcept;
    ~NFilter();

    // Any thread that owns the filter; never allocates. Throws NException "Invalid filter
    // type." (code 2) for a type above 15, after storing the design inputs.
    void Initialize(NFilterType::Enum type, double gainDb, double frequencyHz, double sampleRate, double q);
    // Any thread that owns the filter; never allocates. Re-gains a second-order design with a
    // linear multiplier (10^(dB/40)) from the stored cos ω and α. Throws "Invalid filter
    // type." (code 2) for types 6, 7 and above 10, leaving the coefficients as they were.
    void InitializeWithMultiplier(double multiplier);
    // Set-up: the first call for a pair allocates the fourth-order section (zeroing the given
    // states); later calls only refresh its coefficients when either section changed, never
    // allocate and keep the states. Returns this filter's section.
    NFilterOrder4* InitializeFilterOrder4Optimization(NFilter& second, NFilterState* firstState,
                                                      NFilterState* secondState);

    double gain = 0.0;       // dB, second-order designs only
    double frequency = 0.0;  // Hz
    double sampleRate = 0.0; // Hz
    double q = 0.0;
    double b0 = 1.0;
    double negA1 = 0.0;
    double b1 = 0.0;
    double negA2 = 0.0;
    double b2 = 0.0;
    bool changed = true;
    // Whether a chain that starts with this filter may run pairs as fourth-order sections.
    // Off by default, and the generalized crossover leaves it off: its sections are shared by
    // several band chains, each pairing a section with a different neighbour, while a
    // section's cached fourth-order block assumes one fixed partner. Owners of a fixed chain
    // turn it on through NFilterMultiPrepareOrder4 in set-up, which also creates the blocks,
    // so pairing never allocates on the audio thread. Paired and unpaired chains compute the
    // same recursion up to rounding.
    bool allowOrder4 = false;
    NFilterType::Enum type = NFilterType::Peak;
    double cosW = 1.0;
    double alpha = 0.0;
    double omega = 0.0;
    alignas(32) double blockStorage[24] = {};
    double* blockMatrix = nullptr;
    NFilterOrder4* order4 = nullptr;

private:
    void CopyDesign(NFilter const& other) noexcept;
};
