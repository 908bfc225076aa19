// The Comb module: tunings, resonances, routing, the loop's bounds and its stored zoom.
#include <cmath>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "params/access/NMultiParameter.h"
#include "gui/core/NControl.h"
#include "gui/graphs/framework/NPullPointGraph.h"
#include "modules/building_blocks/comb/NCombPlugin.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
struct CombRig
{
    explicit CombRig(double rate = 44100.0) : m("Comb")
    {
        NTestHostAudio a;
        a.rate = rate;
        a.channels.assign(2, std::vector<float>(512, 0.0f));
        m.Render(a, "", {512});
        plugin = static_cast<NCombPlugin*>(m.plugin);
    }
    template <class P>
    static void Set(P& p, double v)
    {
        *p.value.value = v;
        *p.processing = v;
        p.previous = v;
    }
    NCombPlugin::NTapParameters& Tap(int t) { return *plugin->taps[t]; }
    // Left channel of the response to x (both channels), blocks of 512.
    std::vector<float> Run(std::vector<float> x)
    {
        // Values written in place reach the lines as a main-thread edit would grow them.
        plugin->GrowStorage();
        plugin->AnyChangeNotify();
        int const n = int(x.size());
        std::vector<float> y(x.size()), yr(x.size()), xr = x;
        for (int t = 0; t < n; t += 512)
        {
            int const k = std::min(512, n - t);
            float* in[2] = {x.data() + t, xr.data() + t};
            float* out[2] = {y.data() + t, yr.data() + t};
            plugin->ProcessBasicPlugin(in, out, k);
        }
        return y;
    }
    static std::vector<float> Impulse(int n, float a = 1.0f)
    {
        std::vector<float> x(static_cast<size_t>(n), 0.0f);
        x[0] = a;
        return x;
    }
    zntest::ModuleHost m;
    NCombPlugin* plugin;
};
} // namespace

TEST(NCombPluginTest, DefaultTuningsAndAHalfSecondDelayAtOneHertz)
{
    CombRig rig;
    double const tunings[4] = {100.0, 316.22776601683796, 1000.0, 3162.2776601683795};
    for (int t = 0; t < 4; ++t)
    {
        EXPECT_NEAR(std::pow(10.0, *rig.Tap(t).frequency.processing), tunings[t], 1e-9);
        EXPECT_EQ(rig.Tap(t).group.GetState(), t == 0);
    }
    EXPECT_EQ(rig.plugin->maxDelay, 22051);
    CombRig::Set(rig.Tap(0).frequency, 0.0);
    CombRig::Set(rig.Tap(0).feedback, 0.0);
    std::vector<float> const y = rig.Run(CombRig::Impulse(23000));
    EXPECT_EQ(y[0], 1.0f);
    EXPECT_EQ(y[22049], 0.0f);
    EXPECT_EQ(y[22050], 1.0f) << "offset -22050";
}

TEST(NCombPluginTest, FeedbackHalfGivesTheFourthRootAsLoopGain)
{
    CombRig rig;
    CombRig::Set(rig.Tap(0).frequency, std::log10(441.0)); // 50 samples
    CombRig::Set(rig.Tap(0).limiterRelease, 0.0);          // limiter off
    std::vector<float> const y = rig.Run(CombRig::Impulse(400, 0.1f));
    EXPECT_NEAR(y[50], 0.1, 1e-7);
    EXPECT_NEAR(y[100] / y[50], 0.8408964, 1e-6);
    EXPECT_NEAR(y[150] / y[100], 0.8408964, 1e-6);
}

