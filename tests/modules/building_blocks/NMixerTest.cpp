// The signal merger, the phase shifter and the Mixer module.
#include <cmath>

#include "dsp/filters/NPhaseShifter.h"
#include "modules/building_blocks/mixer/NMixerPlugin.h"
#include "modules/building_blocks/mixer/NSignalMerger.h"
#include "plugin/modular/NRackPlugin.h"
#include "tests/support/NModuleChecks.h"

namespace
{
// Phase starts at zero, so sample 0 is exactly 0 and sample i is amplitude * sin(2 pi hz i /
// rate).
std::vector<float> Sine(double hz, double rate, int n, double amplitude = 1.0)
{
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        s[size_t(i)] = float(amplitude * std::sin(2.0 * M_PI * hz * i / rate));
    return s;
}

// Runs one NSignalMerger on a single channel by default, with the vibrato size derived from the
// rate (441 samples at 44.1 kHz). The tests build a new one for each case, so no signal history
// passes from one case to the next.
struct Merge
{
    explicit Merge(NSignalMergerMode::Enum mode, double rate = 44100.0, int channels = 1)
    {
        merger.Initialize(channels, rate, mode, NSignalMerger::GetDefaultMaxVibratoSize(rate), 0);
    }
    // dst <- merge of m into p.
    std::vector<float> Run(std::vector<float> p, std::vector<float> m, double wet, double depth = 0.5)
    {
        // Both signals arrive by value because the merger writes its result over the destination:
        // p's copy becomes the output and the caller's vectors stay intact. Wet and depth are held
        // for the whole block, since their slopes and ramp flags are zero.
        float* src[1] = {m.data()};
        float* dst[1] = {p.data()};
        merger.Process(src, dst, int(p.size()), wet, 0.0, 0, depth, 0.0, 0);
        return p;
    }
    NSignalMerger merger;
};

// A dry/wet setting w with the weights it must give the destination (dest) and the merged-in
// signal (src).
struct DryWetCase
{
    double w;
    double dest;
    double src;
};
} // namespace

// The weights are min(2 - w, 1) for the destination and min(w, 1) for the source. At w = 1.5 that
// gives 0.5 * 0.3 + 1 * 0.5 = 0.65. The lower side is not clamped: w = -1 subtracts the source,
// 0.3 - 0.5 = -0.2.
TEST(NSignalMergerTest, DryWetLawFastPathsAndBlends)
{
    // dest d = 0.3, src s = 0.5: result = a*d + b*s.
    DryWetCase const cases[] = {{0.0, 1, 0}, {1.0, 1, 1}, {2.0, 0, 1}, {0.5, 1, 0.5}, {1.5, 0.5, 1}, {-1.0, 1, -1}};
    for (DryWetCase const& c : cases)
        for (char ramp : {char(0), char(1)})
        {
            SCOPED_TRACE(c.w);
            NSignalMerger merger;
            merger.Initialize(2, 48000.0, NSignalMergerMode::Mix, 480, 0);
            std::vector<float> d0(8, 0.3f), d1(8, 0.3f), s0(8, 0.5f), s1(8, 0.5f);
            float* src[2] = {s0.data(), s1.data()};
            float* dst[2] = {d0.data(), d1.data()};
            // The slope is 0 in both passes, so the ramped path (ramp = 1) must give the same
            // numbers as the held path (ramp = 0).
            merger.ProcessDryWet(src, dst, 8, 0, c.w, 0.0, ramp);
            for (float v : d0)
                EXPECT_NEAR(v, c.dest * 0.3 + c.src * 0.5, 1e-7);
            EXPECT_EQ(d0, d1);
        }
}

TEST(NSignalMergerTest, RingModulationAndMaximization)
{
    // At wet 1 both weights are 1, so the output is p + p * m: 0.5 + 0.25 = 0.75, and 2 - 2 = 0.
    // These values are exact in binary, which is why the vectors can be compared with ==.
    Merge ring(NSignalMergerMode::RingModulation);
    auto out = ring.Run({0.5f, -0.5f, 2.0f}, {0.5f, 0.5f, -1.0f}, 1.0);
    EXPECT_EQ(out, (std::vector<float>{0.75f, -0.75f, 0.0f}));
    // Wet 2 removes the plain destination and leaves just the maximum of the two sides.
    Merge max(NSignalMergerMode::Maximization);
    out = max.Run({0.5f, -0.5f, std::nanf("")}, {0.25f, 0.5f, 0.125f}, 2.0);
    EXPECT_EQ(out, (std::vector<float>{0.5f, 0.5f, 0.125f})) << "a NaN on one side gives the other";
}

