// The chorus as the host and the graph see it: the chorus as a plain delay (the textbook
// answer), the fractional reads against numpy, the voice derivation, the stereo spread, the
// level rules, the stored settings and the module checks; the multiband form's structure.

#include "tests/modules/modulation/chorus/NChorusTestSupport.h"

#include <cmath>
#include <sstream>
#include <string>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/delay/NSincCoefficients.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

using namespace znchorustest;

namespace
{
// 10^(-0.03) (one voice) times the default output gain of -6 dB.
double const kOneVoiceLevel = std::pow(10.0, -0.03) * std::pow(10.0, -6.0 / 20.0);

std::vector<int> NonZero(std::vector<float> const& x, float threshold = 1e-6f)
{
    std::vector<int> at;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > threshold)
            at.push_back(int(i));
    return at;
}
} // namespace

// Mono, one voice, wet only, the LFO held at 0, Delay 5 ms, Range 10 ms at 48 kHz: one
// impulse at 240 + 480 + 2 (cubic) or + 19 (windowed sinc, which reports 18 samples of
// latency), at 10^(-0.03) times the output gain.
TEST(NChorusModule, ImpulseAsADelay)
{
    struct Case
    {
        bool sinc;
        int at;
        int latency;
    };
    for (Case c : {Case{false, 722, 0}, Case{true, 739, 18}})
    {
        SCOPED_TRACE(c.sinc);
        Direct m(1, 48000.0, c.sinc);
        AsDelay(*m.d, 0.0, 0.005, 0.01);
        m.Apply();
        EXPECT_EQ(m.d->GetLatency(), c.latency);
        Planar const out = m.Render(Impulse(1, 2048), {512});
        std::vector<int> const at = NonZero(out[0], 1e-4f);
        ASSERT_FALSE(at.empty());
        // The sinc read rings around its centre; its peak is the impulse.
        int peak = at[0];
        for (int i : at)
            if (std::fabs(out[0][size_t(i)]) > std::fabs(out[0][size_t(peak)]))
                peak = i;
        EXPECT_EQ(peak, c.at);
        if (!c.sinc)
        {
            EXPECT_NEAR(out[0][size_t(peak)], kOneVoiceLevel, 1e-6);
            EXPECT_EQ(at.size(), 1u);
        }
        else
        {
            // The band-limited read: its centre weight at the peak, unit gain at DC.
            EXPECT_NEAR(out[0][size_t(peak)], kOneVoiceLevel * NInterpolation::SincCoefficients[0], 1e-5);
            double sum = 0.0;
            for (float v : out[0])
                sum += double(v);
            EXPECT_NEAR(sum, kOneVoiceLevel, 5e-3);
        }
    }
    EXPECT_NEAR(kOneVoiceLevel, 0.4677, 5e-5);
}

// The same through the test host's engine, set by a script: the settings' first block ramps,
// so the impulse follows a settled stretch.
TEST(NChorusModule, ImpulseThroughTheTestHost)
{
    zntest::ModuleHost m("Chorus");
    NTestHostAudio silence;
    silence.rate = 48000.0;
    silence.channels.assign(1, std::vector<float>(4096, 0.0f));
    m.Render(silence, "0 text Voices 1\n0 text Depth 200\n0 text LFOOverride 0 %\n0 text Delay 5 ms\n"
                      "0 text Range 10 ms\n0 text Saturation 0 %\n");
    NTestHostAudio in = silence;
    in.channels[0][0] = 1.0f;
    NTestHostAudio const out = m.Render(in, "");
    ASSERT_EQ(out.channels.size(), 1u);
    std::vector<int> const at = NonZero(out.channels[0]);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0], 722);
    EXPECT_NEAR(out.channels[0][722], kOneVoiceLevel, 1e-6);
}

