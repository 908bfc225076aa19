// The AGC and BandPass modules.
#include <cmath>
#include <cstdio>

#include "modules/building_blocks/agc/NAGCPlugin.h"
#include "modules/building_blocks/bandpass/NBandPass2Plugin.h"
#include "plugin/core/NPluginGlobalSwitches.h"
#include "tests/support/NModuleChecks.h"

namespace
{
// An AGC whose gain curve the test reads through the core's gain report.
class NAGCProbe : public NAGCPlugin
{
public:
    explicit NAGCProbe(NPluginCreateParams& params) : NAGCPlugin(params) { SetBasic(true); }
    // Keeps the final gain sample of the first channel from the latest report, so after a run the
    // test sees where the gain has settled rather than how it got there. The start value of -1
    // cannot be mistaken for a gain, since the gains expected here are positive.
    void ProcessGainReport(NAudioPlugin&, float** buffers, int n, int) override
    {
        // An empty block would otherwise index buffers[0][-1].
        if (n > 0)
            lastGain = buffers[0][n - 1];
    }
    float lastGain = -1.0f;
};

NTestHostAudio Silence(double rate, int n)
{
    NTestHostAudio a;
    a.rate = rate;
    a.channels.assign(2, std::vector<float>(size_t(n), 0.0f));
    return a;
}

// An AGC set up at 48 kHz by one silent block through the host, then driven directly block by
// block. Members are initialised in declaration order, so params must stay before plugin and
// plugin before host.
struct AGCRig
{
    AGCRig() : plugin(new NAGCProbe(params)), host(plugin)
    {
        NTestHostOptions options;
        options.blocks = {512};
        NTestHostAudio out;
        std::string error;
        EXPECT_TRUE(host.Render(Silence(48000.0, 512), {}, options, out, error)) << error;
    }
    // Blocks of 512 with main = a*noise and side = b*noise2 (one noise when same).
    std::vector<float> Run(float a, float b, int total, bool same = false)
    {
        // With same set, both inputs carry identical noise and their level ratio is exactly b / a.
        // Otherwise the two seeds give different signals whose levels match only roughly.
        std::vector<float> m = zntest::Noise(total, 1), s = same ? m : zntest::Noise(total, 2);
        std::vector<float> out(static_cast<size_t>(total)), outR(static_cast<size_t>(total));
        for (int t = 0; t < total; t += 512)
        {
            // The last block may be shorter: 48000 samples make 93 blocks of 512 and one of 384.
            int const n = std::min(512, total - t);
            // Scaling works on copies of the block, so m and s stay at full level.
            std::vector<float> ml(m.begin() + t, m.begin() + t + n), sl(s.begin() + t, s.begin() + t + n);
            for (float& v : ml)
                v *= a;
            for (float& v : sl)
                v *= b;
            // The inputs are main left and right, then side-chain left and right. Both channels of
            // a pair share one buffer, so one output channel is enough to return.
            float* in[4] = {ml.data(), ml.data(), sl.data(), sl.data()};
            float* o[2] = {out.data() + t, outR.data() + t};
            plugin->ProcessBasicPlugin(in, o, n);
        }
        return out;
    }
    NPluginCreateParams params;
    NAGCProbe* plugin;
    NTestHost host;
};
} // namespace

// One second of noise is longer than the 14400-sample default window, so the final gain depends on
// the given levels alone and not on the silence from setup.
TEST(NAGCPluginTest, GainFollowsTheLevelRatioWithinRange)
{
    struct
    {
        char const* name;
        float main, side;
        double gain;
    } const cases[] = {
        {"equal levels", 0.5f, 0.5f, 1.0},
        {"silent main: +Range", 0.0f, 0.5f, 100.0},
        {"silent side-chain: -Range", 0.5f, 0.0f, 0.01},
        {"both silent", 0.0f, 0.0f, 1.0},
        {"side twice as loud", 0.25f, 0.5f, 2.0},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new rig per case keeps the level history of one case out of the next.
        AGCRig rig;
        rig.Run(c.main, c.side, 48000, true);
        // The tolerance is relative: 0.01 at a gain of 100, but 1e-6 at a gain of 0.01.
        EXPECT_NEAR(rig.plugin->lastGain, c.gain, c.gain * 1e-4);
    }
}

