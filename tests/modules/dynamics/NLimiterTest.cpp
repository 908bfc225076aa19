// The limiter modules through the test host's engine: ceiling, latency,
// band mode and the stored form.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <iostream>
#include <thread>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "modules/dynamics/NLimiterMBPlugin.h"
#include "tests/audio/NMetersTestSupport.h"
#include "modules/dynamics/NLimiterPlugin.h"
#include "modules/dynamics/NSaturatorPlugin.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NStringTestUtil.h"

using zntest::SetValue;

namespace
{
constexpr double kRate = 48000.0;
// At 48 kHz this is 0.2 s, the length the sine sweep in Signal is built for. Changing it without
// the sweep's 0.2 divisor moves the frequency the sweep ends on.
constexpr int kFrames = 9600;

// Builds one stereo test signal of kFrames samples. The index must agree with kSignalNames, since
// failures are reported under that name; an index outside 0 to 3 gives the sweep.
NTestHostAudio Signal(int kind)
{
    NTestHostAudio a;
    a.rate = kRate;
    a.channels.assign(2, std::vector<float>(size_t(kFrames), 0.0f));
    // Generated for each kind, though just the noise and the bursts read from it.
    auto noise = zntest::StereoNoise(kRate, kFrames, 21, 100.0f); // +40 dB
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kFrames; ++i)
        {
            float& y = a.channels[size_t(c)][size_t(i)];
            double const t = i / kRate;
            switch (kind)
            {
            case 0: y = noise.channels[size_t(c)][size_t(i)]; break;
            // The channels differ in sign and size: the left is 12 dB over full scale while the
            // right stays below it, so a limiter that looked at one channel alone would treat the
            // two very differently.
            case 1: y = c == 0 ? 4.0f : -0.7f; break;
            // Sixty samples per half-wave, so a 400 Hz square at 48 kHz whose samples sit exactly
            // at full scale.
            case 2: y = (i / 60) % 2 == 0 ? 1.0f : -1.0f; break;
            // Loud and nearly silent stretches of 1500 frames (31.25 ms) take turns, so the
            // limiter has to attack and release several times within one render.
            case 3: y = (i / 1500) % 2 == 0 ? noise.channels[size_t(c)][size_t(i)] * 0.3f : 0.001f; break;
            // The phase is the integral of a linearly rising frequency: 20 Hz + 99900 t, which
            // reaches 20 kHz at t = 0.2 s. The amplitude of 3 keeps it about 9.5 dB over full
            // scale throughout.
            default: y = float(3.0 * std::sin(2.0 * M_PI * (20.0 * t + 0.5 * (20000.0 - 20.0) / 0.2 * t * t))); break;
            }
        }
    return a;
}
// Same order as the cases in Signal.
char const* const kSignalNames[] = {"noise +40 dB", "DC", "full-scale square", "bursts", "sine sweep"};
} // namespace

