// The speaker model, its simulator bank and its cabinet responses: known
// answers (Doppler and tremolo rate, the simulator's 1.6 × gain, the bank's
// interpolation, Air and Absorption against scipy), and the mended faults.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/NAudioBuffer.h"
#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "system/resource_libraries/NResourceLibrary.h"
#include "tests/modules/rotary/NRotaryTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// A bank stream of K responses of L samples; response k = values(k, j).
template <class F>
void BankStream(NMemoryStream& s, int rate, int L, int K, F values, int countWord = -1)
{
    // The header is five 32-bit words: rate, response length, response count, a zero and the total
    // sample count. With L = 4 and K = 256 the total is 1024. A negative countWord selects that
    // product.
    int32_t header[5] = {rate, L, K, 0, countWord < 0 ? K * L : countWord};
    s.Write(header, sizeof header);
    for (int k = 0; k < K; ++k)
        for (int j = 0; j < L; ++j)
        {
            float v = values(k, j);
            s.Write(&v, 4);
        }
    // The writes leave the position at the end, so the stream is rewound for Load to begin at the
    // header.
    s.Seek(0, NStream::SeekOrigin(0));
}

// A sine of amplitude 0.5. The phase is computed afresh from i rather than accumulated, so
// rounding errors don't build up over a long run.
std::vector<float> Sine(int frames, double hz, double rate)
{
    std::vector<float> x(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        x[size_t(i)] = float(0.5 * std::sin(2.0 * M_PI * hz * i / rate));
    return x;
}

// Copies the floats' raw bytes for a script's standard input. The scripts read them as '<f4', so
// this relies on a little-endian host.
tooltest::Bytes FloatBytes(std::vector<float> const& x)
{
    return tooltest::Bytes(reinterpret_cast<unsigned char const*>(x.data()),
                           reinterpret_cast<unsigned char const*>(x.data() + x.size()));
}
} // namespace

// ---- the module's known answer ----

TEST_F(NRotaryTest, DopplerAndTremoloRunAtTheRotationRate)
{
    NRotaryRig rig(48000.0);
    NRotaryPlugin& m = *rig.module;
    m.bandCount.SetParameterEdited(0.0);
    m.bandCount.InitializeByEdited();
    m.fast.SetParameterEdited(1.0);
    m.fast.InitializeByEdited();
    rig.host->Setup(false); // fast and settled from the start
    // Eight seconds are 384000 frames, or 375 whole blocks of 1024. The script drops the first
    // second and measures the rest.
    int const frames = 48000 * 8;
    std::vector<float> const x = Sine(frames, 1000.0, 48000.0);
    auto const out = rig.Run({x, x}, 1024);
    EXPECT_NEAR(m.speakers[0]->speed, 6.0 * 0.87, 1e-9);
    // The analytic signal's magnitude gives the tremolo envelope, and the slope of its unwrapped
    // phase gives the momentary frequency. 2000 samples are cut at either end, where the Hilbert
    // transform is distorted by the edges. Padding to 2^22 points makes the bins 48000 / 4194304 =
    // 0.011 Hz wide, finer than the 0.02 Hz tolerance below. The mean is removed and the search
    // kept to 1 to 40 Hz, so the constant part can't win.
    tooltest::ToolResult const r = tooltest::RunPython(
        "import sys, numpy as np\n"
        "from scipy.signal import hilbert\n"
        "y = np.frombuffer(sys.stdin.buffer.read(), dtype='<f4').astype(np.float64)[48000:]\n"
        "fs = 48000.0\n"
        "a = hilbert(y)\n"
        "env = np.abs(a)[2000:-2000]\n"
        "freq = np.diff(np.unwrap(np.angle(a)))[2000:-2000] * fs / (2 * np.pi)\n"
        "def peak(v):\n"
        "    v = v - v.mean()\n"
        "    n = 1 << 22\n"
        "    spectrum = np.abs(np.fft.rfft(v * np.hanning(len(v)), n))\n"
        "    f = np.fft.rfftfreq(n, 1 / fs)\n"
        "    band = (f > 1) & (f < 40)\n"
        "    return f[band][np.argmax(spectrum[band])]\n"
        "print('%.4f %.4f %.2f' % (peak(env), peak(freq), np.ptp(freq)))\n",
        {}, FloatBytes(out[0]));
    ASSERT_EQ(r.status, 0);
    double envelopeHz = 0, frequencyHz = 0, swing = 0;
    // All three numbers must parse, otherwise the zeros set above would be compared. The script's
    // output is shown on failure.
    ASSERT_EQ(std::sscanf(r.output.c_str(), "%lf %lf %lf", &envelopeHz, &frequencyHz, &swing), 3) << r.output;
    EXPECT_NEAR(envelopeHz, 5.22, 0.02);
    EXPECT_NEAR(frequencyHz, 5.22, 0.02);
    EXPECT_GT(swing, 1.0); // the Doppler shift is audible, a few Hz either way
}

