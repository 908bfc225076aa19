/*
 * Checks FIR filtering by FFT, from tap storage and transform size up to a crossover whose bands
 * are such filters. A filter needs its taps in place before InitializeFFT; processing then only
 * reads it, while a separate state object carries the stream from one call to the next. Output
 * comes half an FFT late, so expected values are shifted by N/2. The references are direct
 * convolution, spectrum products made by hand, and the symmetry and flat sum of linear-phase
 * bands.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/filters/NCrossoverGeneralized.h"
#include "dsp/filters/NFIRFFT.h"
#include "tests/dsp/filters/NFilterTestUtil.h"

using namespace filtertest;

namespace
{

// The order is fixed: SetTapCount provides the array behind f->taps, the copy fills it, and
// InitializeFFT comes last because it works from the taps as they stand then.
std::unique_ptr<NFIRFFT<float>> MakeFilter(std::vector<float> const& taps)
{
    auto f = std::make_unique<NFIRFFT<float>>();
    f->SetTapCount(int(taps.size()));
    std::copy(taps.begin(), taps.end(), f->taps);
    f->InitializeFFT();
    return f;
}

// A new state on every call makes each run start from silence, so two runs differ only in how the
// input is cut. The last block is shortened to what remains: 3000 samples in blocks of 127 make 23
// full blocks and one of 79. A block of 0 would never advance.
std::vector<float> RunBlocks(NFIRFFT<float> const& f, std::vector<float> const& in, int block)
{
    NFIRFFT<float>::StateFFT state;
    std::vector<float> out(in.size());
    for (size_t pos = 0; pos < in.size(); pos += size_t(block))
    {
        const int n = int(std::min(in.size() - pos, size_t(block)));
        f.ProcessSamplesFFT(state, in.data() + pos, out.data() + pos, n);
    }
    return out;
}

} // namespace

TEST(NFIRFFT, TapCountGrowsAndShrinks)
{
    NFIR<float> fir;
    fir.SetTapCount(5);
    EXPECT_EQ(fir.GetTapCapacity(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(fir.taps[i], 0.0f);
        fir.taps[i] = float(i + 1);
    }
    fir.SetTapCount(9);
    EXPECT_EQ(fir.GetTapCapacity(), 9);
    EXPECT_EQ(fir.taps[4], 5.0f);
    EXPECT_EQ(fir.taps[8], 0.0f);
    // Capacity need not equal the count: after this shrink there is room for 4 taps, and the three
    // that remain keep their values.
    fir.SetTapCount(3);
    EXPECT_EQ(fir.GetTapCount(), 3);
    EXPECT_EQ(fir.GetTapCapacity(), 4);
    EXPECT_EQ(fir.taps[2], 3.0f);
    // A negative count acts as zero and leaves a null array.
    fir.SetTapCount(-2);
    EXPECT_EQ(fir.GetTapCount(), 0);
    EXPECT_EQ(fir.taps, nullptr);
}

TEST(NFIRFFT, FFTSizeFromTapCount)
{
    struct Row
    {
        int taps, size;
    };
    // Each size is the smallest power of two not below 2(T - 1): 5 taps need 8 and get 8, 4 taps
    // need 6 and get 8. Half a transform of input plus a tail of T - 1 samples then fits into N
    // without wrapping around.
    for (Row r : {Row{2, 2}, Row{3, 4}, Row{4, 8}, Row{5, 8}, Row{1000, 2048}, Row{3000, 8192}, Row{4096, 8192}})
    {
        NFIRFFT<float> f;
        f.SetTapCount(r.taps);
        f.InitializeFFT();
        EXPECT_EQ(f.GetFFTSize(), r.size) << r.taps;
    }
}

TEST(NFIRFFT, UnitImpulseComesOutHalfAnFFTLater)
{
    auto f = MakeFilter({1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}); // N = 16
    std::vector<float> in(64, 0.0f);
    in[3] = 1.0f;
    const auto out = RunBlocks(*f, in, 64);
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR(out[i], i == 3 + 8 ? 1.0f : 0.0f, 1e-6) << i;
}

// Overlap-add against a direct convolution, delayed by N/2; and block splits n = 1, H - 1 and
// 5H give exactly the stream of one long call.
TEST(NFIRFFT, EqualsDirectConvolutionForAnyBlockLength)
{
    const auto taps = Noise(100, 9); // N = 256, H = 128
    auto f = MakeFilter(taps);
    const int H = f->GetFFTSize() / 2;
    ASSERT_EQ(H, 128);
    const auto in = Noise(3000, 10);
    const auto whole = RunBlocks(*f, in, int(in.size()));
    for (size_t t = 0; t < in.size(); ++t)
    {
        double want = 0.0;
        // Input before the first sample counts as silence, so terms that would index below zero
        // are skipped.
        for (size_t k = 0; k < taps.size(); ++k)
            if (t >= size_t(H) + k)
                want += double(taps[k]) * in[t - size_t(H) - k];
        ASSERT_NEAR(whole[t], want, 2e-5) << t;
    }
    // Exact equality holds only if the transforms fall on the same stream positions however the
    // calls are cut. A block of 127 moves the call boundary through the half-block of 128, and 640
    // spans five of them in one call.
    for (int block : {1, H - 1, 5 * H})
        EXPECT_EQ(RunBlocks(*f, in, block), whole) << "block " << block;
}

// Each bin's product is its two rounded products subtracted or added, as the scalar formula
// reads: never a fused multiply-add (GCC's vectoriser with the dynamic cost model made the
// plain loop one, and a crossover's render moved by 1e-7). Compared bit for bit with the
// same transforms and the products made here.
TEST(NFIRFFT, SpectrumProductRoundsEveryProduct)
{
    // These tap counts give N = 4, 8, 16, 256 and 2048, hence 1, 3, 7, 127 and 1023 complex bins:
    // odd numbers, which leave a remainder in a vectorised loop.
    for (int tapCount : {3, 5, 9, 100, 1000})
    {
        SCOPED_TRACE(tapCount);
        auto f = MakeFilter(Noise(size_t(tapCount), 21));
        int const N = f->GetFFTSize();
        int const H = N / 2;
        auto const in = Noise(size_t(H), 22);
        NFIRFFT<float>::StateFFT state;
        std::vector<float> out(static_cast<size_t>(H)), zeros(static_cast<size_t>(H), 0.0f);
        f->ProcessSamplesFFT(state, in.data(), out.data(), H);       // the first half-block: silence
        // Nothing preceded the input's block, so no overlap is added and the output is just the
        // first H samples of the inverse transform.
        f->ProcessSamplesFFT(state, zeros.data(), out.data(), H);    // then the input's block
        std::vector<float> work(static_cast<size_t>(N), 0.0f);
        std::copy(in.begin(), in.end(), work.begin());
        NFFT<float> fft;
        fft.SetSize(N);
        fft.Forward(work.data());
        float const* S = f->spectrum.data();
        // The packed real spectrum keeps its two purely real bins in slots 0 and 1; they are
        // multiplied on their own, not as one complex pair.
        work[0] *= S[0];
        work[1] *= S[1];
        for (int k = 2; k < N; k += 2)
        {
            // Storing into a volatile float forces each product to be rounded before the sum. All
            // four products are taken before either slot of work is overwritten.
            volatile float const rr = work[size_t(k)] * S[k];
            volatile float const ii = work[size_t(k) + 1] * S[k + 1];
            volatile float const ri = work[size_t(k)] * S[k + 1];
            volatile float const ir = work[size_t(k) + 1] * S[k];
            work[size_t(k)] = rr - ii;
            work[size_t(k) + 1] = ri + ir;
        }
        fft.Inverse(work.data());
        for (int i = 0; i < H; ++i)
            ASSERT_EQ(out[size_t(i)], work[size_t(i)]) << i;
    }
}

TEST(NFIRFFT, PreparedStateDoesNotGrow)
{
    auto f = MakeFilter(Noise(500, 1)); // N = 1024
    NFIRFFT<float>::StateFFT state;
    f->PrepareState(state, 300);
    const size_t in = state.input.values.size(), out = state.output.values.size();
    const auto x = Noise(20000, 3);
    std::vector<float> y(x.size());
    for (size_t pos = 0, k = 0; pos < x.size(); ++k)
    {
        // Lengths run 1, 98, 195, 292, 89 and so on, never above the 300 that the state was
        // prepared for.
        const int n = int(std::min(x.size() - pos, size_t(1 + (k * 97) % 300)));
        f->ProcessSamplesFFT(state, x.data() + pos, y.data() + pos, n);
        pos += size_t(n);
    }
    EXPECT_EQ(state.input.values.size(), in);
    EXPECT_EQ(state.output.values.size(), out);
    EXPECT_EQ(state.overlap.size(), 512u);
}

TEST(NCrossoverFIRFFT, OneBandOnlyStoresTheCount)
{
    NCrossoverGeneralized x;
    // With one band there is no split frequency to read, so a null pointer is accepted here. Code
    // that indexes filters must treat this case apart.
    x.Initialize(1, nullptr, 48000.0, NCrossoverGeneralizedType::k24dBOct);
    NCrossoverFIRFFT<float> fir;
    fir.InitializeByCrossover(1, x, 3000);
    EXPECT_EQ(fir.bandCount, 1);
    EXPECT_TRUE(fir.filters.empty());
}

// 3000 taps: T = 4096, N = 8192, band delay 2048 + 4096 = 6144 = (T + N)/2. The bands of a
// type-3 crossover sum to a delayed unit impulse: flat magnitude, linear phase.
TEST(NCrossoverFIRFFT, LinearPhaseBandsSumFlat)
{
    const double rate = 48000.0;
    const double splits[2] = {200.0, 2000.0};
    NCrossoverGeneralized x;
    x.Initialize(3, splits, rate, NCrossoverGeneralizedType::k24dBOct);
    NCrossoverFIRFFT<float> fir;
    fir.InitializeByCrossover(3, x, 3000);
    ASSERT_EQ(fir.filters.size(), 3u);
    const int T = fir.filters[0]->GetTapCount(), N = fir.filters[0]->GetFFTSize();
    EXPECT_EQ(T, 4096);
    EXPECT_EQ(N, 8192);
    const int latency = (T + N) / 2;
    EXPECT_EQ(latency, 6144);

    NCrossoverFIRFFT<float>::State state;
    fir.PrepareState(state, 512);
    const int total = 16384;
    std::vector<float> impulse(total, 0.0f), sum(total, 0.0f), band(total);
    impulse[0] = 1.0f;
    for (int b = 0; b < 3; ++b)
    {
        for (int pos = 0; pos < total; pos += 512)
            fir.filters[size_t(b)]->ProcessSamplesFFT(*state.bands[size_t(b)], impulse.data() + pos, band.data() + pos,
                                                      512);
        // Each band alone is symmetric about the latency: linear phase.
        for (int k = 1; k < 2000; ++k)
            ASSERT_NEAR(band[size_t(latency + k)], band[size_t(latency - k)], 1e-6) << "band " << b << " lag " << k;
        for (int i = 0; i < total; ++i)
            sum[size_t(i)] += band[size_t(i)];
    }
    EXPECT_NEAR(sum[size_t(latency)], 1.0f, 2e-3);
    // The first tap cannot sound before the N/2 = 4096 samples of block delay have passed, so
    // everything earlier is exactly zero.
    for (int i = 0; i < latency - 2048; ++i)
        ASSERT_EQ(sum[size_t(i)], 0.0f) << i;
    for (double hz : {20.0, 100.0, 200.0, 700.0, 2000.0, 5000.0, 15000.0, 23000.0})
    {
        // The factor turns the phase back by the latency: at 700 Hz 6144 samples are 89.6 turns.
        // What is left is 1 for a pure delay.
        const Complex h = Dft(sum, hz, rate) * std::polar(1.0, 2.0 * M_PI * hz / rate * latency);
        EXPECT_NEAR(std::abs(h), 1.0, 0.01) << hz << " Hz";
        EXPECT_NEAR(std::arg(h), 0.0, 0.01) << hz << " Hz: phase beyond the pure delay";
    }
}