// Every output sample stays within the ceiling, for every signal and setting;
// the reported ceiling is that gain.
TEST(NLimiterTest, OutputNeverExceedsTheCeiling)
{
    // In dB. Attack below is in seconds and the look-ahead is a plain ratio, so 1.0 stands for 100
    // percent.
    double const ceilings[] = {0.0, -0.1, -3.0, -24.0};
    double const attacks[] = {0.0, 0.005};
    double const lookAheads[] = {0.0, 1.0, 4.0};
    // Gathers the left channel of the 0 dB runs for each signal: 2 attacks x 3 look-aheads x 2
    // saturation settings make 12 runs, or 115200 samples.
    std::vector<float> truePeakProbe[5];
    int runs = 0;
    for (int kind = 0; kind < 5; ++kind)
        for (double ceiling : ceilings)
            for (double attack : attacks)
                for (double lookAhead : lookAheads)
                    for (int saturation = 0; saturation < 2; ++saturation)
                    {
                        SCOPED_TRACE(testing::Message() << kSignalNames[kind] << " ceiling " << ceiling << " attack "
                                                        << attack << " look-ahead " << lookAhead << " sat "
                                                        << saturation);
                        // A new module for each combination, so no envelope or delay content
                        // carries over from the previous run.
                        zntest::ModuleHost m("Limiter");
                        // The host holds a base pointer. The cast is valid because the kind named
                        // at creation makes this class, so the name and the cast have to be
                        // changed together.
                        auto& p = *static_cast<NLimiterPlugin*>(m.plugin);
                        SetValue(p, p.ceiling, ceiling);
                        SetValue(p, p.attack, attack);
                        SetValue(p, p.lookAheadRatio, lookAhead);
                        SetValue(p, p.saturation, saturation ? 0.7 : 0.0);
                        SetValue(p, p.threshold, 0.5);
                        NTestHostAudio const out = m.Render(Signal(kind), "", {512});
                        // The dB value as a level: -3 gives about 0.708 and -24 about 0.063. It is
                        // rounded to float because the samples are floats and the comparison below
                        // has no tolerance at all.
                        float const limit = float(std::min(std::pow(10.0, ceiling / 20.0), 1.0));
                        float peak = 0.0f;
                        for (auto const& ch : out.channels)
                            for (float v : ch)
                                peak = std::max(peak, std::fabs(v));
                        EXPECT_LE(peak, limit);
                        EXPECT_NEAR(p.GetCeiling(), limit, 1e-7);
                        // An exact comparison works here because the value comes straight from the
                        // table and is never computed.
                        if (ceiling == 0.0)
                            truePeakProbe[kind].insert(truePeakProbe[kind].end(), out.channels[0].begin(), out.channels[0].end());
                        ++runs;
                    }
    // 5 signals x 4 ceilings x 2 attacks x 3 look-aheads x 2 saturation settings. Extending one of
    // the tables means changing this number too.
    EXPECT_EQ(runs, 240);
    // Information only: the 4x-oversampled peak of the 0 dB runs, per signal (runs joined end to end).
    for (int kind = 0; kind < 5; ++kind)
    {
        // The samples reach the script as raw float32 on its standard input. The script uses np
        // and sys without importing them, so it depends on the helper to provide both, and SciPy
        // must be installed for this test to pass.
        auto const numbers = zntest::PythonNumbers(
            "from scipy.signal import resample_poly\n"
            "x = np.frombuffer(sys.stdin.buffer.read(), np.float32).astype(np.float64)\n"
            "print(np.max(np.abs(resample_poly(x, 4, 1))))\n",
            truePeakProbe[kind]);
        // Stops here if the script printed nothing, because numbers[0] is read next. The value
        // itself is not asserted: the ceiling is checked on the samples, and the curve
        // interpolated between them can rise higher.
        ASSERT_EQ(numbers.size(), 1u);
        std::cout << "[ info ] 4x-oversampled peak at Ceiling 0 dB, " << kSignalNames[kind] << ": " << numbers[0]
                  << " (" << 20.0 * std::log10(numbers[0]) << " dBFS)\n";
    }
}