// Held at fractional read positions the chorus is a Catmull-Rom interpolated delay: its output
// equals numpy's evaluation of the four-point formula on the same input.
TEST(NChorusModule, FractionalReadsMatchCatmullRom)
{
    for (double hold : {-0.3, 0.55, 0.123})
    {
        SCOPED_TRACE(hold);
        Direct m(1, 48000.0);
        AsDelay(*m.d, hold, 0.0031, 0.0101);
        m.Apply();
        int const n = 6000;
        std::vector<float> const x = zntest::Noise(n, 7);
        Planar const out = m.Render({x}, {512});
        NChorusPlugin::NChorusLine const& line = m.d->Voice.Lines[0];
        std::ostringstream script;
        script.precision(17);
        script << "x = np.frombuffer(sys.stdin.buffer.read(), np.float32).astype(np.float64)\n"
               << "n = " << n << "\nR = " << m.d->Voice.Range[0] << "\nD = " << -m.d->Voice.NegativeDelay[0]
               << "\nL = " << line.count << "\nbase = " << line.readBase << "\n"
               << "m = float(np.float32(" << hold << "))\n"
               << "pos = R * (m - 1.0) - D + base\n"
               << "whole = int(pos)\n"
               << "f = np.float32(pos - whole)\n"
               << "k = L - 1 - whole\n"
               << "h = np.concatenate([np.zeros(k + 2), x])\n"
               << "i = np.arange(n) + 2\n"
               << "ym, y0, y1, y2 = h[i - 1], h[i], h[i + 1], h[i + 2]\n"
               << "v = y0 + f * (0.5 * (y1 - ym) + f * ((ym + 2 * y1 - 0.5 * (5 * y0 + y2)) + 0.5 * f * (3 * (y0 - y1) "
                  "+ y2 - ym)))\n"
               << "v = v * 10 ** -0.03 * 10 ** (-6 / 20)\n"
               << "print(k, float(f))\n"
               << "print(' '.join(repr(float(t)) for t in v))\n";
        std::vector<double> const numbers = zntest::PythonNumbers(script.str(), x);
        ASSERT_EQ(numbers.size(), size_t(n) + 2);
        EXPECT_GT(numbers[1], 0.01) << "the position must be fractional";
        double worst = 0.0;
        for (int t = 0; t < n; ++t)
            worst = std::max(worst, std::fabs(double(out[0][size_t(t)]) - numbers[size_t(t) + 2]));
        EXPECT_LT(worst, 2e-6) << "delay " << numbers[0];
    }
}

