#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/strings/NString.h"
#include "tests/support/NStringTestUtil.h"
#include "dsp/filters/NFilter.h"
#include "tests/support/NTestData.h"

namespace filtertest
{

using Complex = std::complex<double>;

// Response of one section at f Hz, from its coefficients.
inline Complex Response(NFilter const& f, double hz, double rate)
{
    const double w = 2.0 * M_PI * hz / rate;
    const Complex z1 = std::polar(1.0, -w), z2 = z1 * z1;
    return (f.b0 + f.b1 * z1 + f.b2 * z2) / (1.0 - f.negA1 * z1 - f.negA2 * z2);
}

inline double Db(double magnitude)
{
    return 20.0 * std::log10(magnitude);
}

// Deterministic white noise in [-1, 1) from the 48-bit recurrence.
inline std::vector<float> Noise(int n, uint64_t seed)
{
    std::vector<float> v(static_cast<size_t>(n));
    uint64_t x = seed;
    for (float& s : v)
    {
        x = (x * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
        s = float(double(x >> 16) / 4294967296.0 * 2.0 - 1.0);
    }
    return v;
}

// DFT of a real sequence at f Hz, in double.
inline Complex Dft(std::vector<float> const& x, double hz, double rate)
{
    Complex sum = 0.0;
    const double w = 2.0 * M_PI * hz / rate;
    for (size_t i = 0; i < x.size(); ++i)
        sum += double(x[i]) * std::polar(1.0, -w * double(i));
    return sum;
}

// Plain double-precision direct-form-I recursion over a chain of sections.
inline std::vector<double> PlainChain(std::vector<NFilter const*> const& chain, std::vector<float> const& in)
{
    std::vector<double> v(in.begin(), in.end());
    for (NFilter const* f : chain)
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& s : v)
        {
            const double y = f->b0 * s + f->b1 * x1 + f->b2 * x2 + f->negA1 * y1 + f->negA2 * y2;
            x2 = x1;
            x1 = s;
            y2 = y1;
            y1 = y;
            s = y;
        }
    }
    return v;
}


// One block of the reference file written by scripts/gen/gen_filter_reference.py.
struct ReferenceBlock
{
    std::string kind;               // "biquad", "analog" or "butter"
    std::vector<std::string> words; // the header words after the kind
    std::vector<double> hz;
    std::vector<Complex> h;
};

inline std::vector<ReferenceBlock> LoadReference()
{
    std::vector<ReferenceBlock> blocks;
    for (std::string const& line : zntest::ReferenceLines("tests/dsp/filters/data/filter_reference.txt"))
    {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "h")
        {
            double f = 0, re = 0, im = 0;
            words >> f >> re >> im;
            blocks.back().hz.push_back(f);
            blocks.back().h.emplace_back(re, im);
            continue;
        }
        ReferenceBlock block;
        block.kind = kind;
        std::string w;
        while (words >> w)
            block.words.push_back(w);
        blocks.push_back(block);
    }
    return blocks;
}

} // namespace filtertest