// Checks the formula max(attack, peak hold) x ratio x rate twice per case, once through the static
// function and once through a module that has rendered with the same settings.
TEST(NLimiterTest, LatencyIsTheRoundedLookAhead)
{
    struct Case
    {
        // Attack and peak hold in seconds, look-ahead as a ratio.
        double attack, peakHold, lookAhead;
        // In samples. For 0.1, 0.05 and 4.0 the longer time wins: 0.1 x 4 x 48000 = 19200. With
        // attack 0 the hold takes over: 0.05 x 0.5 x 48000 = 1200. The last case comes to just
        // under half a sample (0.49999...) and must round down to 0.
        int expected;
    } const cases[] = {
        {0.1, 0.05, 4.0, 19200}, {0.1, 0.05, 0.0, 0}, {0.0, 0.0, 4.0, 0},
        {0.005, 0.0, 1.0, 240},  {0.0, 0.05, 0.5, 1200}, {0.0000104166666, 0.0, 1.0, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(NLimiterPlugin::LookAheadLength(c.attack, c.peakHold, c.lookAhead, kRate), c.expected);
        zntest::ModuleHost m("Limiter");
        auto& p = *static_cast<NLimiterPlugin*>(m.plugin);
        SetValue(p, p.attack, c.attack);
        SetValue(p, p.peakHold, c.peakHold);
        SetValue(p, p.lookAheadRatio, c.lookAhead);
        // One short block is enough for the module to take up the new settings; the latency is
        // read after it, not before.
        m.Render(zntest::StereoNoise(kRate, 64), "", {64});
        EXPECT_EQ(p.GetLatency(), c.expected);
        if (c.expected == 0)
        {
            // A length of zero must leave the delay empty rather than keep a line of some minimum
            // size.
            EXPECT_EQ(p.voice.states[0]->delay.count, 0) << "no delay line";
        }
    }
    // Halves go to even: 2.5 and 3.5 samples.
    EXPECT_EQ(NLimiterPlugin::LookAheadLength(2.5, 0.0, 1.0, 1.0), 2);
    // With a rate of 1 the attack is itself a number of samples. The two checks work as a pair:
    // 2.5 giving 2 rules out rounding halves up, and 3.5 giving 4 rules out cutting the fraction
    // off.
    EXPECT_EQ(NLimiterPlugin::LookAheadLength(3.5, 0.0, 1.0, 1.0), 4);
}

TEST(NLimiterTest, QuietSineComesOutExactlyLateAtUnityGain)
{
    for (double lookAhead : {1.0, 4.0})
    {
        zntest::ModuleHost m("Limiter");
        auto& p = *static_cast<NLimiterPlugin*>(m.plugin);
        // Without a knee the transfer curve is a straight line right up to the threshold, so the
        // sine is not bent at all and can be compared sample by sample.
        SetValue(p, p.kneeSize, 0.0);
        SetValue(p, p.attack, 0.005);
        SetValue(p, p.lookAheadRatio, lookAhead);
        NTestHostAudio in;
        in.rate = kRate;
        in.channels.assign(2, std::vector<float>(size_t(kFrames)));
        for (int i = 0; i < kFrames; ++i)
            in.channels[0][size_t(i)] = in.channels[1][size_t(i)] = float(0.1 * std::sin(2.0 * M_PI * 997.0 * i / kRate));
        NTestHostAudio const out = m.Render(in, "", {256});
        int const L = p.GetLatency();
        // 240 samples for a ratio of 1 and 960 for 4. The default mode of nearbyint sends halves
        // to even, the same rule the module's own length follows.
        EXPECT_EQ(L, int(std::nearbyint(0.005 * lookAhead * kRate)));
        for (int i = 0; i < kFrames; ++i)
        {
            // The delay starts out silent, so the first L output samples must be zero; from then
            // on output i is input i - L.
            float const expected = i >= L ? in.channels[0][size_t(i - L)] : 0.0f;
            // An assertion that ends the test at the first wrong sample, instead of reporting
            // thousands of them.
            ASSERT_NEAR(out.channels[0][size_t(i)], expected, 1e-6) << i;
        }
    }
}

TEST(NLimiterTest, ModuleInvariants)
{
    // Louder noise, the settings set on the module object before it renders.
    zntest::ModuleCheckOptions o;
    // The options object is reused for all three kinds below. Just the configure function is
    // replaced each time, so this scale applies to LimiterEx and LimiterMB as well.
    o.inputScale = 2.0f;
    o.configure = [](NAudioPlugin& plugin) {
        auto& p = static_cast<NLimiterPlugin&>(plugin);
        SetValue(p, p.attack, 0.002);
        SetValue(p, p.peakHold, 0.001);
        SetValue(p, p.threshold, 0.4);
        SetValue(p, p.saturation, 0.5);
        SetValue(p, p.ceiling, -1.0);
    };
    zntest::ExpectModuleChecks("Limiter", o);
    // Look-ahead of 2 x 10 ms, a delay longer than the attack itself.
    o.configure = [](NAudioPlugin& plugin) {
        auto& p = static_cast<NLimiterPlugin&>(plugin);
        SetValue(p, p.attack, 0.01);
        SetValue(p, p.lookAheadRatio, 2.0);
        SetValue(p, p.threshold, 0.3);
    };
    zntest::ExpectModuleChecks("LimiterEx", o);
    o.configure = [](NAudioPlugin& plugin) {
        auto& p = static_cast<NLimiterMBPlugin&>(plugin);
        p.mode = NLimiterMBMode::kAutomaticThresholdCompensation;
        // Goes over the band modules that exist, not merely those in use, so the settings hold
        // however many bands are active.
        for (int i = 0; i < p.GetBandPluginCount(); ++i)
        {
            SetValue(p.Band(i), p.Band(i).attack, 0.001);
            SetValue(p.Band(i), p.Band(i).saturation, 0.3);
        }
    };
    zntest::ExpectModuleChecks("LimiterMB", o);
}

// A change on the audio thread rebuilds the engine in storage reserved at set-up.
TEST(NLimiterTest, ChangesWithinTheBlockStreamAllocateNothing)
{
    zntest::ModuleHost m("Limiter");
    auto& p = *static_cast<NLimiterPlugin*>(m.plugin);
    // Runs before the allocation count starts, so that set-up and the first block have already
    // reserved their storage.
    m.Render(zntest::StereoNoise(kRate, 2048), "", {512});
    std::vector<float> l(512), r(512), ol(512), orr(512);
    auto noise = zntest::StereoNoise(kRate, 512, 9, 3.0f);
    // The engine is handed four input pointers; the last two stay null here.
    float* ins[4] = {noise.channels[0].data(), noise.channels[1].data(), nullptr, nullptr};
    float* outs[2] = {ol.data(), orr.data()};
    // Counts from this point on, which is why the noise and the output buffers are made above it.
    zntest::AllocationScope scope;
    // Each block makes the look-ahead longer. Where the attack exceeds the peak hold the lengths
    // are 40 b (b + 1) samples for block b: 0, 80, 240, 480, 800 and 1200. The delay therefore has
    // to grow between blocks without new storage.
    for (int block = 0; block < 6; ++block)
    {
        *p.attack.processing = 0.01 * (block + 1) / 6.0;
        *p.lookAheadRatio.processing = 0.5 * block;
        *p.threshold.processing = 0.2 + 0.1 * block;
        // The values were written straight into the processing side, without SetValue, so the
        // change is announced by hand before the block that has to pick it up.
        p.SetParametersChanged();
        m.host.ProcessAudio(ins, outs, 512);
    }
    EXPECT_EQ(scope.Count(), 0);
}

TEST(NLimiterTest, StoredForm)
{
    zntest::ModuleHost m("LimiterEx");
    auto& p = *static_cast<NLimiterPlugin*>(m.plugin);
    // One Store method serves both directions; the flag given to the NXmlStore decides whether it
    // writes to the item or reads from it.
    auto save = [&](NXmlItem& item) {
        NXmlStore store(&item, NXmlStore::kStoring);
        p.Store(store);
    };
    auto load = [&](NXmlItem& item) {
        NXmlStore store(&item, 0);
        p.Store(store);
    };
    NXmlItem a;
    save(a);
    EXPECT_FALSE(a.HasAttribute(NStringAndHashT<24>("TrueHold"))) << "written only when false";
    EXPECT_FALSE(a.HasSubItem(NStringT<60>("CustomShapes"))) << "deleted when empty";
    EXPECT_FALSE(a.HasSubItem(NStringT<60>("NDynamicsMeters2")));
    // The opposite of the default, so the attribute has to appear in the next save.
    p.trueHold = false;
    NXmlItem b;
    save(b);
    ASSERT_TRUE(b.HasAttribute(NStringAndHashT<24>("TrueHold")));

    struct Case
    {
        // Null takes the attribute out before loading, which is not the same as a text nobody
        // knows: an absent ReleaseMode loads as 1 but "nonsense" as 3, while AttackMode gives 3
        // for both. Known names match in any letter case, as "EXTREME" shows.
        char const* attack;   // null: absent
        char const* release;  // null: absent
        int attackMode, releaseMode;
    } const cases[] = {
        {nullptr, nullptr, 3, 1},        {"", "", 3, 3},           {"nonsense", "nonsense", 3, 3},
        {"slowest", "EXTREME", 0, 5},    {"custom (LOGARITHMIC)", "Custom", 7, 6},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.attack ? c.attack : "(absent)");
        NXmlItem item;
        // Starts from a complete item, so the attributes under test are the only ones that differ
        // between cases.
        save(item);
        // The save above wrote the modes loaded by the previous case. Left in place, they would be
        // read back whenever a case means the attribute to be absent.
        item.DeleteAttribute(NStringAndHashT<24>("AttackMode"));
        item.DeleteAttribute(NStringAndHashT<24>("ReleaseMode"));
        item.DeleteAttribute(NStringAndHashT<24>("TrueHold"));
        if (c.attack)
            item.SetAttribute(NStringAndHashT<24>("AttackMode"), NVariant(NStringT<60>(c.attack)));
        if (c.release)
            item.SetAttribute(NStringAndHashT<24>("ReleaseMode"), NVariant(NStringT<60>(c.release)));
        // Set to false first, so the true expected below can only come from the load.
        p.trueHold = false;
        load(item);
        EXPECT_TRUE(p.trueHold) << "a missing TrueHold loads true";
        EXPECT_EQ(p.attackMode, c.attackMode);
        EXPECT_EQ(p.releaseMode, c.releaseMode);
    }
    // Custom modes keep their curves under "CustomShapes".
    NXmlItem custom;
    // Relies on the last case of the loop having left both modes on a custom setting (7 and 6). A
    // case added after it would have to do the same.
    save(custom);
    ASSERT_TRUE(custom.HasSubItem(NStringT<60>("CustomShapes")));
    // Takes no name: it returns the sub-item that the HasSubItem call just before it found, so no
    // other lookup may come between the two.
    NXmlItem* shapes = custom.GetSubItem();
    EXPECT_TRUE(shapes->HasSubItem(NStringT<60>("CustomAttackShape")));
    EXPECT_TRUE(shapes->HasSubItem(NStringT<60>("CustomReleaseShape")));
    // The mode was loaded as "custom (LOGARITHMIC)" and is written back in its standard spelling.
    EXPECT_EQ(Utf8(custom.GetAttribute(NStringAndHashT<24>("AttackMode"), NStringT<60>())), "Custom (logarithmic)");
}

