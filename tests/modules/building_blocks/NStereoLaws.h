#pragma once

// Laws of the building blocks that are linear in their stereo inputs: the
// output is a 2 x 2 matrix per input bus applied to that bus. A render is
// fitted by least squares against independent noise on every input channel,
// so each bus's matrix is read back from the sound, and a gain on the wrong
// bus, channel or input shows as a wrong coefficient.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/NModuleChecks.h"

namespace zntest::laws
{
// Maps (L, R) to (ll L + lr R, rl L + rr R).
struct Stereo
{
    double ll = 1.0, lr = 0.0, rl = 0.0, rr = 1.0;
};

// a after b: (a * b) x = a(b(x)).
inline Stereo operator*(Stereo const& a, Stereo const& b)
{
    return {a.ll * b.ll + a.lr * b.rl, a.ll * b.lr + a.lr * b.rr, a.rl * b.ll + a.rr * b.rl,
            a.rl * b.lr + a.rr * b.rr};
}

inline Stereo Scale(double g) { return {g, 0.0, 0.0, g}; }
inline Stereo Channels(double left, double right) { return {left, 0.0, 0.0, right}; }
inline Stereo Silent() { return Scale(0.0); }
inline double FromDb(double db) { return std::pow(10.0, db / 20.0); }

// The cross-feed panorama: the side panned away is fed into the other.
inline Stereo CrossFeed(double p)
{
    p = std::clamp(p, -1.0, 1.0);
    return p >= 0.0 ? Stereo{1.0 - p, 0.0, p, 1.0} : Stereo{1.0, -p, 0.0, 1.0 + p};
}

// The cross-feed panorama with a pan law in dB: 6 dB is the plain cross-feed.
inline Stereo PanWithLaw(double p, double lawDb)
{
    double const g = std::pow(10.0, (lawDb - 6.0) / 20.0);
    return Scale(1.0 + std::fabs(p) * (g - 1.0)) * CrossFeed(p);
}

// Side scaled by d = w + 1 against mid, a² + b² = 1.
inline Stereo Widening(double w)
{
    double const d = w + 1.0;
    double const g = 0.5 / std::sqrt(0.5 * d * d + 0.5);
    double const a = g * (1.0 + d), b = g * (1.0 - d);
    return {a, b, b, a};
}

// Least-squares coefficients of y on the regressors over [from, to).
inline std::vector<double> Fit(std::vector<std::vector<float> const*> const& x, std::vector<float> const& y,
                               size_t from, size_t to)
{
    size_t const k = x.size();
    std::vector<std::vector<double>> a(k, std::vector<double>(k + 1, 0.0));
    for (size_t i = from; i < to; ++i)
        for (size_t r = 0; r < k; ++r)
        {
            double const xr = (*x[r])[i];
            for (size_t c = 0; c < k; ++c)
                a[r][c] += xr * (*x[c])[i];
            a[r][k] += xr * y[i];
        }
    // Gauss-Jordan with partial pivoting; the noise keeps the system well conditioned.
    for (size_t c = 0; c < k; ++c)
    {
        size_t pivot = c;
        for (size_t r = c + 1; r < k; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        std::swap(a[c], a[pivot]);
        for (size_t r = 0; r < k; ++r)
            if (r != c && a[c][c] != 0.0)
            {
                double const f = a[r][c] / a[c][c];
                for (size_t j = c; j <= k; ++j)
                    a[r][j] -= f * a[c][j];
            }
    }
    std::vector<double> coefficients(k, 0.0);
    for (size_t r = 0; r < k; ++r)
        coefficients[r] = a[r][r] != 0.0 ? a[r][k] / a[r][r] : 0.0;
    return coefficients;
}

// Reads each input bus's matrix back from a render: inputs holds two
// channels per bus, output two channels.
inline std::vector<Stereo> FitBuses(std::vector<std::vector<float>> const& inputs,
                                    std::vector<std::vector<float>> const& output, size_t from, size_t to)
{
    std::vector<std::vector<float> const*> x;
    for (auto const& channel : inputs)
        x.push_back(&channel);
    std::vector<double> const left = Fit(x, output[0], from, to);
    std::vector<double> const right = Fit(x, output[1], from, to);
    std::vector<Stereo> buses;
    for (size_t b = 0; 2 * b + 1 < inputs.size(); ++b)
        buses.push_back({left[2 * b], left[2 * b + 1], right[2 * b], right[2 * b + 1]});
    return buses;
}

inline void ExpectStereoNear(Stereo const& got, Stereo const& want, double tolerance, std::string const& what)
{
    EXPECT_NEAR(got.ll, want.ll, tolerance) << what << ": left from left";
    EXPECT_NEAR(got.lr, want.lr, tolerance) << what << ": left from right";
    EXPECT_NEAR(got.rl, want.rl, tolerance) << what << ": right from left";
    EXPECT_NEAR(got.rr, want.rr, tolerance) << what << ": right from right";
}

// A parameter setting: a number in the parameter's unit, its host ratio, or its text.
struct Setting
{
    std::string id;
    double number = 0.0;
    enum class As
    {
        Number,
        Ratio,
        Text
    } as = As::Number;
    std::string text;
};
inline Setting Number(std::string id, double number) { return {std::move(id), number, Setting::As::Number, {}}; }
inline Setting Ratio(std::string id, double ratio) { return {std::move(id), ratio, Setting::As::Ratio, {}}; }
inline Setting Text(std::string id, std::string text) { return {std::move(id), 0.0, Setting::As::Text, std::move(text)}; }

// The host ratio a setting gives its parameter.
inline double HostRatio(NParameter& p, Setting const& s)
{
    if (s.as == Setting::As::Ratio)
        return s.number;
    if (s.as == Setting::As::Text)
        return p.ParseParameterValueText(NStringT<60>(const_cast<char*>(s.text.c_str())));
    // Switches have no value object: their number is their ratio.
    NValue const* value = p.GetValue();
    return value != nullptr ? value->ValueToRatio(s.number) : s.number;
}

// The settings as a script of host automation at sample 0.
inline std::string SettingsScript(ModuleHost& m, std::vector<Setting> const& settings)
{
    std::string script;
    for (Setting const& s : settings)
    {
        int const index = m.Index(s.id.c_str());
        EXPECT_GE(index, 0) << s.id;
        if (index < 0)
            continue;
        char line[96];
        std::snprintf(line, sizeof line, "0 set #%d %.17g\n", index, HostRatio(m.Parameter(s.id.c_str()), s));
        script += line;
    }
    return script;
}

// Renders through a kind with the settings as host automation at sample 0,
// the host's engine driving it; side, when given, feeds the second bus.
inline NTestHostAudio RenderThroughHost(std::string const& kind, std::vector<Setting> const& settings,
                                        NTestHostAudio const& main, NTestHostAudio const* side = nullptr,
                                        std::vector<int> blocks = {512})
{
    ModuleHost m(kind);
    NTestHostMemorySource source(side != nullptr ? *side : main);
    NTestHostOptions options;
    options.blocks = std::move(blocks);
    options.input2 = side != nullptr ? &source : nullptr;
    NTestHostAudio out;
    std::string error;
    EXPECT_TRUE(m.host.Render(main, ModuleScript(SettingsScript(m, settings)), options, out, error)) << error;
    return out;
}

// Renders independent noise through a kind with the settings (a second bus
// when side is set), and reads back each bus's matrix after the first
// block's glide from the defaults.
inline std::vector<Stereo> FitThroughHost(std::string const& kind, std::vector<Setting> const& settings, bool side,
                                          int frames = 4096)
{
    NTestHostAudio const main = StereoNoise(48000.0, frames, 21);
    NTestHostAudio const second = StereoNoise(48000.0, frames, 41);
    NTestHostAudio const out = RenderThroughHost(kind, settings, main, side ? &second : nullptr);
    if (out.channels.size() < 2)
        return {};
    std::vector<std::vector<float>> inputs = main.channels;
    if (side)
        inputs.insert(inputs.end(), second.channels.begin(), second.channels.end());
    return FitBuses(inputs, out.channels, 1024, size_t(frames));
}
} // namespace zntest::laws
