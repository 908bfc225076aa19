/*
 * These helpers build a generalized filter together with its State, run samples through it and
 * measure the result in dB against reference data. A test makes a parameter set with Params, hands
 * it to Single and calls Run, or feeds an Impulse through the object and passes the output to
 * ResponseDb. LoadReference supplies the expected levels as words, which D turns into numbers.
 */
#pragma once

#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dsp/filters/generalized/NGeneralizedFilter.h"
#include "tests/dsp/filters/NFilterTestUtil.h"
#include "tests/support/NTestData.h"

namespace gftest
{

using GF = NGeneralizedFilter<float>;
using Type = NGeneralizedFilterType::Enum;

// One over the square root of 2, the Q at which a single second-order section is Butterworth.
constexpr double kButterQ = 0.7071067811865476;

inline GF::Parameters Params(double hz, double rate, double q, double gainDb = 0.0, double character = 0.0)
{
    GF::Parameters p;
    p.frequency = hz;
    p.sampleRate = rate;
    p.q = q;
    p.gain = gainDb;
    p.character = character;
    return p;
}

// A filter of one type with one channel's State, initialised for the given parameters.
struct Single
{
    GF filter;
    GF::State state;

    Single(int type, GF::Parameters const& p)
    {
        // The order matters: Set goes through filter.object, which SetFilterType has to build
        // first. A type outside the catalogue would leave that pointer null.
        state.ReserveDelay(p.sampleRate);
        filter.SetFilterType(Type(type));
        Set(p);
    }
    void Set(GF::Parameters const& p)
    {
        filter.object->Initialize(p);
        filter.object->InitializeState(state);
    }
    template <class T>
    T& As()
    {
        // T must be the class that was really built for the type; otherwise the cast gives null
        // and is dereferenced here.
        return *dynamic_cast<T*>(filter.object);
    }
    std::vector<float> Run(std::vector<float> const& x, bool clipped = false)
    {
        std::vector<float> y(x.size());
        for (size_t i = 0; i < x.size(); ++i)
            y[i] = clipped ? filter.object->ProcessClipped(state, x[i]) : filter.object->Process(state, x[i]);
        return y;
    }
};

inline std::vector<float> Impulse(int n)
{
    std::vector<float> x(size_t(n), 0.0f);
    // Needs n of at least 1.
    x[0] = 1.0f;
    return x;
}

// |H| in dB of a real sequence at f Hz (Goertzel in double).
inline double ResponseDb(std::vector<float> const& h, double hz, double rate)
{
    const double w = 2.0 * M_PI * hz / rate, k = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (float v : h)
    {
        const double s = double(v) + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // This differs from the transform of h by a phase factor only, so its magnitude is exact. A
    // response of zero gives minus infinity.
    const std::complex<double> y = s1 - s2 * std::polar(1.0, -w);
    return 20.0 * std::log10(std::abs(y));
}

// One block of the reference file: a header line and its body lines, split into words.
struct Block
{
    std::vector<std::string> head;
    std::vector<std::vector<std::string>> body;
};

inline std::vector<Block> LoadReference()
{
    std::ifstream file(zntest::SourceFile("tests/dsp/filters/generalized/data/generalized_reference.txt"));
    std::vector<Block> blocks;
    std::string line;
    while (std::getline(file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t hash = line.find('#');
        // Without a '#', find returns npos and substr keeps the whole line.
        std::istringstream in(line.substr(0, hash));
        std::vector<std::string> words;
        std::string w;
        while (in >> w)
            words.push_back(w);
        // Needs at least one word on the line. The first data line must be a header, since body
        // lines are added to the last block.
        const std::string& k = words[0];
        if (k == "butter" || k == "response" || k == "polymorph")
            blocks.push_back(Block{words, {}});
        else
            blocks.back().body.push_back(words);
    }
    return blocks;
}

inline double D(std::string const& s)
{
    return std::stod(s);
}

} // namespace gftest
