/*
 * Checks linear-phase crossover filters against stored reference values, against a pure delay and
 * against the IIR splitter. The reference data is read once, on first use, and shared by the
 * tests. Filters run through the FFT path with a new state per band, and that path adds a delay of
 * F / 2, half the FFT size, to the filter's own T / 2. Responses are therefore read from sample F
 * / 2 on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dsp/filters/NCrossoverGeneralized.h"
#include "dsp/filters/NFIRFFT.h"
#include "tests/dsp/filters/NFilterTestUtil.h"
#include "tests/support/NTestData.h"

namespace
{

struct LowPassCase
{
    double cutoff, rate, transition;
    int taps, count, active;
    std::vector<double> h;
};

struct CrossoverCase
{
    int bands, taps, hybrid;
    double rate;
    std::vector<double> splits;
    std::vector<std::vector<double>> responses;
};

struct Reference
{
    std::vector<LowPassCase> lowPasses;
    std::vector<CrossoverCase> crossovers;
};

// Values may be spread over several lines, since >> skips line breaks too. Those that can't be
// read stay 0.
std::vector<double> ReadValues(std::istream& in, int n)
{
    std::vector<double> v(static_cast<size_t>(n));
    for (double& x : v)
        in >> x;
    return v;
}

Reference const& Load()
{
    // If the data can't be opened, the lists stay empty, and the check on the number of cases at
    // the start of each test fails instead of looping over nothing.
    static Reference const reference = [] {
        Reference r;
        std::ifstream in(zntest::SourceFile("tests/dsp/filters/data/fir_design_reference.txt"));
        std::string line;
        // Reading values with >> stops before the line break, so the next getline can return an
        // empty rest. kind then stays empty and the line is passed over.
        while (std::getline(in, line))
        {
            std::istringstream head(line);
            std::string kind;
            head >> kind;
            if (kind == "lowpass")
            {
                LowPassCase c;
                head >> c.cutoff >> c.rate >> c.taps >> c.transition >> c.count >> c.active;
                c.h = ReadValues(in, c.count);
                r.lowPasses.push_back(c);
            }
            else if (kind == "crossover")
            {
                CrossoverCase c;
                head >> c.bands >> c.taps >> c.hybrid >> c.rate;
                // The splits take up the rest of the header line, so their number is not stored
                // separately.
                for (double f; head >> f;)
                    c.splits.push_back(f);
                for (int b = 0; b < c.bands; ++b)
                {
                    // index is read only to get past it. Responses are kept in the order they are
                    // stored, and the tests use that position as the band number.
                    int index = 0, count = 0;
                    in >> index >> count;
                    c.responses.push_back(ReadValues(in, count));
                }
                r.crossovers.push_back(c);
            }
        }
        return r;
    }();
    return reference;
}

} // namespace

TEST(NFIRDesign, WindowedSincLowPassesMatchScipy)
{
    auto const& cases = Load().lowPasses;
    ASSERT_EQ(cases.size(), 4u);
    for (auto const& c : cases)
    {
        NFIR<float> fir;
        fir.InitializeLowPass(c.cutoff, c.rate, c.taps, c.transition, 1);
        ASSERT_EQ(fir.GetTapCount(), c.count);
        EXPECT_EQ(fir.designLength, c.active) << c.cutoff;
        for (int i = 0; i < c.count; ++i)
            ASSERT_NEAR(fir.taps[i], c.h[size_t(i)], 2e-7) << c.cutoff << " tap " << i;
        // The complement is the unit impulse minus the low-pass, and back again.
        fir.Invert();
        // The low-pass and its complement have to add up to 1 at the centre tap and 0 elsewhere,
        // which is a pure delay. An odd count gives a true middle: 1025 taps have it at 512.
        for (int i = 0; i < c.count; ++i)
            ASSERT_NEAR(fir.taps[i], (i == c.count / 2 ? 1.0 : 0.0) - c.h[size_t(i)], 2e-7) << c.cutoff << " " << i;
        fir.Invert();
        EXPECT_NEAR(fir.taps[c.count / 2], c.h[size_t(c.count / 2)], 1e-7);
    }
}

// The active length: a hybrid split at 1 kHz (48 kHz) covers 601 taps, one at 100 Hz the full
// length, and without a transition every split the full length.
TEST(NFIRDesign, HybridActiveLength)
{
    struct Row
    {
        double cutoff, transition;
        int active;
    } rows[] = {{1000.0, 1000.0, 601}, {100.0, 100.0, 1025}, {1000.0, -1.0, 1025}, {15000.0, -1.0, 1025}};
    for (auto const& row : rows)
    {
        NFIR<float> fir;
        fir.InitializeLowPass(row.cutoff, 48000.0, 1024, row.transition, 1);
        EXPECT_EQ(fir.GetTapCount(), 1025);
        EXPECT_EQ(fir.designLength, row.active) << row.cutoff;
        // The active part sits in the middle: 601 of 1025 taps leave 212 zeros in front. At full
        // length this is 0 and the loop below doesn't run.
        const int outside = (1025 - row.active) / 2;
        for (int i = 0; i < outside; ++i)
            ASSERT_EQ(fir.taps[i], 0.0f) << row.cutoff << " " << i;
    }
}

// Each band filtered through the FFT path is the reference response delayed by half the FFT.
TEST(NCrossoverFIRFFTDesign, BandResponsesMatchScipy)
{
    auto const& cases = Load().crossovers;
    ASSERT_EQ(cases.size(), 3u);
    for (auto const& c : cases)
    {
        NCrossoverFIRFFT<float> x;
        x.Initialize(c.bands, c.splits.data(), c.rate, c.taps, char(c.hybrid));
        ASSERT_EQ(int(x.filters.size()), c.bands);
        const int F = 2 * c.taps;
        // The input has to be long enough to flush the FFT delay and then the T + 1 places of the
        // response. For 2048 taps that would be 2048 + 2049 = 4097 samples.
        const int n = F / 2 + c.taps + 1;
        for (int b = 0; b < c.bands; ++b)
        {
            NFIRFFT<float>& filter = *x.filters[size_t(b)];
            EXPECT_EQ(filter.GetTapCount(), c.taps);
            EXPECT_EQ(filter.GetFFTSize(), F);
            NFIRFFT<float>::StateFFT state;
            std::vector<float> impulse(static_cast<size_t>(n), 0.0f), out(static_cast<size_t>(n));
            impulse[0] = 1.0f;
            filter.ProcessSamplesFFT(state, impulse.data(), out.data(), n);
            // Compared exactly, because the output has to be true silence until the delay has
            // passed, without rounding noise from the transform.
            for (int i = 0; i < F / 2; ++i)
                ASSERT_EQ(out[size_t(i)], 0.0f);
            // Runs up to and including taps: the response has one place more than GetTapCount
            // reports.
            for (int k = 0; k <= c.taps; ++k)
                ASSERT_NEAR(out[size_t(F / 2 + k)], c.responses[size_t(b)][size_t(k)], 2e-6)
                    << c.bands << " bands, band " << b << " place " << k;
        }
    }
}

// Two bands sum to a pure delay of T / 2 + F / 2 (3072 samples for 2048 taps).
TEST(NCrossoverFIRFFTDesign, TwoBandsSumToAPureDelay)
{
    for (char hybrid : {char(0), char(1)})
    {
        const double split = 700.0;
        NCrossoverFIRFFT<float> x;
        x.Initialize(2, &split, 48000.0, 2048, hybrid);
        EXPECT_EQ(x.filters[0]->GetTapCount(), 2048);
        EXPECT_EQ(x.filters[0]->GetFFTSize(), 4096);
        const auto in = filtertest::Noise(8000, 3);
        std::vector<double> sum(in.size(), 0.0);
        for (int b = 0; b < 2; ++b)
        {
            NFIRFFT<float>::StateFFT state;
            std::vector<float> out(in.size());
            x.filters[size_t(b)]->ProcessSamplesFFT(state, in.data(), out.data(), int(in.size()));
            for (size_t i = 0; i < in.size(); ++i)
                sum[i] += out[i];
        }
        // The errors of the low band are mirrored in its complement, so they cancel in the sum.
        // What remains is the input 1024 + 2048 = 3072 samples late, with silence before it.
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR(sum[i], i >= 3072 ? in[i - 3072] : 0.0f, 2e-5) << int(hybrid) << " " << i;
    }
}

TEST(NCrossoverFIRFFTDesign, OneBandLeavesTheFilters)
{
    const double splits[2] = {300.0, 3000.0};
    NCrossoverFIRFFT<float> x;
    x.Initialize(3, splits, 48000.0, 256, 0);
    NFIRFFT<float>* first = x.filters[0].get();
    const float tap = first->taps[128];
    // A one-band setup updates bandCount but leaves the filters with their old length and taps,
    // ignoring the new rate and size. filters.size() can then be larger than bandCount, so it
    // can't serve as the number of bands.
    x.Initialize(1, splits, 44100.0, 512, 1);
    EXPECT_EQ(x.bandCount, 1);
    ASSERT_EQ(x.filters.size(), 3u);
    EXPECT_EQ(x.filters[0].get(), first);
    EXPECT_EQ(first->taps[128], tap);
    EXPECT_EQ(first->GetTapCount(), 256);
}

// The builder from the IIR splitter: same centre and latency as the windowed-sinc bands, and
// each band's magnitude is that of the IIR band without its all-pass part (at the FFT's bins).
TEST(NCrossoverFIRFFTDesign, BandsFromTheIIRSplitterKeepItsMagnitudes)
{
    const double rate = 48000.0, splits[2] = {300.0, 3000.0};
    const int T = 4096;
    NCrossoverGeneralized iir;
    iir.Initialize(3, splits, rate, NCrossoverGeneralizedType::k24dBOct);
    NCrossoverFIRFFT<float> fromIIR, sinc;
    fromIIR.InitializeByCrossover(3, iir, T);
    sinc.Initialize(3, splits, rate, T, 0);
    const int F = sinc.filters[0]->GetFFTSize();
    EXPECT_EQ(fromIIR.filters[0]->GetFFTSize(), F);
    // Half of taps plus FFT size is the total latency, so equal values let one builder replace the
    // other without shifting the signal.
    EXPECT_EQ((fromIIR.filters[0]->GetTapCount() + F) / 2, (T + F) / 2);
    const int n = F / 2 + T;
    for (int b = 0; b < 3; ++b)
    {
        std::vector<float> impulse(static_cast<size_t>(n), 0.0f), out(static_cast<size_t>(n));
        impulse[0] = 1.0f;
        NFIRFFT<float>::StateFFT state;
        fromIIR.filters[size_t(b)]->ProcessSamplesFFT(state, impulse.data(), out.data(), n);
        auto reference = std::make_unique<NCrossoverGeneralized::State>();
        std::vector<float> h(static_cast<size_t>(T), 0.0f);
        h[0] = 1.0f;
        // The all-passes change only the phase, which the linear-phase filter doesn't copy, so the
        // version without them is enough for comparing magnitudes.
        iir.ProcessNoAP(*reference, b, h.data(), h.data(), T);
        for (int k : {3, 10, 26, 60, 200, 256, 700, 1500})
        {
            // Bin k lies at k * 48000 / 4096, about 11.7 Hz per bin. Bin 26 is close to the split
            // at 300 Hz and bin 256 is exactly at 3000 Hz.
            const double w = 2.0 * M_PI * k / T;
            std::complex<double> fir = 0.0, expected = 0.0;
            for (int i = 0; i < T; ++i)
            {
                // Starting at F / 2 drops the FFT delay and leaves the filter's own T / 2. The
                // phase check turns that back by w * T / 2 = pi * k, a factor of 1 for even bins
                // and -1 for odd ones.
                fir += double(out[size_t(F / 2 + i)]) * std::polar(1.0, -w * i);
                expected += double(h[size_t(i)]) * std::polar(1.0, -w * i);
            }
            // Below -60 dB a tiny absolute error is already a large one in dB, so these bins are
            // left out of both the magnitude and the phase check.
            if (std::abs(expected) < 1e-3)
                continue;
            EXPECT_NEAR(filtertest::Db(std::abs(fir)), filtertest::Db(std::abs(expected)), 0.01)
                << "band " << b << " bin " << k;
            // Linear phase about the centre T / 2.
            EXPECT_NEAR(std::arg(fir * std::polar(1.0, w * T / 2)), 0.0, 1e-3) << "band " << b << " bin " << k;
        }
    }
}
