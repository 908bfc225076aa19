/*
 * Fills a table of window samples for a chosen shape and keeps the sum and sum of squares beside
 * it. Initialize resets the state, writes the shape, optionally rewrites the first half as a
 * complement, and takes the sums last so that they describe the final values. Actualise is the
 * cheap entry for repeated use. The Kaiser shape also reads parameter, which has to be set
 * beforehand.
 */
#include "dsp/spectral/NSignalWindow.h"

#include <cmath>
#include <numbers>

#include "base/core/NException.h"

namespace
{

// I0(2y) as 1 + sum (y^k/k!)^2, stopping once a squared term falls below 1e-8 of the sum
// or after 25 terms.
double KaiserBessel(double y)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k <= 25; ++k)
    {
        // Multiplying by y / k turns y^(k-1)/(k-1)! into y^k/k!, so no factorial is formed.
        term *= y / k;
        const double sq = term * term;
        sum += sq;
        if (sq < 1e-8 * sum)
            break;
    }
    return sum;
}

} // namespace

void NSignalWindow<float>::Initialize(int n, NSignalWindowType::Enum type_, char complement)
{
    size = n;
    type = type_;
    sum = 0.0f;
    sumOfSquares = 0.0f;
    values.assign(size_t(n > 0 ? n : 0), 0.0f);
    if (n < 1)
        return;
    constexpr double pi = std::numbers::pi;
    // n = 1 has no defined value for the types that divide by n - 1: they give their centre.
    const double D = n > 1 ? double(n - 1) : 1.0;
    float* w = values.data();
    switch (type)
    {
    case NSignalWindowType::kRectangular:
        for (int i = 0; i < n; ++i) w[i] = 1.0f;
        break;
    case NSignalWindowType::kHamming:
        for (int i = 0; i < n; ++i) w[i] = float(0.53836 - 0.46164 * std::cos(2 * pi * i / D));
        break;
    case NSignalWindowType::kHann:
        for (int i = 0; i < n; ++i) w[i] = float(0.5 - 0.5 * std::cos(2 * pi * i / D));
        break;
    case NSignalWindowType::kBlackman:
        for (int i = 0; i < n; ++i)
            w[i] = float(0.42 - 0.5 * std::cos(2 * pi * i / D) + 0.08 * std::cos(4 * pi * i / D));
        break;
    case NSignalWindowType::kCosine:
        for (int i = 0; i < n; ++i) w[i] = float(std::sin(pi * i / D));
        break;
    case NSignalWindowType::kLanczos:
        for (int i = 0; i < n; ++i)
        {
            const double x = 2.0 * i / D - 1.0;
            w[i] = std::fabs(x) < 1e-10 ? 1.0f : float(std::sin(x) / x);
        }
        break;
    case NSignalWindowType::kBartlett:
        // The later write wins in the middle: even n gives two middle samples of 1.
        for (int k = 0; k <= n / 2; ++k)
        {
            // n = 5 gives 0, 0.4, 0.8, 0.4, 0 and n = 4 gives 0, 1, 1, 0.
            const float v = float(2.0 * k / n);
            w[n - 1 - k] = v;
            w[k] = v;
        }
        break;
    case NSignalWindowType::kGauss:
        for (int i = 0; i < n; ++i)
        {
            const double u = 5.0 * (i - D / 2) / D;
            w[i] = float(std::exp(-0.5 * u * u));
        }
        break;
    case NSignalWindowType::kKaiser:
    {
        const double A = parameter;
        // KaiserBessel takes half the Bessel argument, so this is half the usual Kaiser beta: 170
        // dB gives 8.89. Below 20 dB it is 0 and the window becomes all ones.
        const double a = A >= 20.0 ? 0.0551 * (A - 8.7) : 0.0;
        const double denominator = KaiserBessel(a);
        for (int i = 0; i < n; ++i)
        {
            const double r = 2.0 * i / n - 1.0;
            w[i] = float(KaiserBessel(a * std::sqrt(std::max(0.0, 1.0 - r * r))) / denominator);
        }
        break;
    }
    default:
        throw NException(NStringT<60>(""), NStringT<60>("Unknown signal window type."), 0);
    }
    // Reads lie at n / 2 or beyond and writes below it, so this works in place. With odd n the
    // last sample has no partner and keeps its value.
    if (complement && n > 1)
        for (int i = 0; i < n / 2; ++i)
            w[i] = 1.0f - w[i + n / 2];
    double s = 0.0, s2 = 0.0;
    for (int i = 0; i < n; ++i)
    {
        s += w[i];
        s2 += double(w[i]) * w[i];
    }
    sum = float(s);
    sumOfSquares = float(s2);
}

// After a change to parameter alone, Initialize has to be called directly.
void NSignalWindow<float>::Actualise(int n, NSignalWindowType::Enum type_, char complement)
{
    if (n != size || type_ != type)
        Initialize(n, type_, complement);
}