// The group "Saturation" and Dry/Wet ("saturation") differ only in letter case:
// the identifier and the stored key must reach Dry/Wet.
TEST(NLimiterTest, SaturationIdentifierReachesDryWet)
{
    zntest::ModuleHost m("Limiter");
    auto& p = *static_cast<NLimiterPlugin*>(m.plugin);
    for (char const* id : {"saturation", "Saturation", "SATURATION"})
    {
        int const i = p.GetParameterByIDIfExists(NStringT<60>(id));
        ASSERT_GE(i, 0) << id;
        // Compares addresses, so this must be the very Dry/Wet object and not another parameter
        // with a similar name. The cast brings both sides to the same pointer type.
        EXPECT_EQ(p.GetParameter(i), static_cast<NParameter*>(&p.saturation)) << id;
    }
    SetValue(p, p.saturation, 0.25);
    auto state = m.State();
    zntest::ModuleHost fresh("Limiter");
    auto& q = *static_cast<NLimiterPlugin*>(fresh.plugin);
    // Through a second module, so the value can only have come from the stored state. If the key
    // led to the group instead, Dry/Wet would not receive the 0.25.
    ASSERT_TRUE(fresh.Load(state));
    EXPECT_NEAR(*q.saturation.value.value, 0.25, 1e-12);
}