// Stereo "Haas (8 ms)", Spread 1, one voice: the voice pans p = 0.5 (LL 0.5, LR 0.5, RR 1) and
// its left output runs 384 samples later; the right side passes its one-sample line.
TEST(NChorusModule, HaasSpread)
{
    Direct m(2, 48000.0);
    AsDelay(*m.d, 0.0, 0.005, 0.01);
    SetSpreadMode(*m.d, 4);
    SetValue(m.d->Spread, 1.0);
    m.Apply();
    Planar in = Impulse(2, 2048);
    in[1][0] = 0.0f;
    Planar const out = m.Render(in, {512});
    std::vector<int> const left = NonZero(out[0]);
    std::vector<int> const right = NonZero(out[1]);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(left[0], 722 + 384);
    EXPECT_EQ(right[0], 723);
    EXPECT_NEAR(out[0][size_t(left[0])], 0.5 * kOneVoiceLevel, 1e-6);
    EXPECT_NEAR(out[1][size_t(right[0])], 0.5 * kOneVoiceLevel, 1e-6);

    // Three voices: voice 1 delays its right output with p = -0.5, voice 2 is 0.9 as wide.
    SetVoices(*m.d, 3);
    m.Apply();
    NChorusPlugin::NVoice const& v = m.d->Voice;
    EXPECT_EQ(v.Haas[0][0].count, 384);
    EXPECT_EQ(v.Haas[0][1].count, 1);
    EXPECT_EQ(v.Haas[1][0].count, 1);
    EXPECT_EQ(v.Haas[1][1].count, 384);
    EXPECT_EQ(v.Haas[2][0].count, int(0.9f * 384.0f));
    double const expected[3][4] = {{0.5, 0.0, 0.5, 1.0}, {1.0, 0.5, 0.0, 0.5}, {double(1.0f - 0.45f), 0.0, double(0.45f), 1.0}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_DOUBLE_EQ(v.GainLL[i], expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(v.GainRL[i], expected[i][1]) << i;
        EXPECT_DOUBLE_EQ(v.GainLR[i], expected[i][2]) << i;
        EXPECT_DOUBLE_EQ(v.GainRR[i], expected[i][3]) << i;
    }
}

// What UpdateVoices derives: rates, ranges, delays, depths and the stereo spread.
TEST(NChorusModule, VoiceDerivation)
{
    // Defaults: voice 1 runs at 16^(0.5 x 0.483...) = 1.954 x the rate of voice 0.
    {
        Direct m(2, 48000.0);
        NChorusPlugin::NVoice const& v = m.d->Voice;
        EXPECT_EQ(v.VoiceCount, 2);
        EXPECT_NEAR(v.Increment[0], 0.1 / 48000.0, 1e-18);
        EXPECT_NEAR(v.Increment[1] / v.Increment[0], std::pow(16.0, 0.5 * 0.48314606741573035), 1e-12);
        EXPECT_NEAR(v.Increment[1] / v.Increment[0], 1.954, 5e-4);
        // One voice, stereo, Panorama, Spread 1: fully right.
        SetVoices(*m.d, 1);
        m.Apply();
        EXPECT_EQ(v.GainLL[0], 0.0);
        EXPECT_EQ(v.GainLR[0], 1.0);
        EXPECT_EQ(v.GainRR[0], 1.0);
    }
    // Range variability 1, four voices at 44.1 kHz: 0.1, 1470, 2940, 4410 samples.
    {
        Direct m(2, 44100.0);
        SetVoices(*m.d, 4);
        SetValue(m.d->RangeVariability, 1.0);
        m.Apply();
        double const want[4] = {0.1, 1470.0, 2940.0, 4410.0};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(m.d->Voice.Range[i], want[i], 1e-9) << i;
    }
    // Rate variability 0: every voice shares voice 0's phase at each update.
    {
        Direct m(2, 48000.0);
        SetVoices(*m.d, 5);
        m.d->Voice.Phase[0] = 0.375;
        m.d->Voice.Phase[3] = 0.9;
        SetValue(m.d->RateVariability, 0.0);
        m.d->AnyChangeNotify();
        for (int i = 1; i < 5; ++i)
        {
            EXPECT_EQ(m.d->Voice.Phase[i], 0.375) << i;
            EXPECT_EQ(m.d->Voice.Increment[i], m.d->Voice.Increment[0]) << i;
        }
    }
    // Depth variability 1 with 4 voices: E = 1/4, depths 0.25, 0.5, 0.75, 1; delay variability
    // spreads from the Delay towards the longest.
    {
        Direct m(1, 48000.0);
        SetVoices(*m.d, 4);
        SetValue(m.d->DepthVariability, 1.0);
        SetValue(m.d->DelayVariability, 0.5);
        m.Apply();
        double const depths[4] = {0.25, 0.5, 0.75, 1.0};
        double const B = 0.125 * 48000.0 * 0.5;
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(m.d->Voice.Depth[i], depths[i], 1e-12) << i;
            EXPECT_NEAR(-m.d->Voice.NegativeDelay[i], 240.0 + i * B, 1e-9) << i;
        }
    }
    // Mono and surround: the channels' LFOs shift by spread / C cycles, no phase offsets.
    for (int channels : {1, 3})
    {
        Direct m(channels, 48000.0);
        SetValue(m.d->Spread, 0.6);
        m.Apply();
        EXPECT_DOUBLE_EQ(m.d->Voice.ChannelPhaseStep, 0.6 / channels);
        EXPECT_FALSE(m.d->Voice.StereoSpread);
        for (double offset : m.d->Voice.PhaseOffset)
            EXPECT_EQ(offset, 0.0);
    }
    // Phase mode: channel 1's LFO half the spread ahead; Feedback delay 0 still delays by one.
    {
        Direct m(2, 48000.0);
        SetSpreadMode(*m.d, 1);
        SetValue(m.d->Spread, 0.5);
        SetValue(m.d->FeedbackDelay, 0.0);
        m.Apply();
        EXPECT_DOUBLE_EQ(m.d->Voice.ChannelPhaseStep, 0.25);
        EXPECT_EQ(m.d->Voice.FeedbackLines[0].count, 1);
    }
}

