/*
 * Checks the stage that conditions the detector signal: gain, band limiting, loudness weighting, a
 * multi-phase rectifier and an equaliser. The tests set the public fields, call Reset with a
 * sample rate to derive the filters, and run ProcessSamples with a State that carries the history.
 * Its last argument allows the rectifier or skips it. Further tests cover a Store call with and
 * without its full flag, and processing without allocation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/dynamics/NDynamicsProcessorPreprocessor.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

namespace
{

using Pre = NDynamicsProcessorPreprocessor;

TEST(NDynamicsProcessorPreprocessor, DefaultsPassTheSignalBitForBit)
{
    Pre p;
    p.Reset(48000.0);
    Pre::State st;
    p.InitializeState(st);
    const auto x = zntest::Noise(1000, 1);
    std::vector<float> y(x.size());
    p.ProcessSamples(st, x.data(), y.data(), int(x.size()), 1);
    // Exact comparison on floats: with default settings the samples must be copied, not multiplied
    // or filtered into something merely close.
    EXPECT_EQ(y, x);
    EXPECT_TRUE(p.IsEnabled()); // the gain of 1 counts as enabled
    // The two queries differ: IsEnabled looks at whether the stage counts as on, ChangesSignal at
    // whether the output can differ from the input. A gain of 1 is on but changes nothing.
    EXPECT_FALSE(p.ChangesSignal());
    p.gain = 0.0;
    EXPECT_FALSE(p.IsEnabled());
}

TEST(NDynamicsProcessorPreprocessor, BandLimitActivation)
{
    // The expected flags are those left by Reset. In the last row the limit is 0.499 * 32000 =
    // 15968 Hz, so both 19000 and 16000 lie above it and neither filter runs. In the second row
    // the rate is no obstacle, since 0.499 * 48000 is 23952 Hz.
    struct Case
    {
        const char* name;
        bool on;
        double lowPass, highPass, rate;
        bool lowActive, highActive;
    };
    const Case cases[] = {
        {"off", false, 1000.0, 100.0, 48000.0, false, false},
        {"20000.5 counts as none", true, 20000.5, 20.5, 48000.0, false, false},
        {"both", true, 8000.0, 100.0, 48000.0, true, true},
        {"above 0.499 of the rate", true, 19000.0, 16000.0, 32000.0, false, false},
    };
    for (auto const& c : cases)
    {
        Pre p;
        p.sideChainFilter = c.on;
        p.lowPassFrequency = c.lowPass;
        p.highPassFrequency = c.highPass;
        p.Reset(c.rate);
        EXPECT_EQ(p.lowPassActive, c.lowActive) << c.name;
        EXPECT_EQ(p.highPassActive, c.highActive) << c.name;
    }
}

TEST(NDynamicsProcessorPreprocessor, LoudnessSectionsAboveNyquistPassThrough)
{
    Pre p;
    p.Reset(44100.0);
    // A nonzero b1 shows that each section holds a real filter at this rate, unlike the
    // pass-through section below.
    for (auto const& s : p.psychoAcousticSections)
        EXPECT_NE(s.b1, 0.0);
    p.Reset(12000.0);
    // At 12000 Hz the Nyquist limit is 6000 Hz. With b0 = 1 and the other four coefficients 0, the
    // output equals the input, so the section stays in the chain without effect.
    auto const& shelf = p.psychoAcousticSections[3];
    EXPECT_EQ(shelf.b0, 1.0);
    EXPECT_EQ(shelf.b1, 0.0);
    EXPECT_EQ(shelf.b2, 0.0);
    EXPECT_EQ(shelf.negA1, 0.0);
    EXPECT_EQ(shelf.negA2, 0.0);
    // The weighting runs and keeps a 1 kHz tone near its level (-3 dB peak at 1371 Hz).
    p.psychoAcoustic = true;
    Pre::State st;
    std::vector<float> x(12000), y(12000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = float(std::sin(2 * M_PI * 1000.0 * double(i) / 12000.0));
    p.ProcessSamples(st, x.data(), y.data(), int(x.size()), 1);
    // Skips the first half second so that the filters' start-up does not count. The bounds are
    // wide on purpose: they catch a weighting that mutes the tone or blows up, not a small error
    // in gain.
    const float peak = *std::max_element(y.begin() + 6000, y.end());
    EXPECT_GT(peak, 0.3f);
    EXPECT_LT(peak, 1.5f);
}

TEST(NDynamicsProcessorPreprocessor, ThreePhaseRectifierGivesASteadyEnvelope)
{
    // The phase shift has to hold over a wide band, so a low, a middle and a high frequency are
    // tried.
    for (double hz : {100.0, 1000.0, 8000.0})
    {
        Pre p;
        p.threePhase = true;
        p.Reset(44100.0);
        Pre::State st;
        const int n = 44100;
        std::vector<float> x(static_cast<size_t>(n), 0.0f), y(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            x[size_t(i)] = float(0.5 * std::sin(2 * M_PI * hz * i / 44100.0));
        p.ProcessSamples(st, x.data(), y.data(), n, 1);
        // The range follows from adding four rectified sines: the sum is 2.414 at phase 0 and
        // 2.613 at 22.5 degrees. Scaled by 0.3536 these are 0.8536 and 0.9239. For A = 0.5 the
        // envelope lies between 0.427 and 0.462, with 1 % of tolerance on either side. The first
        // half is left out as settling time.
        const auto lo = *std::min_element(y.begin() + n / 2, y.end());
        const auto hi = *std::max_element(y.begin() + n / 2, y.end());
        // Four phases 45 degrees apart: the rectified sum stays within 0.8536..0.9239 of A.
        EXPECT_GT(lo, 0.5f * 0.8536f * 0.99f) << hz;
        EXPECT_LT(hi, 0.5f * 0.9239f * 1.01f) << hz;
        // Not allowed: the rectifier is skipped.
        Pre::State st2;
        p.ProcessSamples(st2, x.data(), y.data(), n, 0);
        EXPECT_EQ(y, x) << hz;
    }
}

TEST(NDynamicsProcessorPreprocessor, Store)
{
    Pre p;
    p.sideChainFilter = true;
    p.lowPassFrequency = 5000.0;
    p.gain = 2.0;
    p.bs1770 = true;
    NXmlItem item;
    NXmlStore save(&item, NXmlStore::kStoring);
    // The second argument selects the full set of fields. With 0, lowPassFrequency is not touched,
    // while bs1770 is still transferred.
    p.Store(save, 1);

    Pre full;
    NXmlStore load(&item, 0);
    full.Store(load, 1);
    EXPECT_TRUE(full.sideChainFilter);
    EXPECT_EQ(full.lowPassFrequency, 5000.0);
    EXPECT_EQ(full.gain, 2.0);
    EXPECT_TRUE(full.bs1770);

    Pre partial;
    // A value different from both the stored 5000 and the default, if the latter is another
    // number, shows whether the load wrote to the field.
    partial.lowPassFrequency = 7000.0;
    NXmlStore load2(&item, 0);
    partial.Store(load2, 0);
    EXPECT_EQ(partial.lowPassFrequency, 7000.0); // untouched without full
    EXPECT_TRUE(partial.bs1770);

    NXmlItem empty;
    Pre d;
    NXmlStore saveDefaults(&empty, NXmlStore::kStoring);
    d.Store(saveDefaults, 1);
    // Fields at their defaults are not written, so an untouched object leaves the item empty even
    // in full mode.
    EXPECT_EQ(empty.attributes.count, 0);
}

// Fault pinned: the channel's equaliser state used to be made by the first block that ran the
// equaliser, on the audio thread; it is made in set-up now and the block allocates nothing.
TEST(NDynamicsProcessorPreprocessor, EqualizerStateIsMadeInSetUp)
{
    Pre p;
    // Turns on every stage used in this file together, so that the allocation count below covers
    // all their paths.
    p.equalizerOn = true;
    p.bs1770 = true;
    p.psychoAcoustic = true;
    p.threePhase = true;
    p.sideChainFilter = true;
    p.lowPassFrequency = 5000.0;
    p.highPassFrequency = 100.0;
    p.Reset(48000.0);
    Pre::State st;
    p.InitializeState(st);
    // Stops the test here if set-up left no equaliser state, as the runs below depend on it.
    ASSERT_NE(st.equalizer, nullptr);
    auto x = zntest::Noise(3000, 4);
    std::vector<float> y(x.size());
    zntest::AllocationScope scope;
    p.ProcessSamples(st, x.data(), y.data(), int(x.size()), 1);
    // The second run reads and writes the same buffer, so in-place use is covered by the count
    // too.
    p.ProcessSamples(st, x.data(), x.data(), int(x.size()), 1);
    EXPECT_EQ(scope.Count(), 0);
}

} // namespace