// Calls the speaker directly, so the speed set here is the one used, and compares its angle after
// each block with the angle worked out from the block's length.
TEST_F(NRotaryTest, RotorAdvancesByTheRateEveryBlock)
{
    NRotaryRig rig(48000.0);
    NRotarySpeaker& speaker = *rig.module->speakers[0];
    speaker.speed = 5.22;
    speaker.algorithm = 1.0f;
    std::vector<float> l(200, 0.1f), r(200, -0.1f), ol(200), orr(200);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    // The angle isn't reset between directions: the reverse pass starts where the forward pass
    // ended.
    for (bool reverse : {false, true})
    {
        speaker.reverse = reverse;
        for (int block = 0; block < 5; ++block)
        {
            double const before = speaker.angle;
            speaker.ProcessSamples(ins, outs, 200, 0);
            // One block is 5.22 · 200 / 48000 = 0.02175 of a turn, about 0.1367 radians, added or
            // subtracted according to the direction.
            double expected = before + (reverse ? -1.0 : 1.0) * 2.0 * M_PI * 5.22 * 200.0 / 48000.0;
            // std::fmod keeps the sign of its first argument, so ten whole turns are added first.
            // A reverse step below zero then wraps into 0 to 2π instead of staying negative.
            expected = std::fmod(expected + 20.0 * M_PI, 2.0 * M_PI);
            EXPECT_NEAR(speaker.angle, expected, 1e-9);
        }
    }
}

// Builds the expected output by driving a copy of the bank by hand, one state for each ear, and
// compares it with what the speaker produces from the same noise.
TEST_F(NRotaryTest, AlgorithmZeroRunsTheSimulatorAloneAtOnePointSixTimesGain)
{
    NRotaryRig rig(44100.0);
    NRotarySpeaker& speaker = *rig.module->speakers[0];
    speaker.algorithm = 0.0f;
    speaker.gain = 0.5f;
    speaker.speed = 2.0;
    speaker.width = 0.8;
    speaker.distance = 0.0;
    speaker.multiConvolution.dynamics = 1.0;
    std::vector<float> const x = zntest::Noise(256, 3);
    std::vector<float> l = x, r = x, ol(256), orr(256);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    // The copy is taken after dynamics is set, so both banks share the same responses and
    // dynamics. Setting dynamics later would change only the speaker's bank.
    NMultiConvolution bank = speaker.multiConvolution;
    bank.interpolation = 1;
    // The running position and history live in the State, not in the bank, so one bank can serve
    // both ears. Reserve must come before ProcessSamples because it fits a state to this bank.
    NMultiConvolution::State left, right;
    bank.Reserve(left);
    bank.Reserve(right);
    // With distance 0 the ratio is 1 whatever the width, so asin gives π/2 and phi is 0.25: the
    // ears sit a quarter turn either side of the rotor's angle.
    double const phi = std::asin(1.0) / (2.0 * M_PI); // W / sqrt(W² + 0) = 1
    left.phase = phi;
    right.phase = -phi;
    // Phase is counted in turns, so the step per sample is turns per second over the sample rate.
    // At 2 turns per second, 256 samples cover about 0.0116 of a turn.
    left.increment = right.increment = 2.0 / 44100.0;
    std::vector<float> el(256), er(256);
    bank.ProcessSamples(left, x.data(), el.data(), 256);
    bank.ProcessSamples(right, x.data(), er.data(), 256);
    speaker.ProcessSamples(ins, outs, 256, 0);
    for (int i = 0; i < 256; ++i)
    {
        // The full factor is 1.6 · 0.5 = 0.8, applied to each ear's own reference.
        ASSERT_NEAR(ol[size_t(i)], 1.6f * 0.5f * el[size_t(i)], 1e-5f) << i;
        ASSERT_NEAR(orr[size_t(i)], 1.6f * 0.5f * er[size_t(i)], 1e-5f) << i;
    }
    // The mathematical share did not run: its delay lines heard nothing.
    for (float v : speaker.lines[0].buffer)
        ASSERT_EQ(v, 0.0f);
}

