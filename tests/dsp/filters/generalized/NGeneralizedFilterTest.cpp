/*
 * These tests check the catalogue of filter names, the owner that swaps filter objects by type,
 * and the cascades of second-order sections the objects run. Coefficients live in the object and
 * sample histories in a State held by the caller, so a type switch must be followed by Initialize
 * and InitializeState before samples run. Most cases send the same noise through two routes and
 * compare the outputs, bit for bit where both do the same arithmetic and with a tolerance where
 * they do not. The Butterworth slopes are measured from an impulse response against reference rows
 * read from a data file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "dsp/filters/generalized/NGeneralizedFilterCascades.h"
#include "tests/dsp/filters/generalized/NGeneralizedFilterTestUtil.h"

using namespace gftest;

TEST(NGeneralizedFilterCatalogue, NamesInValueOrder)
{
    // A hard assert, because the loops below index Names up to 118 and must not run on a shorter
    // table.
    ASSERT_EQ(NGeneralizedFilterType::Count, 119);
    struct Row
    {
        int value;
        char const* name;
    };
    const Row rows[] = {
        {0, "LP 6"},           {10, "LP 120"},          {11, "HP 6"},         {21, "HP 120"},
        {22, "BP 12"},         {31, "BP 120"},          {32, "Notch 12"},     {41, "Notch 120"},
        {42, "Peak"},          {43, "Low shelf"},       {44, "High shelf"},   {45, "Fade LP/HP 12"},
        {49, "Fade LP/BP/HP 12"}, {53, "Fade BP/Notch 12"}, {56, "Fade BP/Notch 48"}, {57, "Harmonics"},
        {58, "Harmonics (swap)"}, {60, "Harmonics linear (swap)"}, {61, "Sub-X 12"}, {68, "Sub-X 48 linear"},
        {69, "Over-X 12"},     {76, "Over-X 48 linear"}, {77, "Band-X 12"},   {84, "Band-X 48 linear"},
        {85, "Formant A"},     {89, "Formant U"},       {90, "Formant A-E-I-O-U"}, {91, "Comb 1"},
        {98, "Comb 8"},        {99, "BComb 1"},         {106, "BComb 8"},     {107, "Diffuser 1"},
        {114, "Diffuser 8"},   {115, "Polymorph 1"},    {118, "Polymorph 4"},
    };
    for (Row const& r : rows)
        EXPECT_STREQ(NGeneralizedFilterType::Names[r.value], r.name) << r.value;
    // The slope families count up in steps of 12 dB.
    for (int k = 2; k <= 10; ++k)
    {
        // For k = 2 these read LP 24 at index 2, HP 24 at 13, BP 12 at 22 and Notch 12 at 32. The
        // band forms use k - 1 because their families start at 12 where LP and HP start at 6,
        // which shifts them by one place.
        EXPECT_EQ(std::string(NGeneralizedFilterType::Names[k]), "LP " + std::to_string(12 * k));
        EXPECT_EQ(std::string(NGeneralizedFilterType::Names[k + 11]), "HP " + std::to_string(12 * k));
        EXPECT_EQ(std::string(NGeneralizedFilterType::Names[k + 20]), "BP " + std::to_string(12 * (k - 1)));
        EXPECT_EQ(std::string(NGeneralizedFilterType::Names[k + 30]), "Notch " + std::to_string(12 * (k - 1)));
    }
    // Starting j at i + 1 compares each pair once and never a name with itself.
    for (int i = 0; i < 119; ++i)
        for (int j = i + 1; j < 119; ++j)
            EXPECT_STRNE(NGeneralizedFilterType::Names[i], NGeneralizedFilterType::Names[j]);
}

// SetFilterType returns 1 when it builds an object and 0 when it keeps the one it has. Callers can
// use that to tell whether a new design is due.
TEST(NGeneralizedFilterOwner, FirstSwitchBuildsAndSameTypeKeepsCoefficients)
{
    GF f;
    EXPECT_EQ(f.object, nullptr);
    // The value -1 means no type yet. It differs from type 0, so asking a fresh owner for type 0
    // counts as a change and builds.
    EXPECT_EQ(int(f.type), -1);
    EXPECT_EQ(f.SetFilterType(Type(0)), 1) << "type 0 on a fresh owner still builds";
    ASSERT_NE(f.object, nullptr);
    EXPECT_EQ(f.SetFilterType(Type(2)), 1);
    f.object->Initialize(Params(1000.0, 48000.0, kButterQ));
    // This reference points into the object the owner holds now. It stays usable below only
    // because asking for the same type again does not replace that object.
    auto& multi = *dynamic_cast<GF::Filter_Multi*>(f.object);
    const double b0 = multi.filters[0].b0;
    EXPECT_EQ(f.SetFilterType(Type(2)), 0);
    // The same address together with an unchanged b0 shows that the object was neither rebuilt nor
    // designed afresh.
    EXPECT_EQ(&multi, dynamic_cast<GF::Filter_Multi*>(f.object));
    EXPECT_EQ(multi.filters[0].b0, b0);
    EXPECT_EQ(multi.count, 2);
}

// Fault pinned: a type above 118 was recorded and reported as built, leaving a fresh owner
// with no object behind a type that claims one.
TEST(NGeneralizedFilterOwner, TypeOutsideTheCatalogueIsRefused)
{
    GF fresh;
    EXPECT_EQ(fresh.SetFilterType(Type(119)), 0);
    EXPECT_EQ(fresh.SetFilterType(Type(-5)), 0);
    EXPECT_EQ(fresh.object, nullptr);
    EXPECT_EQ(int(fresh.type), -1);

    // An owner already in use must come through a refusal with both its object and its recorded
    // type intact.
    GF used;
    used.SetFilterType(Type(13));
    GF::FilterBase* before = used.object;
    EXPECT_EQ(used.SetFilterType(Type(500)), 0);
    EXPECT_EQ(used.object, before);
    EXPECT_EQ(int(used.type), 13);
    // This returns 0 because the type still reads 13. Had the refused 500 been recorded, the same
    // request would count as a change and build again.
    EXPECT_EQ(used.SetFilterType(Type(13)), 0);
}

TEST(NGeneralizedFilterOwner, EveryTypeBuildsAndRunsFinite)
{
    const auto x = zntest::Noise(512, 3);
    for (int t = 0; t < 119; ++t)
    {
        // Gain and character are set away from the zero defaults of Params, so types that read
        // them get a real value to work with.
        Single s(t, Params(700.0, 48000.0, 2.0, 6.0, 0.4));
        // Even types run the clipped form and odd types the plain one, so both forms are covered
        // across the catalogue without running each type twice.
        for (float v : s.Run(x, t % 2 == 0))
            ASSERT_TRUE(std::isfinite(v)) << NGeneralizedFilterType::Names[t];
    }
}

// LP 24 -> HP 24 -> LP 24 continues from the histories: the output after switching back
// equals a run that never switched but whose State saw the same samples through HP 24.
TEST(NGeneralizedFilterOwner, TypeChangeKeepsStateHistories)
{
    const auto x = zntest::Noise(300, 9);
    const auto p = Params(2000.0, 48000.0, kButterQ);
    // The 300 samples are split in three: 100 through LP 24, 100 through HP 24 and the last 100
    // through LP 24 again.
    Single a(2, p);
    a.Run(std::vector<float>(x.begin(), x.begin() + 100));
    const GF::State afterLp = a.state;
    EXPECT_EQ(a.filter.SetFilterType(Type(13)), 1);
    for (int k = 0; k < 2; ++k)
    {
        // Checked before Set is called, so that only the switch itself could have altered the
        // State.
        EXPECT_EQ(a.state.stages[k].y1, afterLp.stages[k].y1) << "switching touches no State";
        EXPECT_EQ(a.state.stages[k].x1, afterLp.stages[k].x1);
    }
    a.Set(p);
    a.Run(std::vector<float>(x.begin() + 100, x.begin() + 200));
    const GF::State afterHp = a.state;
    EXPECT_EQ(a.filter.SetFilterType(Type(2)), 1);
    a.Set(p);
    const auto tail = a.Run(std::vector<float>(x.begin() + 200, x.end()));

    // The constructor initialises b's State, so the histories have to be copied in after it. Two
    // stages are enough because LP 24 has two sections.
    Single b(2, p);
    for (int k = 0; k < 2; ++k)
        b.state.stages[k] = afterHp.stages[k];
    const auto want = b.Run(std::vector<float>(x.begin() + 200, x.end()));
    // Exact equality holds because equal coefficients and equal histories lead to the same
    // arithmetic on the same samples.
    EXPECT_EQ(tail, want);
    // Guards against an empty proof: with all histories at zero, a filter that had lost its State
    // would give the same tail.
    EXPECT_NE(afterHp.stages[0].y1, 0.0);
}

// The linear Over-X and Band-X forms are the same filters as the plain ones.
TEST(NGeneralizedFilterOwner, LinearOverAndBandFormsEqualPlainForms)
{
    const auto x = zntest::Noise(2000, 21);
    // For k = 0 this pairs 73 with 69 and 81 with 77; for k = 3 it pairs 76 with 72 and 84 with
    // 80.
    for (int k = 0; k < 4; ++k)
        for (auto pair : {std::pair<int, int>{73 + k, 69 + k}, std::pair<int, int>{81 + k, 77 + k}})
        {
            const auto p = Params(900.0, 44100.0, 1.7, 9.0, 0.35);
            Single a(pair.first, p), b(pair.second, p);
            EXPECT_EQ(a.Run(x), b.Run(x)) << pair.first;
        }
}

TEST(NGeneralizedFilterOwner, BaseBlockFormWithNoSamplesWritesNothing)
{
    Single s(91, Params(1000.0, 48000.0, 1.0, 0.0, 0.5));
    float in[2] = {1.0f, 2.0f}, out[2] = {7.0f, 7.0f};
    s.filter.object->ProcessSamples(s.state, in, out, 0);
    s.filter.object->ProcessSamplesClipped(s.state, in, out, -3);
    EXPECT_EQ(out[0], 7.0f);
    EXPECT_EQ(out[1], 7.0f);
}

// ---- cascades ----

TEST(NGeneralizedFilterCascades, SectionQs)
{
    // The first section's Q is its Butterworth value times q times the square root of 2. At q =
    // 0.7071 that factor is 1, so LP 24 keeps 1.3066 and 0.5412. At q = 1.4142 the factor is 2, so
    // the first becomes 2.6131 while the second stays at 0.5412.
    struct Case
    {
        char const* name;
        int type;
        double q;
        // The list may be shorter than the cascade, as for LP 120, where just the first section is
        // compared.
        std::vector<double> qs;
    };
    const Case cases[] = {
        {"LP 24 neutral", 2, kButterQ, {1.3065629649, 0.5411961001}},
        {"LP 24 at q sqrt 2", 2, 1.4142135623730951, {2.6131259298, 0.5411961001}},
        {"HP 36", 14, kButterQ, {1.9318516526, 0.7071067812, 0.5176380902}},
        {"BP 12 at q 3", 22, 3.0, {3.0 * 1.4142135623730951 * 0.7071067812}},
        {"Notch 24 at q 2", 33, 2.0, {2.0 * 1.4142135623730951 * 1.3065629649, 0.5411961001}},
        {"LP 120", 10, kButterQ, {6.3727474216}},
    };
    for (Case const& c : cases)
    {
        Single s(c.type, Params(1000.0, 48000.0, c.q));
        auto& m = s.As<GF::Filter_Multi>();
        for (size_t k = 0; k < c.qs.size(); ++k)
            EXPECT_NEAR(m.filters[k].q, c.qs[k], 1e-9) << c.name << " section " << k;
    }
    // The temporary Single lives until the end of the full expression, so count is read while the
    // object still exists.
    EXPECT_EQ(Single(10, Params(1000.0, 48000.0, kButterQ)).As<GF::Filter_Multi>().count, 10);
}

// LP and HP 24..120 against scipy.signal.butter of twice the section count, from the
// impulse response of the block form.
TEST(NGeneralizedFilterCascades, ButterworthSlopesMatchScipy)
{
    int blocks = 0;
    for (Block const& b : LoadReference())
    {
        if (b.head[0] != "butter")
            continue;
        const bool low = b.head[1] == "low";
        // Each section supplies two orders, and the type follows from the section count. Order 8
        // gives 4 sections, which is type 4 (LP 48) or type 15 (HP 48).
        const int sections = std::stoi(b.head[2]) / 2;
        const double hz = D(b.head[3]), rate = D(b.head[4]);
        Single s(low ? sections : sections + 11, Params(hz, rate, kButterQ));
        auto x = Impulse(65536);
        std::vector<float> h(x.size());
        // The response is produced in 16 blocks of 4096 samples. The State carries the histories
        // from one call to the next, so the pieces join into one impulse response.
        for (size_t pos = 0; pos < x.size(); pos += 4096)
            s.filter.object->ProcessSamples(s.state, x.data() + pos, h.data() + pos, 4096);
        for (auto const& m : b.body)
        {
            // A body row holds the frequency in its second word and the wanted level in its third.
            // Points below -80 dB are skipped: 0.01 dB at that level is a difference of roughly
            // 1e-7 of the input, about the resolution of a float.
            const double want = D(m[2]);
            if (want < -80.0)
                continue;
            EXPECT_NEAR(ResponseDb(h, D(m[1]), rate), want, 0.01)
                << b.head[1] << " " << b.head[2] << " at " << hz << "/" << rate << ", " << m[1] << " Hz";
        }
        ++blocks;
    }
    // The count of 162 blocks makes the test fail when the reference file is absent or cut short.
    // Without it a loop over no blocks would pass.
    EXPECT_EQ(blocks, 2 * 9 * 3 * 3);
}

// The blend realises w·H + (1 − w) exactly, at every frequency.
TEST(NGeneralizedFilterCascades, BlendIsWeightedResponsePlusDry)
{
    for (double w : {0.0, 0.25, 0.5, 1.0})
        for (auto kind : {NFilterType::LowPass, NFilterType::BandPass, NFilterType::Notch, NFilterType::HighPass})
        {
            NFilter f;
            f.Initialize(kind, 0.0, 1500.0, 48000.0, 2.0);
            // The blend changes the coefficients in place, so it works on a copy and f keeps the
            // unblended response to compare with.
            NFilter g = f;
            NGeneralizedFilterBlend(g, w);
            for (double hz : {50.0, 700.0, 1500.0, 3000.0, 20000.0})
            {
                // Both sides are complex, so phase is compared as well as level. With w = 0.25, a
                // frequency the filter removes entirely comes out at 0.75, and w = 0 gives exactly
                // the dry signal.
                const auto want = w * filtertest::Response(f, hz, 48000.0) + (1.0 - w);
                EXPECT_LT(std::abs(filtertest::Response(g, hz, 48000.0) - want), 1e-12) << w << " " << hz;
            }
        }
}

// The fades at their ends act as the cascades they fade between.
TEST(NGeneralizedFilterCascades, FadeEndsEqualTheirCascades)
{
    // The character value is the position of the fade: 0 and 1 are its ends, and the three-way
    // fades reach the band pass at 0.5.
    struct Case
    {
        char const* name;
        int fade;
        double character;
        int plain;
    };
    const Case cases[] = {
        {"Fade LP/HP 24 at 0", 46, 0.0, 2},        {"Fade LP/HP 24 at 1", 46, 1.0, 13},
        {"Fade LP/BP/HP 12 at 0.5", 49, 0.5, 22},  {"Fade LP/BP/HP 48 at 0", 52, 0.0, 4},
        {"Fade LP/BP/HP 36 at 1", 51, 1.0, 14},    {"Fade BP/Notch 24 at 0", 54, 0.0, 23},
        {"Fade BP/Notch 24 at 1", 54, 1.0, 33},
    };
    const auto x = zntest::Noise(4000, 5);
    for (Case const& c : cases)
    {
        Single a(c.fade, Params(1200.0, 48000.0, 1.1, 0.0, c.character));
        Single b(c.plain, Params(1200.0, 48000.0, 1.1, 0.0, c.character));
        const auto ya = a.Run(x), yb = b.Run(x);
        double err = 0.0;
        for (size_t i = 0; i < x.size(); ++i)
            err = std::max(err, double(std::fabs(ya[i] - yb[i])));
        // A tolerance is used because the fade runs extra sections that must act as a plain pass
        // at an end. Their rounding keeps the outputs from being identical.
        EXPECT_LT(err, 1e-5) << c.name;
    }
    // Between the ends both cascades act: at 0.5, LP/HP is neither.
    Single mid(46, Params(1200.0, 48000.0, kButterQ, 0.0, 0.5));
    const auto& m = mid.As<GF::Filter_Multi>();
    EXPECT_EQ(m.count, 4);
    // The product of the section responses at 1 Hz stands in for the gain at zero frequency. The
    // two low-pass sections pass about 1, and each high-pass section blends to 0.5 * 0 + 0.5 =
    // 0.5, so the cascade gives 0.5 * 0.5 = 0.25.
    const double dc = std::abs(filtertest::Response(m.filters[0], 1.0, 48000.0) *
                               filtertest::Response(m.filters[1], 1.0, 48000.0) *
                               filtertest::Response(m.filters[2], 1.0, 48000.0) *
                               filtertest::Response(m.filters[3], 1.0, 48000.0));
    EXPECT_NEAR(dc, 0.25, 1e-6) << "each low-frequency half passes 0.5 of the dry signal";
}

TEST(NGeneralizedFilterCascades, ClippedFormsLimitSectionsToTen)
{
    // A resonant peak driven hard: only the clipped forms stop at 10.
    for (int type : {1, 4})
    {
        Single s(type, Params(1000.0, 48000.0, 30.0));
        std::vector<float> sine(4000);
        // A low pass with Q 30 has a gain of about 30 at its cutoff, so a sine of amplitude 5
        // placed there heads for 150. The input itself stays below the limit, so only the
        // resonance can reach it.
        for (size_t i = 0; i < sine.size(); ++i)
            sine[i] = float(5.0 * std::sin(2.0 * M_PI * 1000.0 * double(i) / 48000.0));
        // Each form gets its own Single, since a run leaves its histories behind in the State.
        Single t(type, Params(1000.0, 48000.0, 30.0));
        float plainMax = 0.0f, clippedMax = 0.0f;
        for (float v : s.Run(sine))
            plainMax = std::max(plainMax, std::fabs(v));
        for (float v : t.Run(sine, true))
            clippedMax = std::max(clippedMax, std::fabs(v));
        EXPECT_GT(plainMax, 10.0f) << type;
        EXPECT_LE(clippedMax, 10.0f) << type;
        std::vector<float> block(sine.size());
        Single u(type, Params(1000.0, 48000.0, 30.0));
        u.filter.object->ProcessSamplesClipped(u.state, sine.data(), block.data(), int(sine.size()));
        for (float v : block)
            ASSERT_LE(std::fabs(v), 10.0f);
    }
}

TEST(NGeneralizedFilterCascades, NoSectionsPassesInputInAllFourOperations)
{
    Single s(4, Params(1000.0, 48000.0, kButterQ));
    // Emptying the cascade by hand reaches the branch with no sections, which must copy the input
    // and not leave the output unwritten.
    s.As<GF::Filter_Multi>().count = 0;
    const auto x = zntest::Noise(40, 1);
    EXPECT_EQ(s.Run(x), x);
    EXPECT_EQ(s.Run(x, true), x);
    std::vector<float> y(x.size());
    s.filter.object->ProcessSamples(s.state, x.data(), y.data(), int(x.size()));
    EXPECT_EQ(y, x);
    // Cleared between the calls, because the result of the first block form would otherwise
    // satisfy the check on the second.
    std::fill(y.begin(), y.end(), 0.0f);
    s.filter.object->ProcessSamplesClipped(s.state, x.data(), y.data(), int(x.size()));
    EXPECT_EQ(y, x);
}

// Block forms agree with the per-sample forms (the block kernels group samples in fours).
TEST(NGeneralizedFilterCascades, BlockFormsMatchPerSampleForms)
{
    const auto x = zntest::Noise(1000, 44);
    for (int type : {1, 4, 12, 30, 42, 50, 57, 62, 79, 85, 90})
        for (bool clipped : {false, true})
        {
            const auto p = Params(1500.0, 48000.0, 1.3, 4.0, 0.3);
            Single a(type, p), b(type, p);
            const auto want = a.Run(x, clipped);
            std::vector<float> got(x.size());
            if (clipped)
                b.filter.object->ProcessSamplesClipped(b.state, x.data(), got.data(), int(x.size()));
            else
                b.filter.object->ProcessSamples(b.state, x.data(), got.data(), int(x.size()));
            // The allowance is relative for large samples and absolute for small ones: 1e-3 at a
            // value of 5, but 2e-4 for any value of size 1 or less.
            for (size_t i = 0; i < x.size(); ++i)
                ASSERT_NEAR(got[i], want[i], 2e-4 * std::max(1.0f, std::fabs(want[i])))
                    << NGeneralizedFilterType::Names[type] << " sample " << i;
        }
}

// A design every sample (the finest modulation) gives, bit for bit, what designing the object
// for each sample's frequency and running it one sample gives: the low and high passes design in
// runs of 32 samples and lanes of four, so the lengths cover partial lanes and runs; the band
// pass takes the generic path. Channels share the designs and keep their own states.
TEST(NGeneralizedFilterCascades, FrequencyPerSampleMatchesADesignPerSample)
{
    for (int type : {1, 12, 22})
        for (int channels : {1, 2})
            for (int n : {1, 3, 4, 5, 31, 32, 33, 64, 65, 70, 100})
            {
                SCOPED_TRACE(testing::Message() << NGeneralizedFilterType::Names[type] << " channels " << channels
                                                << " n " << n);
                auto p = Params(1000.0, 48000.0, 2.5);
                std::vector<float> hz(static_cast<size_t>(n));
                // The frequencies rise geometrically from 30 to 20000 Hz; with n = 3 they are 30,
                // about 775 and 20000. The max keeps n = 1 from dividing zero by zero.
                for (int i = 0; i < n; ++i)
                    hz[size_t(i)] = float(30.0 * std::pow(20000.0 / 30.0, double(i) / std::max(1, n - 1)));
                std::vector<std::vector<float>> x, got(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(n)));
                // Holding each Single by pointer means that growth of the vector never copies or
                // moves one.
                std::vector<std::unique_ptr<Single>> want;
                std::vector<GF::State> states(static_cast<size_t>(channels));
                for (int c = 0; c < channels; ++c)
                {
                    x.push_back(zntest::Noise(n, 7 + c));
                    want.push_back(std::make_unique<Single>(type, p));
                }
                Single run(type, p);
                std::vector<GF::State*> statePtrs;
                std::vector<float*> in, out;
                for (int c = 0; c < channels; ++c)
                {
                    run.filter.object->InitializeState(states[size_t(c)]);
                    statePtrs.push_back(&states[size_t(c)]);
                    in.push_back(x[size_t(c)].data());
                    out.push_back(got[size_t(c)].data());
                }
                // A copy, because the call writes to the parameters it is given while p must stay
                // unchanged for the reference below.
                GF::Parameters q = p;
                run.filter.object->ProcessFrequencyPerSample(q, hz.data(), statePtrs.data(), in.data(), out.data(),
                                                             channels, n);
                for (int c = 0; c < channels; ++c)
                {
                    std::vector<float> expected(static_cast<size_t>(n));
                    for (int i = 0; i < n; ++i)
                    {
                        // The reference redesigns before each sample but does not initialise the
                        // State again, so its histories run on through all the designs.
                        GF::Parameters at = p;
                        at.frequency = double(hz[size_t(i)]);
                        want[size_t(c)]->filter.object->Initialize(at);
                        expected[size_t(i)] = want[size_t(c)]->filter.object->ProcessClipped(want[size_t(c)]->state,
                                                                                          x[size_t(c)][size_t(i)]);
                    }
                    // Comparing bytes is stricter than comparing floats: it also tells 0.0 from
                    // -0.0.
                    EXPECT_EQ(std::memcmp(got[size_t(c)].data(), expected.data(), size_t(n) * sizeof(float)), 0)
                        << "channel " << c;
                }
                // The parameters are left at the frequency of the last sample, so they describe
                // the design the object ends the block with.
                EXPECT_EQ(q.frequency, double(hz[size_t(n - 1)]));
            }
}
