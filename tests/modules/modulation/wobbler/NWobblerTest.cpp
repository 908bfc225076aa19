#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "tests/modules/modulation/wobbler/NWobblerTestSupport.h"

using namespace znwobblertest;

namespace
{
constexpr double kLog800 = 2.9030899869919438;

double ShownHz(Wobbler& m, int channel = 0, int f = 0)
{
    return m.Shown(channel, f).frequency;
}

// One block of silence to settle what a block computes (ranges, visualiser values).
void Block(Wobbler& m, int channels = 2, int n = 64)
{
    m.Render(Planar(size_t(channels), std::vector<float>(size_t(n), 0.0f)), {n});
}
} // namespace

// A fresh module is one RBJ "LP 12" at 800 Hz, Q 2.60872, then the 10 Hz Butterworth DC
// high-pass of filter 1 and the one of the output stage.
TEST(Wobbler, FreshModuleIsLowPassAndTwoDCFilters)
{
    for (double rate : {44100.0, 48000.0})
    {
        SCOPED_TRACE(rate);
        Wobbler m(2, rate);
        Planar const in = Noise(2, 12000);
        Planar const out = m.Render(in, {512});
        std::vector<float> data;
        for (int c = 0; c < 2; ++c)
        {
            data.insert(data.end(), in[size_t(c)].begin(), in[size_t(c)].end());
            data.insert(data.end(), out[size_t(c)].begin(), out[size_t(c)].end());
        }
        std::ostringstream script;
        script.precision(17);
        script << "from scipy import signal\n"
                  "fs = "
               << rate << "\n"
               << "d = np.frombuffer(sys.stdin.buffer.read(), dtype=np.float32).astype(np.float64).reshape(4, -1)\n"
                  "w0 = 2 * np.pi * 800 / fs\n"
                  "q = 0.05 + 99.95 * 0.4 ** 4\n"
                  "al = np.sin(w0) / (2 * q)\n"
                  "c = np.cos(w0)\n"
                  "lp = np.array([[(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al]])\n"
                  "lp[0] /= lp[0, 3]\n"
                  "hp = signal.butter(2, 10, 'highpass', fs=fs, output='sos')\n"
                  "sos = np.vstack([lp, hp, hp])\n"
                  "err = 0\n"
                  "for ch in range(2):\n"
                  "    ref = signal.sosfilt(sos, d[2 * ch])\n"
                  "    err = max(err, np.max(np.abs(ref - d[2 * ch + 1])) / np.max(np.abs(ref)))\n"
                  "print(err, q)\n";
        std::vector<double> const r = zntest::PythonNumbers(script.str(), data);
        ASSERT_EQ(r.size(), 2u);
        EXPECT_NEAR(r[1], 2.60872, 1e-12);
        EXPECT_LT(r[0], 1e-4) << "relative deviation from the scipy cascade";
    }
}

// "Frequency range" spans 1.5 decades each way around "Frequency", clamped to 20 Hz..20 kHz;
// a negative range runs the other way; 0 % keeps the frequency whatever the control.
TEST(Wobbler, FrequencyRangeSweepsDecades)
{
    struct Case
    {
        double centreHz, range, overrideValue, expectedHz;
    } const cases[] = {
        {800.0, 1.0, -1.0, 800.0 / std::pow(10.0, 1.5)},
        {800.0, 1.0, 1.0, 20000.0},
        // The ends are clamped before the control moves between them.
        {800.0, 1.0, 0.0, std::pow(10.0, (std::log10(800.0) - 1.5 + std::log10(20000.0)) / 2)},
        {632.4555320336759, 1.0, 0.0, 632.4555320336759},
        {800.0, 0.5, 0.0, 800.0},
        {200.0, 1.0, 1.0, 200.0 * std::pow(10.0, 1.5)},
        {200.0, 1.0, -1.0, 20.0},
        {800.0, -1.0, -1.0, 20000.0},
        {800.0, -0.5, 1.0, 800.0 / std::pow(10.0, 0.75)},
        {800.0, 0.0, 1.0, 800.0},
        {800.0, 0.0, -1.0, 800.0},
    };
    for (Case const& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.centreHz << " Hz, range " << k.range << ", control " << k.overrideValue);
        Wobbler m(2, 48000.0);
        SetValue(m.Filter(0).Frequency, std::log10(k.centreHz));
        SetValue(m.Filter(0).FrequencyRange, k.range);
        m.Override(k.overrideValue);
        Block(m);
        EXPECT_NEAR(ShownHz(m), k.expectedHz, k.expectedHz * 1e-6);
        EXPECT_NEAR(ShownHz(m, 1), k.expectedHz, k.expectedHz * 1e-6);
    }
}