// Band mode through the multiband limiter: threshold level, reported ceiling and the
// untouched engine output when the saturation amount is 0.
TEST(NLimiterTest, BandMode)
{
    zntest::ModuleHost m("LimiterMB");
    auto& mb = *static_cast<NLimiterMBPlugin*>(m.plugin);
    mb.mode = NLimiterMBMode::kAutomaticThresholdCompensation;
    // Moves one band away from the others, so a threshold applied to the wrong band would show.
    SetValue(mb.Band(2), mb.Band(2).bandThreshold, 3.0);
    m.Render(zntest::StereoNoise(kRate, 2048), "", {512});
    ASSERT_EQ(mb.GetBandPluginCount(), 6);
    for (int i = 0; i < mb.GetBandPluginCount(); ++i)
        EXPECT_TRUE(mb.Band(i).IsBandMode());
    // The bands in use recompute at their block starts.
    for (int i = 0; i < mb.bandCount; ++i)
    {
        NLimiterPlugin& band = mb.Band(i);
        // The dB sum is turned into a level by exp(dB x kDecibelToLn) and then scaled by the
        // factor the multiband module shares among its bands. The 3 dB set on band 2 raise its
        // level by about 1.41 times.
        double const expected =
            std::exp((band.bandThresholdOffset + *band.bandThreshold.processing) * NLimiterPlugin::kDecibelToLn) *
            mb.thresholdFactor;
        EXPECT_NEAR(band.thresholdLevel, expected, 1e-12);
        EXPECT_EQ(band.ceilingValue, 1.0) << "band mode never writes the ceiling";
        // Inside a band the Ceiling cannot be reached by its identifier; -1 is the lookup's answer
        // for not found.
        EXPECT_EQ(band.GetParameterByIDIfExists(NStringT<60>("ceiling")), -1);
    }

    // Saturation 0 and unchanged: the block is exactly the engine's output.
    zntest::ModuleHost other("LimiterMB");
    // Gets the same settings and the same noise as the first module. The comparison needs both
    // band engines to be in the same state before the test block, or their outputs would differ
    // for reasons of history.
    auto& twin = *static_cast<NLimiterMBPlugin*>(other.plugin);
    twin.mode = NLimiterMBMode::kAutomaticThresholdCompensation;
    SetValue(twin.Band(2), twin.Band(2).bandThreshold, 3.0);
    other.Render(zntest::StereoNoise(kRate, 2048), "", {512});
    NLimiterPlugin& a = mb.Band(0);
    NLimiterPlugin& b = twin.Band(0);
    SetValue(a, a.attack, 0.0);
    SetValue(b, b.attack, 0.0);
    // Tells each band of the attack change; both get it, so the two stay in step.
    a.AnyChangeNotify();
    b.AnyChangeNotify();
    auto in = zntest::StereoNoise(kRate, 256, 17, 2.0f);
    std::vector<float> x0 = in.channels[0], x1 = in.channels[1];
    std::vector<float> y0(256), y1(256), z0(256), z1(256);
    float* ins[2] = {x0.data(), x1.data()};
    float* outA[2] = {y0.data(), y1.data()};
    float* outB[2] = {z0.data(), z1.data()};
    // The whole path of a band on one side and the bare engine on the other, on the same input.
    a.ProcessBasicPlugin(ins, outA, 256);
    b.engine.ProcessChannels(ins, outB, ins, 256, 2, b.voice.pointers.data(), 0);
    // Bit-exact on purpose: any arithmetic after the engine, even a mix by an amount of 0 that
    // rounds, could show up as a difference.
    EXPECT_EQ(y0, z0);
    EXPECT_EQ(y1, z1);
}