TEST(NCombPluginTest, ResonancesOfPositiveAndInvertedFeedback)
{
    // numpy peak-picking of the impulse responses: positive feedback peaks at
    // multiples of 2 f k, inverted feedback at odd multiples of f k.
    std::vector<float> both;
    for (bool inverted : {false, true})
    {
        CombRig rig;
        CombRig::Set(rig.Tap(0).frequency, std::log10(300.0));
        CombRig::Set(rig.Tap(0).shift, 12.0); // k = 2: f k = 600 Hz
        CombRig::Set(rig.Tap(0).feedback, 0.6);
        CombRig::Set(rig.Tap(0).limiterRelease, 0.0);
        *rig.Tap(0).invertFbL.state = inverted ? 1 : 0;
        std::vector<float> const y = rig.Run(CombRig::Impulse(44100, 0.1f));
        both.insert(both.end(), y.begin(), y.end());
    }
    auto const r = zntest::PythonNumbers(
        "y = np.frombuffer(sys.stdin.buffer.read(), np.float32).astype(np.float64).reshape(2, -1)\n"
        "for h in y:\n"
        "    H = np.abs(np.fft.rfft(h)); f = np.fft.rfftfreq(len(h), 1 / 44100.0)\n"
        "    m = (H[1:-1] > H[:-2]) & (H[1:-1] > H[2:]) & (H[1:-1] > 0.5 * H.max())\n"
        "    p = f[1:-1][m]\n"
        "    print(*p[:4])\n",
        both);
    ASSERT_EQ(r.size(), 8u);
    double const positive[4] = {0.0 + 1200.0, 2400.0, 3600.0, 4800.0};
    double const inverted[4] = {600.0, 1800.0, 3000.0, 4200.0};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(r[size_t(i)], positive[i], 2.0);
        EXPECT_NEAR(r[size_t(4 + i)], inverted[i], 2.0);
    }
}

TEST(NCombPluginTest, ParallelTapsSumAndHalveSerialTapsDoNot)
{
    struct
    {
        char const* name;
        bool tap2, tap3, serial2;
        float first, echo;
    } const cases[] = {
        {"taps 1 and 3 parallel", false, true, false, 1.0f, 0.5f},
        {"taps 1 and 2, 2 serial: one branch", true, false, true, 1.0f, 1.0f},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        CombRig rig;
        for (int t : {0, 1, 2})
        {
            CombRig::Set(rig.Tap(t).feedback, 0.0);
            CombRig::Set(rig.Tap(t).frequency, std::log10(441.0 / (t + 1))); // 50, 100, 150 samples
        }
        *rig.Tap(1).group.state = c.tap2 ? 1 : 0;
        *rig.Tap(2).group.state = c.tap3 ? 1 : 0;
        *rig.Tap(1).serial.state = c.serial2 ? 1 : 0;
        std::vector<float> const y = rig.Run(CombRig::Impulse(512));
        EXPECT_FLOAT_EQ(y[0], c.first);
        EXPECT_FLOAT_EQ(y[50], c.echo) << "tap 1's echo";
    }
    // Only tap 2 on with Serial: no earlier tap ran, so it reads the input.
    CombRig rig;
    *rig.Tap(0).group.state = 0;
    *rig.Tap(1).group.state = 1;
    *rig.Tap(1).serial.state = 1;
    CombRig::Set(rig.Tap(1).feedback, 0.0);
    CombRig::Set(rig.Tap(1).frequency, std::log10(441.0));
    std::vector<float> const y = rig.Run(CombRig::Impulse(512));
    EXPECT_FLOAT_EQ(y[0], 1.0f);
    EXPECT_FLOAT_EQ(y[50], 1.0f);
}

TEST(NCombPluginTest, AllTapsOffPassTheInputThroughGainAndDryWet)
{
    CombRig rig;
    *rig.Tap(0).group.state = 0;
    CombRig::Set(rig.plugin->outputGain, -6.0206);
    std::vector<float> const y = rig.Run(CombRig::Impulse(64, 0.8f));
    EXPECT_NEAR(y[0], 0.4f, 1e-5);
}

TEST(NCombPluginTest, LoopFilterActivation)
{
    struct
    {
        double rate, minHz, maxHz;
        bool high, low;
    } const cases[] = {{44100.0, 20.0, 20000.0, false, false},
                       {44100.0, 21.0, 19999.0, true, true},
                       {32000.0, 21.0, 19999.0, true, false}};
    for (auto const& c : cases)
    {
        CombRig rig(c.rate);
        CombRig::Set(rig.Tap(0).minFrequency, c.minHz);
        CombRig::Set(rig.Tap(0).maxFrequency, c.maxHz);
        rig.plugin->AnyChangeNotify();
        EXPECT_EQ(rig.plugin->highPassActive[0], c.high) << c.rate;
        EXPECT_EQ(rig.plugin->lowPassActive[0], c.low) << c.rate;
    }
}