// With the LFO running, a 100 % range sweeps the whole span over one cycle; a negative range
// mirrors the sweep around "Frequency"; "Invert" mirrors it too.
TEST(Wobbler, LFOSweepsAndMirrors)
{
    auto sweep = [](double range, bool invert) {
        Wobbler m(1, 48000.0);
        SetValue(m.Filter(0).FrequencyRange, range);
        SetSwitch(m.w->Invert, invert);
        std::vector<double> hz;
        for (int b = 0; b < 188; ++b) // 0.25 s, one cycle at 4 Hz
        {
            Block(m, 1, 64);
            hz.push_back(ShownHz(m));
        }
        return hz;
    };
    std::vector<double> const full = sweep(1.0, false);
    EXPECT_NEAR(*std::min_element(full.begin(), full.end()), 800.0 / std::pow(10.0, 1.5), 0.5);
    EXPECT_NEAR(*std::max_element(full.begin(), full.end()), 20000.0, 0.05);

    std::vector<double> const up = sweep(0.5, false);
    std::vector<double> const down = sweep(-0.5, false);
    std::vector<double> const inverted = sweep(0.5, true);
    double spread = 0.0;
    for (size_t i = 0; i < up.size(); ++i)
    {
        spread = std::max(spread, std::fabs(std::log10(up[i]) - kLog800));
        EXPECT_NEAR(std::log10(up[i]) + std::log10(down[i]), 2.0 * kLog800, 1e-5) << i;
        EXPECT_NEAR(std::log10(up[i]) + std::log10(inverted[i]), 2.0 * kLog800, 1e-5) << i;
    }
    EXPECT_GT(spread, 0.74);
}

// Follower "Depth" 100 %: the control is the follower alone, the same for every channel
// (the phase difference and the override play no part).
TEST(Wobbler, FollowerOnlyControl)
{
    Wobbler m(2, 48000.0);
    SetSwitch(m.w->Follower, true);
    SetValue(m.w->FollowerDepth, 1.0);
    SetValue(m.w->PhaseDifference, 0.3);
    SetValue(m.Filter(0).FrequencyRange, 0.5);
    m.Override(1.0);
    m.w->AnyChangeNotify();
    Planar quiet(2, std::vector<float>(4096, 0.0f));
    m.Render(quiet);
    EXPECT_NEAR(ShownHz(m, 0), 800.0 / std::pow(10.0, 0.75), 1e-3) << "silence: the low end";
    Planar loud(2, std::vector<float>(4096, 0.9f));
    m.Render(loud);
    EXPECT_EQ(ShownHz(m, 0), ShownHz(m, 1));
    EXPECT_GT(ShownHz(m, 0), 2000.0);
}

// With "Side-chain" on, the follower listens to the side-chain bus (after the main channels at
// the channel stride) instead of the main input.
TEST(Wobbler, FollowerListensToTheSideChain)
{
    for (bool side : {false, true})
    {
        SCOPED_TRACE(side);
        Wobbler m(2, 48000.0);
        SetSwitch(m.w->Follower, true);
        SetValue(m.w->FollowerDepth, 1.0);
        SetValue(m.Filter(0).FrequencyRange, 0.5);
        SetSwitch(m.w->FollowerSideChain, side);
        m.w->AnyChangeNotify();
        EXPECT_EQ(m.w->inputBusCountInUse, side ? 2 : 1);
        Planar loud(2, std::vector<float>(2048, 0.9f));
        Planar quiet(2, std::vector<float>(2048, 0.0f));
        float* in[4] = {loud[0].data(), loud[1].data(), quiet[0].data(), quiet[1].data()};
        Planar out(2, std::vector<float>(2048));
        float* op[2] = {out[0].data(), out[1].data()};
        for (int done = 0; done < 2048; done += 512)
        {
            float* ip[4] = {in[0] + done, in[1] + done, in[2] + done, in[3] + done};
            float* o[2] = {op[0] + done, op[1] + done};
            m.w->ProcessBasicPlugin(ip, o, 512);
        }
        // A silent side-chain leaves the filter at the low end; the loud main input opens it.
        if (side)
            EXPECT_NEAR(ShownHz(m), 800.0 / std::pow(10.0, 0.75), 1e-3);
        else
            EXPECT_GT(ShownHz(m), 2000.0);
    }
}

// A follower time that needs a longer averaging window is not applied inside a block (its
// storage would be taken on the audio thread) but by the next heartbeat.
TEST(Wobbler, FollowerWindowGrowsOffTheAudioThread)
{
    Wobbler m(2, 48000.0);
    SetSwitch(m.w->Follower, true);
    m.w->AnyChangeNotify();
    int const before = m.w->followerState.rms.ring.capacity;
    SetValue(m.w->FollowerRMS, 0.05);
    m.w->processingLock.Enter(false, 0, false);
    m.w->AnyChangeNotify();
    m.w->processingLock.Exit(0);
    EXPECT_EQ(m.w->followerState.rms.ring.capacity, before);
    EXPECT_TRUE(m.w->followerPending.load());
    m.w->ProcessUpdate();
    EXPECT_FALSE(m.w->followerPending.load());
    EXPECT_EQ(m.w->followerState.rms.GetWindowSize(), 2400);

    // Attack and release need no storage: applied at once.
    SetValue(m.w->FollowerAttack, 0.2);
    m.w->processingLock.Enter(false, 0, false);
    m.w->AnyChangeNotify();
    m.w->processingLock.Exit(0);
    EXPECT_DOUBLE_EQ(m.w->followerSettings.Attack, 0.2);
    EXPECT_FALSE(m.w->followerPending.load());
}

