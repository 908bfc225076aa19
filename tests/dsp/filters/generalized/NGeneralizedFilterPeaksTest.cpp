/*
 * Checks the peak-series, scream and formant filters in two ways: by the sections they set up and
 * by the samples they produce. Each test builds a Single from a type number and Params, then casts
 * the object inside to read section types, frequencies and gains. One test turns those sections
 * into a dB curve and compares it with stored reference curves, while others compare them with
 * hand-written values. The remaining tests run noise through separate Single objects, since each
 * carries its own filter state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "dsp/filters/generalized/NGeneralizedFilterPeaks.h"
#include "tests/dsp/filters/generalized/NGeneralizedFilterTestUtil.h"

using namespace gftest;

namespace
{

// |H| in dB from the object's sections: in series for the cascade classes, summed for the
// formant classes.
double SectionsDb(GF::FilterBase* object, double hz, double rate)
{
    // An object of none of these classes leaves h at its default of 0, which gives minus infinity
    // dB and fails the caller's tolerance check instead of passing unnoticed.
    std::complex<double> h;
    if (auto* m = dynamic_cast<GF::Filter_Multi*>(object))
    {
        // The product starts at 1, so a chain with a count of 0 reads as 0 dB.
        h = 1.0;
        for (int k = 0; k < m->count; ++k)
            h *= filtertest::Response(m->filters[k], hz, rate);
    }
    else if (auto* f = dynamic_cast<GF::Filter_Formant*>(object))
        h = filtertest::Response(f->filters[0], hz, rate) + filtertest::Response(f->filters[1], hz, rate);
    else if (auto* v = dynamic_cast<GF::Filter_FormantAEIOU*>(object))
        h = filtertest::Response(v->filters[0], hz, rate) + filtertest::Response(v->filters[1], hz, rate) +
            filtertest::Response(v->filters[2], hz, rate);
    // The magnitude is taken after the complex sum, so phase between parallel formant sections
    // counts: two equal responses in phase add about 6.02 dB, while opposite ones cancel.
    return 20.0 * std::log10(std::abs(h));
}

} // namespace

// Peak series and formants against scipy responses of the described structures, and the
// peaks numpy picks from them.
TEST(NGeneralizedFilterPeaks, ResponsesAndPeaksMatchReference)
{
    // Counting the blocks keeps the test from passing when the reference data is empty or cut
    // short, because the loop would then check nothing.
    int cases = 0;
    for (Block const& b : LoadReference())
    {
        // The same loader also delivers the polymorph blocks that the comb tests read, so other
        // kinds are skipped here.
        if (b.head[0] != "response")
            continue;
        const int type = std::stoi(b.head[2]);
        const double hz = D(b.head[3]), rate = D(b.head[4]);
        Single s(type, Params(hz, rate, D(b.head[5]), D(b.head[6]), D(b.head[7])));
        std::vector<double> grid, ours;
        int peaks = 0;
        for (auto const& line : b.body)
        {
            // The m lines hold a frequency and the expected dB. They must come in rising frequency
            // and before the block's peak lines, because the search below scans the grid gathered
            // so far.
            if (line[0] == "m")
            {
                grid.push_back(D(line[1]));
                ours.push_back(SectionsDb(s.filter.object, grid.back(), rate));
                EXPECT_NEAR(ours.back(), D(line[2]), 0.01) << b.head[1] << " at " << line[1] << " Hz";
                continue;
            }
            // A peak of the reference is a local maximum of ours at the same grid point.
            const double at = D(line[1]);
            size_t i = 0;
            // The relative slack lets a grid value that parses a hair below the peak frequency
            // still match: for a peak at 1000 Hz the scan stops at the first point not below
            // 999.999999999 Hz.
            while (i < grid.size() && grid[i] < at * (1 - 1e-12))
                ++i;
            // Both neighbours must exist before they are indexed. A peak on the edge of the grid,
            // or one listed before its curve, ends the test here.
            ASSERT_TRUE(i > 0 && i + 1 < grid.size()) << b.head[1];
            EXPECT_GT(ours[i], ours[i - 1]) << b.head[1] << " peak " << at;
            // Equality is allowed on this side only, so a flat top two points wide counts as a
            // peak at its first point.
            EXPECT_GE(ours[i], ours[i + 1]) << b.head[1] << " peak " << at;
            ++peaks;
        }
        EXPECT_GT(peaks, 0) << b.head[1];
        ++cases;
    }
    EXPECT_EQ(cases, 9);
}

TEST(NGeneralizedFilterPeaks, HarmonicSeriesStructure)
{
    struct Case
    {
        char const* name;
        int type;
        double hz, character;
        std::vector<double> freqs, gains;
    };
    // The upper frequency limit is 0.499 · 48000 = 23952 Hz. In the 1 kHz case the sixth octave
    // would be 32000 Hz, so that section and those after it are expected at the limit with 0 dB
    // gain.
    const double G = 12.0, top = 0.499 * 48000.0;
    // Character sets how fast the gains fall: 0 leaves only the first peak, 1 keeps them all
    // equal, and 0.25 halves each step. With the swapped sign, 12 dB then runs 12, -6, 3, -1.5.
    const Case cases[] = {
        {"Harmonics c0", 57, 40.0, 0.0, {40, 80, 160, 320, 640, 1280, 2560, 5120, 10240, 20480}, {G, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Harmonics c1", 57, 40.0, 1.0, {40, 80, 160, 320, 640, 1280, 2560, 5120, 10240, 20480}, {G, G, G, G, G, G, G, G, G, G}},
        {"Harmonics (swap) c1", 58, 40.0, 1.0, {40, 80, 160, 320, 640, 1280, 2560, 5120, 10240, 20480},
         {G, -G, G, -G, G, -G, G, -G, G, -G}},
        {"Harmonics 1 kHz", 57, 1000.0, 1.0, {1000, 2000, 4000, 8000, 16000, top, top, top, top, top}, {G, G, G, G, G, 0, 0, 0, 0, 0}},
        {"Harmonics linear c1", 59, 100.0, 1.0, {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}, {G, G, G, G, G, G, G, G, G, G}},
        {"Harmonics linear (swap) c0.25", 60, 100.0, 0.25, {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000},
         {G, -G / 2, G / 4, -G / 8, G / 16, -G / 32, G / 64, -G / 128, G / 256, -G / 512}},
    };
    for (Case const& c : cases)
    {
        Single s(c.type, Params(c.hz, 48000.0, 2.0, G, c.character));
        auto& m = s.As<GF::Filter_Multi>();
        // This has to stop the test on a mismatch, since the loop below indexes ten sections.
        ASSERT_EQ(m.count, 10);
        for (int k = 0; k < 10; ++k)
        {
            EXPECT_EQ(m.filters[k].type, NFilterType::Peak);
            EXPECT_NEAR(m.filters[k].frequency, c.freqs[size_t(k)], 1e-9) << c.name << " " << k;
            EXPECT_NEAR(m.filters[k].gain, c.gains[size_t(k)], 1e-9) << c.name << " " << k;
        }
    }
}

TEST(NGeneralizedFilterPeaks, ScreamStructures)
{
    struct Case
    {
        char const* name;
        int type;
        double character;
        std::vector<NFilterType::Enum> kinds;
        std::vector<double> freqs;
    };
    using K = NFilterType;
    // Only the leading sections are listed. Character also moves the first peak: for type 61 at
    // 1000 Hz it sits at 500 Hz for 0 and at 250 Hz for 1.
    const Case cases[] = {
        {"Sub-X 12 c0", 61, 0.0, {K::LowPass, K::Peak, K::Peak, K::Peak}, {1000, 500, 1000, 2000}},
        {"Sub-X 12 c1", 61, 1.0, {K::LowPass, K::Peak, K::Peak}, {1000, 250, 500}},
        {"Sub-X 24 linear c0", 66, 0.0, {K::LowPass, K::LowPass, K::Peak, K::Peak, K::Peak}, {1000, 1000, 500, 2000, 2500}},
        {"Over-X 24 c0", 70, 0.0, {K::HighPass, K::HighPass, K::Peak}, {1000, 1000, 500}},
        {"Band-X 12 c0", 77, 0.0, {K::LowPass, K::HighPass, K::Peak, K::Peak}, {1000, 500, 500, 1000}},
    };
    for (Case const& c : cases)
    {
        Single s(c.type, Params(1000.0, 48000.0, 2.0, 9.0, c.character));
        auto& m = s.As<GF::Filter_Multi>();
        EXPECT_EQ(m.count, 10) << c.name;
        // The length of kinds bounds the loop, so freqs needs at least as many entries in each
        // case.
        for (size_t k = 0; k < c.kinds.size(); ++k)
        {
            EXPECT_EQ(m.filters[k].type, c.kinds[k]) << c.name << " " << k;
            EXPECT_NEAR(m.filters[k].frequency, c.freqs[k], 1e-9) << c.name << " " << k;
        }
    }
    // The peaks decay by 1 − 0.3·c per octave.
    Single s(61, Params(1000.0, 48000.0, 2.0, 10.0, 0.5));
    // Section 0 is the low-pass and section 1 the first peak, so index 2 is one decay step in: 1 −
    // 0.3 · 0.5 = 0.85 gives 8.5 dB, then 7.225 dB.
    auto& m = s.As<GF::Filter_Multi>();
    EXPECT_NEAR(m.filters[2].gain, 10.0 * 0.85, 1e-12);
    EXPECT_NEAR(m.filters[3].gain, 10.0 * 0.85 * 0.85, 1e-12);
}

TEST(NGeneralizedFilterPeaks, FormantKnownAnswers)
{
    Single low(85, Params(20.0, 48000.0, 4.0, 0.0, 0.5));
    auto& a = low.As<GF::Filter_Formant>();
    EXPECT_NEAR(a.filters[0].frequency, 220.0, 1e-9);
    // The ratio puts the second formant at about 566.67 Hz when the first is at 220 Hz.
    EXPECT_NEAR(a.filters[1].frequency / a.filters[0].frequency, 2.5757575757575757, 1e-12);
    Single high(85, Params(20000.0, 48000.0, 4.0, 0.0, 0.5));
    EXPECT_NEAR(high.As<GF::Filter_Formant>().filters[0].frequency, 1980.0, 1e-9);
    Single u(89, Params(20000.0, 48000.0, 4.0, 0.0, 0.5));
    EXPECT_NEAR(u.As<GF::Filter_Formant>().filters[0].frequency, 1600.0, 1e-9);

    // Row U alone at character 1, halfway between A and E at 0.125 (F = 20 Hz: the low values).
    Single vu(90, Params(20.0, 48000.0, 1.0, 0.0, 1.0));
    auto& v = vu.As<GF::Filter_FormantAEIOU>();
    EXPECT_NEAR(v.filters[0].frequency, 345.0, 1e-9);
    EXPECT_NEAR(v.filters[1].frequency, 799.0, 1e-9);
    EXPECT_NEAR(v.filters[2].frequency, 2351.0, 1e-9);
    // At 20 kHz the table's high values apply. Character 0.125 is half of the 0.25 step between
    // rows, giving 837 Hz and 1895.5 Hz.
    Single ae(90, Params(20000.0, 48000.0, 1.0, 0.0, 0.125));
    auto& w = ae.As<GF::Filter_FormantAEIOU>();
    EXPECT_NEAR(w.filters[0].frequency, (1002.0 + 672.0) / 2, 1e-9);
    EXPECT_NEAR(w.filters[1].frequency, (1549.0 + 2242.0) / 2, 1e-9);
    // Make-up gain at Q 1: the band-pass peak of 1 scaled by 2.32997557457.
    EXPECT_NEAR(std::abs(filtertest::Response(v.filters[0], 345.0, 48000.0)), 2.32997557457, 1e-9);
}

// Fault pinned: a character below 0 read a vowel row before the table, made the scream
// filters divide by zero at −1 and turned the polymorph seed negative. Inside these classes
// it now acts as 0 (and above 1 as 1).
TEST(NGeneralizedFilterPeaks, CharacterOutsideUnitRangeActsAsItsLimit)
{
    const auto x = zntest::Noise(500, 12);
    for (int type : {61, 65, 69, 77, 90, 115, 116, 117, 118})
        for (auto pair : {std::pair<double, double>{-1.0, 0.0}, std::pair<double, double>{-3.5, 0.0},
                          std::pair<double, double>{2.0, 1.0}})
        {
            Single a(type, Params(800.0, 48000.0, 1.5, 6.0, pair.first));
            Single b(type, Params(800.0, 48000.0, 1.5, 6.0, pair.second));
            const auto ya = a.Run(x);
            // The comparison is exact because a clamped character must lead to the same
            // coefficients as the limit itself.
            EXPECT_EQ(ya, b.Run(x)) << NGeneralizedFilterType::Names[type] << " at " << pair.first;
            // Equality alone would accept matching infinities, so finiteness is checked
            // separately.
            for (float v : ya)
                ASSERT_TRUE(std::isfinite(v));
        }
}

// Fault pinned: the formant block forms kept a temporary of n floats on the stack. Long
// blocks now run in chunks and equal the per-sample forms; in place works too.
TEST(NGeneralizedFilterPeaks, FormantBlockFormsHandleLongBlocksInChunks)
{
    const auto x = zntest::Noise(70000, 8);
    for (int type : {86, 90})
        for (bool clipped : {false, true})
        {
            const auto p = Params(3000.0, 48000.0, 3.0, 3.0, 0.6);
            // Three objects with equal settings keep the runs independent: a gives the reference
            // output, b writes to a second buffer and c overwrites its input.
            Single a(type, p), b(type, p), c(type, p);
            const auto want = a.Run(x, clipped);
            std::vector<float> got(x.size());
            std::vector<float> io = x;
            if (clipped)
            {
                b.filter.object->ProcessSamplesClipped(b.state, x.data(), got.data(), int(x.size()));
                c.filter.object->ProcessSamplesClipped(c.state, io.data(), io.data(), int(io.size()));
            }
            else
            {
                b.filter.object->ProcessSamples(b.state, x.data(), got.data(), int(x.size()));
                c.filter.object->ProcessSamples(c.state, io.data(), io.data(), int(io.size()));
            }
            // Both calls use the same block form, so they must agree bit for bit, whereas the
            // comparison with the reference below allows a small rounding difference.
            EXPECT_EQ(io, got) << "in place equals separate buffers";
            double err = 0.0;
            for (size_t i = 0; i < x.size(); ++i)
                err = std::max(err, double(std::fabs(got[i] - want[i])));
            EXPECT_LT(err, 1e-4) << type;
        }
}