TEST(NCombPluginTest, ARunawayLoopWithoutLimiterSaturatesInsteadOfOverflowing)
{
    // With the limiter off and Feedback 100 % the loop gain is 1: the line
    // used to grow to Inf and NaN for good.
    CombRig rig;
    CombRig::Set(rig.Tap(0).feedback, 1.0);
    CombRig::Set(rig.Tap(0).limiterRelease, 0.0);
    CombRig::Set(rig.Tap(0).frequency, std::log10(20000.0));
    std::vector<float> const y = rig.Run(std::vector<float>(44100, 1e4f));
    NDelayInterpolated<float> const& line = rig.plugin->lines[0][0];
    float most = 0.0f;
    for (int i = 0; i < line.count; ++i)
    {
        ASSERT_TRUE(std::isfinite(line.buffer.data[i]));
        most = std::max(most, std::fabs(line.buffer.data[i]));
    }
    EXPECT_EQ(most, 100000.0f);
    for (float v : y)
        ASSERT_TRUE(std::isfinite(v));
}

TEST(NCombPluginTest, ZoomIsStoredAndLoaded)
{
    CombRig rig;
    rig.plugin->zoom.MinX = 0.25;
    rig.plugin->zoom.MaxX = 0.75;
    rig.plugin->zoom.MinY = 0.125;
    rig.plugin->zoom.LY = 1;
    std::vector<uint8_t> const state = rig.m.State();
    CombRig fresh;
    ASSERT_TRUE(fresh.m.Load(state));
    EXPECT_EQ(fresh.plugin->zoom.MinX, 0.25);
    EXPECT_EQ(fresh.plugin->zoom.MaxX, 0.75);
    EXPECT_EQ(fresh.plugin->zoom.MinY, 0.125);
    EXPECT_EQ(fresh.plugin->zoom.MaxY, 1.0);
    EXPECT_FALSE(fresh.plugin->zoom.LX);
    EXPECT_TRUE(fresh.plugin->zoom.LY);
}

TEST(NCombPluginTest, TapPointsAreViewsOfTheTapParameters)
{
    CombRig rig;
    NCombPlugin::NCombPoint& point = rig.plugin->pointList.points[1];
    EXPECT_EQ(point.index, 1);
    point.SetWidth(0.25);
    EXPECT_DOUBLE_EQ(*rig.Tap(1).panorama.processing, -0.5);
    point.SetWidth(2.0);
    EXPECT_DOUBLE_EQ(rig.Tap(1).panorama.GetEdited(), 1.0) << "clamped";
    point.SetHeight(0.5);
    EXPECT_DOUBLE_EQ(point.GetHeight(), 0.5);
    point.ResetHeight();
    EXPECT_DOUBLE_EQ(point.GetHeight(), 1.0);
    EXPECT_FALSE(point.IsActive());
    // The editor's graph binds to the list as it is.
    NPullPointGraph<NCombPlugin::NCombPointList> graph(rig.plugin->pointList);
    double x0 = -1, x1 = -1, y0 = -1, y1 = -1;
    graph.GetRange(x0, x1, y0, y1);
    EXPECT_EQ(x0, 0.0);
    EXPECT_NEAR(x1, std::log10(20000.0), 1e-12);
    EXPECT_EQ(y1, 1.0);
    EXPECT_EQ(&graph.list[2], &rig.plugin->pointList.points[2]);
}

// Each tap's group has its group-preset store: a preset of tap 2 holds tap 2's
// settings only and loads them back into tap 2.
TEST(NCombPluginTest, ATapsGroupPresetSavesAndRecallsThatTap)
{
    CombRig rig;
    for (int t = 0; t < NCombPlugin::kTaps; ++t)
    {
        ASSERT_NE(rig.Tap(t).groupPresets, nullptr);
        EXPECT_EQ(&rig.Tap(t).groupPresets->group, &rig.Tap(t).group);
        EXPECT_EQ(Utf8(rig.Tap(t).groupPresets->manager.FileBaseName), NCombPlugin::kGroupPresetFamily);
        EXPECT_EQ(rig.Tap(t).groupPresets->manager.Owner, rig.Tap(t).groupPresets.get());
    }
    auto& tap = rig.Tap(1);
    CombRig::Set(tap.feedback, 0.3);
    CombRig::Set(tap.gain, 0.7);
    CombRig::Set(tap.minFrequency, std::pow(10.0, 2.5));
    CombRig::Set(rig.Tap(2).feedback, 0.9);
    NXmlItem preset;
    NControl control;
    // The store names presets; the group only adds its settings.
    EXPECT_TRUE(tap.groupPresets->SavePreset(preset, 0, control, 1, NStringT<60>("Warm")));
    EXPECT_FALSE(preset.HasAttribute(NStringAndHashT<24>(NStringT<60>("name"))));

    CombRig::Set(tap.feedback, 0.0);
    CombRig::Set(tap.gain, 1.0);
    CombRig::Set(tap.minFrequency, 20.0);
    CombRig::Set(rig.Tap(2).feedback, 0.1);
    tap.groupPresets->LoadPreset(preset, nullptr);
    EXPECT_NEAR(*tap.feedback.value.value, 0.3, 1e-12);
    EXPECT_NEAR(*tap.gain.value.value, 0.7, 1e-12);
    EXPECT_EQ(std::log10(*tap.minFrequency.value.value), 2.5) << "the stored logarithm comes back";
    EXPECT_EQ(*rig.Tap(2).feedback.value.value, 0.1) << "another tap is not part of the preset";
}