// With the same buffers for input and output, the simulator used to write the
// outputs before the mathematical share read its inputs.
TEST_F(NRotaryTest, SpeakerInPlaceEqualsSeparateBuffers)
{
    // Two rigs get identical settings and input: a writes to separate buffers, b writes over its
    // input. An algorithm of 0.5 keeps both shares running, which is needed for one to be able to
    // spoil the other's input.
    NRotaryRig a(44100.0), b(44100.0);
    for (NRotaryRig* rig : {&a, &b})
    {
        NRotarySpeaker& s = *rig->module->speakers[0];
        s.algorithm = 0.5f;
        s.speed = 1.0;
        s.filterAmount = 0.0;
    }
    // The channels carry different noise, so a channel that reads the other's data shows up as a
    // difference.
    std::vector<float> const x = zntest::Noise(4096, 8), y = zntest::Noise(4096, 9);
    std::vector<float> il = x, ir = y, ol(4096), orr(4096);
    std::vector<float> pl = x, pr = y;
    // Sixteen blocks of 256 go through the same speakers, so an error that enters the delay or
    // convolution history also shows in later blocks.
    for (int off = 0; off < 4096; off += 256)
    {
        float* ins[2] = {il.data() + off, ir.data() + off};
        float* outs[2] = {ol.data() + off, orr.data() + off};
        a.module->speakers[0]->ProcessSamples(ins, outs, 256, 0);
        float* io[2] = {pl.data() + off, pr.data() + off};
        b.module->speakers[0]->ProcessSamples(io, io, 256, 0);
    }
    // The comparison is exact: both rigs do the same arithmetic on the same values, so buffer
    // sharing must not change even the last bit.
    EXPECT_EQ(pl, ol);
    EXPECT_EQ(pr, orr);
}

// ---- the bank ----

TEST(NMultiConvolution, LinearModeBlendsTheLastResponseWithTheFirst)
{
    NMultiConvolution bank;
    NMemoryStream s;
    // Each response is a single tap of height k + 1, so a unit impulse returns the blended height
    // directly: 1 for the first response, 256 for the last.
    BankStream(s, 44100, 4, 256, [](int k, int j) { return j == 0 ? float(k + 1) : 0.0f; });
    bank.Load(s, 44100.0, 1);
    bank.interpolation = 1;
    NMultiConvolution::State state;
    bank.Reserve(state);
    state.phase = 0.999;
    state.increment = 0.0;
    float x = 1.0f, y = 0.0f;
    bank.ProcessSamples(state, &x, &y, 1);
    // 0.999 · 256 = 255.744 lies 0.744 of the way from response 255 back to response 0. The result
    // is 0.256 · 256 + 0.744 · 1 = 66.28. Without the wrap there would be no response 256 to blend
    // with.
    double const f = 0.999 * 256 - 255;
    EXPECT_NEAR(y, (1.0 - f) * 256.0 + f * 1.0, 1e-3);
}