// Attack, Peak hold and Look-ahead changes raise the latency notification; Release does not.
TEST(NLimiterTest, LookAheadChangesNotifyTheLatency)
{
    zntest::ModuleHost m("Limiter");
    auto& p = *static_cast<NLimiterPlugin*>(m.plugin);
    // Connects the module's own handler to its latency event, so that a notification leaves a
    // trace in pendingLatencyReport.
    p.OnLatencyChange.Add(static_cast<NAudioPlugin*>(&p), &NAudioPlugin::OnLatencyChangeHandler);
    struct Case
    {
        NParameter* parameter;
        bool notifies;
    } const cases[] = {{&p.attack, true}, {&p.peakHold, true}, {&p.lookAheadRatio, true}, {&p.release, false},
                       {&p.kneeSize, false}};
    for (Case const& c : cases)
    {
        // -1 means that no report is waiting. It is put back for each case, otherwise the first
        // parameter that notifies would make the later ones appear to notify as well.
        p.pendingLatencyReport = -1;
        // Raises the change event directly, with the value left as it is: what is tested is which
        // parameters are wired to the latency, not the latency itself.
        c.parameter->OnChange.ExecuteImmediately(NOnNotifyParams(c.parameter, 0));
        EXPECT_EQ(p.pendingLatencyReport != -1, c.notifies) << Utf8(NStringT<60>(c.parameter->GetID()));
    }
}

namespace
{
// Meters are off in the product; these tests switch them on for the modules they create.
struct MetersOn
{
    // The switch is static and so shared by all modules. Declare this object before the module
    // hosts, so that they are created with meters on and destroyed before it is turned off. Do not
    // nest two of them: the inner one's end turns the meters off for both.
    MetersOn() { NAudioPlugin::NAudioPlugin_Meters = true; }
    ~MetersOn() { NAudioPlugin::NAudioPlugin_Meters = false; }
};

// Saves the module into the item and returns the meters' part of it, or null if none was written.
// The pointer leads into the caller's item and is valid only while that item lives.
NXmlItem* MetersItem(NLimiterPlugin& p, NXmlItem& item)
{
    NXmlStore store(&item, NXmlStore::kStoring);
    p.Store(store);
    return item.HasSubItem(NStringT<60>("NDynamicsMeters2")) ? item.GetSubItem() : nullptr;
}

// Stands in for the editor's builder: a GUI, created, the view's objects added.
void BuildMeters(NLimiterPlugin& l)
{
    l.Meters2.gui = std::make_unique<meterstest::FakeGUI>();
    l.Meters2.created = true;
    // The order matters: the view's objects must exist before they can be added to the container,
    // and the container needs its objects before it is initialised with the module's channel count
    // and rate. The reset comes last, so metering starts from a clean maximum.
    l.GainReductionView.CreateObjects(NStringT<60>("Gain Reduction"), NStringT<60>("Gain Reduction"));
    l.GainReductionView.AddObjects(l.Meters2);
    l.Meters2.Initialize(l.GetChannelCount(), l.GetProcessingRate());
    l.Meters2.Reset();
}
} // namespace

// With meters built, the display settings live under "NDynamicsMeters2" (absent while they
// are the defaults) and come back byte for byte through a fresh module, whose container has
// no GUI and so keeps the item whole.
TEST(NLimiterTest, MeterSettingsRoundTrip)
{
    MetersOn on;
    meterstest::FakeServices services;
    zntest::ModuleHost m("LimiterEx");
    auto& p = *static_cast<NLimiterPlugin*>(m.plugin);
    // Shows that the module took up the switch when it was created; the steps below would prove
    // nothing without it.
    ASSERT_TRUE(p.metersEnabled);
    BuildMeters(p);
    m.Render(zntest::StereoNoise(kRate, 1024), "", {256});
    NXmlItem plain;
    EXPECT_EQ(MetersItem(p, plain), nullptr) << "deleted when empty";

    // From here on the settings differ from their defaults, one or more in the container and one
    // in the view's meter, so both levels of the stored item are covered.
    p.Meters2.SecondsPerPixel = 0.02;
    p.Meters2.Enabled = false;
    p.Meters2.ProcessHiddenGraphs = true;
    p.Meters2.Guide[1] = 0.25;
    p.GainReductionView.meter->DisplayMaximum = true;
    NXmlItem item;
    NXmlItem* meters = MetersItem(p, item);
    ASSERT_NE(meters, nullptr);
    EXPECT_TRUE(meters->HasAttribute(NStringAndHashT<24>("SecondsPerPixel")));
    EXPECT_TRUE(meters->HasAttribute(NStringAndHashT<24>("Guide1")));
    EXPECT_TRUE(meters->HasSubItem(NStringT<60>("GainReductionM")));

    std::vector<uint8_t> const first = m.State();
    zntest::ModuleHost fresh("LimiterEx");
    auto& q = *static_cast<NLimiterPlugin*>(fresh.plugin);
    fresh.Render(zntest::StereoNoise(kRate, 64), "", {64});
    ASSERT_TRUE(fresh.Load(first));
    EXPECT_TRUE(q.Meters2.loadPending) << "no GUI: kept whole";
    // With no GUI there are no live settings to write, so the module must hand back the item it
    // kept, unchanged.
    EXPECT_EQ(fresh.State(), first) << "state round trip";

    BuildMeters(q);
    // Passes the kept item on to the objects that have just been built. The values checked below
    // arrive with this call.
    q.Meters2.ApplyDeferred();
    EXPECT_DOUBLE_EQ(q.Meters2.SecondsPerPixel, 0.02);
    EXPECT_FALSE(q.Meters2.Enabled);
    EXPECT_TRUE(q.Meters2.ProcessHiddenGraphs);
    EXPECT_DOUBLE_EQ(q.Meters2.Guide[1], 0.25);
    EXPECT_TRUE(q.GainReductionView.meter->DisplayMaximum);
    // Unlike the comparison above, these bytes are now written from the live settings.
    EXPECT_EQ(fresh.State(), first) << "the built container stores the same";
}

