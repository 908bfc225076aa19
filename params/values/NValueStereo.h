#pragma once

#include "params/values/NValueOffT.h"
#include "params/values/NValuePercents.h"

// Stereo, pitch, angle and level values: linear ratio mapping with their own
// texts. One thread at a time; texts may allocate.

// A stereo position: -1 full left, 0 centre, +1 full right; typed text is a
// percentage, negative meaning left.
class NValuePanorama : public NValueNumber<double, double, 0, 0>
{
public:
    explicit NValuePanorama(NTypeStorage<double, double> const& storage = NTypeStorage<double, double>());
    ~NValuePanorama() override = default;

    NStringT<60> GetText_() const override;
    bool SetText_(NStringT<60> const& text) override;
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;
};

// A stereo width change as a percent; the minimum reads "Mono".
class NValueWidening : public NValueMinOffT<NValuePercents>
{
public:
    // -1..2 over its own number 0.
    NValueWidening();
    NValueWidening(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue);
    ~NValueWidening() override = default;
};

// Semitones: "+1.50", "-3.25", and "0" near zero.
class NValuePitch : public NValueNumber<double, double, 0, 0>
{
public:
    // -12..12 over its own number 0.
    NValuePitch();
    NValuePitch(NTypeStorage<double, double> const& storage, double minimumValue, double maximumValue);
    ~NValuePitch() override = default;

    NStringT<60> GetText_() const override;
    NStringT<60> GetRatioText(double ratio) const override;
};

// An angle as a fraction of a full turn: "90° (25.0%)"; typed text is in degrees.
class NValueDegrees01 : public NValueNumber<double, double, 0, 0>
{
public:
    explicit NValueDegrees01(NTypeStorage<double, double> const& storage = NTypeStorage<double, double>(),
                             double minimumValue = 0.0, double maximumValue = 1.0);
    ~NValueDegrees01() override = default;

    NStringT<60> GetText_() const override;
    bool SetText_(NStringT<60> const& text) override;
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;
};

// A linear gain shown in decibels; typed text is in decibels.
class NValueVolume : public NValueNumber<double, double, 0, 0>
{
public:
    explicit NValueVolume(NTypeStorage<double, double> const& storage = NTypeStorage<double, double>(1.0),
                          double minimumValue = 0.0, double maximumValue = 1.0)
        : NValueNumber(storage, minimumValue, maximumValue)
    {
    }
    ~NValueVolume() override = default;

    NStringT<60> GetText_() const override;
    bool SetText_(NStringT<60> const& text) override;
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;
};

// The square root of a linear gain (gain = value^2), shown in decibels.
class NValueVolumeSqr : public NValueNumber<double, double, 0, 0>
{
public:
    explicit NValueVolumeSqr(NTypeStorage<double, double> const& storage = NTypeStorage<double, double>(1.0),
                             double minimumValue = 0.0, double maximumValue = 1.0)
        : NValueNumber(storage, minimumValue, maximumValue)
    {
    }
    ~NValueVolumeSqr() override = default;

    NStringT<60> GetText_() const override;
    bool SetText_(NStringT<60> const& text) override;
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;
};