// A non-finite input block does not leave the follower deaf afterwards (its equaliser's
// memory starts again).
TEST(Wobbler, FollowerRecoversFromNonFiniteInput)
{
    for (bool equalised : {false, true})
    {
        SCOPED_TRACE(equalised);
        Wobbler m(2, 48000.0);
        SetSwitch(m.w->Follower, true);
        SetValue(m.w->FollowerDepth, 1.0);
        SetValue(m.Filter(0).FrequencyRange, 0.5);
        m.w->FollowerEqEnabled = equalised;
        m.w->followerEq.bands[0].Enabled = true;
        m.w->followerEq.bands[0].Y = 6.0;
        m.w->followerEq.needsInitialize = true;
        m.w->AnyChangeNotify();
        Planar bad(2, std::vector<float>(512, 0.5f));
        bad[0][10] = std::nanf("");
        bad[1][20] = INFINITY;
        Planar const out = m.Render(bad);
        for (auto const& ch : out)
            for (float v : ch)
                ASSERT_TRUE(std::isfinite(v));
        m.Render(Planar(2, std::vector<float>(4096, 0.9f)));
        EXPECT_GT(ShownHz(m), 2000.0);
    }
}

// "Dry/Wet" 0 % returns the input unchanged.
TEST(Wobbler, DryWetZeroIsTheInput)
{
    Wobbler m(2, 48000.0);
    SetValue(m.w->DryWet, 0.0);
    SetValue(m.Filter(0).Drive, 0.8);
    Planar const in = Noise(2, 2000);
    EXPECT_EQ(m.Render(in), in);
}

// "Panorama" 12 semitones: channel 1 an octave down, channel 2 an octave up.
TEST(Wobbler, PanoramaSpreadsChannelsByOctaves)
{
    Wobbler m(2, 48000.0);
    SetValue(m.Filter(0).Panorama, 12.0);
    m.Override(0.0);
    Block(m);
    EXPECT_NEAR(ShownHz(m, 0), 400.0, 400.0 * 1e-6);
    EXPECT_NEAR(ShownHz(m, 1), 1600.0, 1600.0 * 1e-6);

    // Opposite spread, and the channels really differ in the output.
    SetValue(m.Filter(0).Panorama, -12.0);
    Planar in = Noise(1, 4096);
    in.push_back(in[0]);
    Planar const out = m.Render(in);
    EXPECT_NEAR(ShownHz(m, 0), 1600.0, 1600.0 * 1e-6);
    EXPECT_NEAR(ShownHz(m, 1), 400.0, 400.0 * 1e-6);
    EXPECT_NE(out[0], out[1]);

    // Without panorama and phase difference both channels get the same filtering.
    Wobbler plain(2, 48000.0);
    Planar const same = plain.Render(in);
    EXPECT_EQ(same[0], same[1]);
}

// "Quality" sets the coefficient update interval: with the frequency gliding over the first
// block of 127 samples, the last coefficients come from the last multiple of the interval.
TEST(Wobbler, QualityUpdateIntervals)
{
    int const intervals[5] = {64, 16, 8, 4, 1};
    double const from = kLog800;
    double const to = std::log10(1600.0);
    int const n = 127;
    for (int q = 0; q < 5; ++q)
    {
        SCOPED_TRACE(NWobblerPlugin::QualityNames[q]);
        EXPECT_EQ(NWobblerPlugin::QualityRecalculationCount[q], intervals[q]);
        Wobbler m(1, 48000.0);
        *m.Filter(0).Quality.value.value = q;
        m.Override(0.0);
        *m.Filter(0).Frequency.processing = to;
        Block(m, 1, n);
        int const last = (n - 1) / intervals[q] * intervals[q];
        double const expected = std::pow(10.0, from + (to - from) * last / n);
        EXPECT_NEAR(ShownHz(m), expected, expected * 1e-6);
    }
}

// "Trim" 50 %: control below 0.5 gives the low end of every range, 0.75 the middle; at 100 %
// everything below the maximum is the low end and the output stays finite.
TEST(Wobbler, TrimMapsControl)
{
    struct Case
    {
        double trim, control, expectedHz, expectedQ;
    } const cases[] = {
        {0.5, 0.75, 800.0, 0.05 + 99.95 * std::pow(0.4, 4)},
        {0.5, 0.5, 800.0 / std::pow(10.0, 0.75), 0.05 + 99.95 * std::pow(0.15, 4)},
        {0.5, 0.25, 800.0 / std::pow(10.0, 0.75), 0.05 + 99.95 * std::pow(0.15, 4)},
        {0.5, 1.0, 800.0 * std::pow(10.0, 0.75), 0.05 + 99.95 * std::pow(0.65, 4)},
        {1.0, 0.99, 800.0 / std::pow(10.0, 0.75), 0.05 + 99.95 * std::pow(0.15, 4)},
        {1.0, 1.0, 800.0 * std::pow(10.0, 0.75), 0.05 + 99.95 * std::pow(0.65, 4)},
    };
    for (Case const& k : cases)
    {
        SCOPED_TRACE(testing::Message() << "trim " << k.trim << ", control " << k.control);
        Wobbler m(2, 48000.0);
        SetValue(m.Filter(0).FrequencyRange, 0.5);
        SetValue(m.Filter(0).ResonanceRange, 0.5);
        SetValue(m.Filter(0).Trim, k.trim);
        m.Override(2.0 * k.control - 1.0);
        Planar const out = m.Render(Noise(2, 2048));
        EXPECT_NEAR(ShownHz(m), k.expectedHz, k.expectedHz * 1e-6);
        EXPECT_NEAR(m.Shown(0, 0).q, k.expectedQ, k.expectedQ * 1e-6);
        for (auto const& ch : out)
            for (float v : ch)
                ASSERT_TRUE(std::isfinite(v));
    }
}

