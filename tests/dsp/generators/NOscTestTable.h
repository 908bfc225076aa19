#pragma once

#include <cmath>
#include <vector>

// A cyclic 8192-point table with its guard points (one before, two after), filled from a
// function of the point index.
struct NOscTestTable
{
    std::vector<float> storage = std::vector<float>(8192 + 3);
    float* t = storage.data() + 1;

    template <class F>
    explicit NOscTestTable(F f)
    {
        for (int i = 0; i < 8192; ++i)
            t[i] = static_cast<float>(f(i));
        t[-1] = t[8191];
        t[8192] = t[0];
        t[8193] = t[1];
    }

    // Reference read-outs in double at a position (wrapping by floor).
    double Linear(double position) const
    {
        const double x = (position - std::floor(position)) * 8192.0;
        const int i = static_cast<int>(x) & 8191;
        const double f = x - std::floor(x);
        return t[i] + (double(t[i + 1]) - t[i]) * f;
    }
    double Cubic(double position) const
    {
        const double x = (position - std::floor(position)) * 8192.0;
        const int i = static_cast<int>(x) & 8191;
        const double f = x - std::floor(x);
        const double y0 = t[i - 1], y1 = t[i], y2 = t[i + 1], y3 = t[i + 2];
        // Catmull-Rom in its textbook basis form.
        return 0.5 * ((2 * y1) + (-y0 + y2) * f + (2 * y0 - 5 * y1 + 4 * y2 - y3) * f * f +
                      (-y0 + 3 * y1 - 3 * y2 + y3) * f * f * f);
    }
};

inline double NOscTestSine(int i) { return std::sin(2.0 * M_PI * i / 8192.0); }
// A smooth shape with odd and even harmonics, so reversals and inversions show.
inline double NOscTestShape(int i)
{
    const double p = 2.0 * M_PI * i / 8192.0;
    return 0.6 * std::sin(p) + 0.3 * std::cos(2 * p) + 0.1 * std::sin(3 * p + 0.4);
}