// "Voices" beyond the range loads as its maximum.
TEST(NChorusModule, VoicesLoadWithinRange)
{
    struct Case
    {
        int stored;
        int loaded;
    };
    for (Case c : {Case{40, 10}, Case{0, 1}, Case{7, 7}})
    {
        Direct m(2, 48000.0);
        NXmlItem item;
        item.SetAttribute(NStringAndHashT<24>(NStringT<60>("parameterVoices")), NVariant(int32_t(c.stored)));
        NXmlStore store(&item, 0);
        m.d->Store(store);
        EXPECT_EQ(int(*m.d->Voices.value.value), c.loaded) << c.stored;
        m.d->AnyChangeNotify();
        EXPECT_EQ(m.d->Voice.VoiceCount, c.loaded);
    }
}

// The levels: Dry/Wet 0 passes the dry signal only, 1 both at full level, 2 the wet only; the
// whole output is scaled by 10^(-0.03 N) from Dry/Wet 1 on (3 voices: 10^(-0.09)).
TEST(NChorusModule, DryWetAndVoiceCompensation)
{
    struct Case
    {
        double dryWet;
        int voices;
        double dry;
        double wet;
    };
    double const gain = std::pow(10.0, -6.0 / 20.0);
    Case const cases[] = {
        {0.0, 1, 1.0, 0.0},
        {1.0, 1, std::pow(10.0, -0.03), std::pow(10.0, -0.03)},
        {2.0, 1, 0.0, std::pow(10.0, -0.03)},
        {1.0, 3, std::pow(10.0, -0.09), 3 * std::pow(10.0, -0.09)},
        {0.5, 2, 0.5 + 0.5 * std::pow(10.0, -0.06), 0.5 * (0.5 + 0.5 * std::pow(10.0, -0.06)) * 2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.dryWet);
        Direct m(1, 48000.0);
        AsDelay(*m.d, 0.0, 0.005, 0.01);
        SetVoices(*m.d, c.voices);
        SetValue(m.d->DryWet, c.dryWet);
        SetValue(m.d->RateVariability, 0.0);
        m.Apply();
        Planar const out = m.Render(Impulse(1, 1024), {512});
        EXPECT_NEAR(out[0][0], c.dry * gain, 1e-6);
        EXPECT_NEAR(out[0][722], c.wet * gain, 1e-6);
    }
}

// Feedback +f and -f feed back the same amount, 0.7 (f g)^2; the returned signal reaches the
// dry path too.
TEST(NChorusModule, FeedbackSignDoesNotMatter)
{
    std::vector<float> const x = zntest::Noise(8000, 3);
    Planar results[2];
    for (int s = 0; s < 2; ++s)
    {
        Direct m(2, 48000.0);
        SetValue(m.d->Feedback, s == 0 ? 0.5 : -0.5);
        m.Apply();
        results[s] = m.Render({x, x}, {512});
    }
    EXPECT_EQ(results[0], results[1]);

    // Feedback 0 and unchanged: the feedback line is never written.
    Direct m(2, 48000.0);
    m.Render({x, x}, {512});
    NDelay<float> const& line = m.d->Voice.FeedbackLines[0];
    for (int i = 0; i < line.count; ++i)
        ASSERT_EQ(line.buffer.data[i], 0.0f) << i;
}

// The cuts switch off at their ends and above 0.499 fs.
TEST(NChorusModule, FilterSwitches)
{
    struct Case
    {
        double rate;
        double low;
        double high;
        bool highPass;
        bool lowPass;
    };
    Case const cases[] = {
        {48000.0, 20.0, 20000.0, false, false},
        {48000.0, 200.0, 8000.0, true, true},
        {48000.0, 20.5, 19999.0, true, true},
        {32000.0, 16000.0, 16000.0, false, false},
        {32000.0, 15968.0, 15968.0, true, true},
    };
    for (Case const& c : cases)
    {
        Direct m(2, c.rate);
        SetValue(m.d->MinFrequency, c.low);
        SetValue(m.d->MaxFrequency, c.high);
        m.d->AnyChangeNotify();
        EXPECT_EQ(m.d->HighPassOn, c.highPass) << c.low;
        EXPECT_EQ(m.d->LowPassOn, c.lowPass) << c.high;
    }
}