// Per-channel LFO offsets: channel c runs c times the phase difference ahead, kept positive.
TEST(Wobbler, PhaseOffsets)
{
    Wobbler mono(1, 48000.0);
    ASSERT_EQ(mono.w->phaseOffsets.size(), 1u);
    EXPECT_EQ(mono.w->phaseOffsets[0], 0.0);
    Wobbler stereo(2, 48000.0);
    SetValue(stereo.w->PhaseDifference, -0.25);
    stereo.w->AnyChangeNotify();
    ASSERT_EQ(stereo.w->phaseOffsets.size(), 2u);
    EXPECT_EQ(stereo.w->phaseOffsets[0], 0.0);
    EXPECT_DOUBLE_EQ(stereo.w->phaseOffsets[1], 0.75);
}

// A note sets the filter's "Frequency" (note 69 = 440 Hz plus the offset), clamped to the
// parameter's range; note-offs, filtered channels and later notes of a chord do nothing.
TEST(Wobbler, MIDINoteFollower)
{
    Wobbler m(2, 48000.0);
    auto& follower = m.w->midiFollowers[0];
    auto& frequency = m.Filter(0).Frequency;
    auto note = [](int key, bool on, int channel = 0, double velocity = 0.8, int held = 1) {
        NMIDINoteParams p;
        p.key = int8_t(key);
        p.noteOn = on;
        p.channel = uint8_t(channel);
        p.velocity = velocity;
        p.heldNotes = held;
        return p;
    };
    NMIDINoteParams p = note(60, true);
    follower.ProcessNote(p);
    EXPECT_NEAR(*frequency.processing, kLog800, 1e-12) << "not enabled";

    follower.Enabled = true;
    {
        // The MIDI path of the audio thread: no allocation.
        zntest::AllocationScope scope;
        follower.ProcessNote(p);
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_NEAR(*frequency.processing, std::log10(261.6256), 1e-7);
    EXPECT_NEAR(*frequency.value.value, std::log10(261.6256), 1e-7);

    p = note(72, false);
    follower.ProcessNote(p);
    EXPECT_NEAR(*frequency.processing, std::log10(261.6256), 1e-7) << "note-off";

    SetValue(m.Filter(0).FollowMIDIOffset, -84.0);
    p = note(0, true);
    follower.ProcessNote(p);
    EXPECT_NEAR(*frequency.processing, std::log10(20.0), 1e-12) << "clamped";
    SetValue(m.Filter(0).FollowMIDIOffset, 0.0);

    follower.NoteOnOnlyFirst = true;
    p = note(69, true, 0, 0.8, 2);
    follower.ProcessNote(p);
    EXPECT_NEAR(*frequency.processing, std::log10(20.0), 1e-12) << "second note of a chord";
    follower.NoteOnOnlyFirst = false;

    follower.Channel = 1;
    p = note(69, true, 1);
    follower.ProcessNote(p);
    EXPECT_NEAR(*frequency.processing, std::log10(20.0), 1e-12) << "other channel";
    p = note(69, true, 0);
    follower.ProcessNote(p);
    EXPECT_NEAR(*frequency.processing, std::log10(440.0), 1e-12);

    follower.MinVelocity = 0.5;
    p = note(81, true, 0, 0.3);
    follower.ProcessNote(p);
    EXPECT_NEAR(*frequency.processing, std::log10(440.0), 1e-12) << "velocity below the minimum";
}

// Notes reach the followers through the module's MIDI tree, and only the enabled one moves.
TEST(Wobbler, MIDINoteFollowerThroughTheHost)
{
    zntest::ModuleHost m("WobblerEx");
    auto* w = dynamic_cast<NWobblerPlugin*>(m.plugin);
    ASSERT_NE(w, nullptr);
    w->midiFollowers[1].Enabled = true;
    m.Render(zntest::StereoNoise(48000.0, 2048), "100 midi 90 3C 64\n");
    EXPECT_NEAR(*w->Filters[1].Frequency.processing, std::log10(261.6256), 1e-7);
    EXPECT_NEAR(*w->Filters[0].Frequency.processing, kLog800, 1e-12);
}

// The follower's maximum level may reach 0 and "Trim" 100 %: the control stays within 0..1
// and the output finite.
TEST(Wobbler, FollowerAtZeroMaxLevelStaysFinite)
{
    for (double depth : {1.0, 0.5})
    {
        SCOPED_TRACE(depth);
        Wobbler m(2, 48000.0);
        SetSwitch(m.w->Follower, true);
        SetValue(m.w->FollowerDepth, depth);
        SetValue(m.w->FollowerMax, 0.0);
        SetValue(m.Filter(0).FrequencyRange, 1.0);
        SetValue(m.Filter(0).Trim, 1.0);
        m.w->AnyChangeNotify();
        Planar in = Noise(2, 4096);
        for (int i = 0; i < 600; ++i)
            in[0][size_t(i)] = in[1][size_t(i)] = 0.0f;
        Planar const out = m.Render(in);
        for (auto const& ch : out)
            for (float v : ch)
                ASSERT_TRUE(std::isfinite(v));
        // A level at all counts as full scale: the follower alone reaches the top of the range.
        if (depth == 1.0)
        {
            EXPECT_NEAR(ShownHz(m), 20000.0, 20000.0 * 1e-6);
        }
    }
}

// The follower equaliser's scratch is its own: processing in place (the core's shared
// buffers) gives the same output as separate buffers, and dry/wet keeps the real dry signal.
TEST(Wobbler, InPlaceProcessingWithFollowerEqualiser)
{
    auto configure = [](Wobbler& m) {
        SetSwitch(m.w->Follower, true);
        SetValue(m.w->FollowerDepth, 0.7);
        SetValue(m.Filter(0).FrequencyRange, 1.0);
        SetValue(m.w->DryWet, 0.5);
        m.w->FollowerEqEnabled = true;
        m.w->followerEq.bands[0].Enabled = true;
        m.w->followerEq.bands[0].Y = 12.0;
        m.w->followerEq.bands[0].RefreshSnapshot();
        m.w->followerEq.needsInitialize = true;
        m.w->AnyChangeNotify();
    };
    Planar const in = Noise(2, 3000);
    Wobbler separate(2, 48000.0);
    configure(separate);
    Planar const expected = separate.Render(in, {300});

    Wobbler inPlace(2, 48000.0);
    configure(inPlace);
    Planar io = in;
    for (size_t done = 0; done < io[0].size(); done += 300)
    {
        float* p[2] = {io[0].data() + done, io[1].data() + done};
        inPlace.w->ProcessBasicPlugin(p, p, 300);
    }
    Wobbler direct(2, 48000.0);
    configure(direct);
    Planar out(2, std::vector<float>(in[0].size()));
    Planar src = in;
    for (size_t done = 0; done < in[0].size(); done += 300)
    {
        float* ip[2] = {src[0].data() + done, src[1].data() + done};
        float* op[2] = {out[0].data() + done, out[1].data() + done};
        direct.w->ProcessBasicPlugin(ip, op, 300);
    }
    EXPECT_EQ(io, out);
    EXPECT_NE(expected[0], in[0]);
}

// The follower equaliser is redesigned under the plug-in's processing lock: a block never
// waits for it, and a redesign the block cannot take waits for the next block.
TEST(Wobbler, FollowerEqualiserRedesignOnlyTriesTheLock)
{
    Wobbler m(2, 48000.0);
    SetSwitch(m.w->Follower, true);
    SetValue(m.w->FollowerDepth, 0.5);
    m.w->FollowerEqEnabled = true;
    EXPECT_EQ(m.w->followerEq.synchronizer, &m.w->processingLock);
    m.w->followerEq.needsInitialize = true;

    std::atomic<bool> held{false}, release{false};
    std::thread editor([&] {
        m.w->processingLock.Enter(true, 1, false);
        held = true;
        while (!release)
            std::this_thread::yield();
        m.w->processingLock.Exit(1);
    });
    while (!held)
        std::this_thread::yield();
    Planar io = Noise(2, 256);
    float* p[2] = {io[0].data(), io[1].data()};
    m.w->ProcessBasicPlugin(p, p, 256);
    EXPECT_TRUE(m.w->followerEq.needsInitialize.load()) << "the redesign waits while the lock is held";
    release = true;
    editor.join();
    m.w->ProcessBasicPlugin(p, p, 256);
    EXPECT_FALSE(m.w->followerEq.needsInitialize.load());
}

// Settings: the followers, the equaliser and its flag, and the analyser panel survive a
// round trip; a document without "CollapsedAnalyzerPanel" shows the panel collapsed.
TEST(Wobbler, StateRoundTrip)
{
    zntest::ModuleHost a("WobblerEx");
    auto* w = dynamic_cast<NWobblerPlugin*>(a.plugin);
    ASSERT_NE(w, nullptr);
    w->midiFollowers[0].Enabled = true;
    w->midiFollowers[0].MinVelocity = 0.25;
    w->midiFollowers[1].Channel = 3;
    w->midiFollowers[1].MaxNote = 90;
    w->FollowerEqEnabled = true;
    w->followerEq.bands[2].Y = -6.5;
    w->analyzer.collapsedPanel = false;
    std::vector<uint8_t> const first = a.State();

    zntest::ModuleHost b("WobblerEx");
    auto* v = dynamic_cast<NWobblerPlugin*>(b.plugin);
    ASSERT_TRUE(b.Load(first));
    EXPECT_TRUE(v->midiFollowers[0].Enabled);
    EXPECT_DOUBLE_EQ(v->midiFollowers[0].MinVelocity, 0.25);
    EXPECT_EQ(v->midiFollowers[1].Channel, 3);
    EXPECT_EQ(v->midiFollowers[1].MaxNote, 90);
    EXPECT_TRUE(v->FollowerEqEnabled);
    EXPECT_DOUBLE_EQ(v->followerEq.bands[2].Y, -6.5);
    EXPECT_FALSE(v->analyzer.collapsedPanel);
    EXPECT_EQ(b.State(), first);

    // The stored form: sub-items and attributes by name.
    NXmlItem root;
    NXmlStore save(&root, NXmlStore::kStoring);
    w->Store(save);
    EXPECT_TRUE(root.HasSubItem(NStringT<60>("MIDIFollow1")));
    EXPECT_TRUE(root.HasSubItem(NStringT<60>("MIDIFollow2")));
    EXPECT_TRUE(root.HasSubItem(NStringT<60>("FollowerEq")));
    EXPECT_TRUE(root.HasAttribute(NStringAndHashT<24>(NStringT<60>("FollowerEqEnabled"))));
    EXPECT_TRUE(root.HasAttribute(NStringAndHashT<24>(NStringT<60>("CollapsedAnalyzerPanel"))));

    // Older settings: no panel attribute (collapsed), no equaliser flag (kept).
    NXmlItem older;
    NXmlStore load(&older, 0);
    v->Store(load);
    EXPECT_TRUE(v->analyzer.collapsedPanel);
    EXPECT_TRUE(v->FollowerEqEnabled);
}

// Inside the sibling drum host neither the followers nor the follower equaliser are stored.
TEST(Wobbler, DrumHostStoresNoFollowers)
{
    Wobbler m(2, 48000.0);
    m.w->insideDrumHost = true;
    m.w->FollowerEqEnabled = true;
    NXmlItem root;
    NXmlStore save(&root, NXmlStore::kStoring);
    m.w->Store(save);
    EXPECT_FALSE(root.HasSubItem(NStringT<60>("MIDIFollow1")));
    EXPECT_FALSE(root.HasSubItem(NStringT<60>("FollowerEq")));
    EXPECT_FALSE(root.HasAttribute(NStringAndHashT<24>(NStringT<60>("FollowerEqEnabled"))));
}

// A filter panel's group preset carries that filter's follower under "MIDIFollow".
TEST(Wobbler, GroupPresetHoldsTheFollower)
{
    Wobbler m(2, 48000.0);
    m.w->midiFollowers[1].Enabled = true;
    m.w->midiFollowers[1].MinNote = 12;
    NXmlItem preset;
    NXmlStore save(&preset, NXmlStore::kStoring);
    m.w->StoreGroupMembers(m.Filter(1).Panel, save);
    ASSERT_TRUE(preset.HasSubItem(NStringT<60>("MIDIFollow")));

    Wobbler n(2, 48000.0);
    NXmlStore load(&preset, 0);
    n.w->StoreGroupMembers(n.Filter(0).Panel, load);
    EXPECT_TRUE(n.w->midiFollowers[0].Enabled);
    EXPECT_EQ(n.w->midiFollowers[0].MinNote, 12);
    EXPECT_FALSE(n.w->midiFollowers[1].Enabled);
}

// Blocks longer than the scratch run in parts with the same result as the host splitting them.
TEST(Wobbler, LongBlocksRunInParts)
{
    auto configure = [](Wobbler& m) {
        SetValue(m.Filter(0).FrequencyRange, 0.8);
        SetValue(m.w->PhaseDifference, 0.25);
        m.w->AnyChangeNotify();
    };
    Planar const in = Noise(2, 5000);
    Wobbler a(2, 48000.0);
    configure(a);
    Wobbler b(2, 48000.0);
    configure(b);
    EXPECT_EQ(a.Render(in, {3000}), b.Render(in, {1024, 1024, 952}));
}

// The filter's DC stage and the output's, run together when nothing sits between them, give
// bit for bit the two passes one after the other: the output with the DC filter on is the
// output with it off through the DC high-pass twice, for one, two and three channels and block
// splits that end inside the loops. A filter clip or a gain between them keeps the passes
// apart (covered by the same reference, with the clip idle on this quiet input).
TEST(Wobbler, DCStagesTogetherMatchTwoPasses)
{
    auto twice = [](NFilter const& f, std::vector<float>& x) {
        for (int pass = 0; pass < 2; ++pass)
        {
            double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
            for (float& v : x)
            {
                double const in = v;
                double const y = (f.b0 * in + f.b1 * x1 + f.b2 * x2 + f.negA2 * y2) + f.negA1 * y1;
                x2 = x1;
                x1 = in;
                y2 = y1;
                y1 = y;
                v = float(y);
            }
        }
    };
    for (int channels : {1, 2, 3})
        for (bool clip : {false, true})
            for (std::vector<int> const& blocks : {std::vector<int>{512}, std::vector<int>{37, 100, 1}})
            {
                SCOPED_TRACE(testing::Message() << "channels " << channels << " clip " << clip);
                Planar const in = Noise(channels, 3000, 11, 0.1f);
                auto render = [&](bool dc) {
                    Wobbler m(channels, 48000.0);
                    SetValue(m.Filter(0).FrequencyRange, 0.7);
                    SetValue(m.w->PhaseDifference, 0.3);
                    SetSwitch(m.Filter(0).Clip, clip);
                    SetSwitch(m.w->DCFilter, dc);
                    m.w->AnyChangeNotify();
                    Planar out = m.Render(in, blocks);
                    if (!dc)
                        for (auto& x : out)
                            twice(m.w->dcFilter, x);
                    return out;
                };
                Planar const want = render(false);
                Planar const got = render(true);
                ASSERT_EQ(got.size(), want.size());
                for (size_t c = 0; c < got.size(); ++c)
                    EXPECT_EQ(std::memcmp(got[c].data(), want[c].data(), got[c].size() * sizeof(float)), 0)
                        << "channel " << c;
            }
}

// Both registry kinds through the test host's engine: block-split invariance, no allocation
// after set-up, nothing non-finite escaping, byte-identical state round trip.
TEST(Wobbler, ModuleInvariants)
{
    auto modulated = [](NAudioPlugin& plugin) {
        auto& w = dynamic_cast<NWobblerPlugin&>(plugin);
        zntest::SetValue(plugin, w.Filters[0].FrequencyRange, 0.9);
        zntest::SetValue(plugin, w.Filters[0].ResonanceRange, 0.3);
        zntest::SetValue(plugin, w.Filters[0].Drive, 0.4);
        zntest::SetValue(plugin, w.Filters[0].Saturation, 0.3);
        zntest::SetValue(plugin, w.Filters[0].Panorama, 7.0);
        *w.Filters[1].Panel.state = true;
        *w.Filters[1].Type.value.value = 45;
        zntest::SetValue(plugin, w.Filters[1].CharacterRange, 0.5);
        zntest::SetValue(plugin, w.PhaseDifference, 0.3);
        zntest::SetValue(plugin, w.OutputSaturation, 0.5);
        *w.Follower.state = true;
        zntest::SetValue(plugin, w.FollowerDepth, 0.4);
        w.FollowerEqEnabled = true;
        w.followerEq.needsInitialize = true;
    };
    auto ultra = [](NAudioPlugin& plugin) {
        auto& w = dynamic_cast<NWobblerPlugin&>(plugin);
        zntest::SetValue(plugin, w.Filters[0].FrequencyRange, 1.0);
        *w.Filters[0].Quality.value.value = 4;
        *w.Filters[0].Type.value.value = 95;
        zntest::SetValue(plugin, w.Rate, 9.0);
        *w.Follower.state = true;
        zntest::SetValue(plugin, w.FollowerDepth, 1.0);
        zntest::SetValue(plugin, w.FollowerMax, 0.0);
    };
    zntest::ModuleCheckOptions o;
    o.inputScale = 2.0f;
    for (char const* kind : {"Wobbler", "WobblerEx"})
        for (zntest::ModuleConfigure const& configure :
             std::vector<zntest::ModuleConfigure>{zntest::ModuleConfigure(), modulated, ultra})
        {
            o.configure = configure;
            zntest::ExpectModuleChecks(kind, o);
        }
}

// A release frees the filters, their states, the follower's equaliser states and window
// with the base's storage; the next set-up makes them again.
TEST(NWobblerPluginTest, ReleaseFreesTheFiltersStatesAndWindows)
{
    Wobbler m(2, 48000.0);
    m.Render(Noise(2, 1024));
    NWobblerPlugin& w = *m.w;
    auto held = [&] {
        size_t n = w.outputDcStates.size() + w.outputSaturationStates.size() + w.followerEqStates.size();
        for (int f = 0; f < NWobblerPlugin::kFilters; ++f)
            n += (w.filterObjects[f] ? 1 : 0) + w.filterStates[f].size() + w.dcStates[f].size() +
                 w.driveStates[f].size() + w.filterSaturationStates[f].size();
        return n;
    };
    EXPECT_GT(held(), size_t(0));
    w.ReleaseAudioSetup();
    EXPECT_EQ(held(), size_t(0));
    EXPECT_LE(w.followerState.rms.ring.GetCapacity(), 8);
    w.Setup();
    EXPECT_GT(held(), size_t(0));
    m.Render(Noise(2, 512));
}

namespace
{
// The ring type t's comb makes on a fresh state at 48 kHz, as the filter itself sizes it.
int RingOfType(int t)
{
    NGeneralizedFilter<float> filter;
    NVariableGeneralizedFilter<float, float>::State state;
    state.ReserveDelay(48000.0);
    filter.SetFilterType(NGeneralizedFilterType::Enum(t));
    NGeneralizedFilter<float>::Parameters p;
    p.frequency = 1000.0;
    p.sampleRate = 48000.0;
    p.q = 0.7;
    p.character = 0.5;
    filter.object->Initialize(p);
    filter.object->InitializeState(state);
    return state.delay.count;
}

double TypeRatio(NParameter& type, int t)
{
    return type.ParseParameterValueText(NStringT<60>(NGeneralizedFilterType::Names[t]));
}
} // namespace

// The wobbler's table of comb rings is the catalogue's: every type's own sizing agrees.
TEST(NWobblerCombRings, TableFollowsTheCatalogue)
{
    for (int t = 0; t < NGeneralizedFilterType::Count; ++t)
        EXPECT_EQ(NWobblerPlugin::CombRingFor(t, 48000.0), RingOfType(t)) << NGeneralizedFilterType::Names[t];
}

// A filter's states hold the comb ring its type runs in (with the rotation's room), none for a
// type without a comb, the longest where a macro control could switch it in a block.
TEST(NWobblerCombRings, StorageFollowsTheType)
{
    struct Case
    {
        int type;
        int bytes; // per state
    };
    Case const cases[] = {{1, 0}, {45, 0}, {95, 2 * 8192 * 4}, {117, 2 * 8192 * 4}, {114, 2 * 32768 * 4}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.type);
        NPluginCreateParams params;
        std::unique_ptr<NAudioPlugin> owner(&NWobblerPluginInterface_Create(params));
        auto& w = static_cast<NWobblerPlugin&>(*owner);
        w.InitializePlugin();
        zntest::PrepareDirect(w, 2, 48000.0, 4096);
        w.processingSampleRate = 48000.0;
        *w.Filters[0].Type.value.value = c.type;
        w.Setup();
        for (auto const& st : w.filterStates[0])
        {
            int const capacity = st.delay.buffer.GetCapacity();
            EXPECT_EQ(capacity > 1 ? capacity * 4 : 0, c.bytes);
        }
    }
}

