/*
 * Checks the splitter that cuts a signal into up to six bands with chains of recursive filters,
 * mostly through impulse responses and sums of bands. The crossover object holds the designed
 * sections and a separate State holds the signal history, so Initialize has to come before Process
 * and a state has to stay with one stream. One state can serve the bands of a stream in turn,
 * because each band has its own entries in it. Results are compared with the input, with reference
 * data or with a chain rebuilt by hand from the public sections.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "dsp/filters/NCrossoverGeneralized.h"
#include "dsp/filters/NFilterKernels.h"
#include "tests/dsp/filters/NFilterTestUtil.h"

using namespace filtertest;

namespace
{

constexpr double kRate = 48000.0;
// Ascending. Make passes the whole array and n bands use the first n - 1 entries, so these helpers
// reach six bands at most.
const double kSplits[5] = {150.0, 900.0, 3000.0, 8000.0, 15000.0};

std::unique_ptr<NCrossoverGeneralized> Make(int bands, int type)
{
    auto x = std::make_unique<NCrossoverGeneralized>();
    x->Initialize(bands, kSplits, kRate, NCrossoverGeneralizedType::Enum(type));
    return x;
}

// Impulse response of one band, each band with a fresh state.
std::vector<float> BandImpulse(NCrossoverGeneralized& x, int band, int n, bool allPass = true)
{
    std::vector<float> h(static_cast<size_t>(n), 0.0f);
    h[0] = 1.0f;
    // A new state per call keeps the responses independent of the order in which bands are asked
    // for. Input and output are the same buffer, so the tests also rely on in-place processing.
    auto state = std::make_unique<NCrossoverGeneralized::State>();
    if (allPass)
        x.Process(*state, band, h.data(), h.data(), n);
    else
        x.ProcessNoAP(*state, band, h.data(), h.data(), n);
    return h;
}

// By linearity, the sum of the bands' impulse responses is the response of the recombined signal.
std::vector<float> BandSumImpulse(NCrossoverGeneralized& x, int bands, int n)
{
    std::vector<float> sum(static_cast<size_t>(n), 0.0f);
    for (int b = 0; b < bands; ++b)
    {
        const auto h = BandImpulse(x, b, n);
        for (int i = 0; i < n; ++i)
            sum[size_t(i)] += h[size_t(i)];
    }
    return sum;
}

} // namespace

TEST(NCrossoverGeneralized, SixDecibelTypesSumToTheInput)
{
    for (int type : {0, 1})
        for (int bands = 2; bands <= 6; ++bands)
        {
            auto x = Make(bands, type);
            auto state = std::make_unique<NCrossoverGeneralized::State>();
            const auto in = Noise(1500, 11);
            // Summed in double, so the error held against 3e-6 comes from the bands and not from
            // the adding.
            std::vector<double> sum(in.size(), 0.0);
            for (int b = 0; b < bands; ++b)
            {
                std::vector<float> out(in.size());
                x->Process(*state, b, in.data(), out.data(), int(in.size()));
                for (size_t i = 0; i < in.size(); ++i)
                    sum[i] += out[i];
            }
            for (size_t i = 0; i < in.size(); ++i)
                ASSERT_NEAR(sum[i], in[i], 3e-6) << "type " << type << " bands " << bands << " sample " << i;
        }
}

// Types 3 to 7 sum to a product of all-passes; type 2 with two bands to a first-order all-pass.
TEST(NCrossoverGeneralized, BandSumsHaveUnitMagnitude)
{
    struct Row
    {
        int type, bands;
    };
    const Row rows[] = {{2, 2}, {3, 2}, {3, 4}, {4, 3}, {5, 5}, {6, 3}, {7, 2}, {7, 6}};
    for (Row r : rows)
    {
        auto x = Make(r.bands, r.type);
        // 32768 samples, about 0.68 s at 48 kHz, let the ringing of the lowest split at 150 Hz die
        // out; a cut tail would show up as a magnitude error.
        const auto sum = BandSumImpulse(*x, r.bands, 1 << 15);
        for (double hz : {20.0, 100.0, 150.0, 500.0, 900.0, 2000.0, 3000.0, 8000.0, 15000.0, 20000.0})
            EXPECT_NEAR(std::abs(Dft(sum, hz, kRate)), 1.0, 2e-4)
                << "type " << r.type << " bands " << r.bands << " at " << hz;
    }
}

// Band 0 of the steep types is the Butterworth low-pass of order 2S applied twice: its
// response is the square of scipy.signal.butter(2S).
TEST(NCrossoverGeneralized, LowBandIsSquaredButterworth)
{
    int checked = 0;
    for (auto const& b : LoadReference())
    {
        if (b.kind != "butter" || std::stoi(b.words[0]) > 10)
            continue;
        const int order = std::stoi(b.words[0]);
        const double fc = std::stod(b.words[1]), rate = std::stod(b.words[2]);
        NCrossoverGeneralized x;
        // Order 2 maps to type 3 and order 10 to type 7, the highest type, which is why larger
        // orders are skipped above. Order 4 gives type 4 with two second-order sections.
        x.Initialize(2, &fc, rate, NCrossoverGeneralizedType::Enum(order / 2 + 2));
        ASSERT_EQ(x.lowPass[0].count, order / 2);
        for (size_t i = 0; i < b.hz.size(); ++i)
        {
            Complex h = 1.0;
            // lowPass[0] holds the sections of a single pass. Process runs them twice, so the
            // product is squared before it is compared.
            for (int s = 0; s < x.lowPass[0].count; ++s)
                h *= Response(x.lowPass[0].filters[s], b.hz[i], rate);
            EXPECT_LT(std::abs(h * h - b.h[i] * b.h[i]), 1e-9) << "order " << order << " at " << b.hz[i];
        }
        // The processed band has the same magnitude (checked where it is well above rounding).
        if (fc == 1000.0)
        {
            const auto h = BandImpulse(x, 0, 1 << 14);
            // std::norm is the squared magnitude, which is what two passes yield. The lookup
            // compares doubles for equality, so the frequencies listed here have to be in the
            // reference grid as well.
            for (double hz : {100.0, 500.0, 1000.0, 1500.0})
                EXPECT_NEAR(std::abs(Dft(h, hz, rate)),
                            std::norm(b.h[std::find(b.hz.begin(), b.hz.end(), hz) - b.hz.begin()]), 1e-4)
                    << "order " << order << " at " << hz;
        }
        ++checked;
    }
    // Without this count, reference data with no matching case would let the test pass with
    // nothing compared.
    EXPECT_EQ(checked, 6);
}

// The chains run the sections the band paths name, in order, each with its own state.
TEST(NCrossoverGeneralized, BandChainsOfFourBands)
{
    for (int type = 2; type <= 7; ++type)
    {
        auto x = Make(4, type);
        // Type 2 runs each low-pass and high-pass once, the steeper types twice. An all-pass is
        // listed once even then, because the squared Butterworth pair recombines to an all-pass of
        // the single order.
        const bool twice = type != 2;
        // Flattens the parts into one list of sections. A part listed twice adds the same filter
        // pointers again but with new states, since the second pass has its own history.
        auto manual = [&](std::vector<NMultiFilter<5>*> const& parts, bool negate) {
            std::vector<NFilter*> f;
            std::vector<std::unique_ptr<NFilterState>> s;
            std::vector<NFilterState*> sp;
            for (auto* m : parts)
                for (int k = 0; k < m->count; ++k)
                {
                    f.push_back(&m->filters[k]);
                    // Held by unique_ptr so that the raw pointers in sp stay valid when this
                    // vector grows.
                    s.push_back(std::make_unique<NFilterState>());
                    sp.push_back(s.back().get());
                }
            std::vector<float> h(4096, 0.0f);
            h[0] = 1.0f;
            NFilterMultiProcessSamples_Pointers(f.data(), sp.data(), int(f.size()), h.data(), h.data(), 4096, 1);
            if (negate)
                for (float& v : h)
                    v = -v;
            return h;
        };
        // The all-passes of the lower splits keep the top band in phase with the rest. With L, H
        // and A for a split's full low-pass, high-pass and all-pass, bands 0 and 1 add up to (L0 +
        // H0) L1 L2 = A0 L1 L2, so the higher bands have to carry A0 too.
        std::vector<NMultiFilter<5>*> band3 = {&x->allPass[0], &x->allPass[1], &x->highPass[2]};
        std::vector<NMultiFilter<5>*> band0 = {&x->lowPass[0]};
        if (twice)
        {
            band3.push_back(&x->highPass[2]);
            band0 = {&x->lowPass[0], &x->lowPass[0], &x->lowPass[1], &x->lowPass[1], &x->lowPass[2], &x->lowPass[2]};
        }
        else
        {
            band0 = {&x->lowPass[0], &x->lowPass[1], &x->lowPass[2]};
        }
        std::vector<NMultiFilter<5>*> band1 = {&x->highPass[0]};
        if (twice)
            band1.push_back(&x->highPass[0]);
        for (int j = 1; j <= 2; ++j)
        {
            band1.push_back(&x->lowPass[size_t(j)]);
            if (twice)
                band1.push_back(&x->lowPass[size_t(j)]);
        }
        struct Row
        {
            int band;
            std::vector<NMultiFilter<5>*> parts;
        };
        for (Row const& r : {Row{0, band0}, Row{1, band1}, Row{3, band3}})
        {
            // Only the single-pass type flips the sign, and only in odd bands: 1 and 3 are
            // negated, 0 is not.
            const auto want = manual(r.parts, !twice && (r.band & 1));
            const auto got = BandImpulse(*x, r.band, 4096);
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_NEAR(got[i], want[i], 1e-6) << "type " << type << " band " << r.band << " sample " << i;
        }
    }
}

TEST(NCrossoverGeneralized, SecondOrderOddBandsAreInverted)
{
    auto x = Make(3, 2);
    for (int band = 0; band < 3; ++band)
    {
        // The all-passes are left out because their phase shift could change the sign of the real
        // part by itself.
        const auto h = BandImpulse(*x, band, 1 << 14, false);
        // The band's response at its centre has a positive real part unless inverted.
        const double centre[3] = {20.0, std::sqrt(kSplits[0] * kSplits[1]), 20000.0};
        // At the geometric mean of 150 and 900 Hz, about 367 Hz, the lead of the high-pass and the
        // lag of the low-pass nearly cancel. The outer bands are probed far from their split.
        const double re = Dft(h, centre[band], kRate).real();
        EXPECT_EQ(re < 0, band == 1) << "band " << band << " re " << re;
    }
}

TEST(NCrossoverGeneralized, OneBandIsTheInput)
{
    NCrossoverGeneralized x;
    x.Initialize(1, nullptr, kRate, NCrossoverGeneralizedType::k48dBOct);
    EXPECT_EQ(x.allPass.size(), 1u);
    EXPECT_TRUE(x.highPass.empty());
    NCrossoverGeneralized::State state;
    const auto in = Noise(100, 2);
    std::vector<float> out(100);
    x.Process(state, 0, in.data(), out.data(), 100);
    EXPECT_EQ(out, in);
}

TEST(NCrossoverGeneralized, StateKeepsHistoryUntilTheBandCountChanges)
{
    NCrossoverGeneralized::State state;
    state.SetBandCount(3);
    // The count is 4 * n * n: 36 for three bands, 64 for four, 196 for seven. Where an entry lies
    // depends on the band count, so old history would reach the wrong filters after a change and
    // is cleared.
    EXPECT_EQ(state.GetEntryCount(), 36);
    state.GetEntries()[5].states[2].y1 = 0.25;
    state.SetBandCount(3);
    EXPECT_EQ(state.GetEntries()[5].states[2].y1, 0.25);
    state.SetBandCount(4);
    EXPECT_EQ(state.GetEntryCount(), 64);
    EXPECT_EQ(state.GetEntries()[5].states[2].y1, 0.0);
    // Seven bands live outside the object; a copy keeps its own entries.
    state.SetBandCount(7);
    // Index 195 is the last of the 196 entries.
    state.GetEntries()[195].states[4].x2 = 1.5;
    NCrossoverGeneralized::State copy = state;
    EXPECT_NE(copy.GetEntries(), state.GetEntries());
    EXPECT_EQ(copy.GetEntries()[195].states[4].x2, 1.5);
}

// Redesigning keeps the states: a changed frequency continues the signal without a reset.
TEST(NCrossoverGeneralized, BlockSplitsAndRedesignKeepTheStream)
{
    auto x = Make(4, 5);
    auto whole = std::make_unique<NCrossoverGeneralized::State>();
    auto split = std::make_unique<NCrossoverGeneralized::State>();
    const auto in = Noise(3000, 21);
    for (int band = 0; band < 4; ++band)
    {
        std::vector<float> a(in.size()), b(in.size());
        x->Process(*whole, band, in.data(), a.data(), int(in.size()));
        int pos = 0;
        for (int k = 0; pos < int(in.size()); ++k)
        {
            // Blocks alternate between 509 and 37 samples, and the last one is cut to what
            // remains, here 270 samples after ten full blocks.
            const int n = std::min(k % 2 ? 37 : 509, int(in.size()) - pos);
            x->Process(*split, band, in.data() + pos, b.data() + pos, n);
            pos += n;
        }
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR(a[i], b[i], 2e-5) << "band " << band << " sample " << i;
    }
    const double moved[3] = {160.0, 950.0, 3100.0};
    // Initialize is not handed the states, so their history stays, and it still fits because the
    // band count is the same.
    x->Initialize(4, moved, kRate, NCrossoverGeneralizedType::k72dBOct);
    EXPECT_EQ(whole->bandCount, 4);
    EXPECT_NE(whole->GetEntries()[(4 * 2 + 0) * 4 + 0].states[0].y1, 0.0) << "history survives a redesign";
}

TEST(NCrossoverGeneralized, TypeNamesAndErrors)
{
    EXPECT_EQ(NCrossoverGeneralizedType::ParseString(NStringT<60>("24DB/OCT")), NCrossoverGeneralizedType::k24dBOct);
    EXPECT_EQ(NCrossoverGeneralizedType::ParseString(NStringT<60>("6dB/oct b")), NCrossoverGeneralizedType::k6dBOctB);
    // An unknown name yields the same value as a real 24 dB name, so the result alone doesn't tell
    // them apart. A number past type 7 throws in Initialize instead.
    EXPECT_EQ(NCrossoverGeneralizedType::ParseString(NStringT<60>("36dB/oct")), NCrossoverGeneralizedType::Fallback);
    EXPECT_EQ(NCrossoverGeneralizedType::Fallback, NCrossoverGeneralizedType::k24dBOct);
    NCrossoverGeneralized x;
    EXPECT_THROW(x.Initialize(2, kSplits, kRate, NCrossoverGeneralizedType::Enum(8)), NException);
}