// A smaller limit used to leave the ring as it was: growing it again played
// the stale sums back.
TEST(NMultiConvolution, ChangingTheLimitClearsTheRing)
{
    NMultiConvolution bank;
    NMemoryStream s;
    // All taps of all responses are 1, so the output doesn't depend on the phase and any sum left
    // in the ring appears as 1.
    BankStream(s, 44100, 4, 8, [](int, int) { return 1.0f; });
    bank.Load(s, 44100.0, 1);
    bank.interpolation = 0;
    NMultiConvolution::State state;
    bank.Reserve(state);
    float one = 1.0f, zero = 0.0f, out = 0.0f;
    state.lengthLimit = 4;
    // The impulse returns 1 at once and leaves three more ones due on the following samples.
    bank.ProcessSamples(state, &one, &out, 1);
    EXPECT_EQ(out, 1.0f);
    // Changing the limit must discard those pending ones, so silence in gives silence out straight
    // away.
    state.lengthLimit = 2;
    bank.ProcessSamples(state, &zero, &out, 1);
    EXPECT_EQ(out, 0.0f);
    state.lengthLimit = 4;
    // Four silent samples span the whole response length, so every place a stale sum could wait is
    // read.
    for (int i = 0; i < 4; ++i)
    {
        bank.ProcessSamples(state, &zero, &out, 1);
        EXPECT_EQ(out, 0.0f) << i;
    }
}

// A count word that disagreed with K·L, or a short factor list, used to read
// out of bounds. Such banks are refused; missing factors are 1.
TEST(NMultiConvolution, InconsistentBanksAreRefusedAndShortFactorListsPadded)
{
    auto ones = [](int, int) { return 1.0f; };
    struct Bad
    {
        char const* name;
        int rate, L, K, count;
    };
    // Only the first case has a count that disagrees with L · K: 31 against 32. The others
    // multiply out correctly, even -4 · 8 = -32, so a check of the product alone would let them
    // through. 65536 · 4096 is 2^28, which still fits a 32-bit word.
    for (Bad const& bad : {Bad{"count word", 44100, 4, 8, 31}, Bad{"no responses", 44100, 4, 0, 0},
                           Bad{"huge count", 44100, 65536, 4096, 65536 * 4096}, Bad{"negative length", 44100, -4, 8, -32},
                           Bad{"zero rate", 0, 4, 8, 32}})
    {
        NMultiConvolution bank;
        NMemoryStream s;
        int32_t header[5] = {bad.rate, bad.L, bad.K, 0, bad.count};
        s.Write(header, sizeof header);
        // 64 samples are more than the 32 that the small cases need, so those can't be refused
        // merely for running out of data.
        std::vector<float> samples(64, 1.0f);
        s.Write(samples.data(), 64 * 4);
        s.Seek(0, NStream::SeekOrigin(0));
        EXPECT_THROW(bank.Load(s, 44100.0, 1), NException) << bad.name;
        // A refused load must leave the bank empty, with no half-read responses for later
        // processing to use.
        EXPECT_EQ(bank.count, 0) << bad.name;
    }
    // Fewer samples than the words promise.
    NMultiConvolution bank;
    NMemoryStream s;
    int32_t header[5] = {44100, 4, 8, 0, 32};
    s.Write(header, sizeof header);
    // The header is consistent here, 4 · 8 = 32, but only 20 samples follow, so the refusal has to
    // come from the short read.
    std::vector<float> samples(20, 1.0f);
    s.Write(samples.data(), 20 * 4);
    s.Seek(0, NStream::SeekOrigin(0));
    EXPECT_THROW(bank.Load(s, 44100.0, 1), NException);
    // A factor list of 3 for 8 responses: normalised over the 3, the rest 1.
    NMemoryStream good;
    BankStream(good, 44100, 4, 8, ones);
    // The same bank object refused the stream above, so this also shows that a failed load doesn't
    // prevent a later good one.
    bank.Load(good, 44100.0, 1);
    NMemoryStream gains;
    int32_t count = 3;
    // The mean of 1, 2 and 3 is 2, so the stored factors are 0.5, 1 and 1.5. Counting the five
    // padded ones in the mean would give other values.
    float values[3] = {1.0f, 2.0f, 3.0f};
    gains.Write(&count, 4);
    gains.Write(values, sizeof values);
    gains.Seek(0, NStream::SeekOrigin(0));
    bank.LoadGains(gains);
    // An assertion rather than an expectation, because the lines below index up to 7.
    ASSERT_EQ(bank.factors.size(), 8u);
    EXPECT_FLOAT_EQ(bank.factors[0], 0.5f);
    EXPECT_FLOAT_EQ(bank.factors[2], 1.5f);
    for (size_t i = 3; i < 8; ++i)
        EXPECT_EQ(bank.factors[i], 1.0f);
}

