#pragma once

// Measurements taken from rendered signals, for tests that check a parameter's
// law by what it does to the sound: levels in dB, time constants, delays.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace zntest
{
// Root mean square of samples [from, to) (to < 0: to the end).
inline double Rms(std::vector<float> const& x, std::ptrdiff_t from = 0, std::ptrdiff_t to = -1)
{
    std::ptrdiff_t const n = std::ptrdiff_t(x.size());
    from = std::clamp<std::ptrdiff_t>(from, 0, n);
    to = to < 0 ? n : std::clamp<std::ptrdiff_t>(to, from, n);
    double sum = 0.0;
    for (std::ptrdiff_t i = from; i < to; ++i)
        sum += double(x[size_t(i)]) * double(x[size_t(i)]);
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

inline double Peak(std::vector<float> const& x, std::ptrdiff_t from = 0, std::ptrdiff_t to = -1)
{
    std::ptrdiff_t const n = std::ptrdiff_t(x.size());
    from = std::clamp<std::ptrdiff_t>(from, 0, n);
    to = to < 0 ? n : std::clamp<std::ptrdiff_t>(to, from, n);
    double most = 0.0;
    for (std::ptrdiff_t i = from; i < to; ++i)
        most = std::max(most, std::fabs(double(x[size_t(i)])));
    return most;
}

inline double Db(double ratio) { return 20.0 * std::log10(ratio); }

// Level of `out` against `in` over the same span, in dB (-inf for silence out).
inline double GainDb(std::vector<float> const& out, std::vector<float> const& in, std::ptrdiff_t from = 0,
                     std::ptrdiff_t to = -1)
{
    return Db(Rms(out, from, to) / Rms(in, from, to));
}

// Index of the sample with the largest magnitude in [from, to); -1 when empty.
inline std::ptrdiff_t PeakIndex(std::vector<float> const& x, std::ptrdiff_t from = 0, std::ptrdiff_t to = -1)
{
    std::ptrdiff_t const n = std::ptrdiff_t(x.size());
    from = std::clamp<std::ptrdiff_t>(from, 0, n);
    to = to < 0 ? n : std::clamp<std::ptrdiff_t>(to, from, n);
    std::ptrdiff_t best = -1;
    double most = -1.0;
    for (std::ptrdiff_t i = from; i < to; ++i)
        if (std::fabs(double(x[size_t(i)])) > most)
        {
            most = std::fabs(double(x[size_t(i)]));
            best = i;
        }
    return best;
}

// Samples from `from` until a monotone approach to `target` has covered
// 1 - 1/e of the way from x[from]: one time constant of a first-order law.
// -1 when it never gets there.
inline double TimeConstantSamples(std::vector<double> const& envelope, size_t from, double target)
{
    if (from >= envelope.size())
        return -1.0;
    double const start = envelope[from];
    double const goal = target + (start - target) * std::exp(-1.0);
    for (size_t i = from + 1; i < envelope.size(); ++i)
    {
        bool const reached = start > target ? envelope[i] <= goal : envelope[i] >= goal;
        if (reached)
        {
            // Linear between the two samples around the crossing.
            double const a = envelope[i - 1], b = envelope[i];
            double const f = b != a ? (goal - a) / (b - a) : 0.0;
            return double(i - 1 - from) + f;
        }
    }
    return -1.0;
}
} // namespace zntest
