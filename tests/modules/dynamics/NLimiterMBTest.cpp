// The multiband limiter and the saturator through the test host's engine.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "modules/dynamics/NDynamicsModules.h"
#include "modules/dynamics/NLimiterMBPlugin.h"
#include "modules/dynamics/NSaturatorPlugin.h"
#include "params/modulation/NModulationProcessor.h"
#include "params/modulation/NModulationProcessorData.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NStringTestUtil.h"

using zntest::SetValue;

namespace
{
// The numpy script in FlatSumBelowThreshold spells out the same 48000 for its frequency axis, so a
// new rate has to be entered there as well.
constexpr double kRate = 48000.0;

// A hosted multiband limiter that has already rendered one block. Tests reach the module through
// p, which points into the host m, so p is valid only as long as m lives. m is declared first
// because the initialiser of p reads m.plugin.
struct MB
{
    MB() : m("LimiterMB"), p(*static_cast<NLimiterMBPlugin*>(m.plugin))
    {
        // One block runs through the engine before a test touches the module, so tests that call
        // UpdateBands by hand start from a module that has already rendered.
        m.Render(zntest::StereoNoise(kRate, 512), "", {512});
    }
    zntest::ModuleHost m;
    NLimiterMBPlugin& p;

    // Centre of a band on the logarithmic frequency axis, scaled so that the axis runs from 0 to
    // 1. It is worked out here from the band limits, as a check on the module's own sum. A band
    // between the logs 2.0 and 2.6 has its centre at 2.3, and (2.3 - 1.301) / 3 gives about 0.333.
    double Position(int band)
    {
        // lo and hi walk up the limits together. lo moves on only while i is below the wanted
        // band, so at the end the two enclose exactly that band; band 0 keeps the axis start as
        // its lower edge.
        double lo = NLimiterMBPlugin::kLog20;
        double hi = 0.0;
        for (int i = 0; i <= band; ++i)
        {
            // Six bands have five limits between them, so the last band takes the end of the axis
            // instead of reading a sixth entry.
            hi = i + 1 < 6 ? p.bandLimits[size_t(i)]->GetProcessing() : NLimiterMBPlugin::kLog20000;
            if (i < band)
                lo = hi;
        }
        // The axis covers three decades, hence the divisor.
        return ((lo + hi) / 2.0 - NLimiterMBPlugin::kLog20) / 3.0;
    }
};

// Saturators outside the multiband limiter: the drum host's and the full module.
NAudioPlugin* MakeSaturator(char const* product)
{
    // The first creation parameter is the product name, and the saturator configures itself by it:
    // DrumHostHalfGain relies on the drum variant having drumHost set. The caller owns the
    // returned object.
    NPluginCreateParams params{NStringT<60>(product), NStringT<60>()};
    return new NSaturatorPlugin(params);
}
// Makes the three saturator kinds known to the test host by name. Tests that open a ModuleHost on
// one of these names call this first.
void RegisterSaturators()
{
    NTestHostRegisterModule("SaturatorFull", [] { return MakeSaturator("Zentrave"); });
    NTestHostRegisterModule("SaturatorDrum", [] { return MakeSaturator("Korbalt"); });
    NTestHostRegisterModule("SaturatorModulated", [] {
        NAudioPlugin* p = MakeSaturator("Zentrave");
        // The flag is set before the host receives the object, so it is already in place when the
        // parameters are initialised; that is when the gains and the mix get their modulation
        // processors.
        p->modulationEnabled = true;
        return p;
    });
}

} // namespace

// The slope tilts the band thresholds along the frequency axis, and a negative slope is lifted by
// its own size. The lowest point of the tilt is therefore the base offset for either sign: with
// -12 it runs from 4.8 at position 0 down to -7.2 at position 1, with 12 from -7.2 up to 4.8.
TEST(NLimiterMBTest, BandOffsetsFollowCountAndSlope)
{
    MB mb;
    // The expected base of -7.2 below holds for six bands only, so a different count stops the
    // test here.
    ASSERT_EQ(mb.p.GetBandPluginCount(), 6);
    struct Case
    {
        double slope;
    } const cases[] = {{0.0}, {-3.0}, {12.0}, {-12.0}};
    for (Case const& c : cases)
    {
        // Only the processing value is written, and UpdateBands is called directly, so no render
        // or parameter ramp comes between the setting and the offsets.
        SCOPED_TRACE(c.slope);
        *mb.p.slope.processing = c.slope;
        mb.p.UpdateBands();
        for (int i = 0; i < 6; ++i)
        {
            double const pos = mb.Position(i);
            // For slope 12 at position 0.5 this is -7.2 - 0 + 6 = -1.2; for slope -12 it is -7.2 +
            // 12 - 6, again -1.2.
            double const expected = -7.2 - std::min(c.slope, 0.0) + c.slope * pos;
            EXPECT_NEAR(mb.p.Band(i).bandThresholdOffset, expected, 1e-9) << i;
            // The same law with the numbers put in by hand, -7.2 + 3 = -4.2, so a slip in the
            // general formula above would show.
            if (c.slope == -3.0)
            {
                EXPECT_NEAR(mb.p.Band(i).bandThresholdOffset, -4.2 - 3.0 * pos, 1e-9);
            }
            // Without a slope the position drops out, which allows a much tighter tolerance.
            if (c.slope == 0.0)
            {
                EXPECT_NEAR(mb.p.Band(i).bandThresholdOffset, -7.2, 1e-12);
            }
        }
    }
    // Base offset by band count, from one band to six. The last entry is the -7.2 used above.
    double const expectedBase[] = {0.0, -3.0, -5.0, -6.0, -6.7, -7.2};
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(NLimiterMBPlugin::BaseOffset(n), expectedBase[n - 1]);
}