// The audio thread only tries the meters' lock: while another thread holds it the block still
// completes with the same output, only that block's meter values are dropped, and the next
// block feeds again. Nothing allocates.
TEST(NLimiterTest, MeterFeedingNeverWaits)
{
    MetersOn on;
    meterstest::FakeServices services;
    zntest::ModuleHost m("Limiter");
    // Gets the same settings, meters and noise, but nobody ever holds its lock, so its output
    // shows what the audio should be.
    zntest::ModuleHost reference("Limiter");
    auto& p = *static_cast<NLimiterPlugin*>(m.plugin);
    for (auto* h : {&m, &reference})
    {
        auto& l = *static_cast<NLimiterPlugin*>(h->plugin);
        SetValue(l, l.threshold, 0.3);
        BuildMeters(l);
        h->Render(zntest::StereoNoise(kRate, 1024, 4), "", {512});
    }
    ASSERT_NE(p.GainReductionView.source, nullptr);
    // The source holds the gain as a ratio: 1.0 means no reduction, and smaller values mean more.
    EXPECT_LT(p.GainReductionView.source->GetMaxValue(), 1.0) << "the set-up render was metered";
    constexpr int kBlock = 512;
    auto noise = zntest::StereoNoise(kRate, kBlock * 3, 9, 3.0f);
    std::vector<float> out[2][2];
    for (auto& o : out)
        for (auto& ch : o)
            ch.assign(size_t(kBlock), 0.0f);

    // The hand-over between the two threads: 1 asks the holder to take the lock, 2 says it has it,
    // 3 asks it to let go, 4 says it has. The test thread sets the odd values and the holder the
    // even ones.
    std::atomic<int> stage{0};
    std::thread holder([&] {
        while (stage.load() != 1)
            std::this_thread::yield();
        p.metersLock.Enter(true, 1, false);
        stage.store(2);
        while (stage.load() != 3)
            std::this_thread::yield();
        p.metersLock.Exit(1);
        stage.store(4);
    });

    double deepest[3] = {};
    bool same = true;
    // Block 0 runs with the lock free, block 1 while the holder has it, and block 2 after its
    // release.
    for (int block = 0; block < 3; ++block)
    {
        if (block == 2)
        {
            stage.store(3);
            while (stage.load() != 4)
                std::this_thread::yield();
        }
        // Waits for the lock: before the holder takes it, after it let go.
        p.Meters2.Reset();
        if (block == 1)
        {
            // Must follow the reset. If the holder already had the lock, the reset would wait for
            // it, and the holder waits for a stage that only this thread can set, so neither would
            // go on.
            stage.store(1);
            while (stage.load() != 2)
                std::this_thread::yield();
        }
        {
            // Covers just the two ProcessAudio calls; the checks and the thread hand-over stay
            // outside the count.
            zntest::AllocationScope scope;
            for (int h = 0; h < 2; ++h)
            {
                float* ins[4] = {noise.channels[0].data() + block * kBlock, noise.channels[1].data() + block * kBlock,
                                 nullptr, nullptr};
                float* outs[2] = {out[h][0].data(), out[h][1].data()};
                (h == 0 ? m : reference).host.ProcessAudio(ins, outs, kBlock);
            }
            EXPECT_EQ(scope.Count(), 0) << block;
        }
        // Collected in a flag and checked after the join. An assertion that returned from inside
        // this loop would destroy a thread that is still running, and that terminates the program.
        same = same && out[0][0] == out[1][0] && out[0][1] == out[1][1];
        deepest[block] = p.GainReductionView.source->GetMaxValue();
    }
    holder.join();
    EXPECT_TRUE(same) << "a held meter lock changed the audio";
    EXPECT_LT(deepest[0], 1.0) << "a loud block reduces the gain";
    // Exactly the value left by the reset, since nothing was fed after it.
    EXPECT_EQ(deepest[1], 1.0) << "the busy block feeds nothing";
    EXPECT_LT(deepest[2], 1.0) << "the next block feeds again";
}

