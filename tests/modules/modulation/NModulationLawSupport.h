#pragma once

// What the parameter-law tables of the modulation effects share: a module rendered after its
// settings have settled over silence, test signals, the textbook responses the laws name and
// measures taken from the rendered sound (envelopes, their rate, delays of impulses).

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/NModuleChecks.h"
#include "tests/support/NSignalMeasures.h"

namespace znmodlaw
{
constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.283185307179586;

// A module of `kind` whose settings the script sets over `settle` samples of silence (so
// every per-block ramp and glide has run its course), then renders `in` with the events of
// `during` (each render starts the host's transport afresh: stopped at beat 0, 120 BPM).
inline NTestHostAudio RenderAfterSettings(std::string const& kind, std::string const& script, NTestHostAudio const& in,
                                          int settle = 2048, std::string const& during = "")
{
    zntest::ModuleHost m(kind);
    NTestHostAudio silence;
    silence.rate = in.rate;
    silence.channels.assign(in.channels.size(), std::vector<float>(size_t(settle), 0.0f));
    m.Render(silence, script);
    return m.Render(in, during);
}

// Every channel the same function of the sample index.
inline NTestHostAudio Signal(int channels, int frames, std::function<double(int)> const& f, double rate = kRate)
{
    NTestHostAudio a;
    a.rate = rate;
    std::vector<float> x(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        x[size_t(i)] = float(f(i));
    a.channels.assign(size_t(channels), x);
    return a;
}

inline NTestHostAudio Sine(int channels, int frames, double hz, double level = 0.5)
{
    return Signal(channels, frames, [=](int i) { return level * std::sin(kTwoPi * hz * i / kRate); });
}

// An impulse of `level` at sample 0 of every channel, or of channel `only` alone.
inline NTestHostAudio ImpulseAudio(int channels, int frames, double level = 0.5, int only = -1)
{
    NTestHostAudio a = Signal(channels, frames, [](int) { return 0.0; });
    for (int c = 0; c < channels; ++c)
        if (only < 0 || c == only)
            a.channels[size_t(c)][0] = float(level);
    return a;
}

// |H| at `hz` of the cookbook second-order low-pass or high-pass at f0 with the given Q
// (bilinear transform with pre-warping at f0).
inline double CookbookMagnitude(bool highPass, double f0, double q, double fs, double hz)
{
    double const w0 = kTwoPi * f0 / fs;
    double const cw = std::cos(w0);
    double const alpha = std::sin(w0) / (2.0 * q);
    double const b0 = highPass ? (1.0 + cw) / 2.0 : (1.0 - cw) / 2.0;
    double const b1 = highPass ? -(1.0 + cw) : 1.0 - cw;
    double const b2 = b0;
    double const a0 = 1.0 + alpha, a1 = -2.0 * cw, a2 = 1.0 - alpha;
    std::complex<double> const z1 = std::polar(1.0, -kTwoPi * hz / fs);
    std::complex<double> const z2 = z1 * z1;
    return std::abs((b0 + b1 * z1 + b2 * z2) / (a0 + a1 * z1 + a2 * z2));
}

// RMS over [from, from + periods whole periods of hz), to within a sample.
inline double RmsOverPeriods(std::vector<float> const& x, std::ptrdiff_t from, double hz, int periods)
{
    return zntest::Rms(x, from, from + std::ptrdiff_t(std::lround(periods * kRate / hz)));
}

// out / ref over consecutive windows of `window` samples (a whole number of carrier periods):
// the gain a slow amplitude modulation applies.
inline std::vector<double> EnvelopeRatio(std::vector<float> const& out, std::vector<float> const& ref, int window,
                                         std::ptrdiff_t from = 0)
{
    std::vector<double> e;
    for (std::ptrdiff_t i = from; i + window <= std::ptrdiff_t(out.size()); i += window)
    {
        double const r = zntest::Rms(ref, i, i + window);
        e.push_back(r > 0.0 ? zntest::Rms(out, i, i + window) / r : 0.0);
    }
    return e;
}

// Cycles per second of a periodic envelope sampled every `step` samples: upward crossings of
// `level`, located linearly, counted between the first and the last.
inline double CrossingRateHz(std::vector<double> const& e, double level, int step)
{
    std::vector<double> at;
    for (size_t i = 1; i < e.size(); ++i)
        if (e[i - 1] < level && e[i] >= level)
            at.push_back(double(i - 1) + (level - e[i - 1]) / (e[i] - e[i - 1]));
    if (at.size() < 2)
        return 0.0;
    return double(at.size() - 1) / ((at.back() - at.front()) * step / kRate);
}

// The tremolo law of the modulation effects: the gain at shape value s for depth t. A
// positive depth lowers the level where the shape is low, a negative one where it is high.
inline double TremoloGain(double t, double s)
{
    return t >= 0.0 ? 1.0 + t * (0.5 * s - 0.5) : 1.0 + t * (0.5 * s + 0.5);
}

// The default shape: a sine over one cycle of phase.
inline double SineShape(double phase)
{
    return std::sin(kTwoPi * phase);
}

inline std::ptrdiff_t FirstAbove(std::vector<float> const& x, double threshold)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > threshold)
            return std::ptrdiff_t(i);
    return -1;
}

// The value of x's DFT at angular frequency w (radians per sample).
inline std::complex<double> DftAt(std::vector<float> const& x, double w)
{
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
        sum += double(x[n]) * std::polar(1.0, -w * double(n));
    return sum;
}
} // namespace znmodlaw