// At slope 0 the six bands share one offset, so their summed level is six times one factor:
// 10^(-7.2/20) = 0.43652, times 6 = 2.6191. Each automatic mode applies the reciprocal, 0.38181,
// at one place and leaves the other factor at 1.
TEST(NLimiterMBTest, GainModes)
{
    MB mb;
    *mb.p.slope.processing = 0.0;
    double const sum = 6.0 * std::pow(10.0, -7.2 / 20.0);
    EXPECT_NEAR(sum, 2.6190950, 1e-7);

    // This mode puts the reciprocal into the threshold and leaves the output alone.
    mb.p.mode = NLimiterMBMode::kAutomaticThresholdCompensation;
    mb.p.UpdateBands();
    EXPECT_NEAR(mb.p.thresholdFactor, 0.3818113, 1e-7);
    EXPECT_NEAR(mb.p.thresholdFactor, 1.0 / sum, 1e-12);
    EXPECT_EQ(mb.p.outputCompensationFactor, 1.0f);

    // The reciprocal moves to the output, and the threshold factor must fall back to exactly 1.
    // The output factor is a float, so the expected value is rounded the same way before the exact
    // comparison.
    mb.p.mode = NLimiterMBMode::kAutomaticOutputGainCompensation;
    mb.p.UpdateBands();
    EXPECT_EQ(mb.p.thresholdFactor, 1.0);
    EXPECT_EQ(mb.p.outputCompensationFactor, float(1.0 / sum));

    // Back to Manual: the factor returns to 1 and every band is marked once.
    for (int i = 0; i < 6; ++i)
        mb.p.Band(i).TakeAnyChangePending();
    // The loop above took the change marks left by the earlier updates, so marks found after this
    // update come from the switch to Manual alone.
    mb.p.mode = NLimiterMBMode::kManual;
    mb.p.UpdateBands();
    EXPECT_EQ(mb.p.outputCompensationFactor, 1.0f);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(mb.p.Band(i).TakeAnyChangePending()) << i;
    // A second update with nothing changed must leave the bands unmarked; the loop before it has
    // already taken the marks of the first.
    mb.p.UpdateBands();
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(mb.p.Band(i).TakeAnyChangePending()) << i;
}

// States saved under the old identifier must still find the threshold, which now belongs to the
// saturation stage. GetBCParameterID rewrites the identifier in place and returns whether it did
// so.
TEST(NLimiterMBTest, OldThresholdIdentifierReachesTheStage)
{
    MB mb;
    // The match is case-sensitive: only the capitalised old name is rewritten. The lower-case one
    // and the current one pass through unchanged.
    struct Case
    {
        char const* in;
        bool rewritten;
        char const* out;
    } const cases[] = {
        {"Threshold", true, "Saturation - Threshold"},
        {"threshold", false, "threshold"},
        {"Saturation - Threshold", false, "Saturation - Threshold"},
    };
    for (Case const& c : cases)
    {
        NStringT<60> id(c.in);
        EXPECT_EQ(mb.p.GetBCParameterID(id), c.rewritten) << c.in;
        EXPECT_EQ(Utf8(id), c.out);
    }
    // The whole lookup, from the old name to the parameter: the index found on the multiband
    // module must lead to the very threshold object of its stage, not to a copy.
    NStringT<60> found;
    int const i = mb.p.GetParameterByID(NStringT<60>("Threshold"), &found);
    ASSERT_GE(i, 0);
    EXPECT_EQ(mb.p.GetParameter(i), static_cast<NParameter*>(&mb.p.Stage()->threshold));
}

TEST(NLimiterMBTest, StoredSlopeAndMode)
{
    MB mb;
    // One helper for both directions: with kStoring the module writes into the item, with 0 it
    // reads from it. The same Store method serves both.
    auto store = [&](NXmlItem& item, bool saving) {
        NXmlStore s(&item, saving ? NXmlStore::kStoring : 0);
        mb.p.Store(s);
    };
    SetValue(mb.p, mb.p.slope, 6.0);
    mb.p.mode = NLimiterMBMode::kAutomaticOutputGainCompensation;
    NXmlItem item;
    store(item, true);
    EXPECT_EQ(Utf8(item.GetAttribute(NStringAndHashT<24>("LimiterMode"), NStringT<60>())),
              "Automatic output gain compensation");
    ASSERT_TRUE(item.HasAttribute(NStringAndHashT<24>("LimiterSlope")));
    // Both settings are moved away from what was saved, so the checks after loading pass only if
    // the load really brings them back.
    SetValue(mb.p, mb.p.slope, -3.0);
    mb.p.mode = NLimiterMBMode::kManual;
    store(item, false);
    EXPECT_NEAR(*mb.p.slope.value.value, 6.0, 1e-12);
    EXPECT_EQ(mb.p.mode, NLimiterMBMode::kAutomaticOutputGainCompensation);

    // A missing mode keeps the current one; an unknown word gives Manual; case is ignored.
    item.DeleteAttribute(NStringAndHashT<24>("LimiterMode"));
    // Set to a mode other than the one saved earlier, so that keeping the current mode can be told
    // apart from reading the stored one.
    mb.p.mode = NLimiterMBMode::kAutomaticThresholdCompensation;
    store(item, false);
    EXPECT_EQ(mb.p.mode, NLimiterMBMode::kAutomaticThresholdCompensation);
    item.SetAttribute(NStringAndHashT<24>("LimiterMode"), NVariant(NStringT<60>("Louder")));
    store(item, false);
    EXPECT_EQ(mb.p.mode, NLimiterMBMode::kManual);
    item.SetAttribute(NStringAndHashT<24>("LimiterMode"), NVariant(NStringT<60>("automatic THRESHOLD compensation")));
    store(item, false);
    EXPECT_EQ(mb.p.mode, NLimiterMBMode::kAutomaticThresholdCompensation);
}

// The stage takes the ceiling configuration; the module reports its ceiling.
TEST(NLimiterMBTest, SaturationStageIsTheCeiling)
{
    MB mb;
    NSaturatorPlugin& stage = *mb.p.Stage();
    // These flags are the outcome of being created as the limiter's stage; ConfigurationTable
    // checks the same variant from the saturator's side.
    EXPECT_TRUE(stage.ceilingConfiguration);
    EXPECT_FALSE(stage.fullControls);
    EXPECT_FALSE(stage.companderAvailable);
    EXPECT_EQ(Utf8(NStringT<60>(stage.outputGain.name)), "Ceiling");
    // A ceiling can only lower the level, so the output gain ends at 0 dB.
    EXPECT_EQ(stage.outputGain.value.maximum, 0.0);
    EXPECT_NEAR(*stage.dryWet.value.value, 0.2, 1e-12);
    EXPECT_EQ(stage.GetParameterByIDIfExists(NStringT<60>("Gain")), -1);
    // The ceiling is reported as a linear factor: 0 dB gives 1.0.
    EXPECT_EQ(mb.p.GetCeiling(), 1.0);
    SetValue(stage, stage.outputGain, -6.0);
    // A block is rendered between the new setting and the reading; -6 dB then reads as 10^(-6/20),
    // about 0.501.
    mb.m.Render(zntest::StereoNoise(kRate, 512, 4, 3.0f), "", {512});
    EXPECT_NEAR(mb.p.GetCeiling(), std::pow(10.0, -6.0 / 20.0), 1e-12);
    // With the stage switched off the module answers -1, a value no real ceiling can have, so
    // callers must test for it before using the result as a level.
    mb.p.masterEnabled = 0;
    EXPECT_EQ(mb.p.GetCeiling(), -1.0);
}

