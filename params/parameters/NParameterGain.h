#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "base/core/NTypeStorage.h"
#include "params/parameters/NParameterDouble.h"
#include "params/values/NValueGain.h"

// Gain value types whose origin sits at the middle of the range.
template <class V>
struct NParameterGainCentredOrigin : std::false_type
{
};
template <>
struct NParameterGainCentredOrigin<NValueGainCO> : std::true_type
{
};

// Shared gain ramp of the level parameters: G maps a stored number to a
// linear gain. Audio thread; no allocation, no lock.
template <class V, class G>
class NParameterLevelT : public NParameterDoubleT<V, double>
{
public:
    using Base = NParameterDoubleT<V, double>;
    using Base::Base;

    // Start and per-sample step of the block's linear gain, times scale.
    // True when the gain moves in this block; the previous value is consumed.
    bool ProcessGainParameter(int samples, double& start, double& step, double scale) override
    {
        double const cur = *this->processing;
        double const prev = this->previous;
        if (std::fabs(cur - prev) < 1e-10)
        {
            start = gainMemo.Of(cur) * scale;
            step = 0.0;
            return false;
        }
        this->previous = cur;
        if (samples < 1)
        {
            // No samples to ramp over: jump rather than divide by zero.
            start = gainMemo.Of(cur) * scale;
            step = 0.0;
            return true;
        }
        // The previous level first: the last block left its gain behind.
        start = gainMemo.Of(prev) * scale;
        double const end = gainMemo.Of(cur) * scale;
        step = (end - start) / samples;
        return true;
    }

    // Scales the level by a linear factor; no event runs. Returns true.
    bool SetGain(double factor) override
    {
        double const v = NParameterClamp(G::Scale(*this->value.value, factor), double(this->value.minimum),
                                          double(this->value.maximum));
        *this->processing = v;
        this->processingChanged = true;
        this->value.changed = true;
        *this->value.value = v;
        return true;
    }

private:
    // Audio thread only, as the ramp is.
    [[no_unique_address]] typename G::Memo gainMemo;
};

// Levels in decibels: G(v) = 10^(v/20).
struct NParameterDecibelLevel
{
    static constexpr double kDecibelToLn = 0.11512925464970228;
    static constexpr double kLnToDecibel = 8.685889638065037;
    static double Gain(double v) { return std::exp(v * kDecibelToLn); }
    static double Scale(double v, double factor) { return v + std::log(factor) * kLnToDecibel; }
    // The exp is dear and a level mostly holds still: the last number's gain
    // serves again while the same bits come in. Starts at 0 dB, exactly 1.
    struct Memo
    {
        uint64_t in = 0;
        double out = 1.0;
        double Of(double v) noexcept
        {
            uint64_t const bits = std::bit_cast<uint64_t>(v);
            if (bits != in)
            {
                in = bits;
                out = Gain(v);
            }
            return out;
        }
    };
};
// Levels as linear gains: G(v) = v.
struct NParameterLinearLevel
{
    static double Gain(double v) { return v; }
    static double Scale(double v, double factor) { return v * factor; }
    struct Memo
    {
        static double Of(double v) noexcept { return Gain(v); }
    };
};
// Levels as square roots of linear gains: G(v) = v * v.
struct NParameterSquareRootLevel
{
    static double Gain(double v) { return v * v; }
    static double Scale(double v, double factor) { return std::fabs(v) * std::sqrt(factor); }
    struct Memo
    {
        static double Of(double v) noexcept { return Gain(v); }
    };
};

// A gain in decibels over -24 .. +24 dB, 0 dB by default.
template <class V>
class NParameterGainT : public NParameterLevelT<V, NParameterDecibelLevel>
{
public:
    // The value type is built over the own storage with the range
    // -24 .. +24 dB and 0 dB as initial value and default.
    NParameterGainT() : NParameterLevelT<V, NParameterDecibelLevel>(NTypeStorage<double, double>(0.0), -24.0, 24.0)
    {
        // The origin is a fraction of the range: the middle is 0 dB.
        if constexpr (NParameterGainCentredOrigin<V>::value)
            this->value.origin = 0.5;
    }
};

// A volume as a linear gain; the value type brings its own range.
template <class V>
class NParameterVolumeT : public NParameterLevelT<V, NParameterLinearLevel>
{
public:
    using NParameterLevelT<V, NParameterLinearLevel>::NParameterLevelT;
};

// A volume stored as the square root of its linear gain (NValueVolumeSqr):
// scales by a gain factor and hands the audio code a per-block gain ramp.
template <class V>
class NParameterVolumeSqrT : public NParameterLevelT<V, NParameterSquareRootLevel>
{
public:
    using NParameterLevelT<V, NParameterSquareRootLevel>::NParameterLevelT;
};