// Both Parts' reload rule is the rounded rate: 44099.6 Hz is the 44100 bank.
TEST_F(NRotaryTest, ReloadAndLookupUseTheRoundedRate)
{
    // 44099.6 rounds to 44100, whereas truncation would give 44099 and miss the bank's rate.
    NRotaryRig rig(44099.6);
    EXPECT_EQ(rig.module->loadedRate, 44100);
    EXPECT_EQ(rig.module->speakers[0]->multiConvolution.length, 512);
}

// ---- cabinet responses ----

namespace
{
// Returns the first channel of a material as stored, before any Air or Absorption. The samples are
// copied because the buffer that holds them goes away on return.
std::vector<float> MaterialSamples(char const* name)
{
    NResourceLibrary& library = NRotarySpeakerConvolution::Resources();
    std::unique_ptr<NStream> stream(library.Get(NStringT<60>(name)).CreateStream());
    NAudioBuffer buffer;
    buffer.LoadWAV(*stream);
    return std::vector<float>(buffer.channelData[0], buffer.channelData[0] + buffer.length);
}

// The response a processor built, read back from its first set's head (up to 256 taps).
std::vector<float> Head(NRotarySpeakerConvolution& p, int channel)
{
    // This reads only the direct part of the convolution. It is the complete response only when
    // there are no further stages, so a test that needs all of it checks stageCount first.
    auto& conv = *p.current->convolutions[size_t(channel)];
    return std::vector<float>(conv.head, conv.head + conv.directLength);
}
} // namespace

TEST_F(NRotaryTest, AirZeroKeepsFiveMillisecondsFadedOnceOnStereoProcessors)
{
    std::vector<float> const original = MaterialSamples("RotaryIRWood1A");
    ASSERT_EQ(original.size(), 2504u);
    NRotarySpeakerConvolution p;
    p.name = NStringT<60>("RotaryIRWood1A");
    p.air = 0.0;
    p.Initialize(2, 44100.0, 1);
    // Half the response is 1252 samples and 44100 · 0.005 is 220.5, so the shorter limit, cut to
    // 220, decides.
    int const M = 220; // min(2504 / 2, trunc(44100 · 0.005))
    ASSERT_EQ(p.current->convolutions[0]->stageCount, 0);
    for (int c = 0; c < 2; ++c)
    {
        std::vector<float> const h = Head(p, c);
        ASSERT_EQ(int(h.size()), 224) << c; // 220 taps padded to 16
        for (int i = 0; i < M; ++i)
        {
            // The falling half of a Hann window: at i = 0 the cosine's argument is π and w is 1,
            // at i = 219 it is 2π and w is 0. A fade applied twice would give w squared, for
            // instance 0.246 instead of 0.496 at tap 110, on either channel.
            double const w = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(M - 1 + i) / double(2 * M - 2));
            ASSERT_NEAR(h[size_t(i)], original[size_t(i)] * w, 1e-7) << "channel " << c << " tap " << i;
        }
        EXPECT_EQ(h[M - 1], 0.0f);
    }
}