// The view's maximum reduction is the ratio of the output's peak to the input's for a sine
// 12 dB over the ceiling, once the limiter has settled.
TEST(NLimiterTest, MeterShowsTheMaximumReduction)
{
    MetersOn on;
    meterstest::FakeServices services;
    zntest::ModuleHost m("Limiter");
    auto& p = *static_cast<NLimiterPlugin*>(m.plugin);
    BuildMeters(p);
    // 12 dB over the ceiling.
    double const ceiling = std::exp(*p.ceiling.value.value * std::log(10.0) / 20.0);
    // A factor of 4 is 12.04 dB; the signal lasts one second.
    auto const in = zntest::StereoSine(kRate, 4.0 * ceiling, 1000.0, int(kRate));
    m.Render(in, "", {512});
    // The first render lets the limiter settle. Clearing the maximum here keeps that onset out of
    // the value read at the end.
    p.Meters2.Reset();
    auto const out = m.Render(in, "", {512});
    double inPeak = 0.0, outPeak = 0.0;
    // Measures the second half of the second render. Peaks of a steady sine do not depend on their
    // position, so the limiter's delay needs no correction.
    for (size_t i = size_t(kRate) / 2; i < in.channels[0].size(); ++i)
    {
        inPeak = std::max(inPeak, double(std::fabs(in.channels[0][i])));
        outPeak = std::max(outPeak, double(std::fabs(out.channels[0][i])));
    }
    double const shown = p.GainReductionView.source->GetMaxValue();
    ASSERT_GT(inPeak, 0.0);
    // Both sides are turned into dB, so the tolerance is 0.1 dB. An output held right at the
    // ceiling would be a quarter of the input, or -12.04 dB.
    EXPECT_NEAR(20.0 * std::log10(shown), 20.0 * std::log10(outPeak / inPeak), 0.1);
}

// The module checks with the meters built and fed.
TEST(NLimiterTest, ModuleChecksWithMetersFed)
{
    MetersOn on;
    meterstest::FakeServices services;
    zntest::ModuleCheckOptions o;
    // The checks create their own modules, so the meters are built in this callback; the switch
    // and the services above have to outlive the whole call.
    o.configure = [](NAudioPlugin& plugin) {
        auto& l = static_cast<NLimiterPlugin&>(plugin);
        SetValue(l, l.threshold, 0.3);
        BuildMeters(l);
    };
    zntest::ExpectModuleChecks("Limiter", o);
}

// A release frees the limiter's and the saturator's own states and windows with the base's;
// the next set-up makes them again.
TEST(NDynamicsModulesTest, ReleaseFreesTheModulesOwnStorage)
{
    struct Row
    {
        char const* kind;
        // Returns a raw pointer that the caller owns; the loop below puts it into a unique_ptr at
        // once.
        std::function<NAudioPlugin*(NPluginCreateParams&)> create;
        // Adds up the sizes of the containers the module owns itself. A sum of 0 means that each
        // of them is empty, while a sum above 0 needs just one of them to be filled.
        std::function<size_t(NAudioPlugin&)> held;
    };
    Row const rows[] = {
        {"limiter", [](NPluginCreateParams& params) { return new NLimiterPluginBasic(params); },
         [](NAudioPlugin& p) {
             auto& m = static_cast<NLimiterPlugin&>(p);
             return m.voice.states.size() + m.voice.pointers.size() + m.voice.saturationStates.size();
         }},
        {"saturator", [](NPluginCreateParams& params) { return new NSaturatorPluginBasic(params); },
         [](NAudioPlugin& p) {
             auto& m = static_cast<NSaturatorPlugin&>(p);
             return m.inputRMS.size() + m.outputRMS.size() + m.voice.dynamicsStates.size() +
                    m.voice.saturationStates.size();
         }},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.kind);
        NPluginCreateParams params;
        std::unique_ptr<NAudioPlugin> plugin(row.create(params));
        plugin->InitializePlugin();
        zntest::PrepareDirect(*plugin, 2, 48000.0, 512);
        plugin->Setup();
        EXPECT_GT(row.held(*plugin), size_t(0));
        // Called through the base class, so the derived module's storage has to be freed by way of
        // the same call.
        plugin->ReleaseAudioSetup();
        EXPECT_EQ(row.held(*plugin), size_t(0));
        // No second PrepareDirect: the channel count, rate and block size given before must still
        // be there after a release.
        plugin->Setup();
        EXPECT_GT(row.held(*plugin), size_t(0));
    }
}