// Manual, stage off, knee 0, -30 dBFS: the bands pass unchanged and the output is the
// crossover's band sum, an all-pass for 24 dB/oct: flat within 0.05 dB.
TEST(NLimiterMBTest, FlatSumBelowThreshold)
{
    MB mb;
    mb.p.masterEnabled = 0;
    // A knee of 0 keeps gain reduction from setting in below the threshold, so the quiet impulse
    // meets bands that do nothing.
    for (int i = 0; i < 6; ++i)
        SetValue(mb.p.Band(i), mb.p.Band(i).kneeSize, 0.0);
    // 16384 frames are 32 whole blocks of 512 and give frequency bins about 2.9 Hz apart, fine
    // enough to look at the response from 20 Hz upward.
    int const n = 16384;
    NTestHostAudio in;
    in.rate = kRate;
    in.channels.assign(2, std::vector<float>(size_t(n), 0.0f));
    float const level = float(std::pow(10.0, -30.0 / 20.0));
    // The impulse goes to frame 64, not 0. The delay turns the phase only, and the magnitude taken
    // below is not affected by it.
    in.channels[0][64] = in.channels[1][64] = level;
    NTestHostAudio const out = mb.m.Render(in, "", {512});
    // Dividing by the impulse's level leaves the response to a unit impulse, whose spectrum is the
    // transfer function itself. A flat sum then has magnitude 1, or 0 dB, in every bin.
    std::vector<float> response(out.channels[0]);
    for (float& v : response)
        v /= level;
    // The samples reach the script on standard input as raw 32-bit floats. It prints a single
    // number, the largest deviation from 0 dB within the audible band.
    auto const numbers = zntest::PythonNumbers(
        "x = np.frombuffer(sys.stdin.buffer.read(), np.float32).astype(np.float64)\n"
        "H = np.abs(np.fft.rfft(x))\n"
        "f = np.fft.rfftfreq(len(x), 1 / 48000.0)\n"
        "band = (f >= 20) & (f <= 20000)\n"
        "d = 20 * np.log10(H[band])\n"
        "print(np.max(np.abs(d)))\n",
        response);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_LT(numbers[0], 0.05);
}

TEST(NSaturatorTest, ModuleInvariants)
{
    RegisterSaturators();
    // Louder noise, the settings set on the module object before it renders.
    zntest::ModuleCheckOptions o;
    o.inputScale = 2.0f;
    // Runs on the module object before it renders. SetValue writes edited, processing and previous
    // value together, so the checks begin at these settings with no ramp.
    o.configure = [](NAudioPlugin& plugin) {
        auto& p = static_cast<NSaturatorPlugin&>(plugin);
        SetValue(p, p.evenHarmonics, 0.0);
        SetValue(p, p.gain, 6.0);
        SetValue(p, p.dryWet, 0.8);
        // Switches have separate edited and processing states and no SetValue here, so both are
        // set by hand.
        p.compander.SetParameterEdited(1.0);
        p.compander.SetParameterProcessing(1.0);
        p.harmonics.SetParameterEdited(1.0);
        p.harmonics.SetParameterProcessing(1.0);
        SetValue(p, p.h2, 0.3);
        SetValue(p, p.h3, -0.2);
    };
    zntest::ExpectModuleChecks("SaturatorFull", o);
}

TEST(NSaturatorTest, DryAndDisabledPaths)
{
    RegisterSaturators();
    auto in = zntest::StereoNoise(kRate, 2048, 31, 0.9f);
    // Expected output is the input times the applied gain, clamped or not. In the first row 6 dB
    // is a factor of 1.995, so a sample of 0.6 becomes 1.197 and is cut to 1. In the Disabled rows
    // the gain is set but must not be heard, so the applied gain is 0 dB.
    struct Case
    {
        char const* name;
        int mode;
        double mix;
        double gainDB;
        bool clamped;
        double applied; // gain seen in the output
    } const cases[] = {
        {"dry, even 0: gained input, still clamped", 0, 0.0, 6.0, true, 6.0},
        {"Disabled: no curve, gain, mix or clipper", 9, 1.0, 6.0, false, 0.0},
        {"Disabled with dry/wet 0", 9, 0.0, 12.0, false, 0.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new module for each row, so no ramp or filter state carries over from the row before.
        zntest::ModuleHost m("SaturatorFull");
        auto& p = *static_cast<NSaturatorPlugin*>(m.plugin);
        *p.mode.value.value = c.mode;
        SetValue(p, p.evenHarmonics, 0.0);
        SetValue(p, p.dryWet, c.mix);
        SetValue(p, p.gain, c.gainDB);
        m.Render(in, "", {512}); // ramps settle
        NTestHostAudio const out = m.Render(in, "", {512});
        float const g = float(std::pow(10.0, c.applied / 20.0));
        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < in.channels[0].size(); ++i)
            {
                float x = in.channels[size_t(ch)][i] * g;
                if (c.clamped)
                    x = std::clamp(x, -1.0f, 1.0f);
                ASSERT_NEAR(out.channels[size_t(ch)][i], x, 2e-6) << ch << " " << i;
            }
    }
}

// The two clipping switches keep their own states; old states with one "Clip" set both.
TEST(NSaturatorTest, ClippingSwitchesKeepTheirOwnKeys)
{
    RegisterSaturators();
    zntest::ModuleHost m("SaturatorFull");
    auto& p = *static_cast<NSaturatorPlugin*>(m.plugin);
    auto store = [&](NXmlItem& item, bool saving) {
        NXmlStore s(&item, saving ? NXmlStore::kStoring : 0);
        p.Store(s);
    };
    // The two switches are saved in opposite states and then both flipped. Were they to share one
    // key, they would load equal and one of the checks would fail.
    p.enableClipping.SetParameterEdited(0.0);
    p.clipAtEnd.SetParameterEdited(1.0);
    NXmlItem item;
    store(item, true);
    p.enableClipping.SetParameterEdited(1.0);
    p.clipAtEnd.SetParameterEdited(0.0);
    store(item, false);
    EXPECT_FALSE(p.enableClipping.GetState());
    EXPECT_TRUE(p.clipAtEnd.GetState());

    // An old state: the one key both switches shared.
    for (int old : {0, 1})
    {
        NXmlItem before;
        store(before, true);
        // An item holding nothing but the shared key. The second switch finds no key of its own
        // there and must take its state from this one.
        NXmlItem legacy;
        legacy.SetAttribute(NStringAndHashT<24>(p.enableClipping.GetStorageIdentifier(0, 0)), NVariant(int32_t(old)));
        store(legacy, false);
        EXPECT_EQ(p.enableClipping.GetState(), old == 1);
        EXPECT_EQ(p.clipAtEnd.GetState(), old == 1);
    }
    // A lookup of "Clip" finds Enable clipping.
    int const i = p.GetParameterByIDIfExists(NStringT<60>("Clip"));
    ASSERT_GE(i, 0);
    // Compared by address, since both switches answered to the same name in old states.
    EXPECT_EQ(p.GetParameter(i), static_cast<NParameter*>(&p.enableClipping));
}