TEST(NCombPluginTest, ModuleInvariants)
{
    zntest::ExpectModuleInvariants("Comb", "0 set Filter1 1\n0 set Serial2 1\n0 set Filter2 1\n"
                                           "0 set MinFreq 0.3\n0 set MinFreq1 0.37\n0 set MaxFreq1 0.6\n"
                                           "0 set Panorama 0.2\n0 set Shift1 0.6\n"
                                           "0 set Feedback 0.9\n");
}

TEST(NCombPluginTest, TheStoredSincSettingSelectsTheWindowedSincRead)
{
    CombRig rig;
    rig.plugin->sincInterpolation = true;
    rig.m.host.Setup(false);
    EXPECT_EQ(rig.plugin->lines[0][0].guard, 39);
    CombRig::Set(rig.Tap(0).frequency, std::log10(441.0)); // 50 samples: the sinc read
    CombRig::Set(rig.Tap(0).feedback, 0.0);
    std::vector<float> const y = rig.Run(CombRig::Impulse(200));
    // The windowed-sinc kernel band-limits: the echo is centred on sample 50
    // with the kernel's centre weight, its neighbours symmetric.
    EXPECT_NEAR(y[50], 0.83147237, 1e-5);
    EXPECT_NEAR(y[49], y[51], 1e-5);
    EXPECT_GT(y[49], 0.1f);
}

namespace
{
// The samples of a comb line, newest first.
std::vector<float> NewestFirst(NDelayInterpolated<float> const& line)
{
    std::vector<float> samples(size_t(line.count));
    for (int i = 0; i < line.count; ++i)
        samples[size_t(i)] = line.buffer.data[(line.position - 1 - i) & (line.count - 1)];
    return samples;
}

// Blocks of 512 straight to the module, as the audio thread runs them; the allocations counted.
int64_t Blocks(NCombPlugin& plugin, std::vector<float> x)
{
    std::vector<float> y(x.size()), xr = x, yr(x.size());
    zntest::AllocationScope scope;
    for (size_t t = 0; t < x.size(); t += 512)
    {
        float* in[2] = {x.data() + t, xr.data() + t};
        float* out[2] = {y.data() + t, yr.data() + t};
        plugin.ProcessBasicPlugin(in, out, int(std::min<size_t>(512, x.size() - t)));
    }
    return scope.Count();
}
} // namespace