TEST(NAGCPluginTest, EqualMainAndSideChainPassTheInput)
{
    AGCRig rig;
    std::vector<float> const out = rig.Run(0.5f, 0.5f, 48000, true);
    std::vector<float> const in = zntest::Noise(48000, 1);
    // By sample 40000 the windows hold nothing but noise. The stride of 97 does not divide 512, so
    // the samples checked fall at varying places within the blocks.
    for (int i = 40000; i < 48000; i += 97)
        EXPECT_NEAR(out[size_t(i)], 0.5f * in[size_t(i)], 1e-5) << i;
}

TEST(NAGCPluginTest, RangeZeroKeepsUnityGain)
{
    AGCRig rig;
    *rig.plugin->range.processing = 0.0;
    // The side-chain is about seven times as loud as main, so without the zero range the gain
    // would move far from 1.
    rig.Run(0.1f, 0.7f, 8192);
    EXPECT_EQ(rig.plugin->lastGain, 1.0f);
}

TEST(NAGCPluginTest, SetOutputGainFreezesTheCompensationIntoGainOut)
{
    AGCRig rig;
    // Lets the gain settle at 0.5 / 0.25 = 2 before the switch is turned on.
    rig.Run(0.25f, 0.5f, 48000, true);
    *rig.plugin->setOutputGain.state = 1;
    rig.Run(0.25f, 0.5f, 512, true);
    // A gain of 2 is 20 log10(2) = 6.0206 dB. Both the parameter's stored value and its processing
    // copy must receive it.
    EXPECT_NEAR(*rig.plugin->gainOut.value.value, 6.0206, 1e-3);
    EXPECT_NEAR(*rig.plugin->gainOut.processing, 6.0206, 1e-3);
    // Frozen: the output is the input times Gain Out.
    std::vector<float> const out = rig.Run(0.25f, 0.0f, 1024, true);
    // Run starts its noise from the first sample on each call, so this input lines up with the
    // output above. The side-chain was silent there, which would pull a live gain down; a factor
    // of 2 shows that the gain no longer follows the levels.
    std::vector<float> const in = zntest::Noise(1024, 1);
    EXPECT_NEAR(out[700], 0.25f * in[700] * 2.0f, 1e-5);
    *rig.plugin->setOutputGain.state = 0;
    rig.Run(0.25f, 0.5f, 512, true);
    // Turning the switch off puts Gain Out back to exactly 0 dB, so the frozen gain is not applied
    // on top of the live one.
    EXPECT_EQ(*rig.plugin->gainOut.value.value, 0.0);
}

TEST(NAGCPluginTest, SideChainListenAndSpeedChangesWithoutAllocation)
{
    AGCRig rig;
    rig.Run(0.3f, 0.6f, 4096);
    // Constant inputs of different value and sign show which one reaches the output. The buffers
    // are made before the allocation scope opens, or they would be counted.
    std::vector<float> m(512, 0.1f), s(512, -0.2f), out(512), outR(512);
    float* in[4] = {m.data(), m.data(), s.data(), s.data()};
    float* o[2] = {out.data(), outR.data()};
    *rig.plugin->sideChainListen.state = 1;
    zntest::AllocationScope scope;
    *rig.plugin->speed.processing = 2.0;
    // The processing value was written directly, so the plugin has to be told before the next
    // block.
    rig.plugin->AnyChangeNotify();
    rig.plugin->ProcessBasicPlugin(in, o, 512);
    *rig.plugin->speed.processing = 0.01;
    rig.plugin->AnyChangeNotify();
    rig.plugin->ProcessBasicPlugin(in, o, 512);
    EXPECT_EQ(scope.Count(), 0);
    // Listening gives the side-chain itself, with no gain applied: -0.2 comes out as -0.2.
    EXPECT_EQ(out[100], -0.2f);
    // The last Speed is 0.01 s, and 0.01 x 48000 = 480 samples.
    EXPECT_EQ(rig.plugin->mainLevel.GetWindowSize(), 480);
}