// The feedback and Haas lines are sized for their longest settings at set-up: changing them
// between blocks allocates nothing.
TEST(NChorusModule, LongestLinesNeverAllocate)
{
    Direct m(2, 96000.0);
    std::vector<float> const x = zntest::Noise(1024, 9);
    m.Render({x, x}, {256});
    std::vector<float> l(256), r(256);
    // The longest settings, as main-thread edits would set them, grow the lines first.
    SetSpreadMode(*m.d, 6);
    SetValue(m.d->FeedbackDelay, 1.0);
    SetValue(m.d->Spread, 1.0);
    m.d->GrowStorage();
    zntest::AllocationScope scope;
    for (int mode = 0; mode < 7; ++mode)
    {
        SetSpreadMode(*m.d, mode);
        SetValue(m.d->FeedbackDelay, mode % 2 == 0 ? 1.0 : 0.0005 * mode);
        SetValue(m.d->Spread, mode % 3 == 0 ? 1.0 : 0.3);
        SetValue(m.d->Feedback, 0.6);
        SetVoices(*m.d, 10 - mode);
        m.d->AnyChangeNotify();
        float* io[2] = {const_cast<float*>(x.data()), const_cast<float*>(x.data())};
        float* out[2] = {l.data(), r.data()};
        m.d->ProcessBasicPlugin(io, out, 256);
    }
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_EQ(m.d->Voice.FeedbackLines[0].count, int(std::rint(96000.0 * 1.0)));
}

// The module checks through the test host: split invariance, no allocation after set-up, no
// NaN or Inf escaping, byte-identical state.
TEST(NChorusModule, ModuleChecks)
{
    zntest::ExpectModuleInvariants("Chorus", "");
    zntest::ExpectModuleInvariants("Chorus", "0 text Feedback 70 %\n0 text Voices 7\n0 text Tremolo 60 %\n"
                                             "0 text VoiceTremolo -40 %\n0 text TremoloPhase 90\n"
                                             "0 text spreadmode Haas (16 ms)\n0 text MinFreq 200 Hz\n"
                                             "0 text MaxFreq 6000 Hz\n0 text Saturation 80 %\n"
                                             "0 text FeedbackDelay 3 ms\n0 text Rate 3 Hz\n");
    zntest::ExpectModuleInvariants("Chorus", "0 text spreadmode Phase\n0 text Spread 40 %\n0 text LFOOverride 30 %\n"
                                             "0 text Depth 150\n0 text RangeVariability -70 %\n"
                                             "0 text DelayVariability 60 %\n0 text DepthVariability 50 %\n");
    zntest::ExpectModuleInvariants("ChorusMB", "");
}