// Filters the stored response with a separately written high-shelf biquad and compares it with the
// start of what the processor built. The shelf leaves low frequencies alone and brings those well
// above 1000 Hz down by 30 dB.
TEST_F(NRotaryTest, AbsorptionOneIsTheMinus30dBShelfAt1000Hz)
{
    std::vector<float> const original = MaterialSamples("RotaryIRSteel1B");
    NRotarySpeakerConvolution p;
    p.name = NStringT<60>("RotaryIRSteel1B");
    p.absorption = 1.0;
    p.Initialize(1, 44100.0, 1);
    std::vector<float> const h = Head(p, 0);
    ASSERT_EQ(h.size(), 256u);
    // lfilter divides by a[0] itself, so the coefficients are left unnormalised. The filter is
    // causal, so keeping only the first 256 outputs loses nothing that could affect them.
    tooltest::ToolResult const r = tooltest::RunPython(
        "import sys, numpy as np\n"
        "from scipy.signal import lfilter\n"
        "x = np.frombuffer(sys.stdin.buffer.read(), dtype='<f4').astype(np.float64)\n"
        "fs, f0, gain, q = 44100.0, 1000.0, -30.0, np.sqrt(2.0)\n"
        "A = 10 ** (gain / 40); w0 = 2 * np.pi * f0 / fs; alpha = np.sin(w0) / (2 * q); c = np.cos(w0)\n"
        "b = [A * ((A + 1) + (A - 1) * c + 2 * np.sqrt(A) * alpha), -2 * A * ((A - 1) + (A + 1) * c),\n"
        "     A * ((A + 1) + (A - 1) * c - 2 * np.sqrt(A) * alpha)]\n"
        "a = [(A + 1) - (A - 1) * c + 2 * np.sqrt(A) * alpha, 2 * ((A - 1) - (A + 1) * c),\n"
        "     (A + 1) - (A - 1) * c - 2 * np.sqrt(A) * alpha]\n"
        "sys.stdout.buffer.write(lfilter(b, a, x)[:256].astype('<f4').tobytes())\n",
        {}, FloatBytes(original));
    ASSERT_EQ(r.status, 0);
    // The size is checked before the memcpy below, which would otherwise read past a short output.
    ASSERT_EQ(r.output.size(), 256u * 4u);
    std::vector<float> expected(256);
    std::memcpy(expected.data(), r.output.data(), 1024);
    // The tolerance is scaled by the largest expected tap, so it doesn't depend on how loud the
    // stored response is.
    double peak = 0.0;
    for (float v : expected)
        peak = std::max(peak, double(std::fabs(v)));
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR(h[size_t(i)], expected[size_t(i)], 1e-5 * peak) << i;
}

TEST_F(NRotaryTest, UnknownOrEmptyNamesPassTheSignalThrough)
{
    for (char const* name : {"RotaryIRNoSuchMaterial", ""})
    {
        NRotarySpeakerConvolution p;
        p.name = NStringT<60>(name);
        // Initialize must not throw when the name finds no resource.
        p.Initialize(2, 44100.0, 1);
        std::vector<float> x = zntest::Noise(3000, 4), y = zntest::Noise(3000, 5), ox(3000), oy(3000);
        float* ins[2] = {x.data(), y.data()};
        float* outs[2] = {ox.data(), oy.data()};
        p.ProcessSamples(ins, outs, 3000);
        // Exact equality means the fallback adds no delay, gain or rounding, also for a block of
        // 3000 that isn't a power of two.
        EXPECT_EQ(ox, x) << name;
        EXPECT_EQ(oy, y) << name;
    }
}

TEST_F(NRotaryTest, SameNameAndAmountsDoNotRegenerate)
{
    NRotaryRig rig(44100.0);
    NRotarySpeaker& s = *rig.module->speakers[0];
    s.SetConvolutionFilter(NStringT<60>("RotaryIRGlass1"), 1, 0.5, 0.25);
    s.SetConvolutionMaterial(NStringT<60>("RotaryIRGlass1"), 1, 0.5);
    // Clearing the flags puts aside the sets built by the first calls, so a flag at 1 afterwards
    // can only mean a new build.
    for (auto* p : {&s.front, &s.back, &s.reflections})
        p->nextReady.store(0);
    // Neither the letter case nor a difference of 1e-12 in the amount counts as a change.
    s.SetConvolutionFilter(NStringT<60>("rotaryirglass1"), 1, 0.5 + 1e-12, 0.25);
    s.SetConvolutionMaterial(NStringT<60>("RotaryIRGlass1"), 1, 0.5);
    for (auto* p : {&s.front, &s.back, &s.reflections})
        EXPECT_EQ(p->nextReady.load(), 0);
    // One material name feeds two processors, with A added for the front and B for the back. The
    // original capitals remain because the lower-case call was taken as the same name.
    EXPECT_EQ(Utf8(s.front.name), "RotaryIRGlass1A");
    EXPECT_EQ(Utf8(s.back.name), "RotaryIRGlass1B");
    // Going from 0.5 to 0.6 is a real change. It rebuilds front and back but not the reflections,
    // which are set through SetConvolutionMaterial.
    s.SetConvolutionFilter(NStringT<60>("RotaryIRGlass1"), 1, 0.6, 0.25);
    EXPECT_EQ(s.front.nextReady.load(), 1);
    EXPECT_EQ(s.back.nextReady.load(), 1);
    EXPECT_EQ(s.reflections.nextReady.load(), 0);
}