// The drum host's states without "halfgain" double a non-zero input gain.
TEST(NSaturatorTest, DrumHostHalfGain)
{
    RegisterSaturators();
    zntest::ModuleHost m("SaturatorDrum");
    auto& p = *static_cast<NSaturatorPlugin*>(m.plugin);
    ASSERT_TRUE(p.drumHost);
    // A newly saved state carries the marker with the value 0, so loading it again does not double
    // the gain.
    NXmlItem saved;
    {
        NXmlStore s(&saved, NXmlStore::kStoring);
        p.Store(s);
    }
    ASSERT_TRUE(saved.HasAttribute(NStringAndHashT<24>("halfgain")));
    // No name is passed here, so the value read depends on the lookup just before; the two lines
    // belong together in this order.
    EXPECT_EQ(saved.GetAttribute().GetInt32(), 0);
    // Without the marker, or with it at 1, the stored gain is doubled; with 0 it is taken as it
    // is. So 3 loads as 6, -5 as -10, and 15 would be 30 but stops at the range's end of 24.
    struct Case
    {
        double stored;
        int halfgain; // -1: absent
        double loaded;
    } const cases[] = {{3.0, -1, 6.0}, {15.0, -1, 24.0}, {0.0, -1, 0.0}, {3.0, 0, 3.0}, {3.0, 1, 6.0}, {-5.0, -1, -10.0}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.stored << " halfgain " << c.halfgain);
        SetValue(p, p.gain, c.stored);
        NXmlItem item;
        {
            NXmlStore s(&item, NXmlStore::kStoring);
            p.Store(s);
        }
        // The save has just written a marker of its own. It is removed first, so that a row with
        // -1 really tests a state without one.
        item.DeleteAttribute(NStringAndHashT<24>("halfgain"));
        if (c.halfgain >= 0)
            item.SetAttribute(NStringAndHashT<24>("halfgain"), NVariant(int32_t(c.halfgain)));
        NXmlStore s(&item, 0);
        p.Store(s);
        // The correction must reach both the value being processed and the edited one, or sound
        // and display would differ.
        EXPECT_NEAR(*p.gain.processing, c.loaded, 1e-9);
        EXPECT_NEAR(*p.gain.value.value, c.loaded, 1e-9);
    }
}

// The compander's undo divides by the compressor's gain: a vanishing gain is floored.
TEST(NSaturatorTest, CompanderUndoStaysFinite)
{
    RegisterSaturators();
    zntest::ModuleHost m("SaturatorFull");
    auto& p = *static_cast<NSaturatorPlugin*>(m.plugin);
    p.compander.SetParameterEdited(1.0);
    p.compander.SetParameterProcessing(1.0);
    // No attack time and a very low threshold make the compressor's gain collapse at once, which
    // is the case the floor exists for.
    SetValue(p, p.companderAttack, 0.0);
    SetValue(p, p.companderThreshold, 0.01);
    m.Render(zntest::StereoNoise(kRate, 512), "", {512});
    // Without this the test could pass with the compander idle, and the floor would never be
    // reached.
    ASSERT_TRUE(p.companderActive);
    NTestHostAudio in;
    in.rate = kRate;
    // Straight into the module (the core's input guard would silence such samples): 1e18
    // squared still fits a float, and the compressor's gain falls to about 1e-20.
    std::vector<float> l(256, 1e18f), r(256, -1e18f), ol(256), orr(256);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    // Several blocks, since the compressor's state carries over and a bad value might only appear
    // in a later one.
    for (int block = 0; block < 4; ++block)
        p.ProcessBasicPlugin(ins, outs, 256);
    for (auto const* ch : {&ol, &orr})
        for (float v : *ch)
        {
            ASSERT_TRUE(std::isfinite(v));
            // The curve and the clipper stay within +-1; the undo multiplies by at most 1e8.
            ASSERT_LE(std::fabs(v), 1.0001e8f);
        }
}

TEST(NLimiterMBTest, ModeValue)
{
    // The value object works on this outside integer through the pointer, so the test can read and
    // set the index without going through it.
    int32_t index = 0;
    NValueEnumT<NLimiterMBMode> v(&index);
    EXPECT_EQ(v.GetAvailableValueCount(), 3);
    // Ratios are sorted into thirds, and exactly 1/3 still belongs to the lower member: 0.25 gives
    // 0, 0.5 gives 1, 0.75 gives 2.
    struct Case
    {
        double ratio;
        int index;
    } const ratios[] = {{0.0, 0}, {0.25, 0}, {0.5, 1}, {1.0 / 3.0, 0}, {0.75, 2}, {1.0, 2}, {0.1666666667, 0}};
    for (Case const& c : ratios)
    {
        v.SetRatio(c.ratio);
        EXPECT_EQ(index, c.index) << c.ratio;
        EXPECT_EQ(Utf8(v.GetRatioText(c.ratio)), NLimiterMBMode::Names[c.index]);
    }
    index = 2;
    // The way back puts the members at index / 2, so they sit at 0, 0.5 and 1, and each of these
    // ratios selects its own member again.
    EXPECT_EQ(v.GetRatio(), 1.0);
    // The ratio of the member the text names, which GetRatio gives for it.
    EXPECT_EQ(v.ParseRatioText(NStringT<60>("automatic output gain compensation")), 0.5);
    EXPECT_EQ(v.ParseRatioText(NStringT<60>("Automatic Threshold Compensation")), 1.0);
    EXPECT_EQ(v.ParseRatioText(NStringT<60>("")), 0.0);
    // Steps: UpDown adds; Increase moves by one below 4, by |d| / 4 from there; both clamp.
    index = 0;
    // The step methods return whether the index moved, so a step against the end of the range
    // gives false.
    EXPECT_TRUE(v.UpDown(1, 0));
    EXPECT_EQ(index, 1);
    // 3 is below 4 and moves by one, from 1 to 2. Further down, -8 moves by 8 / 4 = 2, from 2 to
    // 0, while 100 finds the index already at the top.
    EXPECT_TRUE(v.Increase(3));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(v.Increase(100));
    EXPECT_TRUE(v.Increase(-8));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(v.UpDown(-5, 0));
    // Cleared first, so that the flag seen afterwards was raised by SetAvailableValue.
    v.changed = false;
    EXPECT_TRUE(v.SetAvailableValue(2));
    EXPECT_TRUE(v.changed);
    // Written past the value object, as a damaged state might do; EnsureRange pulls it to the
    // nearer end, 7 to 2 and -3 to 0.
    index = 7;
    v.EnsureRange();
    EXPECT_EQ(index, 2);
    index = -3;
    v.EnsureRange();
    EXPECT_EQ(index, 0);
    // Definitions: "default" sets default and value; "value" alone sets both.
    NXmlItem item;
    item.SetAttribute(NStringAndHashT<24>("value"), NVariant(NStringT<60>("Automatic threshold compensation")));
    v.LoadDefinition(item);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(v.defaultPosition, 2);
    NXmlItem both;
    both.SetAttribute(NStringAndHashT<24>("default"), NVariant(NStringT<60>("Manual")));
    both.SetAttribute(NStringAndHashT<24>("value"), NVariant(NStringT<60>("Automatic output gain compensation")));
    v.LoadDefinition(both);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(v.defaultPosition, 0);
    EXPECT_FALSE(v.IsDefault());
    v.SetDefault();
    EXPECT_EQ(index, 0);
}

