// The ratio blender's curves and the Ratio and Volume & Panorama modules.
#include <cmath>

#include "modules/building_blocks/ratio/NRatioBlender.h"
#include "modules/building_blocks/ratio/NRatioPlugin.h"
#include "tests/support/NModuleChecks.h"

namespace
{
// For r, a is the expected gain that rises from 0 to 1 as r goes from 0 to 1, and b the one that
// falls from 1 to 0.
struct CurveCase
{
    char const* name;
    uint32_t mode;
    double r;
    double a;
    double b;
};

// Textbook values of the eight curves.
CurveCase const kCurves[] = {
    {"squared half", NRatioBlender::Squared, 0.5, 0.25, 0.25},
    {"linear half", NRatioBlender::Linear, 0.5, 0.5, 0.5},
    {"constant power half", NRatioBlender::ConstantPower, 0.5, 0.70710678, 0.70710678},
    {"transition half", NRatioBlender::Transition, 0.5, 1.0, 1.0},
    {"fade half", NRatioBlender::Fade, 0.5, 1.0, 1.0},
    {"fade smooth half", NRatioBlender::FadeSmooth, 0.5, 1.0, 1.0},
    {"cut half", NRatioBlender::Cut, 0.5, 1.0, 1.0},
    {"cut smooth half", NRatioBlender::CutSmooth, 0.5, 1.0, 1.0},
    {"cut 0.1", NRatioBlender::Cut, 0.1, 0.58778525, 1.0},
    {"cut smooth 0.125", NRatioBlender::CutSmooth, 0.125, 0.5, 1.0},
    {"fade smooth 0.25", NRatioBlender::FadeSmooth, 0.25, 0.5, 1.0},
    {"fade smooth 0.75", NRatioBlender::FadeSmooth, 0.75, 1.0, 0.5},
    {"transition 0.25", NRatioBlender::Transition, 0.25, 0.5, 1.0},
};
} // namespace

TEST(NRatioBlenderTest, CurvesGiveTheirKnownGainsInEveryForm)
{
    int checked = 0;
    for (CurveCase const& c : kCurves)
    {
        SCOPED_TRACE(c.name);
        NRatioBlender blender;
        blender.mode = c.mode;
        // Both gains start at -1, a value no row expects, so an output that is left unwritten
        // fails the checks.
        float a = -1.0f;
        float b = -1.0f;
        blender.GetRatioValue(c.r, a, b);
        EXPECT_NEAR(a, c.a, 1e-6);
        EXPECT_NEAR(b, c.b, 1e-6);
        float ra[3];
        float rb[3];
        // A step of 0.0 keeps the sweep on c.r, so all three entries must match the same expected
        // gains.
        blender.GetRatioValues(c.r, 0.0, 3, ra, rb);
        // Built anew for each row because the buffer form may change its input in place. The
        // ratios are rounded to float here, and the checks below allow 2e-6 instead of 1e-6.
        float buffer[3] = {float(c.r), float(c.r), float(c.r)};
        float ba[3];
        float bb[3];
        blender.GetRatioValues(buffer, 3, ba, bb);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(ra[i], c.a, 2e-6);
            EXPECT_NEAR(rb[i], c.b, 2e-6);
            EXPECT_NEAR(ba[i], c.a, 2e-6);
            EXPECT_NEAR(bb[i], c.b, 2e-6);
        }
        ++checked;
    }
    // Thirteen rows are in the table; adding or dropping one means changing this number too.
    EXPECT_EQ(checked, 13);
}