// The level windows hold the Speed set now, not the 10 s maximum: an edit on
// the main thread grows (never shrinks) them when it is delivered, and the
// blocks around it allocate nothing; a release frees them.
TEST(NAGCPluginTest, WindowStorageFollowsTheSpeed)
{
    AGCRig rig;
    NAGCPlugin& p = *rig.plugin;
    // The smaller of the two capacities, so a lower bound that holds for it holds for both rings.
    auto room = [&] { return std::min(p.mainLevel.ring.GetCapacity(), p.sideLevel.ring.GetCapacity()); };
    // The default Speed of 0.3 s gives 0.3 x 48000 = 14400 samples.
    EXPECT_EQ(p.mainLevel.GetWindowSize(), 14400);
    EXPECT_GE(room(), 14400);
    EXPECT_LE(room(), 2 * 14400) << "not the 10 s maximum";
    // The rows share one rig and their order matters. After 2 s the rings hold at least 96000;
    // 0.05 s shortens the window to 2400 but must leave that storage in place; 9 s then needs
    // 432000 and forces growth.
    struct
    {
        double seconds;
        int window, least, most;
    } const rows[] = {{2.0, 96000, 96000, 2 * 96000}, {0.05, 2400, 96000, 2 * 96000}, {9.0, 432000, 432000, 2 * 432000}};
    for (auto const& row : rows)
    {
        SCOPED_TRACE(row.seconds);
        std::vector<float> m(512, 0.1f), s(512, 0.2f), out(512), outR(512);
        float* in[4] = {m.data(), m.data(), s.data(), s.data()};
        float* o[2] = {out.data(), outR.data()};
        // The edit is passed as a ratio of the parameter's range, so the seconds are converted
        // first.
        p.speed.SetParameterEdited(p.speed.value.ValueToRatio(row.seconds));
        p.speed.InitializeByEdited();
        // Delivers the pending edit. The growth happens here, which is why capacity is checked
        // next and the allocation scope opens later.
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_GE(room(), row.least);
        EXPECT_LE(room(), row.most);
        zntest::AllocationScope scope;
        p.AnyChangeNotify();
        p.ProcessBasicPlugin(in, o, 512);
        EXPECT_EQ(scope.Count(), 0);
        EXPECT_FALSE(p.GrowthRequested());
        // The trip through the ratio can leave Speed a hair off, and truncation may then lose a
        // sample. The exact window is therefore derived from the value in use, while the row's
        // number is compared within 1.
        int const window = int(std::trunc(*p.speed.processing * 48000.0));
        EXPECT_NEAR(window, row.window, 1);
        EXPECT_EQ(p.mainLevel.GetWindowSize(), window);
        EXPECT_EQ(p.sideLevel.GetWindowSize(), window);
    }
    p.ReleaseAudioSetup();
    EXPECT_EQ(p.mainLevel.ring.GetCapacity(), 0);
    EXPECT_EQ(p.sideLevel.ring.GetCapacity(), 0);
    EXPECT_TRUE(p.mainStates.empty());
}