// The window length at 44.1 kHz is 200 * depth + 1 samples, and in these cases the gain is one
// over the whole part of sqrt(length): 5 gives 1/2, 9 gives 1/3, 201 gives 1/14. The modulator is
// -1 throughout and the expected output is positive, so the sign of m must drop out.
TEST(NSignalMergerTest, ConvolutionWindowGains)
{
    struct
    {
        double depth;
        int length;
        double gain;
    } const cases[] = {{0.0, 1, 1.0}, {4.0 / 200.0, 5, 0.5}, {8.0 / 200.0, 9, 1.0 / 3.0}, {1.0, 201, 1.0 / 14.0}};
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.length);
        Merge conv(NSignalMergerMode::Convolution);
        std::vector<float> const out = conv.Run(std::vector<float>(400, 1.0f), std::vector<float>(400, -1.0f), 2.0,
                                                c.depth);
        // Once the window is full: gain times L samples of |m|*p.
        EXPECT_NEAR(out[399], c.gain * c.length, 1e-4);
        // At the first sample the window holds one product, so the output is the bare gain. The
        // 400 samples are enough to fill even the 201-sample window before the last one is read.
        EXPECT_NEAR(out[0], c.gain, 1e-6);
    }
}

TEST(NSignalMergerTest, ALongBlockRunsInChunksWithContinuousRamps)
{
    // Ring modulation of 1 by 1 with dry/wet ramping 0 -> 2 over 2500 samples:
    // each sample is a(w) + b(w) at its own w, across the 1024/1024/452 chunk borders.
    Merge ring(NSignalMergerMode::RingModulation);
    std::vector<float> p(2500, 1.0f), m(2500, 1.0f);
    float* src[1] = {m.data()};
    float* dst[1] = {p.data()};
    // The dry/wet starts at 0 and rises by 2/2500 per sample, while depth is held at 0.5.
    ring.merger.Process(src, dst, 2500, 0.0, 2.0 / 2500, 1, 0.5, 0.0, 0);
    // The indices sit on both sides of each chunk border, where a ramp restarted or advanced
    // wrongly would show. At 1024, w = 0.8192 and the sum is 1.8192; at 2048, w = 1.6384 and the
    // sum is 0.3616 + 1.
    for (int i : {0, 1023, 1024, 1025, 2047, 2048, 2049, 2499})
    {
        double const w = 2.0 * i / 2500;
        EXPECT_NEAR(p[size_t(i)], std::min(2.0 - w, 1.0) + std::min(w, 1.0), 1e-5) << i;
    }
}

TEST(NSignalMergerTest, FrequencyModulationDelaysByItsDepth)
{
    // A slow sine moves by several thousandths per sample at the points read below, so a delay
    // wrong by one sample falls far outside the tolerances.
    std::vector<float> p(2000);
    for (int i = 0; i < 2000; ++i)
        p[size_t(i)] = float(std::sin(i * 0.01));
    // Depth 0 and m = +1: only the cubic reader's look-behind of 3 samples.
    for (float m : {0.3f, 1.0f})
    {
        Merge fm(NSignalMergerMode::FrequencyModulation);
        auto const out = fm.Run(p, std::vector<float>(2000, m), 2.0, m == 1.0f ? 0.7 : 0.0);
        EXPECT_NEAR(out[1000], p[997], 1e-6);
    }
    // m = -1: 2 * depth * 441 more.
    Merge fm(NSignalMergerMode::FrequencyModulation);
    auto const out = fm.Run(p, std::vector<float>(2000, -1.0f), 2.0, 0.5);
    // 2 * 0.5 * 441 = 441 samples on top of the reader's 3, so output 1500 is input 1056. That
    // index is late enough for the delay to read real signal instead of the empty start.
    EXPECT_NEAR(out[1500], p[1500 - 3 - 441], 1e-5);
}