TEST(NRatioBlenderTest, EveryCurveRunsFromTheFirstSignalToTheSecond)
{
    // The modes are used as plain integers 0 to 7, and the same number indexes Names.
    for (uint32_t mode = 0; mode < 8; ++mode)
    {
        SCOPED_TRACE(NRatioBlender::Names[mode]);
        NRatioBlender blender;
        blender.mode = mode;
        float a = 0.0f;
        float b = 0.0f;
        blender.GetRatioValue(0.0, a, b);
        EXPECT_NEAR(a, 0.0, 1e-7);
        EXPECT_NEAR(b, 1.0, 1e-7);
        blender.GetRatioValue(1.0, a, b);
        EXPECT_NEAR(a, 1.0, 1e-7);
        EXPECT_NEAR(b, 0.0, 1e-7);
        // The sweep forms agree with the single form along the way.
        float ra[101];
        float rb[101];
        float r[101];
        // Entry i lies at i * 0.01, so 101 entries are needed for the last one to reach 1.0.
        blender.GetRatioValues(0.0, 0.01, 101, ra, rb);
        for (int i = 0; i <= 100; ++i)
            r[i] = float(i * 0.01);
        float ba[101];
        float bb[101];
        blender.GetRatioValues(r, 101, ba, bb);
        for (int i = 0; i <= 100; ++i)
        {
            // The ratio is computed again from i rather than read from r, since in constant power
            // mode the call above has already overwritten r with scaled values.
            blender.GetRatioValue(i * 0.01, a, b);
            EXPECT_NEAR(ra[i], a, 2e-6) << i;
            EXPECT_NEAR(rb[i], b, 2e-6) << i;
            EXPECT_NEAR(ba[i], a, 2e-6) << i;
            EXPECT_NEAR(bb[i], b, 2e-6) << i;
        }
    }
}

TEST(NRatioBlenderTest, ARampEndsOneStepShortOfItsTarget)
{
    NRatioBlender blender;
    blender.mode = NRatioBlender::Linear;
    float a[8];
    float b[8];
    // Entry i is at i / 8, so entry 7 stops at 7/8. The target 1.0 belongs to the first sample of
    // the following block, which lets consecutive ramps join without repeating a value.
    blender.GetRatioValues(0.0, 1.0 / 8, 8, a, b);
    EXPECT_FLOAT_EQ(a[7], 7.0f / 8.0f);
    EXPECT_FLOAT_EQ(b[7], 1.0f / 8.0f);
    // Only "Constant power" scales the ratio buffer it is given.
    float r[2] = {0.5f, 1.0f};
    blender.mode = NRatioBlender::ConstantPower;
    blender.GetRatioValues(r, 2, a, b);
    // The 1.0 put in comes back as 1.0 * pi / 2, so a caller cannot reuse the buffer as ratios
    // after this mode.
    EXPECT_FLOAT_EQ(r[1], float(M_PI / 2.0));
    // Outside the eight curves nothing is written.
    blender.mode = 9;
    a[0] = 42.0f;
    blender.GetRatioValue(0.5, a[0], b[0]);
    EXPECT_EQ(a[0], 42.0f);
}

namespace
{
// A set-up Ratio module and direct blocks with a side-chain, as the grid runs it.
struct RatioRig
{
    RatioRig() : m("Ratio")
    {
        // One short render through the host comes first, so the direct ProcessBasicPlugin calls in
        // Run meet a module that has already been set up.
        m.Render(zntest::StereoNoise(48000.0, 64), "", {64});
        plugin = static_cast<NRatioPlugin*>(m.plugin);
    }
    // The block length comes from main, so side must hold at least as many samples. Each signal is
    // copied to both channels of its bus, and only the left output is handed back.
    void Run(std::vector<float> const& main, std::vector<float> const& side, std::vector<float>& out)
    {
        int const n = int(main.size());
        std::vector<float> ml = main, mr = main, sl = side, sr = side;
        out.assign(size_t(n), 0.0f);
        std::vector<float> outR(static_cast<size_t>(n), 0.0f);
        // The order matters: entries 0 and 1 are the main pair, 2 and 3 the side-chain pair.
        float* in[4] = {ml.data(), mr.data(), sl.data(), sr.data()};
        float* o[2] = {out.data(), outR.data()};
        plugin->ProcessBasicPlugin(in, o, n);
    }
    zntest::ModuleHost m;
    NRatioPlugin* plugin;
};
} // namespace

