/*
 * Checks parameters and values that borrow their texts from another object, frequencies stored as
 * base-10 logarithms, the squared-volume gain ramp, and host ratios on the logarithmic curve. A
 * parameter holds a value for editing and a separate number for processing, and several tests set
 * one of them directly before asking the other calls for a result. Proxies and locks are handed
 * over as plain pointers to local objects, which the tests declare before use and keep alive
 * throughout. Most expected ratios follow from f = 20 * 1000^r.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "params/values/NParameterFrequency_StoreLogT.h"
#include "params/values/NParameterTextProxy.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NValueStereo.h"
#include "params/values/NValueTextByValueT.h"
#include "base/core/NRandT.h"
#include "base/locks/NLock.h"
#include "tests/params/values/NValueTestSupport.h"

namespace
{
// A text-proxy parameter whose target the test names.
class TestTextProxy : public NParameterTextProxy
{
public:
    NParameter* GetProxy() const override { return target; }
    // Not owned. While it is null the parameter has no proxy to ask.
    NParameter* target = nullptr;
};

// Without a proxy the value shows its ratio as a percentage and reads typed numbers the same way,
// so "30" is stored as 0.3.
TEST(TextProxyValue, PercentWithoutProxy)
{
    NValueTextByParameter v;
    EXPECT_EQ(Utf8(v.GetRatioText(0.5)), "50.0%");
    EXPECT_DOUBLE_EQ(v.ParseRatioText(Chars("25")), 0.25);
    EXPECT_TRUE(v.SetText_(Chars("30")));
    EXPECT_DOUBLE_EQ(v.GetValue(), 0.3);
    EXPECT_EQ(Utf8(v.GetText_()), "30.0%");
    v.maximum = 0.0;
    // The maximum is a plain field, so the value has to be told that its range has changed.
    v.OnRangeChanged();
    EXPECT_EQ(Utf8(v.GetText_()), "0.00%") << "an empty range shows the text of ratio 0";
}

TEST(TextProxyValue, BorrowsTheProxysTextsUnderItsLock)
{
    // Declared before the proxy that points to them, so the frequency and the lock are destroyed
    // after it.
    NParameterFrequencyLog frequency;
    NLock lock;
    TestTextProxy proxy;
    proxy.target = &frequency;
    proxy.proxyLock = &lock;
    for (double r : {0.0, 0.25, 0.5, 0.9, 1.0})
    {
        EXPECT_EQ(Utf8(proxy.value.GetRatioText(r)), Utf8(frequency.GetParameterValueTextFrom01(r))) << r;
        EXPECT_EQ(Utf8(proxy.GetParameterValueTextFrom01(r)), Utf8(frequency.GetParameterValueTextFrom01(r))) << r;
    }
    // 1000 = 20 * 1000^r gives r = ln 50 / ln 1000, about 0.56632. In the same way 632.5 Hz is
    // close to the geometric middle of 20 and 20000, hence ratio 0.5.
    EXPECT_NEAR(proxy.value.ParseRatioText(Chars("1 kHz")), std::log(50.0) / std::log(1000.0), 1e-12);
    EXPECT_NEAR(proxy.ParseParameterValueText(Chars("632.5 Hz")), 0.5, 1e-4);

    EXPECT_TRUE(proxy.value.SetText_(Chars("1 kHz")));
    EXPECT_NEAR(proxy.value.GetValue(), 0.56632, 1e-5);
    // The text is made anew from the edited ratio in the proxy's own style, so "1 kHz" comes back
    // as "1000 Hz".
    EXPECT_EQ(Utf8(proxy.GetParameterValueText()), "1000 Hz");
}

TEST(TextProxyValue, ChainsBackToABusyValueEndEmpty)
{
    TestTextProxy self;
    self.target = &self;
    EXPECT_EQ(Utf8(self.value.GetRatioText(0.5)), "");
    // Ratio 0 and not 0.4: once the chain returns to a value that is already being asked, it does
    // not fall back to reading percentages.
    EXPECT_EQ(self.value.ParseRatioText(Chars("40")), 0.0);
    EXPECT_EQ(Utf8(self.GetParameterValueTextFrom01(0.5)), "");

    // Two text-proxy parameters naming each other used to recurse without end.
    TestTextProxy a;
    TestTextProxy b;
    a.target = &b;
    b.target = &a;
    EXPECT_EQ(Utf8(a.value.GetRatioText(0.3)), "");
    EXPECT_EQ(Utf8(a.GetParameterValueTextFrom01(0.3)), "");
    EXPECT_EQ(b.ParseParameterValueText(Chars("20")), 0.0);
    EXPECT_EQ(Utf8(a.GetParameterValueText()), "");
}

// Until a proxy is set the parameter shows its own frequency texts. Afterwards only the ratio is
// shared: 0.25 shows as the lender's "25.0%", and typing "50" sets the frequency to ratio 0.5, not
// to 50 Hz.
TEST(TextByValueParameter, LendsAnotherValuesTexts)
{
    NParameterTextByValueT<NValueFrequencyLog> p;
    EXPECT_EQ(Utf8(p.GetParameterValueText()), "440.0 Hz");
    EXPECT_EQ(Utf8(p.GetParameterValueTextFrom01(0.0)), "20.00 Hz");

    NValuePercents lender(NTypeStorage<double, double>(0.0), 0.0, 1.0);
    NLock lock;
    p.proxy = &lender;
    p.proxyLock = &lock;
    EXPECT_EQ(Utf8(p.GetParameterValueTextFrom01(0.25)), "25.0%");
    EXPECT_EQ(Utf8(p.value.GetRatioText(0.25)), "25.0%");
    EXPECT_DOUBLE_EQ(p.ParseParameterValueText(Chars("75")), 0.75);
    EXPECT_TRUE(p.value.SetText_(Chars("50")));
    EXPECT_NEAR(p.value.GetRatio(), 0.5, 1e-12);
    EXPECT_EQ(Utf8(p.GetParameterValueText()), "50.0%") << "the proxy is given the edited ratio";
}

// The stored number is log10 of the frequency. Loading clamps to the range, so 4.5, about 31623
// Hz, becomes 20000, and results within 0.0001 Hz of an end become that end. The rows with
// "exactly" subtract the end and allow no difference, because the "Off" text belongs to the end.
TEST(FrequencyStoreLog, StoresLog10AndSnapsToTheEnds)
{
    NParameterFrequencyLogMinOff minOff;
    EXPECT_EQ(minOff.value.GetValue(), 20.0);
    EXPECT_EQ(Utf8(minOff.GetParameterValueText()), "Off");
    CheckNumberRows({
        {"1000 Hz stored", [&] { return minOff.TransformToStore(1000.0); }, 3.0, 1e-15},
        {"1000 Hz back", [&] { return minOff.TransformFromStore(3.0); }, 1000.0, 1e-9},
        {"20000 Hz back exactly", [&] { return minOff.TransformFromStore(std::log10(20000.0)) - 20000.0; }, 0.0, 0},
        {"20 Hz back exactly", [&] { return minOff.TransformFromStore(std::log10(20.0)) - 20.0; }, 0.0, 0},
        {"stored 4.5 loads the maximum", [&] { return minOff.TransformFromStore(4.5); }, 20000.0, 0},
        {"20.00005 Hz loads the minimum", [&] { return minOff.TransformFromStore(std::log10(20.00005)); }, 20.0, 0},
    });

    NParameterFrequencyLogMaxOff maxOff;
    *maxOff.value.value = 20000.0;
    EXPECT_EQ(Utf8(maxOff.GetParameterValueText()), "Off");
    EXPECT_EQ(Utf8(maxOff.GetParameterValueTextFrom01(1.0)), "Off");
    *maxOff.value.value = 19999.0;
    // Rounding makes this look like the maximum, yet it is 1 Hz short and must not read "Off".
    EXPECT_EQ(Utf8(maxOff.GetParameterValueText()), "20.0 kHz");
}

// A value loaded and saved again writes the same stored number, whatever the
// value: 10^x and log10 each round, so 10^log10(f) may miss f's logarithm.
TEST(FrequencyStoreLog, SaveLoadSaveKeepsTheStoredNumber)
{
    NParameterFrequencyLogMinOff p;
    // A fixed seed makes the random frequencies below the same on each run.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(27);
    int misses = 0;
    int checked = 0;
    auto check = [&](double hertz) {
        double const stored = p.TransformToStore(hertz);
        double const loaded = p.TransformFromStore(stored);
        double const again = p.TransformToStore(loaded);
        ++checked;
        // Within 0.0001 Hz of an end the value loads as the end itself, and
        // is stable from then on.
        bool const snapped = hertz < 20.0001 || hertz > 19999.9999;
        EXPECT_NEAR(loaded, hertz, snapped ? 0.0001 : hertz * 1e-13);
        // Away from the ends the second save must equal the first bit for bit. A snapped value is
        // excused from that, as 20.00005 is loaded as 20 and saved as log10(20), but loading once
        // more must still give the same frequency.
        if ((!snapped && again != stored) || p.TransformFromStore(again) != loaded)
            ++misses;
    };
    // Evenly spaced on the logarithmic curve; the next loop is spread evenly in hertz and so lands
    // mostly on high frequencies.
    for (int i = 0; i <= 20000; ++i)
        check(20.0 * std::pow(1000.0, i / 20000.0));
    for (int i = 0; i < 50000; ++i)
        check(20.0 + 19980.0 * (NRandT<NRandBase, unsigned int>::Global.Get() / 4294967295.0));
    for (double hertz : {20.0, 20.00005, 100.0, 316.23, 1000.0, 3162.28, 19999.0, 20000.0})
        check(hertz);
    EXPECT_EQ(misses, 0) << "of " << checked;
}

// The gain is the square of the level, so a gain factor of 4 doubles the level from 0.3 to 0.6,
// and 100 would give 6 and is clamped to 1.
TEST(VolumeSqrParameter, GainScalingAndBlockRamp)
{
    NParameterVolumeSqrT<NValueVolumeSqr> level;
    *level.value.value = 0.3;
    EXPECT_TRUE(level.SetGain(4.0));
    EXPECT_DOUBLE_EQ(level.value.GetValue(), 0.6);
    EXPECT_DOUBLE_EQ(*level.processing, 0.6);
    EXPECT_TRUE(level.SetGain(100.0));
    EXPECT_EQ(level.value.GetValue(), 1.0) << "clamped to the maximum";

    // Kept as a level, not as a gain: the ramp starts at 0.5 * 0.5 = 0.25 and climbs by 0.75 / 64
    // per sample to 1.
    level.previous = 0.5;
    *level.processing = 1.0;
    double start = -1.0;
    double step = -1.0;
    EXPECT_TRUE(level.ProcessGainParameter(64, start, step, 1.0));
    EXPECT_DOUBLE_EQ(start, 0.25);
    EXPECT_DOUBLE_EQ(step, 0.75 / 64.0);
    EXPECT_EQ(level.previous, 1.0);
    // The first call moved the previous level to the target, so the second has nothing to ramp and
    // returns false with a step of 0.
    EXPECT_FALSE(level.ProcessGainParameter(64, start, step, 1.0));
    EXPECT_DOUBLE_EQ(start, 1.0);
    EXPECT_EQ(step, 0.0);
}

// Regression: the squared-volume parameter was defined twice (with the value
// types and with the gain parameters), so a unit including both headers did not
// build. The one left jumps when a block has no samples to ramp over.
TEST(VolumeSqrParameter, OneDefinitionBesideTheGainsJumpsWithoutSamples)
{
    NParameterVolumeSqrT<NValueVolumeSqr> level;
    NParameterGainT<NValueGain> gain;
    level.previous = 0.5;
    *level.processing = 1.0;
    double start = -1.0;
    double step = -1.0;
    // The last argument scales the gain: 1 * 1 * 2 = 2. With no samples there is no length to
    // divide by, so the step is 0 and the previous level still moves on.
    EXPECT_TRUE(level.ProcessGainParameter(0, start, step, 2.0));
    EXPECT_DOUBLE_EQ(start, 2.0) << "the target gain at once";
    EXPECT_EQ(step, 0.0);
    EXPECT_EQ(level.previous, 1.0);
    EXPECT_EQ(Utf8(gain.GetParameterValueText()), "0.00 dB");
}
// Regression: host ratios of the log-frequency families were turned into
// numbers and back linearly, so automation played one frequency and the
// editor showed another, and "reset to default" landed far from the default.
// Every ratio now goes through the logarithmic curve: f = 20 * 1000^r.
template <class P>
void ExpectHostRatiosOnTheLogCurve()
{
    for (double r : {0.0, 0.25, 0.5, 0.75, 1.0})
    {
        SCOPED_TRACE(r);
        double const hertz = 20.0 * std::pow(1000.0, r);
        // A new parameter for each ratio, so no result depends on the round before.
        P p;
        p.SetParameterProcessing(r);
        EXPECT_NEAR(p.GetProcessing(), hertz, hertz * 1e-12);
        EXPECT_NEAR(p.GetParameterProcessing(), r, 1e-12);
        p.SetParameterEdited(r);
        EXPECT_NEAR(p.GetEdited(), p.GetProcessing(), hertz * 1e-12) << "automation and editor agree";
    }
    P p;
    p.value.defaultValue = 1000.0;
    // On the curve 1000 Hz is about 0.566; a linear mapping would give 980 / 19980, about 0.049.
    EXPECT_NEAR(p.GetParameterDefaultValue(), std::log(50.0) / std::log(1000.0), 1e-12);
    p.value.defaultValue = 440.0;
    p.SetParameterProcessing(p.GetParameterDefaultValue());
    EXPECT_NEAR(p.GetProcessing(), 440.0, 1e-9) << "reset to default from the host";
    *p.processing = 5.0e4;
    // 50000 Hz was written straight into the processing number, past any clamp. The curve alone
    // would give ln 2500 / ln 1000, about 1.13, so the getter has to limit the ratio.
    EXPECT_EQ(p.GetParameterProcessing(), 1.0) << "never past the end";
}

// The families differ in the text at one end, not in the curve, so they share one check. The
// braces end each trace before the next begins.
TEST(LogFrequencyParameter, HostRatiosFollowTheLogCurve)
{
    {
        SCOPED_TRACE("plain");
        ExpectHostRatiosOnTheLogCurve<NParameterFrequencyLog>();
    }
    {
        SCOPED_TRACE("min off");
        ExpectHostRatiosOnTheLogCurve<NParameterFrequencyLogMinOff>();
    }
    {
        SCOPED_TRACE("max off");
        ExpectHostRatiosOnTheLogCurve<NParameterFrequencyLogMaxOff>();
    }
}
} // namespace