// A change of Even harmonics within a block: the block is shaped per sample, without
// anti-aliasing, with the even weight ramping from its previous value.
TEST(NSaturatorTest, EvenHarmonicsRampSwitchesAntiAliasingOff)
{
    RegisterSaturators();
    zntest::ModuleHost m("SaturatorFull");
    auto& p = *static_cast<NSaturatorPlugin*>(m.plugin);
    SetValue(p, p.evenHarmonics, 0.0); // anti-aliased while constant
    // Two blocks at a constant weight bring the module into its anti-aliased state, which the
    // assertion confirms before the change.
    auto settle = zntest::StereoNoise(kRate, 1024, 5, 0.8f);
    m.Render(settle, "", {512});
    ASSERT_TRUE(p.antialias);
    *p.evenHarmonics.processing = 0.4;
    auto in = zntest::StereoNoise(kRate, 256, 6, 0.8f);
    // Separate copies, because the reference run further down needs the same input untouched.
    std::vector<float> l = in.channels[0], r = in.channels[1], ol(256), orr(256);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    p.ProcessBasicPlugin(ins, outs, 256);

    // The expected signal comes from the shaping class itself, run without anti-aliasing from
    // fresh states.
    NSaturation reference;
    reference.Initialize(*p.mode.value.value, 0.0, 1, 0);
    NSaturationState states[2] = {};
    std::vector<float> el = in.channels[0], er = in.channels[1];
    float* e[2] = {el.data(), er.data()};
    double const t = *p.threshold.processing;
    // The curve takes the square of the threshold parameter: a setting of 0.3 is handed over as
    // 0.09.
    reference.Initialize(*p.mode.value.value, t * t, 1, 0);
    // Shapes the copies in place. The last two arguments are the even weight's start, 0, and its
    // step per sample, 0.4 / 256 = 0.0015625, so the weight reaches 0.4 at the end of the block.
    reference.ProcessChannels(states, e, e, 256, 2, 1, 1.0, 0.0, 1.0, 0.0, 0.0, 0.4 / 256);
    for (int i = 0; i < 256; ++i)
    {
        // The module clips after the curve and the reference does not, so the clamp is added here.
        // The match is exact because both run the same arithmetic.
        ASSERT_EQ(ol[size_t(i)], std::clamp(el[size_t(i)], -1.0f, 1.0f)) << i;
        ASSERT_EQ(orr[size_t(i)], std::clamp(er[size_t(i)], -1.0f, 1.0f)) << i;
    }
}

// Voices: a voice processes exactly as the built-in voice does.
TEST(NLimiterTest, VoicePathMatchesTheBuiltInVoice)
{
    zntest::ModuleHost a("Limiter");
    zntest::ModuleHost b("Limiter");
    auto& pa = *static_cast<NLimiterPlugin*>(a.plugin);
    auto& pb = *static_cast<NLimiterPlugin*>(b.plugin);
    // Both limiters render a short block first, so the engine has prepared them before they are
    // called directly.
    a.Render(zntest::StereoNoise(kRate, 64), "", {64});
    b.Render(zntest::StereoNoise(kRate, 64), "", {64});
    for (NLimiterPlugin* p : {&pa, &pb})
    {
        SetValue(*p, p->attack, 0.002);
        SetValue(*p, p->threshold, 0.3);
        p->AnyChangeNotify();
        p->SetupBasicPlugin(); // both start from silence
    }
    // With a null pointer AllocateVoice only reports how many bytes a voice needs. Called again
    // with that memory it builds the voice there and returns the same size.
    std::vector<unsigned char> memory(size_t(pb.AllocateVoice(nullptr)));
    ASSERT_GE(memory.size(), sizeof(NLimiterPlugin::NVoice));
    auto* data = reinterpret_cast<NVoiceData*>(memory.data());
    EXPECT_EQ(pb.AllocateVoice(data), int(memory.size()));
    NVoiceInfo info{};
    EXPECT_EQ(pb.CreateVoice(info, data), 1);
    // Noise scaled well above the threshold of 0.3, so the limiters have gain to take away and the
    // comparison means something.
    auto in = zntest::StereoNoise(kRate, 512, 8, 3.0f);
    std::vector<float> l = in.channels[0], r = in.channels[1], ya(512), yb(512), za(512), zb(512);
    float* ins[2] = {l.data(), r.data()};
    float* outA[2] = {ya.data(), za.data()};
    float* outB[2] = {yb.data(), zb.data()};
    pa.ProcessBasicPlugin(ins, outA, 512);
    EXPECT_EQ(pb.ProcessVoice(info, data, ins, outB, 512, 0), 0);
    EXPECT_EQ(ya, yb);
    EXPECT_EQ(za, zb);
    // The memory is a plain byte vector that knows nothing of the voice in it, so the destructor
    // is called by hand before the vector frees the bytes.
    static_cast<NLimiterPlugin::NVoice*>(data)->~NVoice();
}