// "ChorusMB": six band choruses without a "Gain" of their own, the output gain -6 dB, four
// modulators and 32 macro controls.
TEST(NChorusMBModule, Structure)
{
    NPluginCreateParams params;
    std::unique_ptr<NAudioPlugin> owner(&NChorusMBPluginInterface_Create(params));
    auto& mb = static_cast<NChorusMBPlugin&>(*owner);
    mb.InitializePlugin();
    ASSERT_EQ(mb.GetBandPluginCount(), 6);
    for (int b = 0; b < 6; ++b)
    {
        auto* band = dynamic_cast<NChorusPluginBasic*>(&mb.GetBand(b));
        ASSERT_NE(band, nullptr);
        EXPECT_TRUE(band->IsBasic());
        EXPECT_FALSE(band->HasOutputGain);
        for (int i = 0; i < band->GetRegisteredCount(); ++i)
            EXPECT_NE(Utf8(band->GetParameterID(i)), "gain") << b;
    }
    EXPECT_DOUBLE_EQ(mb.outputGain.GetProcessing(), -6.0);
    EXPECT_DOUBLE_EQ(mb.outputGain.value.defaultValue, -6.0);
    EXPECT_EQ(mb.modulatorCount, 4);
    EXPECT_EQ(mb.multiParameterCount, 32);

    // A plain chorus has its "Gain" (short name "Output") at -6 dB; its reset rules reach no
    // notes (never linked into the MIDI tree).
    Direct plain(2, 48000.0);
    EXPECT_FALSE(plain.d->RegisterMIDIResetProcessor);
    EXPECT_EQ(plain.d->MIDIResetProcessor.plugin, nullptr);
    EXPECT_TRUE(plain.d->HasOutputGain);
    EXPECT_DOUBLE_EQ(plain.d->Gain.GetProcessing(), -6.0);
    EXPECT_EQ(Utf8(NStringT<60>(plain.d->Gain.shortName)), "Output");
}

// The path of voices the core runs equals the ordinary path when nothing is modulated (the
// voice path leaves the output gain to its host), also over blocks longer than set-up planned.
TEST(NChorusModule, VoicePathEqualsBlockPath)
{
    for (int block : {512, 3000})
    {
        SCOPED_TRACE(block);
        Direct global(2, 48000.0, false, 1024);
        Direct voiced(2, 48000.0, false, 1024);
        for (Direct* m : {&global, &voiced})
        {
            // Values exact in single precision, which the voice path reads them in.
            SetVoices(*m->d, 4);
            SetValue(m->d->Feedback, 0.375);
            SetValue(m->d->Tremolo, 0.25);
            SetValue(m->d->VoiceTremolo, -0.25);
            SetValue(m->d->Saturation, 0.125);
            SetValue(m->d->Delay, 5.0 / 1024.0);
            SetValue(m->d->FeedbackDelay, 10.0 / 1024.0);
            SetValue(m->d->Rate, 2.0);
            SetSpreadMode(*m->d, 3);
            m->Apply();
        }
        std::vector<char> storage(size_t(voiced.d->AllocateVoice(nullptr)));
        voiced.d->AllocateVoice(reinterpret_cast<NVoiceData*>(storage.data()));
        auto* voice = reinterpret_cast<NChorusPlugin::NVoice*>(storage.data());
        NVoiceInfo info;
        EXPECT_EQ(voiced.d->CreateVoice(info, voice), 1);

        int const n = 6000;
        std::vector<float> l = zntest::Noise(n, 12), r = zntest::Noise(n, 13);
        std::vector<float> gl(static_cast<size_t>(n)), gr(gl), vl(gl), vr(gl);
        for (int pos = 0; pos < n; pos += block)
        {
            int const len = std::min(block, n - pos);
            float* in[2] = {l.data() + pos, r.data() + pos};
            float* go[2] = {gl.data() + pos, gr.data() + pos};
            float* vo[2] = {vl.data() + pos, vr.data() + pos};
            global.d->ProcessBasicPlugin(in, go, len);
            voiced.d->ProcessVoicesBefore(len);
            voiced.d->ProcessVoice(info, voice, in, vo, len, 0);
        }
        voice->~NVoice();
        float const gain = float(std::pow(10.0, -6.0 / 20.0));
        double worst = 0.0;
        for (int t = 0; t < n; ++t)
        {
            worst = std::max(worst, double(std::fabs(gl[size_t(t)] - vl[size_t(t)] * gain)));
            worst = std::max(worst, double(std::fabs(gr[size_t(t)] - vr[size_t(t)] * gain)));
        }
        EXPECT_LT(worst, 1e-6);
    }
}

