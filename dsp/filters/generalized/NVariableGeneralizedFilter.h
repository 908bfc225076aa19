#pragma once

#include <cmath>
#include <cstdint>

#include "dsp/filters/generalized/NGeneralizedFilter.h"

template <typename T, typename U>
class NVariableGeneralizedFilter;

// Runs one generalized filter over a block of channels while frequency, resonance, gain and
// character glide or follow per-sample modulation. Once per block it settles which controls
// the type uses and which really vary, switches the filter type and hands the block to one
// of 960 specialised loops (interpolated or prepared family × update interval × channel
// layout × varying set). It owns only three scratch arrays; filter, States and buffers come
// with every call. Audio thread; one call at a time per object; no locks.
template <>
class NVariableGeneralizedFilter<float, float>
{
public:
    // One channel's filter memory plus the count of processed samples that sets the
    // recompute phase (read and written only in the first State). Unsigned: it wraps.
    struct State : NGeneralizedFilter<float>::State
    {
        uint32_t counter = 0;
    };

    struct ProcessingParams
    {
        float* const* inputs = nullptr;  // per channel
        float* const* outputs = nullptr; // per channel; may be the input arrays
        int32_t sampleCount = 0;
        int32_t channelCount = 0;
        double sampleRate = 0.0;
        State* states = nullptr; // channelCount States
        NGeneralizedFilterType::Enum filterType = NGeneralizedFilterType::First;
        NGeneralizedFilter<float>* filter = nullptr;
        int32_t updateInterval = 1; // samples between coefficient updates, 1 or more
        bool interpolateFrequency = false;
        bool interpolateResonance = false;
        bool interpolateGain = false;
        bool interpolateCharacter = false;
        bool clampFrequency = false; // limit the frequency range to 20 Hz .. 20 kHz
        // Min is a control's value at modulation 0, Max at 1; steps are per sample.
        double frequencyMin = 0.0, frequencyMinStep = 0.0, frequencyMax = 0.0, frequencyMaxStep = 0.0; // log10 Hz
        double resonanceMin = 0.0, resonanceMinStep = 0.0, resonanceMax = 0.0, resonanceMaxStep = 0.0;
        double gainMin = 0.0, gainMinStep = 0.0, gainMax = 0.0, gainMaxStep = 0.0; // dB
        double characterMin = 0.0, characterMinStep = 0.0, characterMax = 0.0, characterMaxStep = 0.0;
        double qMin = 0.0, qMax = 0.0; // q at resonance 0 and 1
        // One value per sample; frequency required, the others may be null (they then follow
        // the frequency modulation). The prepared family overwrites them with mapped values.
        float* frequencyModulation = nullptr;
        float* resonanceModulation = nullptr;
        float* gainModulation = nullptr;
        float* characterModulation = nullptr;
        // Written by the driver.
        NGeneralizedFilter<float>::Parameters parameters;
        bool constantFrequency = false;
        bool constantResonance = false;
        bool constantGain = false;
        bool constantCharacter = false;
    };

    NVariableGeneralizedFilter() noexcept = default;
    ~NVariableGeneralizedFilter();
    NVariableGeneralizedFilter(NVariableGeneralizedFilter const&) = delete;
    NVariableGeneralizedFilter& operator=(NVariableGeneralizedFilter const&) = delete;

    // Set-up (allocates): room in the scratch arrays for blocks of up to maxBlock samples,
    // so that processing never allocates.
    void Reserve(int maxBlock);

    // Audio thread. Filters sampleCount samples of each channel, advancing the States. Never
    // allocates for blocks within the reserved size; a longer block grows the scratch arrays
    // (when that fails, the block runs through the interpolated family, which needs none).
    // With no filter object (never a valid type) the block is passed through unchanged.
    void ProcessSamples(ProcessingParams& p) noexcept;

    // The block processors. Interval 1, 2, 4 .. 256, or -1 for p.updateInterval; channels 1,
    // 2, or -1 for p.channelCount; a varying flag of 0 keeps that control's field of
    // p.parameters for the whole block. Called by ProcessSamples after its per-block work;
    // audio thread, never allocates.
    template <int Interval, int Channels, int VaryFrequency, int VaryResonance, int VaryGain, int VaryCharacter>
    void ProcessInterpolatedT(ProcessingParams& p) noexcept;
    template <int Interval, int Channels, int VaryFrequency, int VaryResonance, int VaryGain, int VaryCharacter>
    void ProcessT(ProcessingParams& p) noexcept;

    using Processor = void (NVariableGeneralizedFilter::*)(ProcessingParams&) noexcept;
    // The processors of one interval class, by family (0 interpolated, 1 prepared), channel
    // class (1, 2, any) and varying set (frequency 8, resonance 4, gain 2, character 1).
    struct ProcessorRow
    {
        Processor processors[2][3][16];
    };

    // Control mappings shared by both families and the block values: 10^v Hz, and
    // qMin + r⁴·(qMax − qMin).
    static double FrequencyHz(double logHz) noexcept { return std::exp(logHz * 2.302585092994046); }
    static double QOfResonance(double r, double qMin, double qMax) noexcept
    {
        const double r2 = r * r;
        return qMin + r2 * r2 * (qMax - qMin);
    }

    // A growable float array: grows to a power-of-two capacity, never shrinks.
    struct ScratchArray
    {
        float* data = nullptr;
        int32_t capacity = 0;
        int32_t count = 0;
    };
    ScratchArray resonanceValues;
    ScratchArray gainValues;
    ScratchArray characterValues;

private:
    static bool Grow(ScratchArray& a, int n) noexcept;
    static void Release(ScratchArray& a) noexcept;
    bool PrepareArrays(ProcessingParams& p) noexcept;
};

// Rows of the processor table, one per interval class (1, 2, 4 .. 256, run-time), each
// defined in its own translation unit.
NVariableGeneralizedFilter<float, float>::ProcessorRow const& NGeneralizedProcessorRow1();
NVariableGeneralizedFilter<float, float>::ProcessorRow const& NGeneralizedProcessorRow2();
NVariableGeneralizedFilter<float, float>::ProcessorRow const& NGeneralizedProcessorRow4();
NVariableGeneralizedFilter<float, float>::ProcessorRow const& NGeneralizedProcessorRow8();
NVariableGeneralizedFilter<float, float>::ProcessorRow const& NGeneralizedProcessorRow16();
NVariableGeneralizedFilter<float, float>::ProcessorRow const& NGeneralizedProcessorRow32();
NVariableGeneralizedFilter<float, float>::ProcessorRow const& NGeneralizedProcessorRow64();
NVariableGeneralizedFilter<float, float>::ProcessorRow const& NGeneralizedProcessorRow128();
NVariableGeneralizedFilter<float, float>::ProcessorRow const& NGeneralizedProcessorRow256();
NVariableGeneralizedFilter<float, float>::ProcessorRow const& NGeneralizedProcessorRowAny();
