/*
 * Checks how a spectral crossover shares bins between level bands, and how it delays and splits
 * signals in time. One test hands a spectrum straight to ProcessFFT to read the gain of single
 * bins; the streaming tests call Initialize, ResetCrossover and then Process. Process is called
 * once per band on the same input block, band 0 first, because later bands copy results that are
 * already there. The factory mixes three bands back into its input buffers so that shared helpers
 * can compare block splits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/kernels/NArraySlopeFFT.h"
#include "dsp/spectral/NCrossoverSpectral.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

namespace
{

constexpr double kRate = 48000.0;

// Builds a one-channel setup with a single split level in dB; steepness is the band slope in dB
// per dB. Fields not set here keep their defaults.
NCrossoverSpectral::Settings TwoBands(int mode, double split, double steepness, int N = 1024)
{
    NCrossoverSpectral::Settings s;
    s.mode = mode;
    s.channels = 1;
    s.fftSize = N;
    s.bandCount = 2;
    s.sampleRate = kRate;
    s.splitLevels.Add(split);
    s.steepness = steepness;
    return s;
}

TEST(NCrossoverSpectral, EachBandIsMinus6dBAtTheSplitLevel)
{
    const int N = 64;
    NCrossoverSpectral x;
    auto s = TwoBands(0, -20.0, 2.0, N);
    x.Initialize(s);
    // Bin k at a level of exactly -20 dB, others far below or above.
    const size_t sz = static_cast<size_t>(N);
    std::vector<float> in(sz, 0.0f), b0(sz), b1(sz);
    // Levels are relative to sqrt(N): for N = 64 that is 8, and -20 dB is a factor of 0.1, so
    // atSplit is 0.8. The next two lines make 0.48 and 0.64, whose magnitude is 0.8 again. Bin k
    // occupies floats 2k and 2k + 1.
    const float atSplit = float(std::pow(10.0, -20.0 / 20.0) * std::sqrt(double(N)));
    in[10] = atSplit * 0.6f;
    in[11] = atSplit * 0.8f; // bin 5, magnitude atSplit
    in[20] = 1e-6f;          // bin 10: quiet, to band 0
    in[30] = 40.0f;          // bin 15: loud, to band 1
    float* inSpectra[1] = {in.data()};
    // With one channel, the output table has one pointer per band.
    float* outSpectra[2] = {b0.data(), b1.data()};
    x.ProcessFFT(inSpectra, outSpectra, N);
    const double minus6 = std::pow(10.0, -6.0 / 20.0);
    // One band is checked on the real part and the other on the imaginary part. Both gains are
    // about 0.501, so at the split the bands add up to slightly more than 1.
    EXPECT_NEAR(b0[10] / in[10], minus6, 2e-5);
    EXPECT_NEAR(b1[11] / in[11], minus6, 2e-5);
    // Away from the split: slope 2 dB per dB beyond the edges at -20 -+ 3 dB.
    const double quiet = 20.0 * std::log10(1e-6 / std::sqrt(double(N))); // bin 10
    const double loud = 20.0 * std::log10(40.0 / std::sqrt(double(N)));  // bin 15
    EXPECT_NEAR(b0[20] / in[20], 1.0, 1e-6);
    // Band 1 falls by 2 dB per dB below -17 and band 0 by the same above -23, so at -20 both give
    // 2 * -3 = -6 dB. The quiet bin lies near -138 dB, which puts band 1 at about -242 dB.
    EXPECT_NEAR(b1[20] / in[20], std::pow(10.0, 2.0 * (quiet - (-17.0)) / 20.0), 1e-9);
    EXPECT_NEAR(b1[30] / in[30], 1.0, 1e-6);
    EXPECT_NEAR(b0[30] / in[30], std::pow(10.0, 2.0 * (-23.0 - loud) / 20.0), 1e-8);
}

TEST(NCrossoverSpectral, OneBandIsTheInputDelayedByTheFFTLength)
{
    NCrossoverSpectral x;
    NCrossoverSpectral::Settings s;
    s.fftSize = 512;
    s.bandCount = 1;
    s.sampleRate = kRate;
    x.Initialize(s);
    x.ResetCrossover();
    const int n = 4096;
    auto in = zntest::Noise(n, 2);
    std::vector<float> out(static_cast<size_t>(n));
    float* i[1] = {in.data()};
    float* o[1] = {out.data()};
    x.Process(0, i, o, n);
    // The comparison starts at 512 because earlier outputs have no matching input sample.
    for (int k = 512; k < n; ++k)
        ASSERT_NEAR(out[size_t(k)], in[size_t(k - 512)], 2e-5f) << k;
}

TEST(NCrossoverSpectral, SlopeAndRiseLimit)
{
    // Bins of a 1024-point frame at 48 kHz are 46.875 Hz apart: use a rate that puts bin 1 at
    // 40 Hz and bin 0 below 20 Hz.
    std::vector<float> v(512, 1.0f), out(512);
    // At this rate bin k lies at 40 * k Hz, and the 6 dB per octave count from 20 Hz. Bin 1 is one
    // octave up, a factor of 1.995; bin 4 at 160 Hz gains 18 dB. Bin 0 keeps its value.
    NArray_SlopeFFT(out.data(), v.data(), 512, 6.0, 40.0 * 1024.0);
    EXPECT_NEAR(out[1], std::pow(10.0, 6.0 / 20.0), 2e-4);
    EXPECT_NEAR(out[1], 1.995, 1e-3);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_NEAR(out[4], std::pow(10.0, 18.0 / 20.0), 2e-3); // three octaves above 20 Hz
    EXPECT_NEAR(NCrossoverSpectral::RiseLimit(0.01), 0.0076461, 1e-7);
}

// Sums squares over the half-open range from..to in double, so that long ranges of small values do
// not lose precision.
double Energy(std::vector<float> const& x, int from, int to)
{
    double e = 0.0;
    for (int i = from; i < to; ++i)
        e += double(x[size_t(i)]) * x[size_t(i)];
    return e;
}

TEST(NCrossoverSpectral, TonalTransientSplitsSteadyFromSudden)
{
    NCrossoverSpectral x;
    auto s = TwoBands(NCrossoverSpectral::kTonalTransient, -12.0, 1.0);
    s.transientTime = 0.01;
    s.releaseTime = 0.05;
    // The whole second goes through as one block, so the limit is raised to 48000 before
    // Initialize.
    x.maximumBlockLength = 48000;
    x.Initialize(s);
    x.ResetCrossover();
    const int n = 48000;
    const size_t sz = static_cast<size_t>(n);
    std::vector<float> in(sz), low(sz), high(sz);
    for (int i = 0; i < n; ++i)
        in[size_t(i)] = float(0.5 * std::sin(2 * M_PI * 1000.0 * i / kRate));
    in[30000] += 0.9f; // a click
    float* pi[1] = {in.data()};
    float* pl[1] = {low.data()};
    float* ph[1] = {high.data()};
    x.Process(0, pi, pl, n);
    // The factor 1e-4 is an energy ratio: the steady sine must be at least 40 dB weaker in band 1.
    x.Process(1, pi, ph, n);
    // Once settled the sine lies in band 0; the click (output lags by 1024) reaches band 1.
    EXPECT_LT(Energy(high, 20000, 29000), 1e-4 * Energy(low, 20000, 29000));
    // The click at 30000 comes out around 31024, inside the measured span. The reference span is
    // equally long, and the added 1e-3 still demands real energy if the reference is almost
    // silent.
    EXPECT_GT(Energy(high, 31000, 31100), 100.0 * Energy(high, 20000, 20100) + 1e-3);
    // Calling a later band again copies, it does not run the analysis.
    std::vector<float> again(static_cast<size_t>(n));
    float* pa[1] = {again.data()};
    x.Process(1, pi, pa, n);
    EXPECT_EQ(again, high);
}

zntest::ProcessorFactory CrossoverFactory(int mode)
{
    return [=]() -> zntest::InPlaceProcessor {
        auto x = std::make_shared<NCrossoverSpectral>();
        auto s = std::make_shared<NCrossoverSpectral::Settings>();
        s->mode = mode;
        s->channels = 2;
        s->fftSize = 256;
        s->bandCount = 3;
        s->sampleRate = kRate;
        s->splitLevels.Add(-30.0);
        s->splitLevels.Add(-10.0);
        s->steepness = 0.5;
        s->tilt = 3.0;
        s->smoothingWidth = 3;
        x->maximumBlockLength = 6000;
        x->Initialize(*s);
        x->ResetCrossover();
        // Row 2 * b + c holds channel c of band b. The bands need their own buffers because three
        // Process calls read the same input: writing band 0 into io would feed it to band 1.
        // Blocks may hold up to 6000 samples.
        auto bands = std::make_shared<std::vector<std::vector<float>>>(6, std::vector<float>(6000));
        return [x, s, bands](float* const* io, int channels, int n) {
            // Plain arrays, not vectors, because the allocation test also counts what this lambda
            // does. It needs two channels in io.
            float* in[2] = {io[0], io[1]};
            for (int b = 0; b < 3; ++b)
            {
                float* out[2] = {(*bands)[size_t(2 * b)].data(), (*bands)[size_t(2 * b + 1)].data()};
                x->Process(b, in, out, n);
            }
            // Unequal weights keep the bands distinguishable. A plain sum would come close to the
            // delayed input and could hide a bin that moved from one band to another.
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    io[c][i] = (*bands)[size_t(c)][size_t(i)] - 0.5f * (*bands)[size_t(2 + c)][size_t(i)] +
                               0.25f * (*bands)[size_t(4 + c)][size_t(i)];
        };
    };
}

TEST(NCrossoverSpectral, SameOutputForAnySplitAndNoAllocation)
{
    const zntest::Channels input = {zntest::Noise(5000, 7), zntest::Noise(5000, 8)};
    for (int mode : {0, NCrossoverSpectral::kTonalTransient})
    {
        zntest::ExpectSameForAnySplit(CrossoverFactory(mode), input);
        auto process = CrossoverFactory(mode)();
        // The lambda overwrites its buffers, so it gets copies. These and the processor are made
        // before the scope opens and are not counted.
        auto a = input[0], b = input[1];
        float* io[2] = {a.data(), b.data()};
        zntest::AllocationScope scope;
        process(io, 2, 5000);
        EXPECT_EQ(scope.Count(), 0) << mode;
    }
}

} // namespace
