// What the delay does to signals: echo laws of the modes, offsets, shuffle, the Tape and
// Modern changes, freeze, silence, the loop filters and the clipper, and the voiced path.

#include <limits>

#include "dsp/saturation/NSaturation.h"
#include "modules/delay/NDelayKernel.h"
#include "modules/delay/NDelayPlugin.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NModuleChecks.h"

using namespace zntest;
using Direct = zntest::DirectModule<NDelayPlugin, NDelayPluginBasicInterface_Create>;

namespace
{
// Echoes of an impulse at multiples of the delay, each tap of a module set by configure.
struct EchoCase
{
    char const* name;
    int channels;
    int mode;
    double panorama;
    std::vector<float> impulse;                 // per channel
    std::vector<std::vector<double>> expected;  // per channel, at D, 2D, 3D (in units of G)
};

TEST(NDelayEcho, LawsOfTheModes)
{
    double const G = 0.5; // squared gain
    std::vector<EchoCase> const cases = {
        {"mono Default", 1, 0, 0.0, {1.0f}, {{0.5, 0.25, 0.125}}},
        {"mono Classic", 1, 1, 0.0, {1.0f}, {{1.0, 0.5, 0.25}}},
        {"mono PingPong is Classic", 1, 2, 0.0, {1.0f}, {{1.0, 0.5, 0.25}}},
        {"three channels PingPong is Classic", 3, 2, 0.0, {1.0f, 0.0f, 1.0f},
         {{1.0, 0.5, 0.25}, {0, 0, 0}, {1.0, 0.5, 0.25}}},
        {"PingPong right", 2, 2, 1.0, {1.0f, 0.0f}, {{0.0, 2 * 0.5, 0.0}, {2.0, 0.0, 2 * 0.25}}},
        {"stereo Classic centre", 2, 1, 0.0, {1.0f, 1.0f}, {{2.0, 1.0, 0.5}, {2.0, 1.0, 0.5}}},
    };
    int const D = 100;
    for (EchoCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Direct m(c.channels, 48000.0);
        SetValue(m.d->Taps[0].Feedback, std::sqrt(0.5));
        SetValue(m.d->Taps[0].Gain, std::sqrt(G));
        SetValue(m.d->Taps[0].Delay, D / 48000.0 + 1e-9);
        SetValue(m.d->Taps[0].Panorama, c.panorama);
        SetValue(m.d->Dry, 0.0);
        SetIndex(m.d->Taps[0].Mode, c.mode);
        m.Apply();
        Planar in(size_t(c.channels), std::vector<float>(size_t(4 * D), 0.0f));
        for (int ch = 0; ch < c.channels; ++ch)
            in[size_t(ch)][0] = c.impulse[size_t(ch)];
        Planar const out = m.Render(in, {64});
        for (int ch = 0; ch < c.channels; ++ch)
            for (int e = 1; e <= 3; ++e)
                EXPECT_NEAR(out[size_t(ch)][size_t(e * D)], c.expected[size_t(ch)][size_t(e - 1)] * G, 1e-6)
                    << "channel " << ch << " echo " << e;
    }
}

// Offsets at 48 kHz: the counts of the left and right offset lines.
TEST(NDelayOffsets, Counts)
{
    struct Case
    {
        double left, right;
        int leftCount, rightCount;
    };
    Case const cases[] = {{0.005, 0, 240, 0},       {-0.005, 0, 0, 240},     {0.005, 0.003, 240, 144},
                          {-0.005, 0.003, 0, 384},  {0.005, -0.003, 384, 0}, {-0.005, -0.003, 0, 96},
                          {0.1, -0.1, 9600, 0}};
    for (Case const& c : cases)
    {
        Direct m(2, 48000.0);
        SetValue(m.d->Taps[0].LeftOffset, c.left);
        SetValue(m.d->Taps[0].RightOffset, c.right);
        // The main thread's change notification grows the offset lines.
        NOnNotifyParams change(&m.d->Taps[0].LeftOffset, 0);
        m.d->OnTimingChange(change);
        m.d->AnyChangeNotify();
        EXPECT_EQ(m.d->Voice.OffsetLines[0][0].Count, c.leftCount) << c.left << " " << c.right;
        EXPECT_EQ(m.d->Voice.OffsetLines[0][1].Count, c.rightCount) << c.left << " " << c.right;
        if (c.leftCount == 9600)
        {
            EXPECT_EQ(m.d->Voice.OffsetLines[0][0].Size, 16384);
        }
    }
    // One channel: the offset lines stay empty.
    Direct mono(1, 48000.0);
    SetValue(mono.d->Taps[0].LeftOffset, 0.005);
    mono.d->AnyChangeNotify();
    EXPECT_EQ(mono.d->Voice.OffsetLines[0][0].Count, 0);
}

// Shuffle at D = 1000: the main and the second line.
TEST(NDelayShuffle, Split)
{
    struct Case
    {
        double s;
        int first, second;
    };
    Case const cases[] = {{2, 1499, 501},    {1, 1336, 664},   {0.5, 1177, 823},      {-0.5, 816, 1184},
                          {-1, 658, 1342},   {-2, 499, 1501},  {0.00001, 996, 1004},  {0.000009, 1000, 0}};
    for (Case const& c : cases)
    {
        int first = 0, second = 0;
        NDelayPlugin::NVoice::SplitDelay(1000, c.s, first, second);
        EXPECT_EQ(first, c.first) << c.s;
        EXPECT_EQ(second, c.second) << c.s;
    }
    int first = 0, second = 0;
    NDelayPlugin::NVoice::SplitDelay(1, 1.5, first, second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// A ramp signal through one tap: the read value tells which delay the tap reads at.
struct RampTap
{
    RampTap(double rate, int delay, int algorithm) : m(1, rate)
    {
        SetValue(m.d->Taps[0].Delay, delay / rate + 1e-9);
        SetValue(m.d->Taps[0].Feedback, 0.0);
        SetValue(m.d->Taps[0].Gain, 1.0);
        SetValue(m.d->Dry, 0.0);
        SetIndex(m.d->Taps[0].Algorithm, algorithm);
        m.Apply();
    }
    std::vector<float> Run(int n)
    {
        Planar in(1, std::vector<float>(size_t(n)));
        for (int i = 0; i < n; ++i)
            in[0][size_t(i)] = float(t++);
        return m.Render(in, {512})[0];
    }
    void SetDelay(int delay) { SetValue(m.d->Taps[0].Delay, delay / m.d->Rate() + 1e-9); }
    Direct m;
    int t = 1;
};

TEST(NDelayTransitions, ModernCrossFades)
{
    struct Case
    {
        double rate;
        int fade;
    };
    for (Case c : {Case{48000.0, 2400}, Case{44100.0, 2205}})
    {
        SCOPED_TRACE(c.rate);
        // Storage for the longer delay, as the change event reserves it.
        RampTap r(c.rate, 2000, 1);
        r.SetDelay(1000);
        Planar ones = {std::vector<float>(3000, 1.0f)};
        r.m.Render(ones);
        r.SetDelay(2000);
        std::vector<float> const y = r.m.Render({std::vector<float>(size_t(c.fade) + 100, 1.0f)})[0];
        EXPECT_EQ(r.m.d->Voice.Lines[0][0].Size, 2048);
        // The old head reads ones, the new head the zeroed new part of the ring: the weight alone.
        for (int k = 0; k < 900; ++k)
            ASSERT_EQ(y[size_t(k)], float((1.0 / c.fade) * double(c.fade - k))) << k;
        for (int k = c.fade; k < c.fade + 100; ++k)
            ASSERT_EQ(y[size_t(k)], 1.0f) << "the new head alone " << k;
        EXPECT_EQ(r.m.d->Voice.Lines[0][0].FadeLength, c.fade);
    }
    // A request during a fade waits for its end.
    RampTap r(48000.0, 2000, 1);
    r.SetDelay(1000);
    r.Run(3000);
    r.SetDelay(1500);
    r.Run(100);
    r.SetDelay(1200);
    r.Run(100);
    NDelayMod<float> const& line = r.m.d->Voice.Lines[0][0];
    EXPECT_EQ(line.Count, 1500);
    EXPECT_EQ(line.TargetCount, 1200);
    r.Run(2300);
    EXPECT_EQ(line.Count, 1200);
}

TEST(NDelayTransitions, TapeGlides)
{
    RampTap r(48000.0, 100, 0);
    r.Run(1000);
    r.SetDelay(50);
    std::vector<float> y = r.Run(1);
    NDelayMod<float> const& line = r.m.d->Voice.Lines[0][0];
    EXPECT_DOUBLE_EQ(line.Step, 2.0);
    EXPECT_EQ(line.Countdown, 49);
    y = r.Run(49);
    EXPECT_EQ(line.Countdown, 0);
    std::vector<float> const after = r.Run(10);
    EXPECT_EQ(after[0], float(r.t - 10 - 50));
}

TEST(NDelayTransitions, FreezeRepeatsTheLine)
{
    Direct m(1, 48000.0);
    SetValue(m.d->Taps[0].Delay, 100 / 48000.0 + 1e-9);
    SetValue(m.d->Dry, 0.0);
    SetValue(m.d->Taps[0].Gain, 1.0);
    m.Apply();
    Planar const noise = {zntest::Noise(3000, 3)};
    m.Render(noise);
    SetSwitch(m.d->Taps[0].Freeze, true);
    m.Render({std::vector<float>(480, 0.5f)}, {480});
    EXPECT_FLOAT_EQ(m.d->Voice.FreezeLevel[0], 1.0f);
    std::vector<float> const first = m.Render({zntest::Noise(100, 9)})[0];
    std::vector<float> const second = m.Render({zntest::Noise(100, 10)})[0];
    EXPECT_EQ(first, second) << "the last Count samples repeat whatever the input";
    // Off: the level falls back within 480 samples, then the plain kernel runs.
    SetSwitch(m.d->Taps[0].Freeze, false);
    m.Render({std::vector<float>(480, 0.0f)}, {480});
    EXPECT_FLOAT_EQ(m.d->Voice.FreezeLevel[0], 0.0f);
    m.Render({std::vector<float>(1, 0.0f)});
    EXPECT_FALSE(m.d->Voice.Freezing[0]);
    // On again during a fade-out: the fade turns and rises from the current level.
    SetSwitch(m.d->Taps[0].Freeze, true);
    m.Render({std::vector<float>(480, 0.0f)}, {480});
    SetSwitch(m.d->Taps[0].Freeze, false);
    m.Render({std::vector<float>(240, 0.0f)}, {240});
    float const level = m.d->Voice.FreezeLevel[0];
    EXPECT_NEAR(level, 0.5f, 1e-3);
    SetSwitch(m.d->Taps[0].Freeze, true);
    m.Render({std::vector<float>(48, 0.0f)}, {48});
    EXPECT_GT(m.d->Voice.FreezeLevel[0], level);
}

TEST(NDelayTransitions, SilenceFadesAndClears)
{
    struct Case
    {
        char const* name;
        int delay, block, fade;
    };
    Case const cases[] = {{"480 of 512", 1000, 512, 480}, {"whole ring of 128", 100, 512, 128}, {"64", 1000, 64, 64}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Direct m(1, 48000.0);
        SetValue(m.d->Taps[0].Delay, c.delay / 48000.0 + 1e-9);
        SetValue(m.d->Taps[0].Feedback, 0.0);
        SetValue(m.d->Taps[0].Gain, 1.0);
        SetValue(m.d->Dry, 0.0);
        m.Apply();
        m.Render({std::vector<float>(4096, 1.0f)}, {c.block});
        SetSwitch(m.d->Taps[0].Silence, true);
        std::vector<float> const y = m.Render({std::vector<float>(size_t(c.block), 1.0f)}, {c.block})[0];
        int const ring = m.d->Voice.Lines[0][0].Size;
        for (int i = 0; i < std::min(c.fade, c.delay); ++i)
            ASSERT_NEAR(y[size_t(i)], float(1.0 - double(i) / c.fade), 1e-6) << i;
        for (int i = std::min(c.fade, c.delay); i < c.block; ++i)
            ASSERT_EQ(y[size_t(i)], 0.0f) << i;
        if (c.delay == 100)
        {
            EXPECT_EQ(ring, 128);
            EXPECT_NEAR(y[99], 29.0 / 128.0, 1e-6) << "the 100th read at 29/128";
        }
    }
}

// The band-pass: on/off limits, the cookbook designs (checked with scipy), the loop limit
// and the repair of a non-finite loop filter result.
TEST(NDelayFilters, DesignsAndLimits)
{
    Direct m(2, 32000.0);
    m.d->Voice.UpdateBandPass(*m.d, 20.0, 16000.0, 0.5);
    EXPECT_FALSE(m.d->Voice.LowPassActive) << "16 kHz is above 0.499 · 32 kHz";
    EXPECT_FALSE(m.d->Voice.HighPassActive);
    SetIndex(m.d->FilterMode, 1);
    m.d->Voice.UpdateBandPass(*m.d, 20.0, 20000.0, 0.5);
    EXPECT_FALSE(m.d->Voice.FeedbackFilter) << "both halves off";
    m.d->Voice.UpdateBandPass(*m.d, 300.0, 5000.0, 0.25);
    EXPECT_TRUE(m.d->Voice.FeedbackFilter);
    NFilter const& lp = m.d->Voice.LowPass;
    NFilter const& hp = m.d->Voice.HighPass;
    std::vector<double> const want = PythonNumbers(R"(
import math
from scipy import signal
def cook(kind, f0, fs, q):
    w = 2 * math.pi * f0 / fs
    a = math.sin(w) / (2 * q)
    c = math.cos(w)
    if kind == 'lp':
        b = [(1 - c) / 2, 1 - c, (1 - c) / 2]
    else:
        b = [(1 + c) / 2, -(1 + c), (1 + c) / 2]
    den = [1 + a, -2 * c, 1 - a]
    b, den = signal.normalize(b, den)
    return list(b) + list(den)
q = float(np.float32(0.1 + 0.8 * 0.25))
for v in cook('lp', 5000.0, 32000.0, q) + cook('hp', 300.0, 32000.0, q):
    print(repr(float(v)))
)");
    ASSERT_EQ(want.size(), 12u);
    double const got[12] = {lp.b0, lp.b1, lp.b2, 1.0, -lp.negA1, -lp.negA2,
                            hp.b0, hp.b1, hp.b2, 1.0, -hp.negA1, -hp.negA2};
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(got[i], want[size_t(i)], 1e-9) << i;

    // Loop outputs stay within +-10 and a non-finite result becomes 0 with a cleared state.
    Direct loop(1, 32000.0);
    SetIndex(loop.d->FilterMode, 1);
    SetValue(loop.d->MaxFrequency, 1000.0);
    SetValue(loop.d->Resonance, 1.0);
    SetValue(loop.d->Taps[0].Feedback, 1.0);
    SetValue(loop.d->Taps[0].Delay, 10 / 32000.0);
    SetValue(loop.d->Dry, 0.0);
    loop.Apply();
    loop.d->AnyChangeNotify();
    std::vector<float> const big = loop.Render({std::vector<float>(4000, 50.0f)}, {400})[0];
    for (float v : big)
        ASSERT_LE(std::fabs(v), 10.0f * 0.5f + 1e-3f);

    // A NaN reaching the loop filter: it becomes 0 and the state clears, instead of a +10 fed
    // back forever (an all-pass loop of feedback 1 keeps whatever enters it).
    Direct quiet(1, 32000.0);
    SetIndex(quiet.d->FilterMode, 1);
    SetValue(quiet.d->MaxFrequency, 1000.0);
    SetValue(quiet.d->Taps[0].Feedback, 1.0);
    SetValue(quiet.d->Taps[0].Delay, 10 / 32000.0);
    SetValue(quiet.d->Dry, 0.0);
    quiet.Apply();
    NDelayPlugin::NVoice& v = quiet.d->Voice;
    float nan = std::nanf("");
    float* in[1] = {&nan};
    float sink = 0.0f;
    float* out[1] = {&sink};
    ProcessBlockState st;
    st.Feedback = 1.0;
    st.Gain = 0.5;
    quiet.d->Voice.SetTapDelay(*quiet.d, 0, 0, 10);
    int const index = NDelayPlugin::KernelIndex(0, 1, 0, 0, 0, 1, 0, 0, 0, 0);
    (quiet.d->*NDelayPlugin::GetKernel(index))(st, v, 0, in, out, 0, 1);
    NFilterState const& state = v.FeedbackLowPassStates[0][0];
    EXPECT_EQ(state.y1, 0.0);
    EXPECT_EQ(state.x1, 0.0);
    std::vector<float> const after = quiet.Render({std::vector<float>(2000, 0.0f)}, {400})[0];
    for (float x : after)
        ASSERT_EQ(x, 0.0f) << "no DC step circulating";
}

// "Clip 1" as the voice sets it up, at amount 1: the known answers, at float precision.
TEST(NDelayFilters, ClipOne)
{
    Direct m(1, 48000.0);
    NSaturation& curve = m.d->Voice.SaturationCurve;
    curve.mix = 1.0f;
    struct Case
    {
        float in, out, tolerance;
    };
    Case const cases[] = {{1.0f, 1.0f, 0.0f},      {-1.0f, -1.0f, 0.0f},      {0.0f, 0.0f, 0.0f},
                          {0.5f, 1.04441f, 5e-6f}, {-0.5f, -0.79676f, 5e-6f}, {2.0f, 1.7f, 0.0f},
                          {3.0f, 1.7f, 2e-7f},     {5.0f, 1.7f, 2e-7f},       {-2.0f, -0.3f, 1e-7f},
                          {-3.0f, -0.3f, 2e-7f},   {-7.0f, -0.3f, 4e-7f}};
    for (Case c : cases)
        EXPECT_NEAR(NDelayClip(curve, c.in), c.out, c.tolerance) << c.in;
}

// The loop's clipper is the fused form, t = tanh(pi |u|) * K and then fma(fma(m^2, W, d), A, u),
// bit for bit, and the sweep is one on which the shared unfused curve gives other results.
TEST(NDelayFilters, ClipOneIsFused)
{
    Direct m(1, 48000.0);
    NSaturation& curve = m.d->Voice.SaturationCurve;
    float const pi = 3.14159265f, invPi = 0.318309886f;
    float const K = invPi * (1.0f / (std::tanh(pi) * invPi));
    auto byHand = [&](float u, float amount) {
        float t = std::fabs(u) < 1.0f ? std::tanh(pi * std::fabs(u)) * K : 1.0f;
        t = u >= 0.0f ? t : -t;
        float const d = t - u;
        float const mm = std::min(std::fabs(t), std::fabs(d));
        return std::fma(std::fma(mm * mm, 0.7f, d), amount, u);
    };
    auto unfused = [&](float u, float amount) {
        float t = std::fabs(u) < 1.0f ? std::tanh(pi * std::fabs(u)) * K : 1.0f;
        t = u >= 0.0f ? t : -t;
        float const d = t - u;
        float const mm = std::min(std::fabs(t), std::fabs(d));
        return u + amount * (d + 0.7f * (mm * mm));
    };
    int unfusedDiffers = 0, sharedDiffers = 0, checked = 0;
    for (float amount : {1.0f, 0.37f, 0.001f})
    {
        curve.mix = amount;
        for (int i = -30000; i <= 30000; ++i)
        {
            float const u = float(i) * 1e-4f + 1e-9f * float(i % 7);
            float const fused = NDelayClip(curve, u);
            float const expected = byHand(u, amount);
            ASSERT_EQ(std::memcmp(&fused, &expected, sizeof(float)), 0) << u << " at amount " << amount;
            NSaturationState st;
            unfusedDiffers += unfused(u, amount) != fused ? 1 : 0;
            sharedDiffers += curve.ProcessSample(st, u) != fused ? 1 : 0;
            ++checked;
        }
    }
    EXPECT_GT(unfusedDiffers, checked / 100) << "the sweep tells the fused form from the unfused one";
    EXPECT_GT(sharedDiffers, checked / 100) << "the loop does not use the shared curve's rounding";
}

// The voiced path through a test owner of voices: a per-sample Delay runs in chunks of 16.
TEST(NDelayVoiced, ChunksOfTheModulationInterval)
{
    Direct m(2, 48000.0);
    NDelayPlugin& d = *m.d;
    d.perVoiceMode = true;
    d.Taps[0].Delay.EnableModulation(d.GetModulationManager());
    std::vector<unsigned char> storage(size_t(d.AllocateVoice(nullptr)) + 64);
    void* aligned = storage.data() + (64 - reinterpret_cast<uintptr_t>(storage.data()) % 64) % 64;
    auto* voice = reinterpret_cast<NDelayPlugin::NVoice*>(aligned);
    d.AllocateVoice(voice);
    NVoiceInfo info;
    EXPECT_EQ(d.CreateVoice(info, voice), 1);
    Planar in(2, std::vector<float>(40, 0.25f)), out(2, std::vector<float>(40, 0.0f));
    float* ip[2] = {in[0].data(), in[1].data()};
    float* op[2] = {out[0].data(), out[1].data()};
    // A Delay that moved since the last block: the block is per-sample.
    *d.Taps[0].Delay.processing = 0.02;
    d.ProcessVoicesBefore(40);
    EXPECT_EQ(d.Taps[0].Delay.blockConstant, 0);
    std::vector<float> values(40);
    d.Taps[0].Delay.GetDVoicedModulated(&info, 40, values.data());
    EXPECT_EQ(d.ProcessVoice(info, voice, ip, op, 40, 0), 0);
    EXPECT_EQ(voice->Lines[0][0].Count, int(std::trunc(48000.0 * double(values[32])))) << "last set at sample 32";
    voice->~NVoice();
}
// A voice an owner created is never grown later, so it holds the longest delay the settings
// can reach: Delay at its maximum with Shuffle at either end takes no more storage.
TEST(NDelayVoiced, OwnerVoicesHoldTheLongestDelay)
{
    Direct m(2, 48000.0);
    NDelayPlugin& d = *m.d;
    d.perVoiceMode = true;
    SetSwitch(d.Taps[1].Panel, true);
    std::vector<unsigned char> storage(size_t(d.AllocateVoice(nullptr)) + 64);
    void* aligned = storage.data() + (64 - reinterpret_cast<uintptr_t>(storage.data()) % 64) % 64;
    auto* voice = reinterpret_cast<NDelayPlugin::NVoice*>(aligned);
    d.AllocateVoice(voice);
    NVoiceInfo info;
    {
        // A note's CreateVoice runs where the owner's blocks run: the storage is already there.
        zntest::AllocationScope scope;
        EXPECT_EQ(d.CreateVoice(info, voice), 1);
        EXPECT_EQ(scope.Count(), 0);
    }
    Planar in(2, std::vector<float>(64, 0.25f)), out(2, std::vector<float>(64, 0.0f));
    float* ip[2] = {in[0].data(), in[1].data()};
    float* op[2] = {out[0].data(), out[1].data()};
    int const longest = 480000;
    for (double shuffle : {0.0, 2.0, -2.0, 0.7})
    {
        SCOPED_TRACE(shuffle);
        for (int t = 0; t < 2; ++t)
        {
            *d.Taps[t].Delay.processing = d.Taps[t].Delay.Maximum();
            *d.Taps[t].Shuffle.processing = shuffle;
        }
        zntest::AllocationScope scope;
        for (int b = 0; b < 4; ++b)
        {
            d.ProcessVoicesBefore(64);
            d.ProcessVoice(info, voice, ip, op, 64, 0);
        }
        EXPECT_EQ(scope.Count(), 0);
        EXPECT_FALSE(voice->HasGrowRequest());
        int first = 0, second = 0;
        NDelayPlugin::NVoice::SplitDelay(longest, shuffle, first, second);
        for (int t = 0; t < 2; ++t)
        {
            EXPECT_EQ(voice->Lines[t][0].Count, first) << t;
            if (second > 0)
            {
                EXPECT_EQ(voice->ShuffleLines[t][1].Count, second) << t;
            }
        }
    }
    voice->~NVoice();
}

// Voice mode, synced at a tempo that gives no length: "Set delay by sync" leaves Delay and the
// lines alone, and the voices run at Delay: the first echo lands on its sample.
TEST(NDelayVoiced, NoTempoKeepsDelay)
{
    double const delay = 0.0100001; // 480.0048 samples at 48 kHz
    for (double tempo : {0.0, -120.0, std::nan(""), std::numeric_limits<double>::infinity()})
    {
        SCOPED_TRACE(tempo);
        Direct m(2, 48000.0);
        NDelayPlugin& d = *m.d;
        m.Render(Impulse(2, 64));
        d.perVoiceMode = true;
        d.midiState.tempo = tempo;
        SetValue(d.Taps[0].Delay, delay);
        SetSwitch(d.HostSyncs[0].enabled, true);
        d.HostSyncs[0].Update();
        int const before = d.Voice.Lines[0][0].Count;
        SetSwitch(d.Taps[0].SetDelayBySync, true);
        NOnNotifyParams params(&d.Taps[0].SetDelayBySync, 0);
        d.OnSetDelay0(params);
        EXPECT_EQ(d.Taps[0].Delay.GetProcessing(), delay);
        EXPECT_EQ(d.Taps[0].Delay.GetEdited(), delay);
        d.ProcessVoicesBefore(64);
        EXPECT_EQ(d.Voice.Lines[0][0].Count, before) << "nothing handed to the audio thread";

        std::vector<unsigned char> storage(size_t(d.AllocateVoice(nullptr)) + 64);
        void* aligned = storage.data() + (64 - reinterpret_cast<uintptr_t>(storage.data()) % 64) % 64;
        auto* voice = reinterpret_cast<NDelayPlugin::NVoice*>(aligned);
        d.AllocateVoice(voice);
        NVoiceInfo info;
        EXPECT_EQ(d.CreateVoice(info, voice), 1);
        Planar in = Impulse(2, 1024), out(2, std::vector<float>(1024, 0.0f));
        for (int pos = 0; pos < 1024; pos += 64)
        {
            float* ip[2] = {in[0].data() + pos, in[1].data() + pos};
            float* op[2] = {out[0].data() + pos, out[1].data() + pos};
            d.ProcessVoicesBefore(64);
            d.ProcessVoice(info, voice, ip, op, 64, 0);
        }
        EXPECT_EQ(voice->Lines[0][0].Count, 480);
        for (int i = 1; i < 480; ++i)
            ASSERT_EQ(out[0][size_t(i)], 0.0f) << i;
        EXPECT_NE(out[0][480], 0.0f) << "the first echo at 480";
        voice->~NVoice();
    }
}

// Voice mode: "Set delay by sync" hands the synced length to the audio thread, which applies
// it at the next voice block; the event thread never writes the lines.
TEST(NDelayVoiced, SetDelayBySyncHandsTheLengthToTheAudioThread)
{
    Direct m(2, 48000.0);
    NDelayPlugin& d = *m.d;
    m.Render(Impulse(2, 64));
    d.perVoiceMode = true;
    d.midiState.tempo = 120.0;
    SetSwitch(d.HostSyncs[0].enabled, true);
    d.HostSyncs[0].Update();
    int const before = d.Voice.Lines[0][0].Count;
    SetSwitch(d.Taps[0].SetDelayBySync, true);
    NOnNotifyParams params(&d.Taps[0].SetDelayBySync, 0);
    d.OnSetDelay0(params);
    EXPECT_EQ(d.Voice.Lines[0][0].Count, before) << "no line written from the event thread";
    EXPECT_DOUBLE_EQ(d.Taps[0].Delay.GetProcessing(), 0.25);
    d.ProcessVoicesBefore(64);
    EXPECT_EQ(d.Voice.Lines[0][0].Count, 12000);
}
} // namespace