// A type edited on the main thread grows the rings at the edit, keeping what they hold; the
// next block runs it without allocating.
TEST(NWobblerCombRings, TypeEditGrowsAtTheEdit)
{
    zntest::ModuleHost m("Wobbler");
    m.Render(zntest::StereoNoise(48000.0, 2048), "0 text Type1 " + std::string(NGeneralizedFilterType::Names[95]) + "\n",
             {512});
    auto& w = *static_cast<NWobblerPlugin*>(m.plugin);
    ASSERT_EQ(int(w.filterObjects[0][0].type), 95);
    auto& st = w.filterStates[0][0];
    std::vector<float> const held(st.delay.buffer.data, st.delay.buffer.data + st.delay.count);
    NParameter& type = w.Filters[0].Type;
    type.SetParameterEdited(TypeRatio(type, 114));
    type.NotifyChanged(1, 0, 1);
    EXPECT_GE(st.delay.buffer.GetCapacity(), 2 * 32768);
    EXPECT_EQ(std::vector<float>(st.delay.buffer.data, st.delay.buffer.data + held.size()), held);
    std::vector<float> l(512, 0.1f), r(512, 0.1f), oL(512), oR(512);
    float* ins[4] = {l.data(), r.data(), nullptr, nullptr}; // the side-chain bus reads silence
    float* outs[2] = {oL.data(), oR.data()};
    {
        zntest::AllocationScope scope;
        m.host.ProcessAudio(ins, outs, 512);
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_EQ(int(w.filterObjects[0][0].type), 114);
    EXPECT_FALSE(w.GrowthRequested());
    NEventProcessor::Global.ExecuteEvents();
}

// A type the host switches on the audio thread to a comb its rings cannot hold: the block keeps
// the type it runs and only asks; the heartbeat grows the rings and the next block switches,
// neither block allocating.
TEST(NWobblerCombRings, AutomatedTypeWaitsForTheHeartbeat)
{
    zntest::ModuleHost m("Wobbler");
    m.Render(zntest::StereoNoise(48000.0, 2048), "", {512});
    auto& w = *static_cast<NWobblerPlugin*>(m.plugin);
    int const index = m.host.ResolveParameter("Type1");
    ASSERT_GE(index, 0);
    int const before = int(w.filterObjects[0][0].type);
    ASSERT_EQ(NWobblerPlugin::CombRingFor(before, 48000.0), 0);
    std::vector<float> l(512, 0.1f), r(512, 0.1f), oL(512), oR(512);
    float* ins[4] = {l.data(), r.data(), nullptr, nullptr}; // the side-chain bus reads silence
    float* outs[2] = {oL.data(), oR.data()};
    {
        zntest::AllocationScope scope;
        m.plugin->ProcessHostAutomationRequest(0, index, TypeRatio(w.Filters[0].Type, 114));
        for (int b = 0; b < 2; ++b)
            m.host.ProcessAudio(ins, outs, 512);
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_EQ(int(*w.Filters[0].Type.value.value), 114);
    EXPECT_EQ(int(w.filterObjects[0][0].type), before) << "kept until the rings hold the new type";
    EXPECT_TRUE(w.GrowthRequested());
    m.plugin->ProcessUpdate();
    EXPECT_FALSE(w.GrowthRequested());
    {
        zntest::AllocationScope scope;
        m.host.ProcessAudio(ins, outs, 512);
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_EQ(int(w.filterObjects[0][0].type), 114);
    NEventProcessor::Global.ExecuteEvents();
}
