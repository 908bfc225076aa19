#pragma once

// What a transfer-curve display reads of the module that owns a saturation
// curve: the curve's mode and threshold level and the smoothed input level.
// The module implements it; the display lives in a higher layer. Read on the
// GUI thread without a lock (single values written by the audio thread).
class NSaturationCurveSource
{
public:
    virtual int GetCurveMode() const = 0;
    // Linear level below which the curve is the identity.
    virtual double GetCurveThreshold() const = 0;
    // Smoothed input level of the line indicator, linear 0..1.
    virtual double GetCurveInputLevel() const = 0;

protected:
    ~NSaturationCurveSource() = default;
};