// A Speed raised on the audio thread plays at what the rings hold and asks;
// the heartbeat grows them and the windows take the full length, keeping
// their level. No block allocates.
TEST(NAGCPluginTest, ARiseOnTheAudioThreadIsHeldUntilTheHeartbeatGrowsTheWindows)
{
    AGCRig rig;
    NAGCPlugin& p = *rig.plugin;
    rig.Run(0.3f, 0.3f, 48000, true);
    int const held = p.mainLevel.ring.GetCapacity();
    // The test needs rings too small for 3 s, which is 144000 samples; with larger ones nothing
    // would be held back.
    ASSERT_LT(held, 48000 * 3);
    std::vector<float> m(512, 0.3f), out(512), outR(512);
    float* in[4] = {m.data(), m.data(), m.data(), m.data()};
    float* o[2] = {out.data(), outR.data()};
    int64_t allocations = 0;
    {
        zntest::AllocationScope scope;
        *p.speed.processing = 3.0;
        p.AnyChangeNotify();
        p.ProcessBasicPlugin(in, o, 512);
        // The count is taken out of the scope so that the checks run after it has closed.
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(p.GrowthRequested());
    // Until storage arrives, the window is cut to what the ring can hold instead of the 144000
    // asked for.
    EXPECT_EQ(p.mainLevel.GetWindowSize(), held);
    // The sum divided by the window length is the mean level, which can be compared across window
    // sizes. Growth must scale the sum along with the length, or the gain would jump.
    double const mean = p.mainLevel.sum / held;
    // Stands in for the heartbeat: the growth happens in this call, outside any audio block.
    p.ProcessUpdate();
    EXPECT_FALSE(p.GrowthRequested());
    EXPECT_EQ(p.mainLevel.GetWindowSize(), 48000 * 3);
    EXPECT_NEAR(p.mainLevel.sum / (48000 * 3), mean, mean * 0.05) << "growing keeps the level";
    {
        zntest::AllocationScope scope;
        p.ProcessBasicPlugin(in, o, 512);
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_FALSE(p.GrowthRequested());
}

// The AGC has nothing to wait for: one quiet block puts it to sleep (the
// core's own rule waits 2 s), sound wakes it within its block, and a block
// that sounded leaves it awake.
TEST(NAGCPluginTest, FinishedAfterOneQuietBlockAndWokenBySound)
{
    // The switch is shared by the whole process, so its old value is kept and put back at the end.
    // The checks in between are EXPECTs, which do not leave the test early and skip that.
    bool const sleepWas = NPluginGlobalSwitches::PluginSleepOnSilence.exchange(true);
    AGCRig rig;
    rig.plugin->sleepOnSilence = true;
    // Availability is worked out from the settings, so this must follow the change to
    // sleepOnSilence.
    rig.plugin->PerformDetectSleepOnSilenceAvailable();
    EXPECT_TRUE(rig.plugin->sleepOnSilenceAvailable);
    std::vector<float> l(512, 0.0f), r(512, 0.0f), sl(512, 0.0f), sr(512, 0.0f), ol(512), orr(512);
    float* in[4] = {l.data(), r.data(), sl.data(), sr.data()};
    float* out[2] = {ol.data(), orr.data()};
    NMIDIState state;
    rig.plugin->Full_Process(in, out, 512, state);
    EXPECT_TRUE(rig.plugin->IsAsleep());

    std::vector<float> const noise = zntest::Noise(512, 4);
    // The noise is copied into the existing buffers because in holds pointers to them. The right
    // channels stay silent, so sound on the left alone must wake the plugin.
    std::copy(noise.begin(), noise.end(), l.begin());
    std::copy(noise.begin(), noise.end(), sl.begin());
    rig.plugin->Full_Process(in, out, 512, state);
    EXPECT_FALSE(rig.plugin->IsAsleep());
    EXPECT_NEAR(ol[300], noise[300], 1e-3f) << "equal main and side-chain pass the input";
    rig.plugin->Full_Process(in, out, 512, state);
    EXPECT_FALSE(rig.plugin->IsAsleep());
    NPluginGlobalSwitches::PluginSleepOnSilence = sleepWas;
}

TEST(NAGCPluginTest, ModuleInvariants)
{
    zntest::ExpectModuleInvariants("AGC", "0 set Speed 0.2\n0 set Range 0.5\n0 set PsychoAcousticPrefiltering 1\n");
}

namespace
{
// A set-up BandPass; filters configured directly, designed, then an impulse.
struct BandRig
{
    explicit BandRig(double rate = 48000.0) : m("BandPass"), r(rate)
    {
        m.Render(Silence(rate, 512), "", {512});
        // The cast is unchecked: the module named in the constructor must be an NBandPass2Plugin.
        plugin = static_cast<NBandPass2Plugin*>(m.plugin);
    }
    // Writes the value, its processing copy and the previous value together, so the next block
    // starts at the target and does not glide.
    template <class P>
    static void Set(P& p, double v)
    {
        *p.value.value = v;
        *p.processing = v;
        p.previous = v;
    }
    void HighPass(int slope, double hz, double q = M_SQRT1_2)
    {
        *plugin->highPassGroup.state = 1;
        *plugin->highPassSlope.value.value = slope;
        // Frequencies are held as log10 Hz, so 1000 Hz is stored as 3.
        Set(plugin->highPassFrequency, std::log10(hz));
        Set(plugin->highPassQ, q);
        plugin->AnyChangeNotify();
    }
    void LowPass(int slope, double hz, double q = M_SQRT1_2)
    {
        *plugin->lowPassGroup.state = 1;
        *plugin->lowPassSlope.value.value = slope;
        Set(plugin->lowPassFrequency, std::log10(hz));
        Set(plugin->lowPassQ, q);
        plugin->AnyChangeNotify();
    }
    // Blocks are always 512 long, so n must be a multiple of 512 or the last one would run past
    // the buffers. Filter state is not reset between calls on the same rig.
    std::vector<float> Impulse(int n = 16384)
    {
        std::vector<float> x(size_t(n), 0.0f), y(static_cast<size_t>(n)), yr(static_cast<size_t>(n));
        x[0] = 1.0f;
        for (int t = 0; t < n; t += 512)
        {
            float* in[2] = {x.data() + t, x.data() + t};
            float* out[2] = {y.data() + t, yr.data() + t};
            m.host.ProcessAudio(in, out, 512);
        }
        return y;
    }
    zntest::ModuleHost m;
    double r;
    NBandPass2Plugin* plugin;
};
} // namespace

TEST(NBandPassPluginTest, SlopesMatchScipyButterworthMagnitudes)
{
    // HP 12 .. HP 120 and LP 12 .. LP 120 at the default Q: impulse responses
    // against scipy's Butterworth designs (second-order sections), in one run.
    std::vector<float> all;
    std::string cases = "cases = [";
    for (bool high : {true, false})
        for (int slope = 2; slope <= 11; ++slope)
        {
            double const hz = high ? 300.0 : 3000.0;
            // A new rig per slope starts with no filter tail from the previous one.
            BandRig rig;
            if (high)
                rig.HighPass(slope, hz);
            else
                rig.LowPass(slope, hz);
            std::vector<float> const h = rig.Impulse();
            all.insert(all.end(), h.begin(), h.end());
            // Slope index s gives order 2(s - 1): index 2 is order 2, or 12 dB per octave, and
            // index 11 is order 20, or 120.
            cases += "(" + std::to_string(2 * (slope - 1)) + ", " + std::to_string(hz) + ", '" +
                     (high ? "highpass" : "lowpass") + "'),";
        }
    // The 20 responses go over as one float stream, split again by the number of cases. Each case
    // prints its largest deviation in dB and how many frequencies were compared, leaving out those
    // where the design is at or below -50 dB.
    auto const r = zntest::PythonNumbers(
        "from scipy.signal import butter, sosfreqz\n" + cases +
        "]\n"
        "h = np.frombuffer(sys.stdin.buffer.read(), np.float32).astype(np.float64).reshape(len(cases), -1)\n"
        "f = np.geomspace(30.0, 20000.0, 300)\n"
        "fr = np.fft.rfftfreq(h.shape[1], 1 / 48000.0)\n"
        "for k, (order, hz, kind) in enumerate(cases):\n"
        "    got = 20 * np.log10(np.interp(f, fr, np.abs(np.fft.rfft(h[k]))) + 1e-30)\n"
        "    sos = butter(order, hz, kind, fs=48000.0, output='sos')\n"
        "    want = 20 * np.log10(np.abs(sosfreqz(sos, worN=f, fs=48000.0)[1]) + 1e-30)\n"
        "    m = want > -50\n"
        "    print(np.abs(got[m] - want[m]).max(), m.sum())\n",
        all);
    ASSERT_EQ(r.size(), 40u);
    for (size_t k = 0; k < 20; ++k)
    {
        SCOPED_TRACE((k < 10 ? "HP " : "LP ") + std::to_string(12 * (k % 10 + 1)));
        // Single-precision audio and bin interpolation of the steepest skirts.
        EXPECT_LT(r[2 * k], 0.1) << "dB";
        // Guards against a pass won by comparing next to nothing.
        EXPECT_GT(r[2 * k + 1], 20.0);
    }
}

TEST(NBandPassPluginTest, CascadeResonances)
{
    NBandPass2Plugin::Chain chain;
    // The frequency 3.0 is log10 of 1000 Hz. At a Q of 1 / sqrt 2 the sections keep the plain
    // fourth-order Butterworth values, 1 / (2 sin(pi / 8)) = 1.3066 and 1 / (2 sin(3 pi / 8)) =
    // 0.5412.
    NBandPass2Plugin::Design(chain, true, NHighPassType::kHP24, 3.0, M_SQRT1_2, 48000.0, false);
    ASSERT_EQ(chain.count, 2);
    EXPECT_NEAR(chain.filters[0].q, 1.3065629649, 1e-10);
    EXPECT_NEAR(chain.filters[1].q, 0.5411961001, 1e-10);
    // A Q of sqrt 2 is twice the default and doubles the first section alone: 2.5629 becomes
    // 5.1258, while the other three keep their Butterworth values.
    NBandPass2Plugin::Design(chain, false, NLowPassType::kLP48, 3.0, M_SQRT2, 48000.0, false);
    ASSERT_EQ(chain.count, 4);
    EXPECT_NEAR(chain.filters[0].q, 5.1258308954, 1e-9);
    EXPECT_NEAR(chain.filters[1].q, 0.8999762231, 1e-10);
    EXPECT_NEAR(chain.filters[2].q, 0.6013448869, 1e-10);
    EXPECT_NEAR(chain.filters[3].q, 0.5097955791, 1e-10);
    // Above 0.499 x rate the design stays at 0.499 x rate, in every slope.
    for (int slope = 1; slope <= 11; ++slope)
    {
        // 20 kHz is above half the 32 kHz rate, so the limit applies: 0.499 x 32000 = 15968.
        NBandPass2Plugin::Design(chain, false, slope, std::log10(20000.0), M_SQRT1_2, 32000.0, false);
        for (int k = 0; k < chain.count; ++k)
            EXPECT_DOUBLE_EQ(chain.filters[k].frequency, 15968.0);
    }
}

TEST(NBandPassPluginTest, AGlidingBlockEndsDesignedForTheTargetValues)
{
    // The glide's last sample stops one step short; the settled blocks after
    // it used to keep that design instead of the current cut-off.
    BandRig rig;
    rig.LowPass(NLowPassType::kLP24, 1000.0);
    // Settles the filter at 1000 Hz. The next change touches the processing value alone and leaves
    // the previous one behind, which is what makes the following block glide.
    rig.Impulse(512);
    *rig.plugin->lowPassFrequency.processing = std::log10(4000.0);
    rig.Impulse(512);
    EXPECT_NEAR(rig.plugin->lowPass.filters[0].frequency, 4000.0, 1e-6);
    EXPECT_NEAR(rig.plugin->lowPass.filters[1].frequency, 4000.0, 1e-6);
}

TEST(NBandPassPluginTest, OffFiltersDryWetAndSlopeOff)
{
    BandRig rig;
    BandRig::Set(rig.plugin->dryWet, 0.3);
    std::vector<float> h = rig.Impulse(512);
    EXPECT_EQ(h[0], 1.0f) << "both off: the input times the gain, dry/wet not applied";
    rig.HighPass(NHighPassType::kOff, 1000.0);
    h = rig.Impulse(512);
    EXPECT_EQ(h[0], 1.0f) << "slope Off passes unchanged";
    rig.HighPass(NHighPassType::kHP12, 1000.0);
    BandRig::Set(rig.plugin->dryWet, 0.0);
    h = rig.Impulse(512);
    EXPECT_EQ(h[0], 1.0f) << "dry/wet 0 outputs the input";
    // The high-pass would leave a tail after the impulse, so an exact zero here shows that none of
    // the wet signal gets through.
    EXPECT_EQ(h[1], 0.0f);
}

TEST(NBandPassPluginTest, ModuleInvariants)
{
    zntest::ExpectModuleInvariants("BandPass", "0 set HPEnable 1\n0 set LPEnable 1\n0 set HPF 0.4\n0 set LPF 0.7\n"
                                               "0 set HPSlope 0.4\n0 set LPQ 0.6\n0 set depth 0.8\n");
}
