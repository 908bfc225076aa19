#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp/delay/NDelay.h"
#include "dsp/filters/NFilter.h"

// The run-time selectable filter types. Stored in presets by number and by name: append
// only, never reorder or reuse.
struct NGeneralizedFilterType
{
    enum Enum : int32_t
    {
        First = 0,
        Last = 118
    };
    static constexpr int Count = 119;
    // Display names in value order ("LP 6" .. "Polymorph 4").
    static char const* const Names[Count];

    // Whether a type reads each control (frequency is read by every type).
    static bool UsesResonance(int type) noexcept { return !(type == 0 || type == 11 || (type >= 91 && type <= 114)); }
    static bool UsesGain(int type) noexcept
    {
        return (type >= 42 && type <= 44) || (type >= 57 && type <= 89) || (type >= 91 && type <= 118);
    }
    static bool UsesCharacter(int type) noexcept { return type >= 45; }
    // Polymorph types use one character for the whole block.
    static bool HasFixedCharacter(int type) noexcept { return type >= 115; }
};

template <typename T>
class NGeneralizedFilter;

// One filter whose type is chosen at run time. The owner holds the filter object of the
// current type; per-channel memory (State) belongs to the caller, so one object serves any
// number of channels. The object lives in storage inside the owner: a type change never
// allocates. One thread at a time; no locks.
template <>
class NGeneralizedFilter<float>
{
public:
    // The five inputs of every filter type.
    struct Parameters
    {
        double frequency = 0.0;  // Hz
        double sampleRate = 0.0; // Hz
        double q = 0.0;          // 1/sqrt(2) is neutral for the Butterworth cascades
        double gain = 0.0;       // dB
        double character = 0.0;  // nominally 0..1
    };

    static constexpr int kSectionCount = 12;

    // One channel's memory, reused by every type: biquad histories and the comb ring.
    struct State
    {
        NFilterState stages[kSectionCount];
        NDelayInterpolated<float> delay;

        // Set-up (allocates): reserves the comb ring for every comb type at this rate, so that
        // later type and parameter changes never allocate on the audio thread.
        void ReserveDelay(double sampleRate);
        // Set-up or audio thread (never allocates): silences the histories and the ring.
        void Reset() noexcept;
        // Audio thread: flushes tiny values in the histories to 0.
        void FlushDenormals() noexcept;
    };

    // The abstract filter. Call Initialize first, then InitializeState for each channel's
    // State, then any processing operation; again after new parameters. All operations
    // run on the thread that owns the filter and never allocate, except InitializeState of
    // the comb types on a State whose ring was not reserved (State::ReserveDelay).
    class FilterBase
    {
    public:
        virtual ~FilterBase() = default;
        // Computes the coefficients from the five parameters.
        virtual void Initialize(Parameters const& parameters) = 0;
        // Prepares one channel's State for the coefficients just computed.
        virtual void InitializeState(State& state);
        // One sample; sections clamp to +-100000.
        virtual float Process(State& state, float x) = 0;
        // One sample; sections clamp to +-10.
        virtual float ProcessClipped(State& state, float x) = 0;
        // n samples (nothing when n < 1); in and out may be the same array.
        virtual void ProcessSamples(State& state, float const* in, float* out, int n);
        virtual void ProcessSamplesClipped(State& state, float const* in, float* out, int n);
        // The same results, bit for bit, as n calls of ProcessClipped in order; in and out may
        // be the same array. Lets a caller that keeps the coefficients for a run of samples
        // skip the per-sample call.
        virtual void ProcessClippedRun(State& state, float const* in, float* out, int n);
        // A new frequency before every sample: parameters.frequency = hz[i], Initialize,
        // InitializeState of each channel, then sample i of each channel clipped. The same
        // results, bit for bit, as those calls one by one; parameters keeps the last frequency.
        // Lets a section that is cheap to redesign skip the per-sample calls.
        virtual void ProcessFrequencyPerSample(Parameters& parameters, float const* hz, State* const* states,
                                               float* const* in, float* const* out, int channels, int n);
    };

    class Filter_BiQuad;
    class Filter_Multi;
    class Filter_MultiDouble;
    class Filter_MultiTriple;
    class Filter_Harmonics;
    class Filter_HarmonicsLinear;
    class Filter_Scream;
    class Filter_ScreamLinear;
    class Filter_BandScream;
    class Filter_Formant;
    class Filter_FormantAEIOU;
    template <int N, int M>
    class Filter_Comb;
    template <int N, int M>
    class Filter_BComb;
    class Filter_Polymorph;
    template <int N>
    class Filter_PolymorphComb;

    NGeneralizedFilter() noexcept = default;
    ~NGeneralizedFilter();
    NGeneralizedFilter(NGeneralizedFilter const&) = delete;
    NGeneralizedFilter& operator=(NGeneralizedFilter const&) = delete;

    // Any thread that owns the filter; never allocates. Returns 0 when the type is already
    // current (nothing changes) or is not a type (0..118; nothing is recorded), 1 when a new
    // object of that type replaced the old one. States are never touched: their histories
    // carry over, and the new object has zero coefficients until the next Initialize.
    int SetFilterType(NGeneralizedFilterType::Enum newType) noexcept;

    FilterBase* object = nullptr;
    NGeneralizedFilterType::Enum type = NGeneralizedFilterType::Enum(-1);

    static constexpr size_t kObjectBytes = 5120;

private:
    void DestroyObject() noexcept;

    alignas(64) unsigned char storage[kObjectBytes];
};

// Blends a designed section with the dry signal: its response becomes w·H(z) + (1 − w),
// the unfiltered part taking the section's own feedback path. w = 1 keeps the section,
// w = 0 passes the signal unchanged.
void NGeneralizedFilterBlend(NFilter& filter, double w) noexcept;