// A change of "Economy mode" met on the audio thread used to run the whole
// set-up there, waiting on the module's own lock. It is set up on the main
// thread before a later block.
TEST_F(NRotaryTest, EconomyChangeOnTheAudioThreadIsSetUpOnTheMainThread)
{
    NRotaryRig rig(96000.0);
    NRotaryPlugin& m = *rig.module;
    ASSERT_EQ(m.subSampling.GetFactor(), 2);
    m.economy.SetParameterEdited(0.0);
    m.economy.SetParameterProcessing(0.0); // as automation inside a block would
    // The factor must still be the old one here: the change has only been queued.
    EXPECT_EQ(m.subSampling.GetFactor(), 2);
    // Runs the queued events on this thread, which plays the main thread's part in the test.
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(m.subSampling.GetFactor(), 1);
    // The set-up must reach the speakers too. 1114 is 512 · 96000 / 44100 cut to a whole number,
    // the 44100 length carried to the full rate.
    EXPECT_EQ(m.speakers[0]->multiConvolution.length, 1114);
}

// The sinc read of the delay ring, taken four taps at a time, against the
// per-tap form and against the sine it interpolates, at every fraction and
// where the 36 samples wrap around the ring's end.
TEST(NRotarySpeakerLine, SincReadMatchesPerTapFormAndTheSignal)
{
    NRotarySpeaker::Line line;
    line.buffer.assign(256, 0.0f);
    // The ring's length is a power of two, so an index wraps by masking with 255.
    line.mask = 255;
    line.taps = 39;
    // 256 - 39 + 19 = 236, so a read at d = 0 lies 19 samples behind the newest one. That leaves
    // the kernel samples on both sides of the point it reads.
    line.origin = 256 - 39 + 39 / 2;
    line.sinc = true;
    // 0.013 cycles per sample is a period of about 77 samples, slow enough for the sinc to follow
    // closely.
    double const w = 2.0 * M_PI * 0.013;
    double maxRelative = 0.0;
    double maxSignal = 0.0;
    // 700 pushes go round the 256-sample ring more than twice, so the reads cross its end at many
    // different alignments.
    for (int n = 0; n < 700; ++n)
    {
        line.Push(float(std::sin(w * n)));
        int const newest = n; // sample index written last
        for (double d : {-0.0, -0.25, -0.5, -0.999, -3.75, -17.0, -40.125, -120.5})
        {
            float const reference = line.GetSinc(d);
            // Passing the line's own write position makes both calls read the same point.
            float const fast = line.GetSincAt(line.write, d);
            // The added 1e-3 keeps the ratio from blowing up where the sine crosses zero.
            maxRelative = std::max(maxRelative, std::fabs(double(fast) - reference) / (std::fabs(reference) + 1e-3));
            // Position read: origin + d relative to the write position, i.e. this
            // many samples behind the newest once the line has filled.
            double const behind = double(line.mask + 1 - line.origin) - d - 1.0;
            // By n = 300 all 256 places have been written, so no read still touches the initial
            // zeros.
            if (n > 300)
                maxSignal = std::max(maxSignal, std::fabs(double(fast) - std::sin(w * (newest - behind))));
        }
    }
    EXPECT_LT(maxRelative, 1e-6);
    EXPECT_LT(maxSignal, 2e-3);
}