// The lines hold the delays the tunings reach, not half a second each; an edit on the main
// thread grows them, the samples they held staying where the reads find them.
TEST(NCombPluginTest, LinesHoldWhatTheTuningsReachAndGrowOnAnEdit)
{
    CombRig rig;
    NCombPlugin& p = *rig.plugin;
    // 100, 316, 1000 and 3162 Hz at 44.1 kHz: 220.5 samples and less.
    for (int t = 0; t < NCombPlugin::kTaps; ++t)
    {
        EXPECT_GE(p.HeldDelaySamples(t), int(std::ceil(22050.0 / std::pow(10.0, 2.0 + 0.5 * t)))) << t;
        EXPECT_LE(p.lines[t][0].count, 256) << t;
    }
    std::vector<float> noise(2048);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = float(std::sin(0.37 * double(i)));
    EXPECT_EQ(Blocks(p, noise), 0);
    std::vector<float> const before = NewestFirst(p.lines[0][0]);
    int const otherHeld = p.HeldDelaySamples(1);

    NParameter& frequency = rig.m.Parameter("Frequency");
    frequency.SetParameterEdited(0.0); // 1 Hz: 22050 samples
    frequency.InitializeByEdited();
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(p.HeldDelaySamples(0), p.maxDelay);
    EXPECT_FALSE(p.GrowthRequested());
    std::vector<float> const after = NewestFirst(p.lines[0][0]);
    ASSERT_GT(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "growing keeps the line's samples";
    EXPECT_TRUE(std::all_of(after.begin() + std::ptrdiff_t(before.size()), after.end(), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(p.HeldDelaySamples(1), otherHeld) << "other taps stay";

    CombRig::Set(rig.Tap(0).feedback, 0.0);
    std::vector<float> const y = rig.Run(CombRig::Impulse(23040));
    EXPECT_EQ(y[22050], 1.0f) << "the full delay plays";
}

// A tuning lowered on the audio thread plays at the longest delay the lines hold and asks; the
// heartbeat grows them and the next block plays the full delay. No block allocates.
TEST(NCombPluginTest, ARiseOnTheAudioThreadIsHeldUntilTheHeartbeatGrowsTheLines)
{
    struct Case
    {
        char const* name;
        double frequency;
        double shift;
        int expected; // delay in samples at 44.1 kHz
    } const cases[] = {
        {"frequency", 1.0, 0.0, 2205},
        {"shift", 2.0, -24.0, 882},
        {"below the range", 0.0, -48.0, 22051},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        CombRig rig;
        NCombPlugin& p = *rig.plugin;
        int const held = p.HeldDelaySamples(0);
        ASSERT_LT(held, c.expected);
        CombRig::Set(rig.Tap(0).feedback, 0.0);
        CombRig::Set(rig.Tap(0).frequency, c.frequency);
        CombRig::Set(rig.Tap(0).shift, c.shift);
        std::vector<float> x = CombRig::Impulse(512 * 44);
        EXPECT_EQ(Blocks(p, x), 0);
        EXPECT_TRUE(p.GrowthRequested());
        EXPECT_EQ(p.HeldDelaySamples(0), held) << "nothing grows on the audio thread";

        p.ProcessUpdate();
        EXPECT_FALSE(p.GrowthRequested());
        EXPECT_GE(p.HeldDelaySamples(0), std::min(c.expected, p.maxDelay));
        // The line starts empty again: the impulse and its one echo at the full delay.
        for (int t = 0; t < NCombPlugin::kTaps; ++t)
            for (auto& line : p.lines[t])
                std::fill_n(line.buffer.data, line.count, 0.0f);
        std::vector<float> y(x.size()), xr = x, yr(x.size());
        {
            zntest::AllocationScope scope;
            for (size_t t = 0; t < x.size(); t += 512)
            {
                float* in[2] = {x.data() + t, xr.data() + t};
                float* out[2] = {y.data() + t, yr.data() + t};
                p.ProcessBasicPlugin(in, out, 512);
            }
            EXPECT_EQ(scope.Count(), 0);
        }
        EXPECT_FALSE(p.GrowthRequested());
        size_t const d = size_t(std::min(c.expected, p.maxDelay));
        EXPECT_NEAR(y[d], 1.0f, 1e-3f) << "echo at " << d;
        EXPECT_EQ(y[d - 3], 0.0f);
    }
}

// A tuning a macro control drives may move anywhere in its range within a block: its tap's
// lines hold the longest delay that range reaches; the other taps keep theirs.
TEST(NCombPluginTest, ATuningAMacroControlDrivesHoldsItsWholeRange)
{
    struct Case
    {
        char const* target;
        int longest; // delay in samples at 44.1 kHz
    } const cases[] = {
        {"Frequency", 22051}, // 1 Hz, bounded by the longest delay
        {"Shift", 3528},      // 100 Hz four octaves down
    };
    for (Case const& c : cases)
    {
        char const* target = c.target;
        SCOPED_TRACE(target);
        CombRig rig;
        NCombPlugin& p = *rig.plugin;
        // A module in a grid has none of its own: one here stands for its owner's.
        p.CreateMultiParameters(1);
        int const others = p.HeldDelaySamples(1);
        ASSERT_LT(p.HeldDelaySamples(0), p.maxDelay);
        auto* item = new NMultiParameterItem(&p);
        item->ParameterName = NStringT<60>(target);
        ASSERT_TRUE(item->UpdateParameterAssociation());
        p.multiParameters[0]->items.Add(item);
        p.GrowStorage();
        EXPECT_GE(p.HeldDelaySamples(0), c.longest);
        EXPECT_LE(p.HeldDelaySamples(0), p.maxDelay);
        EXPECT_EQ(p.HeldDelaySamples(1), others);
    }
}