TEST(NRatioPluginTest, DefaultsBlendMainAndSideChainAtConstantPower)
{
    RatioRig rig;
    std::vector<float> out;
    rig.Run({1.0f, 0.0f, 0.5f}, {0.0f, 1.0f, 0.5f}, out);
    // At the default ratio of 0.5 both gains are sin(45°) = 0.7071. The third sample carries 0.5
    // on each bus, giving 2 * 0.5 * 0.7071, the same result.
    EXPECT_NEAR(out[0], 0.70710678, 1e-6);
    EXPECT_NEAR(out[1], 0.70710678, 1e-6);
    EXPECT_NEAR(out[2], 0.70710678, 1e-6);
}

TEST(NRatioPluginTest, ARatioMoveRampsOverTheNextBlockAndHoldsAfter)
{
    RatioRig rig;
    *rig.plugin->mode.value.value = NRatioBlender::Linear;
    // With previous equal to the current value the first block has no ramp, so the move to 1.0
    // below starts from a settled 0.
    rig.plugin->ratio.previous = 0.0;
    *rig.plugin->ratio.processing = 0.0;
    std::vector<float> out;
    rig.Run({1, 1, 1, 1}, {0, 0, 0, 0}, out);
    *rig.plugin->ratio.processing = 1.0;
    rig.Run({1, 1, 1, 1}, {0, 0, 0, 0}, out);
    // The ratio steps by 1/4 per sample through 0, 0.25, 0.5 and 0.75, and the main gain is one
    // minus that.
    EXPECT_EQ(out, (std::vector<float>{1.0f, 0.75f, 0.5f, 0.25f})) << "main gains";
    rig.Run({0, 0, 0, 0}, {1, 1, 1, 1}, out);
    EXPECT_EQ(out, (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f})) << "side-chain alone from the block after";
}

TEST(NRatioPluginTest, RatioOneGivesTheSideChainWhateverTheInputGain)
{
    RatioRig rig;
    *rig.plugin->gain.processing = -24.0;
    // Setting previous as well keeps the gain from gliding, so both samples are processed at the
    // full -24 dB.
    rig.plugin->gain.previous = -24.0;
    *rig.plugin->ratio.processing = 1.0;
    rig.plugin->ratio.previous = 1.0;
    std::vector<float> out;
    rig.Run({0.3f, -0.3f}, {0.25f, -0.5f}, out);
    // Main is not silent, so any leak of it would show, and a side-chain scaled by the input gain
    // would come out near 0.016 instead of 0.25.
    EXPECT_NEAR(out[0], 0.25f, 1e-7);
    EXPECT_NEAR(out[1], -0.5f, 1e-7);
}

TEST(NRatioPluginTest, WithoutASideChainOnlyTheInputControlsActAndTheRatioKeepsItsPlace)
{
    RatioRig rig;
    *rig.plugin->ratio.processing = 0.9;
    std::vector<float> l = {0.5f, -0.5f}, r = {0.5f, -0.5f}, outL(2), outR(2);
    // The side-chain entries repeat the main pointers, which is how this test presents an absent
    // side-chain.
    float* in[4] = {l.data(), r.data(), l.data(), r.data()};
    float* o[2] = {outL.data(), outR.data()};
    rig.plugin->ProcessBasicPlugin(in, o, 2);
    EXPECT_EQ(outL[0], 0.5f);
    EXPECT_EQ(outL[1], -0.5f);
    // The requested 0.9 is not taken over into previous, which stays at the default 0.5.
    EXPECT_NEAR(rig.plugin->ratio.previous, 0.5, 1e-12) << "no blend, no move of the previous value";
}

TEST(NRatioPluginTest, ModuleInvariants)
{
    zntest::ExpectModuleInvariants("Ratio", "0 text Mode Fade\n0 set Volume 0.7\n0 set panorama 0.8\n0 set Gain 0.75\n0 set Ratio 0.2\n"
);
}