// Multiplying the two sines would give 900 and 1100 Hz equally; a frequency shift must keep the
// sum and suppress the difference.
TEST(NSignalMergerTest, FrequencyShiftGivesTheSumFrequencyOnly)
{
    double const rate = 44100.0;
    int const n = 44100;
    Merge shift(NSignalMergerMode::FrequencyShift, rate);
    std::vector<float> const out = shift.Run(Sine(1000.0, rate, n), Sine(100.0, rate, n), 2.0);
    // numpy: amplitudes at 1100 and 900 Hz over the last second minus the filters' settling.
    std::vector<float> const tail(out.begin() + 4410, out.end());
    // The script reads the samples as float32 from standard input and its printed numbers come
    // back in r. With 39690 samples a bin is 10/9 Hz wide, so 1100 and 900 Hz fall exactly on bins
    // 990 and 810. Dividing by the window's sum makes a unit sine read 1.0.
    auto const r = zntest::PythonNumbers(
        "x = np.frombuffer(sys.stdin.buffer.read(), np.float32).astype(np.float64)\n"
        "w = np.hanning(len(x)); X = np.abs(np.fft.rfft(x * w)) * 2 / w.sum()\n"
        "f = np.fft.rfftfreq(len(x), 1 / 44100.0)\n"
        "a = lambda hz: X[np.argmin(np.abs(f - hz)) - 2: np.argmin(np.abs(f - hz)) + 3].max()\n"
        "print(a(1100.0), a(900.0))\n",
        tail);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[0], 1.0, 0.02) << "unit sine at 1100 Hz";
    // 40 dB down means that the 900 Hz amplitude is below a hundredth of the one at 1100 Hz.
    EXPECT_LT(20.0 * std::log10(r[1] / r[0]), -40.0) << "900 Hz more than 40 dB down";
}

TEST(NSignalMergerTest, SyncRestartsTheModulatorAtEachCycleOfThePrevious)
{
    Merge sync(NSignalMergerMode::Sync);
    // Before the previous signal ever rises through zero the read stays at 0.
    std::vector<float> p(100, -1.0f), m = Sine(1000.0, 44100.0, 100);
    auto const out = sync.Run(p, m, 2.0);
    // Output 50 is the modulator at 47 because the cubic reader looks 3 samples back, as in
    // frequency modulation.
    EXPECT_NEAR(out[50], m[47], 1e-6) << "reads at relative position 0";
    // The size is a hundredth of the rate rounded up: 441.005 becomes 442, while 480 stays as it
    // is.
    EXPECT_EQ(NSignalMerger::GetDefaultMaxVibratoSize(44100.5), 442);
    EXPECT_EQ(NSignalMerger::GetDefaultMaxVibratoSize(48000.0), 480);
}

TEST(NPhaseShifterTest, CharacterZeroChainsStayNinetyDegreesApart)
{
    NPhaseShifter shifter;
    shifter.Initialize(NPhaseShifterCharacter::Character0);
    std::string coefficients = "c = np.array([";
    char number[40];
    // The eight sections go out as rows of b0, b1, b2, a1, a2. The filter stores its feedback
    // terms negated, so they are negated again for freqz, whose denominator is 1, a1, a2. Printing
    // with 17 significant digits keeps each double exact.
    for (NFilter const& f : shifter.sections)
        for (double v : {f.b0, f.b1, f.b2, -f.negA1, -f.negA2})
        {
            std::snprintf(number, sizeof number, "%.17g,", v);
            coefficients += number;
        }
    // Odd rows form one chain and even rows the other. The angle of their quotient is the phase
    // difference, taken at 400 frequencies from 50 Hz to 15 kHz.
    auto const r = zntest::PythonNumbers(
        "from scipy.signal import freqz\n" + coefficients + "]).reshape(8, 5)\n"
        "f = np.geomspace(50.0, 15000.0, 400)\n"
        "def chain(rows):\n"
        "    h = np.ones(len(f), complex)\n"
        "    for k in rows:\n"
        "        h *= freqz(c[k, :3], [1.0, c[k, 3], c[k, 4]], worN=f, fs=44100.0)[1]\n"
        "    return h\n"
        "d = np.degrees(np.angle(chain([1, 3, 5, 7]) / chain([0, 2, 4, 6])))\n"
        "print(np.abs(d).min(), np.abs(d).max())\n");
    ASSERT_EQ(r.size(), 2u);
    // The table's own law (scipy on its textbook all-pass sections) strays to
    // 88.97 and 91.09 degrees: "about one degree".
    EXPECT_GT(r[0], 88.9);
    EXPECT_LT(r[1], 91.1);
    // A value outside the known characters must be refused with an exception.
    EXPECT_THROW(shifter.Initialize(NPhaseShifterCharacter::Enum(4)), NException);
}