// The configuration follows the variant the parent creates the saturator in
// and the own identifier.
TEST(NSaturatorTest, ConfigurationTable)
{
    int const band = NDynamicsIDs::kSaturatorVariantMultibandBand;
    int const ceiling = NDynamicsIDs::kSaturatorVariantCeiling;
    // One row per surrounding: who the parent is, which variant it asks for, and the flags it
    // passes down. The two Mixer rows differ only in the extended flag, which brings the clipping
    // switches and changes the gain's identifier from GainIn to Gain.
    struct Case
    {
        char const* parent;  // null: top level
        int variant;         // what the parent asks for
        char const* ownID;   // null: the saturator's own
        char const* product; // creation name
        bool wideRange, extended;
        bool graph, full, clipping, compander, ceiling;
        double gainRange;
        char const* gainID;
    } const cases[] = {
        {nullptr, 0, nullptr, "Zentrave", false, false, true, true, true, true, false, 24.0, "Gain"},
        {"SaturatorMB", band, nullptr, "Zentrave", false, false, false, true, true, true, false, 24.0, "GainIn"},
        {"SaturatorMB", band, nullptr, "SaturatorMB", true, true, true, true, true, true, false, 48.0, "Gain"},
        {"LimiterMB", ceiling, nullptr, "Zentrave", false, false, false, false, false, false, true, 24.0, nullptr},
        {"Finisher", ceiling, nullptr, "Zentrave", false, true, false, false, true, false, true, 24.0, nullptr},
        {"Mixer", 0, "Other", "Zentrave", false, false, false, true, false, false, false, 24.0, "GainIn"},
        {"Mixer", 0, "Other", "Zentrave", false, true, false, true, true, false, false, 24.0, "Gain"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.parent ? c.parent : "top") << " " << (c.ownID ? c.ownID : "own") << " "
                                        << c.product << " extended " << c.extended);
        NPluginCreateParams params{NStringT<60>(c.product), NStringT<60>()};
        params.variant = c.variant;
        NPluginCreateParams parentParams{NStringT<60>("Zentrave"), NStringT<60>()};
        std::unique_ptr<NAudioPlugin> parent;
        auto* s = new NSaturatorPlugin(params);
        std::unique_ptr<NSaturatorPlugin> sat(s);
        // The saturator's own identifier takes part in the choice, so it has to be set before
        // either of the initialisation paths below.
        if (c.ownID)
            s->pluginID = NStringT<60>(c.ownID);
        if (c.parent)
        {
            // Any plug-in can play the parent: only its identifier and the two flags matter here,
            // so another saturator under a different name will do.
            parent.reset(new NSaturatorPlugin(parentParams));
            parent->pluginID = NStringT<60>(c.parent);
            parent->wideRange = c.wideRange;
            parent->extendedControls = c.extended;
            // Takes the place of InitializePlugin for a child. It runs after the parent's
            // identifier and flags are set, since the child is configured from them.
            parent->PrepareSubPlugin(*s, 0);
        }
        else
            s->InitializePlugin();
        EXPECT_EQ(s->graphEnabled, c.graph);
        EXPECT_EQ(s->fullControls, c.full);
        EXPECT_EQ(s->clippingSwitches, c.clipping);
        EXPECT_EQ(s->companderAvailable, c.compander);
        EXPECT_EQ(s->ceilingConfiguration, c.ceiling);
        EXPECT_EQ(s->ceilingValue, c.ceiling ? 1.0 : -1.0);
        // The ceiling's limit of 0 dB wins over the gain range; otherwise the range is 24 dB, or
        // 48 dB under a wide-range parent.
        EXPECT_EQ(s->outputGain.value.maximum, c.ceiling ? 0.0 : c.gainRange);
        // The tenth mode, index 9, is the Disabled one of DryAndDisabledPaths; it is offered only
        // with full controls.
        EXPECT_EQ(s->mode.value.GetAvailableValueCount(), c.full ? 10 : 9);
        if (c.gainID)
        {
            EXPECT_EQ(Utf8(NStringT<60>(s->gain.GetID())), c.gainID);
        }
        else
        {
            // A ceiling has no input gain, so neither of its two identifiers may be found.
            EXPECT_EQ(s->GetParameterByIDIfExists(NStringT<60>("Gain")), -1);
            EXPECT_EQ(s->GetParameterByIDIfExists(NStringT<60>("GainIn")), -1);
        }
        // The child is destroyed while the parent that prepared it still exists.
        sat.reset();
    }
}

namespace
{
// A stereo saturator at the top level, set up, with a curve that shapes; with
// voices it carries the modulation flag.
std::unique_ptr<NSaturatorPlugin> MakeVoiceSaturator(bool voices)
{
    NPluginCreateParams params{NStringT<60>("Zentrave"), NStringT<60>()};
    auto* s = new NSaturatorPlugin(params);
    // Has to come before InitializePlugin, where the flag decides whether the gains and the mix
    // get modulation processors.
    s->modulationEnabled = voices;
    s->InitializePlugin();
    // Rate, block size and channels are filled in by hand, as no engine does it here, and must be
    // known before Setup.
    s->sampleRate = kRate;
    s->hostMaxBlockSize = 2048;
    s->channelCount = 2;
    s->channelStride = 2;
    s->maxChannels = 2;
    // Keeps silent blocks being processed; VoicesTakeTheirOwnModulatedGains uses one to let the
    // ramps arrive.
    s->sleepOnSilence = false;
    s->Setup();
    SetValue(*s, s->threshold, 0.09);
    *s->mode.value.value = 3;
    // The mode was written through its raw pointer, which tells nobody, so the change is announced
    // here.
    s->AnyChangeNotify();
    return std::unique_ptr<NSaturatorPlugin>(s);
}

// A modulation source whose value belongs to the voice: a tenth of its note.
class NNoteSource : public NModulationSource
{
public:
    NNoteSource() : NModulationSource(NStringT<60>("Note")) { flags = kConstant; }
    bool IsConstantInBlock(NVoiceInfo&, void*, int) override { return true; }
    // Note 3 gives 0.3. FillStream writes the same number to every sample, so it does not matter
    // which of the two ways the module reads.
    double GetSourceValue(NVoiceInfo& voice, void*, NParameter*, int, bool) override { return 0.1 * voice.note; }
    void FillStream(NVoiceInfo& voice, void*, NParameter*, float* out, int n) override
    {
        std::fill_n(out, n, float(0.1 * voice.note));
    }
};

// One row reading source 0 with the given amount, at full depth.
void ModulateBySourceZero(NParameterDoubleBase& p, double amount)
{
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_NE(p.modulationProcessor, nullptr);
    NModulationProcessor& m = *p.modulationProcessor;
    int const counts[4] = {1, 0, 0, 0};
    // One row with one item. The counts come first, because the entries at rows[0][0] are used
    // right after.
    m.SetCounts(1, counts);
    m.data->rows[0][0].source = 0;
    *m.data->rows[0][0].amount.processing = amount;
    *m.data->rows[0][0].amount.value.value = amount;
    *m.data->Depth.processing = 1.0;
}
} // namespace

