/*
 * Checks rendered oscillator tables against formulas, hand-computed values, values from a Python
 * script and numpy. The common path is to change edited or settings, call InitializeByEdited to
 * copy the edited set into processing, then call Initialize to render 8192 points plus guard
 * points; changes to settings alone need only Initialize. Other tests cover the shared sine table,
 * arrays created on first use, conversion of waveforms to harmonics, the seeded harmonic generator
 * and pitch analysis of samples. Tests that read the static shape arrays first construct an
 * oscillator or call InitializeEssentialShapes, which fills them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NRandT.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/generators/NOscillator.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Reference values made by scripts/gen/gen_oscillator_reference.py: kind -> index -> value.
std::map<std::string, std::map<int, double>> const& Reference()
{
    // The file is parsed once, on the first call, and later calls share the map. Each line gives a
    // kind, an index and a value, so sparse indices are possible.
    static std::map<std::string, std::map<int, double>> data = [] {
        std::map<std::string, std::map<int, double>> d;
        for (std::string const& line : zntest::ReferenceLines("tests/dsp/generators/data/oscillator_reference.txt"))
        {
            std::istringstream s(line);
            std::string kind;
            int i;
            double v;
            s >> kind >> i >> v;
            d[kind][i] = v;
        }
        return d;
    }();
    return data;
}

// Narrows each character to a char, which is enough for the plain ASCII names and messages
// compared here.
std::string Ascii(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out.push_back(char(s[i]));
    return out;
}

// Takes the largest absolute value of the 8192 points, without the guards. A NaN point would not
// show in the result, since std::max keeps its first argument when the comparison is false.
float Peak(float const* t)
{
    float m = 0.0f;
    for (int i = 0; i < 8192; ++i)
        m = std::max(m, std::fabs(t[i]));
    return m;
}

// The spectrum the reference script synthesises.
void ReferenceSpectrum(NOscillator& o)
{
    o.mode = NOscillatorMode::kHarmonics;
    o.SettingsHarmonics.Count = 40;
    for (int k = 0; k < 256; ++k)
    {
        // These formulas must stay the same as the script's. Harmonic index 1, for example, gets
        // 0.9 / 2 + 0.05 * 2 = 0.55 and phase 0.37; from index 40 on both are zero.
        o.editedHarmonics.magnitudes[k] = k < 40 ? float(0.9 / (k + 1) + 0.05 * ((7 * k) % 5)) : 0.0f;
        o.editedHarmonics.phases[k] = k < 40 ? float(((37 * k) % 100) / 100.0) : 0.0f;
    }
    o.InitializeByEdited();
    o.Initialize();
}
} // namespace

TEST(NOscillator, NewOscillatorHoldsTheSine)
{
    NOscillator o;
    // The table holds one period in 8192 points, so index 2048 is a quarter period, the top of the
    // sine, and 6144 is the bottom.
    EXPECT_EQ(o.table[2048], 1.0f);
    EXPECT_EQ(o.table[6144], -1.0f);
    EXPECT_EQ(o.table[0], 0.0f);
    EXPECT_FLOAT_EQ(o.Get(0.25), 1.0f);
    // Whole periods drop out of the phase, so 1.25 reads the same point as 0.25.
    EXPECT_FLOAT_EQ(o.Get(1.25), 1.0f);
    for (int i = 0; i < 8192; i += 111)
        EXPECT_NEAR(o.table[i], std::sin(2 * M_PI * i / 8192.0), 1e-6) << i;
    // Periodic guards.
    EXPECT_EQ(o.table[-1], o.table[8191]);
    EXPECT_EQ(o.table[8192], o.table[0]);
    EXPECT_EQ(o.table[8193], o.table[1]);
}

// Fresh oscillators read one shared render of the sine; a render that differs from it (its
// points or only its guards) makes a table of the oscillator's own and leaves the others alone.
TEST(NOscillator, FreshOscillatorsShareOneRenderUntilTheirsDiffers)
{
    struct Case
    {
        char const* what;
        void (*change)(NOscillator&);
    };
    Case const cases[] = {
        {"shape", [](NOscillator& o) { o.edited.Shape = NOscillator::Triangle; }},
        {"guards only", [](NOscillator& o) { o.Interpolate10 = false; }},
        {"inverted", [](NOscillator& o) { o.Invert = true; }},
    };
    for (Case const& c : cases)
    {
        NOscillator a;
        // The first oscillator already holds the shared render, so constructing another must leave
        // this counter unchanged.
        size_t const builds = NOscillator::SharedTableBuilds();
        NOscillator b;
        EXPECT_EQ(NOscillator::SharedTableBuilds(), builds) << "the second builds nothing";
        ASSERT_EQ(a.table, b.table) << c.what;
        EXPECT_EQ(b.interpolator.table, b.table);
        b.Initialize();
        EXPECT_EQ(b.table, a.table) << "an unchanged render keeps sharing";

        // The range runs from index -1 to 8193: the period, one guard before it and two after it,
        // 8195 floats in all.
        std::vector<float> const sine(a.table - 1, a.table + 8194);
        // This oscillator gets the same change as b, so the comparison below shows that leaving
        // the shared table does not alter what is rendered.
        NOscillator reference;
        c.change(b);
        c.change(reference);
        for (NOscillator* o : {&b, &reference})
        {
            o->InitializeByEdited();
            o->Initialize();
        }
        EXPECT_NE(b.table, a.table) << c.what;
        EXPECT_EQ(b.interpolator.table, b.table);
        // The comparison includes the guards because with Interpolate10 off the sine points stay
        // the same and only the guards differ.
        EXPECT_EQ(std::memcmp(b.table - 1, reference.table - 1, sizeof(float) * 8195), 0) << c.what;
        EXPECT_NE(std::memcmp(b.table - 1, sine.data(), sizeof(float) * 8195), 0) << c.what;
        EXPECT_EQ(std::memcmp(a.table - 1, sine.data(), sizeof(float) * 8195), 0) << "the shared render is untouched";
        EXPECT_EQ(NOscillator::SharedTableBuilds(), builds);
    }
    // With every user gone the render is released, and the next oscillator renders it anew.
    size_t const builds = NOscillator::SharedTableBuilds();
    NOscillator again;
    EXPECT_EQ(NOscillator::SharedTableBuilds(), builds + 1);
    EXPECT_EQ(again.table[2048], 1.0f);
}

// An idle oscillator holds neither the band-limited spectrum nor custom sample points: each is
// made when an analysis or a sample needs it, and reads as zeros before.
TEST(NOscillator, StorageForAnalysisAndSampleIsMadeWhenUsed)
{
    NOscillator o;
    EXPECT_TRUE(o.BandLimitedSpectrum.empty());
    EXPECT_FALSE(o.settings.CustomSample.HoldsStorage());
    EXPECT_EQ(std::as_const(o.settings.CustomSample)[100], 0.0f);
    // The depth asks for the custom sample although none is loaded, and this must not create its
    // points.
    o.edited.CustomSampleDepth = 1.0;
    o.InitializeByEdited();
    o.Initialize();
    EXPECT_FALSE(o.settings.CustomSample.HoldsStorage()) << "a render without a sample reads no points";

    // The spectrum is filled by a render with this flag on, in normal mode here and in harmonics
    // mode for the second oscillator.
    o.BandLimitedAnalysis = true;
    o.Initialize();
    ASSERT_EQ(o.BandLimitedSpectrum.size(), 8192u);
    NOscillator harmonics;
    harmonics.BandLimitedAnalysis = true;
    ReferenceSpectrum(harmonics);
    EXPECT_EQ(harmonics.BandLimitedSpectrum.size(), 8192u);

    std::vector<float> ramp(8192);
    // Dividing by 8192 is exact in binary, so point 4096 can be compared with 0.5 without a
    // tolerance.
    for (int i = 0; i < 8192; ++i)
        ramp[size_t(i)] = float(i) / 8192.0f;
    o.LoadCustomSample(ramp.data(), 8192);
    ASSERT_TRUE(o.settings.CustomSample.HoldsStorage());
    NOscillator::SettingsNormal const copy = o.settings;
    EXPECT_EQ(copy.CustomSample[4096], 0.5f) << "a copy holds the points";
    // The addresses differ, so the copy has points of its own, and it still reads 0.5 after the
    // original has released its storage.
    EXPECT_NE(copy.CustomSample.begin(), std::as_const(o.settings.CustomSample).begin());
    o.SetDefault(1);
    EXPECT_FALSE(o.settings.CustomSample.HoldsStorage()) << "the defaults release them";
    EXPECT_EQ(copy.CustomSample[4096], 0.5f);
}

// The harmonics-mode spectra take memory only once harmonics mode or a binding writes them;
// until then they read as their defaults, and once made they stay where pointers bound them.
TEST(NOscillator, HarmonicSpectraAreMadeByHarmonicsModeAndStayPut)
{
    // Two spectra of 256 floats take 2048 bytes, so a set holding them directly would not compile
    // here.
    static_assert(sizeof(NOscillator::ParameterSetHarmonics) <= 160, "the spectra live outside the set");
    auto holds = [](NOscillator::ParameterSetHarmonics const& h) {
        return h.magnitudes.HoldsStorage() || h.phases.HoldsStorage();
    };
    NOscillator o;
    EXPECT_FALSE(holds(o.editedHarmonics));
    EXPECT_FALSE(holds(o.processingHarmonics));
    // The checks read through a const reference because a non-const index returns a writable float
    // and therefore creates the storage.
    auto const& fresh = std::as_const(o.editedHarmonics);
    // The default spectrum is a fundamental at full level with every other harmonic at zero, which
    // is a sine.
    EXPECT_EQ(fresh.magnitudes[0], 1.0f);
    EXPECT_EQ(fresh.magnitudes[1], 0.0f);
    EXPECT_EQ(fresh.phases[0], 0.0f);
    o.edited.Shape = 3.0;
    o.InitializeByEdited();
    o.Initialize();
    NXmlItem item;
    {
        NXmlStore store(&item, NXmlStore::kStoring);
        o.Store(store);
    }
    {
        NXmlStore store(&item, 0);
        o.Store(store);
    }
    EXPECT_FALSE(holds(o.editedHarmonics)) << "normal mode renders, stores and loads without them";
    EXPECT_FALSE(holds(o.processingHarmonics));

    // Harmonics mode with the default spectrum renders what a written default renders.
    NOscillator lazy, written;
    for (NOscillator* x : {&lazy, &written})
        x->mode = NOscillatorMode::kHarmonics;
    // Writing the default values creates the storage without changing the spectrum, so both
    // oscillators must render the same table.
    written.editedHarmonics.magnitudes[0] = 1.0f;
    written.editedHarmonics.phases[0] = 0.0f;
    for (NOscillator* x : {&lazy, &written})
    {
        x->InitializeByEdited();
        x->Initialize();
    }
    EXPECT_TRUE(written.processingHarmonics.magnitudes.HoldsStorage()) << "a copy of a made set is made";
    EXPECT_TRUE(std::equal(lazy.table, lazy.table + 8192, written.table));

    // The pointers stand for controls bound to a value, one in the edited set and one in the
    // processing set. Both must stay valid after SetDefault.
    float* level = &written.editedHarmonics.magnitudes[3];
    float* phase = &written.processingHarmonics.phases[3];
    *level = 0.5f;
    *phase = 0.25f;
    // Here SetDefault overwrites the values in place, so the 0.5 and 0.25 become 0 at the same
    // addresses. The custom sample and the analysed sample's spectrum are released by the same
    // call instead.
    written.SetDefault(1);
    EXPECT_EQ(&written.editedHarmonics.magnitudes[3], level) << "the defaults keep bound storage";
    EXPECT_EQ(&written.processingHarmonics.phases[3], phase);
    EXPECT_EQ(*level, 0.0f);
    EXPECT_EQ(*phase, 0.0f);
    EXPECT_EQ(std::as_const(written.editedHarmonics).magnitudes[0], 1.0f);
    NOscillator::ParameterSetHarmonics copy = written.editedHarmonics;
    EXPECT_EQ(copy.magnitudes[0], 1.0f);
    EXPECT_NE(&copy.magnitudes[0], &written.editedHarmonics.magnitudes[0]) << "a copy owns its values";
}

TEST(NOscillator, NoiseAndMessMatchTheirIndependentDefinitions)
{
    // No oscillator is constructed in this test, so the static shapes have to be filled explicitly
    // before they are read.
    NOscillator::InitializeEssentialShapes();
    auto const& ref = Reference();
    // With no reference data the calls to at() below would throw, so the test stops here with a
    // clearer message.
    ASSERT_FALSE(ref.empty()) << "reference data missing";
    for (auto const& [i, v] : ref.at("noise"))
        EXPECT_FLOAT_EQ(NOscillator::Essentials[14][i], float(v)) << i;
    for (auto const& [i, v] : ref.at("mess"))
        EXPECT_FLOAT_EQ(NOscillator::Essentials[15][i], float(v)) << i;
}

TEST(NOscillator, QuarterWaveShapesFollowTheirFormulas)
{
    NOscillator o;
    struct Case
    {
        // Each formula gets the sine value s at the point and the index k within the first
        // quarter, and uses whichever of the two the shape is built from.
        int index;
        double (*f)(double s, int k);
    } cases[] = {
        {0, [](double, int k) { return std::pow(k / 2048.0, 4); }},
        {1, [](double, int k) { return k / 2048.0; }},
        {2, [](double s, int) { return std::pow(s, 8); }},
        {3, [](double s, int) { return std::pow(s, 4); }},
        {4, [](double s, int) { return s * s; }},
        {5, [](double s, int) { return s; }},
        {9, [](double s, int) { return std::sqrt(s); }},
        {10, [](double s, int) { return std::pow(s, 0.2); }},
    };
    for (auto c : cases)
        for (int k = 1; k <= 2048; k += 97)
        {
            const double v = c.f(std::sin(2 * M_PI * k / 8192.0), k);
            float const* t = NOscillator::Essentials[c.index];
            EXPECT_NEAR(t[k], v, 1e-6) << c.index << " " << k;
            // Only the first quarter is compared with the formula. The second mirrors it and the
            // second half repeats the first with its sign changed, so these three lines cover the
            // rest of the period exactly.
            EXPECT_EQ(t[4096 - k], t[k]);
            EXPECT_EQ(t[4096 + k], -t[k]);
            EXPECT_EQ(t[8192 - k], -t[k]);
        }
    // Rectangle: ramps of 16 points meeting at a doubled zero; the hard-edged form has none.
    EXPECT_EQ(NOscillator::Essentials[11][15], 1.0f);
    EXPECT_EQ(NOscillator::Essentials[11][4095], 0.0f);
    EXPECT_EQ(NOscillator::Essentials[11][4096], 0.0f);
    EXPECT_NEAR(NOscillator::Essentials[11][4081], 14.0 / 15.0, 1e-7);
    EXPECT_EQ(NOscillator::EssentialsRectangleHFO[4095], 1.0f);
    EXPECT_EQ(NOscillator::EssentialsRectangleHFO[4096], -1.0f);
    // Step shapes: reverses and complements.
    auto const& S = NOscillator::StepSequencerShapes;
    EXPECT_EQ(S[2][0], 1.0f);
    EXPECT_EQ(S[16][0], 1.0f);
    EXPECT_EQ(S[15][511], 0.0f);
    EXPECT_EQ(S[15][512], 1.0f);
    // The step shapes have 1024 points, so position runs as k / 1023 from 0 to 1. This one falls
    // from 1 to about 0 in the middle and rises again.
    EXPECT_NEAR(S[18][511], std::fabs(2.0 * 511 / 1023 - 1), 1e-6);
    // At point 100 the tripled position is 300 / 1023, about 0.293; raised to 1.6 and scaled by
    // about 0.82 it gives roughly 0.115.
    EXPECT_NEAR(S[23][100], std::pow(std::fmod(3 * 100 / 1023.0, 1.0), 1.6) * (0.8 + 0.2 * 100 / 1023.0), 1e-6);
    // Shape 33 is shape 25 read backwards, so its first point equals the other's last.
    EXPECT_EQ(S[33][0], S[25][1023]);
}

TEST(NOscillator, GetTextNamesShapesAndMorphs)
{
    struct Case
    {
        double shape;
        char const* text;
    } cases[] = {
        {0.0, "Exponential"}, {15.0, "Mess"},     {5.004, "Sine"}, {5.996, "Harmonics"},
        {2.3, "70% Sine power 8, 30% Sine power 4"}, {-2.0, "Exponential"}, {99.0, "Mess"},
        {NAN, "Mess"},        {11.5, "50% Rectangle, 50% Rect-saw"},
    };
    // The fraction gives the share of the next shape: 2.3 is 70% of shape 2 and 30% of shape 3.
    // Shares are rounded to whole percent, so 5.004 and 5.996 name one shape alone. Values outside
    // 0 to 15 are limited, and NaN gives the last name.
    for (auto c : cases)
        EXPECT_EQ(Ascii(NOscillator::GetText(c.shape)), c.text) << c.shape;
    // Shape names resolve back to their index in any case.
    EXPECT_EQ(NOscillator::KeywordResolver.Get(NStringT<60>("sine")), 5);
    EXPECT_EQ(NOscillator::KeywordResolver.Get(NStringT<60>("MESS")), 15);
    EXPECT_EQ(NOscillator::KeywordResolver.Get(NStringT<60>("Rect-saw")), 12);
    // A name that is not in the list gives -1.
    EXPECT_EQ(NOscillator::KeywordResolver.Get(NStringT<60>("Square")), -1);
}

TEST(NOscillator, ShapeLimitsAndHighFrequencyRectangle)
{
    NOscillator o;
    struct Case
    {
        double shape;
        bool hf;
        float const* expected;
        double writtenBack;
    } cases[] = {
        {15.0, false, NOscillator::Essentials[15], 15.0},
        {-3.0, false, NOscillator::Essentials[0], 0.0},
        {11.0, true, NOscillator::EssentialsRectangleHFO, 11.0},
        {11.0, false, NOscillator::Essentials[11], 11.0},
    };
    // The shape -3 is limited to 0, and the render writes that limit back to the processing set.
    // Shape 11 reads the hard-edged rectangle only with HighFrequency on.
    for (auto c : cases)
    {
        o.HighFrequency = c.hf;
        // Without normalisation a whole-number shape reaches the table unchanged, so the points
        // can be compared exactly.
        o.Normalize = false;
        o.edited.Shape = c.shape;
        o.InitializeByEdited();
        o.Initialize();
        EXPECT_EQ(o.processing.Shape, c.writtenBack);
        for (int i = 0; i < 8192; i += 7)
            ASSERT_EQ(o.table[i], c.expected[i]) << c.shape << " " << i;
    }
}

// Normalising divides by the peak: numpy's float32 division of the same
// table gives every point bit for bit (a rounded reciprocal misses many by an ulp).
TEST(NOscillator, NormalizeDividesByThePeakExactly)
{
    NOscillator o;
    o.HighFrequency = false;
    o.Normalize = true;
    o.edited.Shape = 15.0; // "Mess": its peak is just below 1, so the division shows
    o.InitializeByEdited();
    o.Initialize();
    float const* raw = NOscillator::Essentials[15];
    tooltest::Bytes input(8192 * sizeof(float));
    std::memcpy(input.data(), raw, input.size());
    // The script reads raw little-endian floats and keeps the division in float32. Its divisor is
    // at least 0.1, the same floor the oscillator uses.
    tooltest::ToolResult const numpy = tooltest::RunPython(
        "import sys, numpy as np\n"
        "a = np.frombuffer(sys.stdin.buffer.read(), dtype='<f4')\n"
        "m = max(np.float32(0.1), np.max(np.abs(a)))\n"
        "sys.stdout.buffer.write((a / m).astype('<f4').tobytes())\n",
        {}, input);
    ASSERT_EQ(numpy.status, 0) << "python3 with numpy is needed (scripts/install-deps.sh)";
    ASSERT_EQ(numpy.output.size(), 8192 * sizeof(float));
    std::vector<float> expected(8192);
    std::memcpy(expected.data(), numpy.output.data(), numpy.output.size());
    // With a raw peak of exactly 1 the division would change nothing and the comparison would
    // prove little.
    ASSERT_LT(Peak(raw), 1.0f);
    // Differences are counted instead of stopping at the first, so a failure tells how far the
    // rounding is off.
    int differing = 0;
    for (int i = 0; i < 8192; ++i)
        differing += o.table[i] != expected[size_t(i)] ? 1 : 0;
    EXPECT_EQ(differing, 0) << "of 8192 points";
    // The point at the peak is divided by itself and must give exactly 1.
    EXPECT_EQ(Peak(o.table), 1.0f);
}

TEST(NOscillator, StepSequencerBlocks)
{
    NOscillator o;
    // At full depth the table shows the steps alone. The 8 default steps alternate 1 and -1 and
    // take 1024 points each.
    o.edited.StepDepth = 1.0;
    o.InitializeByEdited();
    o.Initialize();
    for (int i = 0; i < 8192; ++i)
        ASSERT_EQ(o.table[i], (i / 1024) % 2 ? -1.0f : 1.0f) << i;
    // "Linear up" with the base at -1: each block rises from -1 to its value.
    for (int s = 0; s < 8; ++s)
        o.settings.StepTypes[s] = 1;
    o.Normalize = false;
    o.Initialize();
    EXPECT_EQ(o.table[0], -1.0f);
    EXPECT_NEAR(o.table[1023], 1.0f, 0.01f);
    // Block 0 rises from -1 to its value 1, so its middle at point 512 is near 0. Block 1 has the
    // value -1, equal to the base, and stays flat from 1024 to 2047.
    EXPECT_NEAR(o.table[512], 0.0f, 0.01f);
    EXPECT_EQ(o.table[1024], -1.0f);
    EXPECT_EQ(o.table[2047], -1.0f);
}

TEST(NOscillator, ShapingStagesKnownAnswers)
{
    NOscillator o;
    // Phase 0.25 moves point 0 to point 2048; phases of a period or more change nothing.
    std::vector<float> sine(o.table, o.table + 8192);
    for (double phase : {0.25, 1.0, -1.0, 3.0})
    {
        o.edited.Phase = phase;
        o.InitializeByEdited();
        o.Initialize();
        const int k = phase == 0.25 ? 2048 : 0;
        // The shift moves whole points, so nothing is interpolated and the values match exactly.
        for (int i = 0; i < 8192; i += 13)
            ASSERT_EQ(o.table[(i + k) % 8192], sine[i]) << phase;
    }
    // The phase goes back to 0 so that it does not shift the later stages.
    o.edited.Phase = 0.0;
    // Normalisation divides by at least 0.1: a peak of 0.05 becomes 0.5.
    std::vector<float> quiet(8192);
    for (int i = 0; i < 8192; ++i)
        quiet[i] = 0.05f * std::sin(2 * M_PI * i / 8192.0);
    o.LoadCustomSample(quiet.data(), 8192);
    // At full depth the custom sample replaces the sine, so the peak of the table comes from the
    // sample alone.
    o.edited.CustomSampleDepth = 1.0;
    o.InitializeByEdited();
    o.Initialize();
    EXPECT_NEAR(Peak(o.table), 0.5f, 1e-6f);
    // Post stage: 0.75 * 2 = 1.5 folds to -0.5, clips to 1, passes without the stage.
    std::vector<float> flat(8192, 0.75f);
    o.LoadCustomSample(flat.data(), 8192);
    // Normalising would turn the constant 0.75 into 1 before the post stage and hide the numbers
    // being tested.
    o.Normalize = false;
    o.edited.PostScale = 2.0;
    struct Post
    {
        bool enable, wrap;
        float expected;
    } posts[] = {{true, true, -0.5f}, {true, false, 1.0f}, {false, false, 0.75f}};
    for (auto p : posts)
    {
        o.edited.PostEnable = p.enable;
        o.edited.PostWrap = p.wrap;
        o.InitializeByEdited();
        o.Initialize();
        EXPECT_FLOAT_EQ(o.table[100], p.expected);
    }
}

TEST(NOscillator, OpenTableReadsHoldTheLastPoint)
{
    NOscillator o;
    o.edited.Shape = NOscillator::Saw;
    o.Interpolate10 = false;
    o.InitializeByEdited();
    o.Initialize();
    // This phase lies just before point 8192. With Interpolate10 off the guard there holds the
    // last point, so the read stays at that level and does not move towards point 0.
    EXPECT_NEAR(o.Get(1.0 - 1e-7), o.table[8191], 1e-6);
    o.Interpolate10 = true;
    o.Initialize();
    // The position is 8191.5, half way between the last point and point 0. With the periodic guard
    // the jump of the saw pulls the value down below 0.5.
    EXPECT_LT(o.Get(1.0 - 0.5 / 8192), 0.0f + 0.5f);
}

TEST(NOscillator, NegativePhasesWrapInsideTheTable)
{
    // Regression: Get of a negative phase read before the table.
    NOscillator o;
    o.edited.Shape = 7.3;
    o.InitializeByEdited();
    o.Initialize();
    // Each phase must equal its wrapped form: -3.6 reads as 0.4, -1/8192 as the last table point,
    // and -1e-9 as a position just below 1.
    for (double p : {-0.25, -1e-9, -3.6, -1.0 / 8192})
        EXPECT_FLOAT_EQ(o.Get(p), o.Get(p - std::floor(p))) << p;
    // NaN and infinity have no position within a period, and converting them straight to an index
    // is undefined in C++. Get must still return a finite value.
    EXPECT_TRUE(std::isfinite(o.Get(NAN)));
    EXPECT_TRUE(std::isfinite(o.Get(-INFINITY)));
}

TEST(NOscillator, OutOfRangeSettingsRenderWithinTheTable)
{
    // Regression: unchecked Halve, Skew, step counts and step types indexed past their arrays.
    NOscillator o;
    struct Case
    {
        double halve, skew;
        int count, type;
    } cases[] = {{5.0, 0.0, 8, 0}, {-7.0, 0.0, 8, 0}, {0.0, 9.0, 8, 0}, {0.0, -40.0, 8, 0}, {0.0, 0.0, 4000, 0},
                 {0.0, 0.0, 8, 400}, {0.0, 0.0, 8, -5}};
    for (auto c : cases)
    {
        // Starting each case from the defaults keeps an amount from the previous row from hiding
        // the one under test.
        o.edited = NOscillator::ParameterSetNormal();
        o.edited.Halve = c.halve;
        o.edited.Skew = c.skew;
        // The depth has to be above zero for the step counts and types to take part in the render.
        o.edited.StepDepth = 0.5;
        o.settings.StepItemCount = c.count;
        for (int s = 0; s < 32; ++s)
            o.settings.StepTypes[s] = c.type;
        o.InitializeByEdited();
        o.Initialize();
        // Staying finite and within 1 shows that no point came from memory outside the shapes.
        for (int i = 0; i < 8192; ++i)
            ASSERT_TRUE(std::isfinite(o.table[i]) && std::fabs(o.table[i]) <= 1.0f);
    }
    // A limited Halve renders as its limit.
    o.settings.StepItemCount = 8;
    std::fill(o.settings.StepTypes.begin(), o.settings.StepTypes.end(), 0);
    o.edited = NOscillator::ParameterSetNormal();
    o.edited.Halve = 1.0;
    o.InitializeByEdited();
    o.Initialize();
    std::vector<float> one(o.table, o.table + 8192);
    o.edited.Halve = 3.0;
    o.InitializeByEdited();
    o.Initialize();
    for (int i = 0; i < 8192; ++i)
        ASSERT_EQ(o.table[i], one[i]);
}

TEST(NOscillator, HarmonicsMatchTheInverseTransform)
{
    auto const& ref = Reference();
    NOscillator o;
    ReferenceSpectrum(o);
    for (auto const& [i, v] : ref.at("harm"))
        EXPECT_NEAR(o.table[i], v, 2e-5) << i;
    // Without normalisation the raw synthesis is scaled by 1/peak (peak above 1/4096).
    const double rawPeak = [&] {
        double m = 0;
        for (auto const& [i, v] : ref.at("harmraw"))
            m = std::max(m, std::fabs(v));
        return m;
    }();
    EXPECT_GT(rawPeak * 4096, 1.0);
}

TEST(NOscillator, SingleHarmonicPeaks)
{
    struct Case
    {
        float magnitude;
        bool normalize;
        float peak;
    } cases[] = {{1.0f, true, 1.0f}, {1.0f, false, 1.0f}, {0.5f, true, 1.0f}, {0.5f, false, 0.25f}};
    // The amplitude of a harmonic is the square of its magnitude: 0.5 gives a peak of 0.25 without
    // normalisation, and normalising brings it back to 1.
    for (auto c : cases)
    {
        NOscillator o;
        o.Normalize = c.normalize;
        o.mode = NOscillatorMode::kHarmonics;
        o.editedHarmonics.magnitudes[0] = c.magnitude;
        o.InitializeByEdited();
        o.Initialize();
        EXPECT_NEAR(Peak(o.table), c.peak, 1e-5) << c.magnitude << c.normalize;
        // One harmonic at phase 0 is a plain sine, so it starts at zero and peaks a quarter period
        // in, at point 2048.
        EXPECT_NEAR(o.table[0], 0.0f, 1e-6);
        EXPECT_NEAR(o.table[2048], c.peak, 1e-5);
    }
}

TEST(NOscillator, AnalysisFindsAmplitudeAndPhase)
{
    struct Case
    {
        double amplitude;
        int harmonic;
        double phase;
    } cases[] = {{1.0, 1, 0.0}, {0.49, 3, 0.125}, {0.25, 17, 0.7}, {0.81, 256, 0.3}};
    // Amplitudes come back as square roots, so 0.49 is found as 0.7. Phases count in periods from
    // 0 to 1, and 256 is the highest harmonic there is room for.
    for (auto c : cases)
    {
        NOscillator o;
        o.Normalize = false;
        std::vector<float> x(8192);
        for (int i = 0; i < 8192; ++i)
            x[i] = float(c.amplitude * std::sin(2 * M_PI * (c.harmonic * double(i) / 8192.0 + c.phase)));
        NArray<float, 256, 0> m, p;
        o.ConvertBufferToHarmonics(x.data(), m, p);
        EXPECT_NEAR(m[c.harmonic - 1], std::sqrt(c.amplitude), 1e-5);
        EXPECT_NEAR(p[c.harmonic - 1], c.phase, 1e-5);
        // Harmonic h is stored at index h - 1, so this reads its upper neighbour, which should be
        // almost silent. For harmonic 256 the index wraps to 0, the fundamental.
        EXPECT_LT(m[c.harmonic % 256], 1e-3);
        // The conversion also switches the oscillator to harmonics mode and puts all 256 harmonics
        // in use.
        EXPECT_EQ(o.mode, NOscillatorMode::kHarmonics);
        EXPECT_EQ(o.SettingsHarmonics.Count, 256);
    }
    // The default sine converts to one harmonic of magnitude 1 and phase 0; a second call in
    // harmonics mode does nothing.
    NOscillator o;
    o.ConvertShapeToHarmonics();
    EXPECT_NEAR(o.editedHarmonics.magnitudes[0], 1.0f, 1e-5);
    EXPECT_NEAR(o.editedHarmonics.phases[0], 0.0f, 1e-5);
    EXPECT_LT(o.editedHarmonics.magnitudes[1], 1e-3);
    // Converting renders the table again from the spectrum, so the sine returns within a tolerance
    // instead of exactly.
    EXPECT_NEAR(o.table[2048], 1.0f, 1e-4);
    // This value differs from what a new analysis would find, so it shows whether the second call
    // overwrites the spectrum.
    o.editedHarmonics.magnitudes[0] = 0.3f;
    o.ConvertShapeToHarmonics();
    EXPECT_EQ(o.editedHarmonics.magnitudes[0], 0.3f);
}

TEST(NOscillator, GeneratorIsSeededAndFullnessControlsPresence)
{
    NOscillator o;
    // Each run fills a new set with equal settings, so only the seed and the fullness can cause a
    // difference.
    auto run = [&](uint64_t seed, double fullness) {
        NOscillator::ParameterSetHarmonics set;
        set.Fullness = fullness;
        set.Slope = 0.0;
        set.Harmonicity = 0.0;
        o.SettingsHarmonics.Seed = seed;
        o.HarmonicGenerator(set);
        return set;
    };
    auto a = run(1234, 0.5), b = run(1234, 0.5), c = run(99, 0.5);
    int differ = 0;
    for (int k = 0; k < 256; ++k)
    {
        EXPECT_EQ(a.magnitudes[k], b.magnitudes[k]);
        EXPECT_EQ(a.phases[k], b.phases[k]);
        // Counts the harmonics where another seed gave another magnitude; single matches are
        // possible, so the test asks for more than 100 of 256.
        differ += a.magnitudes[k] != c.magnitudes[k];
    }
    EXPECT_GT(differ, 100);
    // Fullness 0: presence is lo + u (hi - lo) with lo = -1000, hi = 201, so about 1 in 6.
    auto sparse = run(7, 0.0);
    int present = 0;
    for (int k = 1; k < 256; ++k)
        present += sparse.magnitudes[k] > 0.0f;
    // One in six of the 255 harmonics counted is about 43. The wide limits allow for the spread of
    // a random draw.
    EXPECT_GT(present, 20);
    EXPECT_LT(present, 70);
    auto full = run(7, 1.0);
    present = 0;
    for (int k = 1; k < 256; ++k)
        present += full.magnitudes[k] > 0.0f;
    EXPECT_GT(present, 240);
}

TEST(NOscillator, CustomSampleLevels)
{
    NOscillator o;
    // An empty sample is refused with an exception, and the loaded flag stays off.
    EXPECT_THROW(o.LoadCustomSample(nullptr, 0), NException);
    EXPECT_FALSE(o.settings.CustomSampleLoaded);
    struct Case
    {
        float peak, stored;
        int length;
    } cases[] = {{0.5f, 0.5f, 8192}, {2.0f, 1.0f, 8192}, {2.0f, 1.0f, 300}, {0.5f, 0.5f, 20000}};
    // A peak above 1 is scaled down to 1, while a lower one is kept, so a quiet sample stays
    // quiet. The lengths 300 and 20000 have to be fitted to 8192 points, which is why the peak has
    // a tolerance.
    for (auto c : cases)
    {
        std::vector<float> s(c.length);
        for (int i = 0; i < c.length; ++i)
            s[i] = c.peak * float(std::sin(2 * M_PI * i / c.length));
        o.LoadCustomSample(s.data(), c.length);
        EXPECT_TRUE(o.settings.CustomSampleLoaded);
        EXPECT_NEAR(Peak(o.settings.CustomSample.begin()), c.stored, 2e-3) << c.length;
    }
    o.ClearCustomSample();
    EXPECT_FALSE(o.settings.CustomSampleLoaded);
}

TEST(NOscillator, ConcurrentFirstConstructionsShareOneSetOfShapes)
{
    std::vector<std::thread> threads;
    // Each thread writes only its own element, which is free of data races for a vector of float,
    // and the values are read after all threads have joined.
    std::vector<float> values(8, 0.0f);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&values, t] {
            NOscillator o;
            values[t] = o.Get(0.25);
        });
    for (auto& th : threads)
        th.join();
    for (float v : values)
        EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST(NOscillator, EnvelopeStagesUseTheirEnvelopes)
{
    NOscillator o;
    std::vector<float> sine(o.table, o.table + 8192);
    // The default transforms are identities.
    o.settings.TransformEnable = true;
    o.settings.AmplitudeTransformEnable = true;
    // The transforms belong to settings, so Initialize alone picks them up.
    o.Initialize();
    for (int i = 0; i < 8192; i += 31)
        ASSERT_NEAR(o.table[i], sine[i], 2e-3) << i;
    // A transfer curve through (-1,-1), (0,0.5), (1,1) lifts the middle.
    o.settings.AmplitudeTransform.points.Insert(1, new NEnvelopeItem(0.0, 0.5, 0.0));
    // The point was inserted straight into the list, so the change stamp is bumped by hand before
    // the next render.
    o.settings.AmplitudeTransform.BumpChangeStamp();
    o.Initialize();
    // Point 0 of the sine has the value 0, which the new curve maps to 0.5.
    EXPECT_NEAR(o.table[0], 0.5f, 0.05f);
    o.settings.TransformEnable = o.settings.AmplitudeTransformEnable = false;
    // The drawn shape at full depth passes through its points.
    o.edited.EnvelopeDepth = 1.0;
    o.InitializeByEdited();
    o.Initialize();
    EXPECT_NEAR(o.table[0], 0.0f, 1e-6);
    EXPECT_NEAR(o.table[2048], 1.0f, 1e-4);
    EXPECT_NEAR(o.table[6144], -1.0f, 1e-4);
}

TEST(NOscillator, SampleAnalysisFindsPitchAndSpectrum)
{
    struct Case
    {
        double rate, hz;
        int mode;
    } cases[] = {
        {48000.0, 220.0, NHarmonicDetectionMode::kAccurateByPitch},
        {48000.0, 220.0, NHarmonicDetectionMode::kAccurateByDetection},
        {48000.0, 220.0, NHarmonicDetectionMode::kQuick},
        // Regression: a period longer than 8192 samples overflowed the quick mode's scratch.
        {384000.0, 40.0, NHarmonicDetectionMode::kQuick},
    };
    // A period is about 218.2 samples at 220 Hz, not a whole number. The last row has 384000 / 40
    // = 9600 samples per period, more than the 8192 points of a table.
    for (auto c : cases)
    {
        NOscillator o;
        auto& sh = o.SettingsHarmonics;
        sh.SampleRate = c.rate;
        sh.DetectionMode = c.mode;
        sh.SampleAveraging = 2.5;
        const int n = int(c.rate * 1.5);
        sh.Sample.resize(n);
        for (int i = 0; i < n; ++i)
        {
            const double phi = 2 * M_PI * c.hz * i / c.rate;
            sh.Sample[i] = float(0.6 * std::sin(phi) + 0.3 * std::sin(2 * phi + 0.4));
        }
        o.HarmonicGeneratorAnalyzeSample();
        ASSERT_TRUE(sh.SampleAvailable) << c.hz << " " << c.mode;
        EXPECT_EQ(o.mode, NOscillatorMode::kHarmonics);
        // The extracted period always has the size of the table, whatever the length of the period
        // in the recording.
        EXPECT_EQ(sh.SamplePeriod.size(), 8192u);
        // Normalised: the fundamental is 1, the second harmonic sqrt(0.3 / 0.6).
        EXPECT_NEAR(sh.SampleMagnitudes[0], 1.0f, 0.02f) << c.mode;
        EXPECT_NEAR(sh.SampleMagnitudes[1], std::sqrt(0.5f), 0.05f) << c.mode;
        EXPECT_LT(sh.SampleMagnitudes[5], 0.1f) << c.mode;
        // Searching backwards from position 0 can match only at the start, so this accepts
        // messages that go on after the first sentence.
        EXPECT_EQ(Ascii(sh.AnalysisMessage).rfind("Sample was analyzed successfully.", 0), 0u);
    }
    NOscillator o;
    o.SettingsHarmonics.SampleRate = 48000.0;
    // With 8191 samples the recording is one short of a table length and is refused before any
    // pitch is looked for.
    o.SettingsHarmonics.Sample.assign(8191, 0.5f);
    o.HarmonicGeneratorAnalyzeSample();
    EXPECT_EQ(Ascii(o.SettingsHarmonics.AnalysisMessage), "Sample was not loaded or is too short.");
    // Silence is long enough but has no pitch, so the analysis fails at a later step and leaves no
    // sample spectrum available.
    o.SettingsHarmonics.Sample.assign(48000, 0.0f);
    o.HarmonicGeneratorAnalyzeSample();
    EXPECT_EQ(Ascii(o.SettingsHarmonics.AnalysisMessage), "Unable to detect the sample pitch.");
    EXPECT_FALSE(o.SettingsHarmonics.SampleAvailable);
}

TEST(NOscillator, GeneratorPostProcessingKnownAnswers)
{
    // A sample spectrum with a ratio of 1 bypasses the random part, so each step shows alone.
    const float input[5] = {1.0f, 0.5f, 0.28f, 0.05f, 0.0f};
    struct Case
    {
        char const* step;
        void (*set)(NOscillator::PostProcessSettings&);
        float expected[5];
    } cases[] = {
        {"sharpen", [](NOscillator::PostProcessSettings& p) { p.Sharpen = 0.5; }, {1.0f, 0.25f, 0.0784f, 0.0025f, 0}},
        {"clean", [](NOscillator::PostProcessSettings& p) { p.Clean = 0.3; }, {1.0f, 0.5f, 0.1f, 0.0f, 0}},
        {"compress",
         [](NOscillator::PostProcessSettings& p) { p.Compress = 1.0; },
         {float(0.999 + 0.999 * 0.001 / 0.999), float(0.999 + 0.499 * 0.001 / 0.999),
          float(0.999 + 0.279 * 0.001 / 0.999), float(0.999 + 0.049 * 0.001 / 0.999), 0.0f}},
        // Each harmonic feeds its octaves: 1 adds 0.5 to h2 and 0.25 to h4, h2 adds 0.25 to h4.
        {"harmonize", [](NOscillator::PostProcessSettings& p) { p.Harmonize = 0.5; }, {1.0f, 1.0f, 0.28f, 0.55f, 0}},
    };
    for (auto const& c : cases)
    {
        NOscillator o;
        // The spectrum is set by hand, so the availability flag has to be set too; no analysis
        // runs in this test.
        o.SettingsHarmonics.SampleAvailable = true;
        for (int k = 0; k < 256; ++k)
            o.SettingsHarmonics.SampleMagnitudes[k] = k < 5 ? input[k] : 0.0f;
        NOscillator::ParameterSetHarmonics set;
        set.SampleRatio = 1.0;
        c.set(set.PostProcess);
        o.HarmonicGenerator(set);
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(set.magnitudes[k], c.expected[k], 2e-6) << c.step << " " << k;
    }
}

TEST(NOscillator, RandomisingTheGeneratorStaysInRange)
{
    // The randomiser draws from the global generator, so seeding it makes the run repeatable.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(12345);
    NOscillator o;
    const uint64_t seed = o.SettingsHarmonics.Seed;
    // The full amount of 1 also draws a new seed, which the partial move further down does not.
    o.RandomizeHarmonicGenerator(1.0);
    EXPECT_NE(o.SettingsHarmonics.Seed, seed);
    auto& h = o.editedHarmonics;
    // The lambda reads through a reference, so the second call checks the values after the partial
    // move.
    auto inRange = [&] {
        return h.Harmonicity >= -1 && h.Harmonicity <= 1 && h.Slope >= -1 && h.Slope <= 1 && h.Fullness >= 0 &&
               h.Fullness <= 1 && h.FundamentalMinimum >= 0 && h.FundamentalMinimum <= 1 && h.SampleRatio >= 0 &&
               h.SampleRatio <= 1 && h.PostProcess.Sharpen >= -1 && h.PostProcess.Sharpen <= 1;
    };
    EXPECT_TRUE(inRange());
    // A partial move shifts each setting by at most the amount and keeps the seed.
    const auto before = h;
    const uint64_t fullSeed = o.SettingsHarmonics.Seed;
    o.RandomizeHarmonicGenerator(0.1);
    EXPECT_EQ(o.SettingsHarmonics.Seed, fullSeed);
    // The small addition allows for rounding in the subtraction of two doubles.
    EXPECT_LE(std::fabs(h.Harmonicity - before.Harmonicity), 0.1 + 1e-12);
    EXPECT_LE(std::fabs(h.Slope - before.Slope), 0.1 + 1e-12);
    EXPECT_LE(std::fabs(h.PostProcess.Harmonize - before.PostProcess.Harmonize), 0.1 + 1e-12);
    EXPECT_TRUE(inRange());
}