namespace
{
// A Mixer with two connected inputs, run as the grid runs it.
struct MixerRig
{
    // The bus counts are set before the render, so that the module is set up with two inputs in
    // use.
    MixerRig() : m("Mixer")
    {
        m.plugin->inputBusCount = 2;
        m.plugin->inputBusCountInUse = 2;
        m.Render(zntest::StereoNoise(48000.0, 64), "", {64});
        mixer = static_cast<NMixerPlugin*>(m.plugin);
    }
    std::vector<float> Run(std::vector<float> a, std::vector<float> b)
    {
        // The inputs are laid out as left and right of input 1, then left and right of input 2.
        // Each pair carries the same signal, and the left output is the one returned.
        std::vector<float> a2 = a, b2 = b, out(a.size()), outR(a.size());
        float* in[4] = {a.data(), a2.data(), b.data(), b2.data()};
        float* o[2] = {out.data(), outR.data()};
        mixer->ProcessBasicPlugin(in, o, int(a.size()));
        return out;
    }
    void Set(NParameterBool& p, bool on) { *p.state = on ? 1 : 0; }
    zntest::ModuleHost m;
    NMixerPlugin* mixer;
};
} // namespace

// A solo on either input silences inputs without one, and mute wins over solo on the same input.
// With input 2 both muted and soloed, input 1 is dropped too and the result is 0. Ring modulation
// at the default dry/wet of 1 gives 0.5 + 0.5 * 0.25; with input 1 muted there is nothing left to
// modulate.
TEST(NMixerPluginTest, SoloAndMuteRules)
{
    struct
    {
        char const* name;
        bool mute1, solo1, mute2, solo2;
        int mode;
        double expected; // for in1 = 0.5, in2 = 0.25
    } const cases[] = {
        {"two inputs mix", false, false, false, false, NSignalMergerMode::Mix, 0.75},
        {"solo on input 2 only", false, false, false, true, NSignalMergerMode::Mix, 0.25},
        {"mute and solo: muted, solo still active", false, false, true, true, NSignalMergerMode::Mix, 0.0},
        {"mute input 1", true, false, false, false, NSignalMergerMode::Mix, 0.25},
        {"solo both", false, true, false, true, NSignalMergerMode::Mix, 0.75},
        {"ring at dry/wet 1", false, false, false, false, NSignalMergerMode::RingModulation, 0.5 + 0.125},
        {"first muted, ring stays silent", true, false, false, false, NSignalMergerMode::RingModulation, 0.0},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        MixerRig rig;
        auto& s1 = *rig.mixer->inputs[0];
        auto& s2 = *rig.mixer->inputs[1];
        rig.Set(s1.mute, c.mute1);
        rig.Set(s1.solo, c.solo1);
        rig.Set(s2.mute, c.mute2);
        rig.Set(s2.solo, c.solo2);
        *s2.mode.value.value = c.mode;
        auto const out = rig.Run(std::vector<float>(16, 0.5f), std::vector<float>(16, 0.25f));
        EXPECT_NEAR(out[15], c.expected, 1e-7);
    }
}

// Ring modulation follows the dry/wet weights: 0.5 - 0.25 at 1, the product alone at 2, input 1
// alone at 0. The Mix row sets dry/wet to 0 and still expects 0.5 - 0.5 = 0; if the setting
// applied there, the result would be 0.5.
TEST(NMixerPluginTest, RingModulationDryWetAndMixIgnoringDryWet)
{
    struct
    {
        int mode;
        double wet;
        double expected; // in1 = 0.5, in2 = -0.5
    } const cases[] = {{NSignalMergerMode::RingModulation, 1.0, 0.5 - 0.25},
                       {NSignalMergerMode::RingModulation, 2.0, -0.25},
                       {NSignalMergerMode::RingModulation, 0.0, 0.5},
                       {NSignalMergerMode::Mix, 0.0, 0.0}};
    for (auto const& c : cases)
    {
        MixerRig rig;
        auto& s2 = *rig.mixer->inputs[1];
        *s2.mode.value.value = c.mode;
        *s2.dryWet.processing = c.wet;
        // Setting the previous value as well makes the block start at the target, so there is no
        // ramp from the default.
        s2.dryWet.previous = c.wet;
        auto const out = rig.Run(std::vector<float>(8, 0.5f), std::vector<float>(8, -0.5f));
        EXPECT_NEAR(out[7], c.expected, 1e-7) << c.mode << " " << c.wet;
    }
}