// Voices: with per-voice modulation the gains and the mix move to the voice
// path; at unity gain and full wet a voice sounds as the built-in voice does.
TEST(NSaturatorTest, VoicePathMatchesTheBuiltInVoice)
{
    auto const make = MakeVoiceSaturator;
    // a is heard through the block path, b through a voice. Only b carries the modulation flag,
    // and with no rows set its gains stay at unity.
    auto a = make(false);
    auto b = make(true);
    EXPECT_TRUE(b->fullControls);
    std::vector<unsigned char> memory(size_t(b->AllocateVoice(nullptr)));
    ASSERT_GE(memory.size(), sizeof(NSaturatorPlugin::NVoice));
    auto* data = reinterpret_cast<NVoiceData*>(memory.data());
    EXPECT_EQ(b->AllocateVoice(data), int(memory.size()));
    NVoiceInfo info{};
    EXPECT_EQ(b->CreateVoice(info, data), 1);
    // Longer than the voice path's scratch, so its chunks meet.
    int const n = 1500;
    auto in = zntest::StereoNoise(kRate, n, 8, 3.0f);
    std::vector<float> l = in.channels[0], r = in.channels[1], ya(n), yb(n), za(n), zb(n);
    float* ins[2] = {l.data(), r.data()};
    float* outA[2] = {ya.data(), za.data()};
    float* outB[2] = {yb.data(), zb.data()};
    a->ProcessBasicPlugin(ins, outA, n);
    // Called once per block, before any of its voices.
    b->ProcessVoicesBefore(n);
    EXPECT_EQ(b->ProcessVoice(info, data, ins, outB, n, 0), 0);
    for (int i = 0; i < n; ++i)
    {
        ASSERT_NEAR(ya[size_t(i)], yb[size_t(i)], 1e-6f) << i;
        ASSERT_NEAR(za[size_t(i)], zb[size_t(i)], 1e-6f) << i;
    }
    // Two paths that merely passed the input through would agree as well; this rules that out.
    EXPECT_NE(ya, l) << "the curve shaped the signal";
    static_cast<NSaturatorPlugin::NVoice*>(data)->~NVoice();
}

// With the modulation flag the input gain, output gain and mix take modulation
// processors from the top-level plug-in's manager; without it nothing does.
TEST(NSaturatorTest, ModulationFlagMakesGainsAndMixModulatable)
{
    // Both settings of the flag are tried, and a processor must be there exactly when the flag is
    // set.
    for (bool const voices : {false, true})
    {
        SCOPED_TRACE(voices ? "modulation flag" : "no modulation flag");
        auto s = MakeVoiceSaturator(voices);
        for (NParameterDoubleBase* p :
             {static_cast<NParameterDoubleBase*>(&s->gain), static_cast<NParameterDoubleBase*>(&s->outputGain),
              static_cast<NParameterDoubleBase*>(&s->dryWet)})
        {
            EXPECT_EQ(p->modulationProcessor != nullptr, voices);
            if (p->modulationProcessor != nullptr)
            {
                EXPECT_EQ(p->modulationProcessor->manager, &s->GetModulationManager());
            }
        }
        // These parameters get no processor with or without the flag.
        for (NParameterDoubleBase* p :
             {static_cast<NParameterDoubleBase*>(&s->threshold), static_cast<NParameterDoubleBase*>(&s->evenHarmonics),
              static_cast<NParameterDoubleBase*>(&s->harmonicsGain)})
            EXPECT_EQ(p->modulationProcessor, nullptr);
    }
    // Inside a host plug-in the sources are the host's.
    NPluginCreateParams params{NStringT<60>("Zentrave"), NStringT<60>()};
    std::unique_ptr<NSaturatorPlugin> host(new NSaturatorPlugin(params));
    host->pluginID = NStringT<60>("Rack");
    host->modulationEnabled = true;
    std::unique_ptr<NSaturatorPlugin> sub(new NSaturatorPlugin(params));
    // The child was created without the flag and must receive it here from its host, together with
    // the host's manager.
    host->PrepareSubPlugin(*sub, 0);
    ASSERT_TRUE(sub->modulationEnabled);
    ASSERT_NE(sub->gain.modulationProcessor, nullptr);
    EXPECT_EQ(sub->gain.modulationProcessor->manager, &host->GetModulationManager());
    // The child's processors point at the host's manager, so the child goes first.
    sub.reset();
}