// The feedback and Haas lines hold the delays the settings reach, not their longest; an edit
// on the main thread grows them, keeping their samples.
TEST(NChorusModule, LinesHoldWhatTheSettingsReachAndGrowOnAnEdit)
{
    zntest::ModuleHost m("Chorus");
    NTestHostAudio a;
    a.rate = 48000.0;
    a.channels.assign(2, zntest::Noise(2048, 3));
    m.Render(a, "0 text Feedback 60 %\n", {512});
    auto& c = *static_cast<NChorusPlugin*>(m.plugin);
    // Feedback delay 10 ms, spread by panorama: no Haas delay.
    EXPECT_GE(c.Voice.FeedbackHeld, 480);
    EXPECT_LT(c.Voice.FeedbackHeld, 4800);
    EXPECT_LT(c.Voice.HaasHeld, 48);
    std::vector<float> const before(c.Voice.FeedbackLines[0].buffer.begin(), c.Voice.FeedbackLines[0].buffer.end());
    ASSERT_TRUE(std::any_of(before.begin(), before.end(), [](float v) { return v != 0.0f; }));

    NParameter& delay = m.Parameter("FeedbackDelay");
    delay.SetParameterEdited(std::pow(0.5, 0.25)); // 0.5 s
    delay.InitializeByEdited();
    m.SetText("spreadmode", "Haas (32 ms)");
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_GE(c.Voice.FeedbackHeld, int(std::rint(48000.0 * c.FeedbackDelay.GetEdited())));
    EXPECT_GE(c.Voice.FeedbackHeld, 23000);
    EXPECT_GE(c.Voice.HaasHeld, 1536);
    EXPECT_FALSE(c.GrowthRequested());
    NDelay<float> const& line = c.Voice.FeedbackLines[0];
    ASSERT_EQ(line.buffer.GetCount(), int(before.size()));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), line.buffer.begin())) << "growing keeps the samples";
}

// A delay raised on the audio thread plays at what the line holds and asks; the heartbeat
// grows it and the next change plays the full delay. No block allocates.
TEST(NChorusModule, ARiseOnTheAudioThreadIsHeldUntilTheHeartbeatGrowsTheLines)
{
    struct Case
    {
        char const* name;
        int mode;
        double feedbackDelay;
        int feedbackCount; // at 48 kHz
        int haasCount;
    } const cases[] = {
        {"feedback line", 0, 0.25, 12000, 0},
        {"Haas lines", 6, 0.01, 480, 1536},
    };
    for (Case const& k : cases)
    {
        SCOPED_TRACE(k.name);
        Direct m(2, 48000.0);
        NChorusPlugin& c = *m.d;
        std::vector<float> const x = zntest::Noise(1024, 5);
        m.Render({x, x}, {256});
        int const feedbackHeld = c.Voice.FeedbackHeld;
        int const haasHeld = c.Voice.HaasHeld;
        ASSERT_TRUE(k.feedbackCount > feedbackHeld || k.haasCount > haasHeld);
        std::vector<float> l(256), r(256);
        float* io[2] = {const_cast<float*>(x.data()), const_cast<float*>(x.data())};
        float* out[2] = {l.data(), r.data()};
        auto block = [&] {
            zntest::AllocationScope scope;
            c.AnyChangeNotify();
            c.ProcessBasicPlugin(io, out, 256);
            return scope.Count();
        };
        SetSpreadMode(c, k.mode);
        SetValue(c.Spread, 1.0);
        SetValue(c.FeedbackDelay, k.feedbackDelay);
        EXPECT_EQ(block(), 0);
        EXPECT_TRUE(c.GrowthRequested());
        EXPECT_EQ(c.Voice.FeedbackHeld, feedbackHeld) << "nothing grows on the audio thread";
        EXPECT_EQ(c.Voice.FeedbackLines[0].count, std::max(std::min(k.feedbackCount, feedbackHeld), 1));
        EXPECT_EQ(c.Voice.Haas[0][0].count, std::max(std::min(k.haasCount, haasHeld), 1));

        c.ProcessUpdate();
        EXPECT_FALSE(c.GrowthRequested());
        EXPECT_EQ(block(), 0);
        EXPECT_FALSE(c.GrowthRequested());
        EXPECT_EQ(c.Voice.FeedbackLines[0].count, k.feedbackCount);
        EXPECT_EQ(c.Voice.Haas[0][0].count, std::max(k.haasCount, 1));
    }
}