namespace
{
struct PanCase
{
    char const* name;
    // Values in the script are host ratios from 0 to 1: Panorama 1 is +1 and 0.25 is -0.5, that is
    // 2 * ratio - 1.
    char const* script;
    // Expected (left', right') from (L, R).
    double ll, lr, rl, rr;
};

// left' = ll*L + lr*R, right' = rl*L + rr*R.
PanCase const kPanCases[] = {
    {"defaults pass", "", 1, 0, 0, 1},
    {"pan +1 default law", "0 set Panorama 1\n", 0, 0, 1, 1},
    {"pan +1 law 0 dB", "0 set Panorama 1\n0 set PanoramaLaw 0.5\n", 0, 0, 0.50118723, 0.50118723},
    {"pan -0.5 default law", "0 set Panorama 0.25\n", 1, 0.5, 0, 0.5},
    {"widening -1 is mono", "0 set Widening 0\n", M_SQRT1_2, M_SQRT1_2, M_SQRT1_2, M_SQRT1_2},
    {"gain left -24 dB then pan +1", "0 set GainLeft 0\n0 set Panorama 1\n", 0, 0, 0.06309573, 1},
};
} // namespace

TEST(NVolumePanoramaPluginTest, PanoramaLawWideningAndChannelGainsThroughTheHost)
{
    int checked = 0;
    for (PanCase const& c : kPanCases)
    {
        SCOPED_TRACE(c.name);
        // A new host for each row keeps the settings of one row from reaching the next.
        zntest::ModuleHost m("VolPan");
        NTestHostAudio const in = zntest::StereoNoise(48000.0, 2048);
        NTestHostAudio const out = m.Render(in, c.script, {512});
        // The first block glides from the defaults; from the second on the values hold.
        for (int i = 512; i < 2048; i += 37)
        {
            // The stride of 37 shares no factor with the block length 512, so the samples checked
            // fall at differing places within the blocks.
            double const L = in.channels[0][size_t(i)];
            double const R = in.channels[1][size_t(i)];
            EXPECT_NEAR(out.channels[0][size_t(i)], c.ll * L + c.lr * R, 1e-5) << i;
            EXPECT_NEAR(out.channels[1][size_t(i)], c.rl * L + c.rr * R, 1e-5) << i;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 6);
}

TEST(NVolumePanoramaPluginTest, AVolumeStepFallsLinearlyInGainOverTheNextBlock)
{
    zntest::ModuleHost m("VolPan");
    NTestHostAudio in;
    in.rate = 48000.0;
    // A constant input of 1.0 makes the output equal to the gain itself.
    in.channels.assign(2, std::vector<float>(2048, 1.0f));
    NTestHostAudio const out = m.Render(in, "1024 set Volume 0\n", {512});
    // Sample 1024 is a block boundary with blocks of 512, so the sample before it must still have
    // full gain.
    EXPECT_EQ(out.channels[0][1023], 1.0f);
    for (int i = 0; i < 512; ++i)
        EXPECT_NEAR(out.channels[0][size_t(1024 + i)], 1.0 - i / 512.0, 1e-6) << i;
    // The ramp's last sample, 1535, is still at 1/512; exact zero begins with the next block and
    // holds to the end.
    EXPECT_EQ(out.channels[0][1536], 0.0f);
    EXPECT_EQ(out.channels[1][2047], 0.0f);
}

TEST(NVolumePanoramaPluginTest, ModuleInvariants)
{
    // Panorama 0.3 is -0.4, so these settings also exercise the feed of the right channel into the
    // left.
    zntest::ExpectModuleInvariants("VolPan", "0 set Panorama 0.3\n0 set Widening 0.8\n0 set Gain 0.8\n"
                                             "0 set Volume 0.4\n0 set PanoramaLaw 0.2\n");
}