// Each voice renders with its own modulated input and output gain: the same
// sound as the block path set to those gains, and without allocating.
TEST(NSaturatorTest, VoicesTakeTheirOwnModulatedGains)
{
    // Declared before the plug-in, and so destroyed after it, because the plug-in's manager keeps
    // using the source.
    NNoteSource source;
    auto voices = MakeVoiceSaturator(true);
    // The rows made by ModulateBySourceZero refer to source 0, so the source must land at that
    // index.
    ASSERT_EQ(voices->GetModulationManager().AddSource(source), 0);
    double const gainAmount = 1.0, outputAmount = -0.5;
    ModulateBySourceZero(voices->gain, gainAmount);
    ModulateBySourceZero(voices->outputGain, outputAmount);

    int const n = 700;
    size_t const frames = size_t(n);
    int const notes[] = {0, 1, 2, 3};
    size_t const size = size_t(voices->AllocateVoice(nullptr));
    std::vector<std::vector<unsigned char>> memory;
    std::vector<NVoiceInfo> infos;
    for (int note : notes)
    {
        // Growing the outer vector moves the inner ones but leaves their heap buffers where they
        // are, so voices already built keep their addresses.
        memory.emplace_back(size);
        auto* data = reinterpret_cast<NVoiceData*>(memory.back().data());
        voices->AllocateVoice(data);
        NVoiceInfo info{};
        // The note is set before CreateVoice and is what tells the voices apart: their source
        // values are 0, 0.1, 0.2 and 0.3.
        info.note = note;
        EXPECT_EQ(voices->CreateVoice(info, data), 1);
        infos.push_back(info);
    }
    auto voice = [&](size_t k) { return reinterpret_cast<NVoiceData*>(memory[k].data()); };

    // The block path reaches its gains by a ramp: both start with a silent block.
    std::vector<float> silence(frames, 0.0f);
    float* quiet[2] = {silence.data(), silence.data()};
    std::vector<float> junkL(frames), junkR(frames);
    float* junk[2] = {junkL.data(), junkR.data()};
    auto in = zntest::StereoNoise(kRate, n, 8, 0.6f);
    float* ins[2] = {in.channels[0].data(), in.channels[1].data()};
    std::vector<std::vector<float>> voiceOut(2 * std::size(notes), std::vector<float>(frames));

    voices->ProcessVoicesBefore(n);
    for (size_t k = 0; k < infos.size(); ++k)
        voices->ProcessVoice(infos[k], voice(k), quiet, junk, n, 0);
    int64_t allocations = 0;
    {
        // Buffers were all sized beforehand and the pointer array lies on the stack, so an
        // allocation counted in this scope comes from the voice path.
        zntest::AllocationScope scope;
        voices->ProcessVoicesBefore(n);
        for (size_t k = 0; k < infos.size(); ++k)
        {
            float* outs[2] = {voiceOut[2 * k].data(), voiceOut[2 * k + 1].data()};
            voices->ProcessVoice(infos[k], voice(k), ins, outs, n, 0);
        }
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0) << "allocation on the voice path";

    double previousGain = -1e9;
    for (size_t k = 0; k < infos.size(); ++k)
    {
        SCOPED_TRACE(testing::Message() << "note " << notes[k]);
        double const offset = 0.1 * notes[k];
        // Modulation adds to the parameter's ratio, not to its decibels, so the expected gain goes
        // from 0 dB to a ratio, is shifted, and comes back. Note 3 moves the input gain's ratio by
        // 1.0 * 0.3 = 0.3 and the output gain's by -0.5 * 0.3 = -0.15.
        double const gainDB = voices->gain.NumberForRatio(voices->gain.RatioForNumber(0.0) + gainAmount * offset);
        double const outputDB =
            voices->outputGain.NumberForRatio(voices->outputGain.RatioForNumber(0.0) + outputAmount * offset);
        EXPECT_GT(gainDB, previousGain) << "every voice has its own gain";
        previousGain = gainDB;
        // A new unmodulated saturator for each note, set to the gains computed above, gives the
        // sound the voice must have.
        auto block = MakeVoiceSaturator(false);
        SetValue(*block, block->gain, gainDB);
        SetValue(*block, block->outputGain, outputDB);
        block->ProcessBasicPlugin(quiet, junk, n);
        std::vector<float> l(frames), r(frames);
        float* outs[2] = {l.data(), r.data()};
        block->ProcessBasicPlugin(ins, outs, n);
        for (int i = 0; i < n; ++i)
        {
            ASSERT_NEAR(voiceOut[2 * k][size_t(i)], l[size_t(i)], 2e-6f) << i;
            ASSERT_NEAR(voiceOut[2 * k + 1][size_t(i)], r[size_t(i)], 2e-6f) << i;
        }
    }
    // Outputs are stored as left and right per voice, so 0 and 6 are the left channels of notes 0
    // and 3.
    EXPECT_NE(voiceOut[0], voiceOut[6]);
    for (size_t k = 0; k < infos.size(); ++k)
        static_cast<NSaturatorPlugin::NVoice*>(voice(k))->~NVoice();
}

// The modulation rows of the gains and the mix are part of the state.
TEST(NSaturatorTest, ModulationRowsSurviveTheStateRoundTrip)
{
    RegisterSaturators();
    zntest::ModuleHost m("SaturatorModulated");
    auto& p = *static_cast<NSaturatorPlugin*>(m.plugin);
    ModulateBySourceZero(p.gain, 0.75);
    ModulateBySourceZero(p.dryWet, -0.25);
    std::vector<uint8_t> const state = m.State();
    zntest::ModuleHost fresh("SaturatorModulated");
    ASSERT_TRUE(fresh.Load(state));
    // Saving again must give the same bytes, which also covers parts of the state not checked one
    // by one below.
    EXPECT_EQ(fresh.State(), state);
    auto& q = *static_cast<NSaturatorPlugin*>(fresh.plugin);
    // The output gain was given no row, so it must come back with its processor but empty.
    struct Row
    {
        NParameterDoubleBase* parameter;
        int rows;
        double amount;
    } const rows[] = {{&q.gain, 1, 0.75}, {&q.dryWet, 1, -0.25}, {&q.outputGain, 0, 0.0}};
    for (Row const& r : rows)
    {
        ASSERT_NE(r.parameter->modulationProcessor, nullptr);
        NModulationProcessor& mp = *r.parameter->modulationProcessor;
        EXPECT_EQ(mp.GetRowCount(), r.rows);
        // Row 0 exists only when there is at least one row, so the entries are not touched
        // otherwise.
        if (r.rows > 0)
        {
            EXPECT_EQ(mp.GetItemCount(0), 1);
            EXPECT_EQ(mp.data->rows[0][0].source, 0);
            EXPECT_DOUBLE_EQ(*mp.data->rows[0][0].amount.processing, r.amount);
        }
    }
}

// Panel colours (0xAARRGGBB): dark red on the limiters' saturation, the
// compander's own on the saturator.
TEST(NDynamicsColours, PanelsCarryTheirColours)
{
    zntest::ModuleHost limiter("Limiter");
    auto& l = *static_cast<NLimiterPlugin*>(limiter.plugin);
    EXPECT_EQ(l.saturationGroup.color, 0xFF7F0000u);
    EXPECT_EQ(l.saturation.color, 0xFF7F0000u);
    zntest::ModuleHost mb("LimiterMB");
    EXPECT_EQ(static_cast<NLimiterMBPlugin*>(mb.plugin)->masterColor, 0xFF7F0000u);
    NPluginCreateParams params{NStringT<60>("Zentrave"), NStringT<60>()};
    // Built directly at the top level, the surrounding in which ConfigurationTable expects the
    // compander to be available.
    std::unique_ptr<NSaturatorPlugin> s(new NSaturatorPlugin(params));
    s->InitializePlugin();
    ASSERT_TRUE(s->companderAvailable);
    EXPECT_EQ(s->compander.color, 0xFF7F5D00u);
}
