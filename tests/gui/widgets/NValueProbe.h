/*
 * Implements NValue over a plain ratio in a public field, so that a test can hand it to a control
 * and read back what was asked of it. Increase logs its amount and goes through SetRatio, which
 * clamps, snaps to the available values and reports whether the ratio moved. SetDefault writes the
 * ratio directly, without clamp or snap.
 */
#pragma once

// A value for value-control tests: a ratio with n available values (0: continuous), that
// records every step, time and reset it is given, with optional menu texts.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "params/values/NContent.h"
#include "params/values/NValue.h"

namespace valuetest
{
class ProbeValue : public NValue
{
public:
    explicit ProbeValue(int count_ = 0, double ratio_ = 0.0)
        : NValue(NStringT<60>("value")), count(count_), ratio(ratio_)
    {
        // With a count of 1 the value is discrete, yet SetRatio does not snap it and Index gives
        // 0, because both need two values to have a step.
        discrete = count_ > 0 ? 1 : 0;
    }

    NStringT<60> GetText_() const override { return GetRatioText(ratio); }
    bool SetText_(NStringT<60> const& text) override { return SetRatio(ParseRatioText(text)); }
    void EnsureRange() override
    {
        ++ensured;
        ratio = std::clamp(ratio, 0.0, 1.0);
    }
    bool UpDown(int n, int) override { return Increase(n); }
    // One step is one available value, or a thousandth of the range.
    bool Increase(int amount) override
    {
        // Logged before the clamp: with count 5, Increase(3) from 0.5 aims at 1.25 and stops at
        // 1.0, but Total still sees 3.
        increments.push_back(amount);
        double const step = count >= 2 ? 1.0 / double(count - 1) : 0.001;
        return SetRatio(ratio + amount * step);
    }
    bool SetTime(double seconds) override
    {
        times.push_back(seconds);
        return true;
    }
    double GetRatio() const override { return ratio; }
    bool SetRatio(double r) override
    {
        r = std::clamp(r, 0.0, 1.0);
        if (count >= 2)
            r = std::round(r * (count - 1)) / double(count - 1);
        // Compared after snapping: with count 5, 0.6 becomes round(2.4) / 4 = 0.5, so setting 0.6
        // on a ratio of 0.5 reports no change.
        bool const changed = r != ratio;
        ratio = r;
        return changed;
    }
    NStringT<60> GetRatioText(double r) const override
    {
        // 0.25 reads "250"; ParseRatioText divides by 1000 again, so anything finer than a
        // thousandth is lost.
        return NStringT<60>(NStringT<60>::Format("{0}").arg((long long)std::lround(r * 1000.0)));
    }
    double ParseRatioText(NStringT<60> const& text) const override { return text.GetDouble() / 1000.0; }
    int GetAvailableValueCount() const override { return count; }
    NContent GetAvailableValueContent(int index) const override
    {
        if (index >= 0 && index < int(texts.size()))
            return NContent(NStringT<60>(texts[size_t(index)].c_str()), NSet<char>(char(24)));
        return NValue::GetAvailableValueContent(index);
    }
    bool SetAvailableValue(int index) override
    {
        chosen.push_back(index);
        return NValue::SetAvailableValue(index);
    }
    void SetDefault() override
    {
        ++defaults;
        ratio = defaultRatio;
    }
    int GetOptimalColumnCount() const override { return columns; }
    int Index() const { return count >= 2 ? int(std::lround(ratio * (count - 1))) : 0; }

    int count;
    double ratio;
    double defaultRatio = 0.0;
    std::vector<std::string> texts;
    std::vector<int> increments;
    std::vector<double> times;
    std::vector<int> chosen;
    int defaults = 0;
    int columns = 0;
    int ensured = 0;
};

// Sum of the recorded steps.
inline int Total(ProbeValue const& v)
{
    int sum = 0;
    for (int i : v.increments)
        sum += i;
    return sum;
}
} // namespace valuetest
