#pragma once

#include <cmath>

#include "params/values/NValueNumber.h"

// Times and frequencies. One thread at a time; texts may allocate.

// A time in seconds; every text shows and reads milliseconds.
class NValueTimeMS : public NValueNumber<double, double, 0, 0>
{
public:
    using NValueNumber::NValueNumber;
    ~NValueTimeMS() override = default;

    NStringT<60> GetText_() const override;
    bool SetText_(NStringT<60> const& text) override;
    // Adds the tempo-sync and tap panel. Main thread.
    void CustomizeTextEditor(NEditTextDialog& dialog) override;
    bool SetTime(double seconds) override;
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;
};

// A time that also shows its length in samples at the owner's sample rate.
class NValueTimeMSWithSamples : public NValueTimeMS
{
public:
    NValueTimeMSWithSamples(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue,
                            double const* sampleRateSource = nullptr)
        : NValueTimeMS(storage, minimumValue, maximumValue), sampleRate(sampleRateSource)
    {
    }
    ~NValueTimeMSWithSamples() override = default;

    NStringT<60> GetText_() const override;
    // "12 ms (529 samples)" while a sample rate is set; never below 1 sample.
    NStringT<60> GetRatioText(double ratio) const override;

    // The owner's sample rate in samples per second, or null.
    double const* sampleRate;
};

// A frequency in hertz, linear travel (wrap it in NValueScaleLogT for
// logarithmic travel); wheel steps move the ratio.
class NValueFrequencyLinear : public NValueNumber<double, double, 0, 1>
{
public:
    using NValueNumber::NValueNumber;
    ~NValueFrequencyLinear() override = default;

    NStringT<60> GetText_() const override;
    bool SetText_(NStringT<60> const& text) override;
    // Adds the piano panel when the range reaches into 20..20000 Hz. Main thread.
    void CustomizeTextEditor(NEditTextDialog& dialog) override;
    // The frequency of a period; periods of 1e-10 s or less are refused.
    bool SetTime(double periodSeconds) override;
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;
};

// A frequency held as log10 of hertz, so the linear mapping gives
// logarithmic travel. Texts of 0 Hz or below are refused.
class NValueFrequencyLog : public NValueNumber<double, double, 0, 0>
{
public:
    // 20..20000 Hz, 440 Hz.
    NValueFrequencyLog();
    NValueFrequencyLog(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue)
        : NValueNumber(storage, minimumValue, maximumValue)
    {
    }
    ~NValueFrequencyLog() override = default;

    NStringT<60> GetText_() const override;
    bool SetText_(NStringT<60> const& text) override;
    void CustomizeTextEditor(NEditTextDialog& dialog) override;
    bool SetTime(double periodSeconds) override;
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;
};

// A frequency held as log2 of hertz. Texts of 0 Hz or below are refused.
class NValueFrequencyLog2 : public NValueNumber<double, double, 0, 0>
{
public:
    using NValueNumber::NValueNumber;
    ~NValueFrequencyLog2() override = default;

    NStringT<60> GetText_() const override;
    bool SetText_(NStringT<60> const& text) override;
    // Adds the piano panel when the range reaches into 20..20000 Hz. Main thread.
    void CustomizeTextEditor(NEditTextDialog& dialog) override;
    // The frequency of a period; periods of 1e-10 s or less are refused.
    bool SetTime(double periodSeconds) override;
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;
};

// 10^x the way the frequency texts compute it.
inline double NValuePow10(double x)
{
    return std::exp(x * 2.302585092994046);
}