TEST(NMixerPluginTest, ADryWetMoveFadesTheMergedSignalOverTheNextBlock)
{
    MixerRig rig;
    auto& s2 = *rig.mixer->inputs[1];
    *s2.mode.value.value = NSignalMergerMode::RingModulation;
    // This block leaves the dry/wet settled at its default of 1, the value from which the next
    // block ramps.
    rig.Run(std::vector<float>(4, 1.0f), std::vector<float>(4, 1.0f));
    *s2.dryWet.processing = 0.0;
    auto const out = rig.Run(std::vector<float>(4, 1.0f), std::vector<float>(4, 1.0f));
    // From 1 to 0 over 4 samples w takes 1, 0.75, 0.5, 0.25, and the output is 1 + w. The target
    // itself is not reached inside the block.
    EXPECT_EQ(out, (std::vector<float>{2.0f, 1.75f, 1.5f, 1.25f}));
}

TEST(NMixerPluginTest, OneInputWithDefaultsPassesUnchanged)
{
    zntest::ModuleHost m("Mixer");
    NTestHostAudio const in = zntest::StereoNoise(48000.0, 3000);
    // The comparison is bit for bit, so the default gains must not alter a sample. 3000 samples in
    // blocks of 256 also end in a short block of 184.
    EXPECT_TRUE(zntest::SameBits(m.Render(in, "", {256}), in));
}

TEST(NMixerPluginTest, ModuleInvariants)
{
    zntest::ExpectModuleInvariants("Mixer", "0 set Volume1 0.8\n0 set Gain1 0.6\n0 set Panorama1 0.3\n");
}

TEST(NMixerPluginTest, AModeChangeOnTheAudioThreadAllocatesNothing)
{
    MixerRig rig;
    auto& s2 = *rig.mixer->inputs[1];
    std::vector<float> a(64, 0.5f), b(64, 0.25f), outL(64), outR(64);
    float* in[4] = {a.data(), a.data(), b.data(), b.data()};
    float* out[2] = {outL.data(), outR.data()};
    // Counting starts after the rig and buffers exist, so it covers just the processing calls. The
    // mode is written straight into the parameter, as each block must pick it up itself.
    zntest::AllocationScope scope;
    for (int mode = 0; mode < NSignalMergerMode::Count; ++mode)
    {
        *s2.mode.value.value = mode;
        rig.mixer->ProcessBasicPlugin(in, out, 64);
    }
    EXPECT_EQ(scope.Count(), 0);
}

// The Mixer takes one input per line of the grid that holds it, asked of its
// container's services; on its own, with no container, it takes six.
TEST(NMixerPluginTest, TakesOneInputPerLineOfItsGrid)
{
    for (int lines : {6, 16, 32})
    {
        SCOPED_TRACE(lines);
        NPluginCreateParams params;
        NRackPlugin rack(params, lines);
        rack.InitializePlugin();
        // The Mixer is placed in the rack's first cell through the rack's own descriptor list, so
        // it is created inside a container that can report its line count.
        auto* cell = rack.PutPlugin(NVector2DT<int>(0, 0), *rack.GetPluginDescriptorByID("Mixer"), 0);
        ASSERT_NE(cell, nullptr);
        auto& mixer = static_cast<NMixerPlugin&>(*cell->Plugin);
        EXPECT_FALSE(mixer.IsTopLevel());
        ASSERT_EQ(mixer.GetContainer(), static_cast<NPluginContainer*>(&rack));
        EXPECT_EQ(mixer.GetContainer()->GetLineCount(), lines);
        EXPECT_EQ(int(mixer.inputs.size()), lines);
    }
    zntest::ModuleHost alone("Mixer");
    EXPECT_TRUE(alone.plugin->IsTopLevel());
    EXPECT_EQ(alone.plugin->GetContainer(), nullptr);
    // With no container to ask, the count falls back to six.
    EXPECT_EQ(static_cast<NMixerPlugin*>(alone.plugin)->inputs.size(), 6u);
}
