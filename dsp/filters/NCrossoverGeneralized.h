#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/keywords/NDspKeywords.h"
#include "dsp/filters/NFilter.h"

// Section Qs of Butterworth filters of order 2S, largest first, for S = 1..10 (the steepest
// cascades of the filter modules need all ten; the crossover uses S = 1..5).
struct NHigherOrderFilterDefinitions
{
    int32_t stageCount;
    double q[10];

    static const NHigherOrderFilterDefinitions Table[10];
};

// A cascade of up to N sections.
template <int N>
struct NMultiFilter
{
    NFilter filters[N];
    int32_t count = N;

    struct State
    {
        NFilterState states[N];
    };
};

// Splits a signal into B bands with recursive filters; each band is one chain computed on its
// own from the input. Designs run on the main thread (or under the owner's exclusive lock);
// redesigning keeps the channel states.
class NCrossoverGeneralized
{
public:
    // One channel's memory for all bands: band b owns rows 4b..4b+3 of B entries each.
    class State
    {
    public:
        static constexpr int kInPlace = 144; // enough for six bands

        State() = default;
        State(State const& other);
        State& operator=(State const& other);
        ~State() = default;

        // Clears the history when the band count changes; otherwise does nothing. Allocates only
        // above six bands, so owners of more bands call it in set-up before the audio thread does.
        void SetBandCount(int bands);
        NMultiFilter<5>::State* GetEntries() { return entries; }
        int GetEntryCount() const { return entryCount; }
        // Any thread: zeroes every entry (the channel returns to silence).
        void Reset();

        int32_t bandCount = 0;

    private:
        NMultiFilter<5>::State inPlace[kInPlace];
        std::vector<NMultiFilter<5>::State> outOfPlace;
        NMultiFilter<5>::State* entries = inPlace;
        int32_t entryCount = 0;
    };

    // A state plus the running signal that incremental band processing carries from one band
    // to the next. The buffer grows to the block length on first use; owners size it in set-up
    // (Reserve) so that the audio thread never allocates.
    template <typename T>
    struct StateOptimized : State
    {
        // Main thread: lays the memories out for bands and makes room for blocks of maxSamples.
        void Reserve(int bands, int maxSamples)
        {
            SetBandCount(bands);
            if (buffer.size() < size_t(std::max(maxSamples, 0)))
                buffer.resize(size_t(maxSamples));
        }

        std::vector<T> buffer;
    };

    // Main thread: room for designs of up to bands bands, so that a later Initialize with no
    // more bands allocates nothing (and may run on the audio thread).
    void Reserve(int bands);
    // Main thread, or the audio thread within what Reserve made room for. frequencies: the
    // B - 1 split frequencies in Hz, lowest first. With fewer
    // than two bands only the lists are sized. Throws NException for an invalid type.
    void Initialize(int bands, double const* frequencies, double sampleRate, NCrossoverGeneralizedType::Enum type);

    // Audio thread: writes band (0 = lowest) of n input samples to out (in place allowed).
    // Never allocates for up to six bands (see State::SetBandCount); band must be 0..B-1.
    template <typename T>
    void Process(State& state, int band, T const* in, T* out, int n);
    // Audio thread: Process for two channels at once (each with its own state and buffers, each
    // channel in place allowed); each result is bit for bit what Process gives it.
    void ProcessStereo(State& stateA, State& stateB, int band, float const* inA, float const* inB, float* outA,
                       float* outB, int n);
    // Audio thread: every band of two channels at once, outA[b] and outB[b] for b = 0..B-1 (all
    // buffers distinct from each other and from the inputs); each result is bit for bit what
    // Process gives it.
    void ProcessBandsStereo(State& stateA, State& stateB, float const* inA, float const* inB, float* const* outA,
                            float* const* outB, int n);
    // Audio thread: the same bands as Process, computed incrementally: call it for bands 0 to
    // B-1 in order for every block, with the same input (kept intact until the last band) and
    // state; each band's chain runs as one cascade and the shared all-pass part is carried over
    // in the state's buffer. Allocates only when the buffer is shorter than n or above six bands.
    template <typename T>
    void ProcessOptimized(StateOptimized<T>& state, int band, T const* in, T* out, int n);
    // The same chain without the all-pass compensation sections (types 2 to 7).
    template <typename T>
    void ProcessNoAP(State& state, int band, T const* in, T* out, int n);
    // Audio thread: the phase path of the band sum for a channel that is not split: the input
    // through the all-pass sections of every split, split 0 first (a copy for the 6 dB/oct
    // types). Uses the state's band-0 all-pass row, which band processing leaves unused.
    template <typename T>
    void ProcessBypassed(State& state, int channel, T const* in, T* out, int n);

    int32_t bandCount = 0;
    std::vector<NMultiFilter<5>> highPass;
    std::vector<NMultiFilter<5>> lowPass;
    std::vector<NMultiFilter<5>> allPass;
    NCrossoverGeneralizedType::Enum type = NCrossoverGeneralizedType::k6dBOctA;

private:
    void ProcessChain(State& state, int band, float const* in, float* out, int n, bool withAllPass);
    // Calls add(multi, row, column) for every cascade of band's chain in order; true when the band
    // comes out inverted.
    template <typename Add>
    bool ForEachChainCascade(int band, bool withAllPass, Add&& add);
};

template <>
void NCrossoverGeneralized::Process<float>(State& state, int band, float const* in, float* out, int n);
template <>
void NCrossoverGeneralized::ProcessOptimized<float>(StateOptimized<float>& state, int band, float const* in,
                                                   float* out, int n);
template <>
void NCrossoverGeneralized::ProcessNoAP<float>(State& state, int band, float const* in, float* out, int n);
template <>
void NCrossoverGeneralized::ProcessBypassed<float>(State& state, int channel, float const* in, float* out, int n);
