// Every level, panorama and width parameter of the linear building blocks
// moves the sound by its law: each table sets parameters, renders noise and
// reads each input bus's stereo matrix back from the output.
#include <cmath>
#include <functional>

#include "modules/building_blocks/mixer/NMixerPlugin.h"
#include "tests/modules/building_blocks/NStereoLaws.h"
#include "tests/support/NSignalMeasures.h"

using namespace zntest::laws;

namespace
{
constexpr int kMixerInputs = 6;

// A Mixer connected to six inputs as a grid cell would be. The host's
// engine carries two buses, so the six-input blocks go to the module's
// block path directly; settings are set as an editor sets them, with no glide.
struct SixInputMixer
{
    SixInputMixer() : m("Mixer")
    {
        m.plugin->inputBusCount = kMixerInputs;
        m.plugin->inputBusCountInUse = kMixerInputs;
        m.Render(zntest::StereoNoise(48000.0, 64), "", {64});
        for (int c = 0; c < 2 * kMixerInputs; ++c)
        {
            inputs.push_back(zntest::Noise(int(kFrames), 100 + uint64_t(c)));
            for (float& v : inputs.back())
                v *= 0.25f;
        }
    }
    void Set(Setting const& s)
    {
        NParameter& p = m.Parameter(s.id.c_str());
        p.SetParameterEdited(HostRatio(p, s));
        p.InitializeByEdited();
    }
    // Two blocks; the matrices of the second.
    std::vector<Stereo> Fit()
    {
        std::vector<std::vector<float>> in = inputs;
        std::vector<std::vector<float>> out(2, std::vector<float>(kFrames, 0.0f));
        for (int at = 0; at < int(kFrames); at += kBlock)
        {
            float* ins[2 * kMixerInputs];
            for (int c = 0; c < 2 * kMixerInputs; ++c)
                ins[c] = in[size_t(c)].data() + at;
            float* outs[2] = {out[0].data() + at, out[1].data() + at};
            m.plugin->ProcessBasicPlugin(ins, outs, kBlock);
        }
        return FitBuses(inputs, out, kBlock, kFrames);
    }
    static constexpr int kBlock = 1024;
    static constexpr size_t kFrames = 2 * kBlock;
    zntest::ModuleHost m;
    std::vector<std::vector<float>> inputs;
};

std::string Id(char const* base, int n) { return base + std::to_string(n); }

// One row: a kind, its settings, and each input bus's matrix by the law.
struct LawCase
{
    std::string name;
    std::string kind;
    std::vector<Setting> settings;
    std::function<Stereo(int bus)> law;
    bool side = false; // a second bus (the Ratio's side-chain)
};

void ExpectLaw(LawCase const& c, double tolerance = 2e-5)
{
    SCOPED_TRACE(c.kind + ": " + c.name);
    std::vector<Stereo> got;
    if (c.kind == "Mixer")
    {
        SixInputMixer mixer;
        for (Setting const& s : c.settings)
            mixer.Set(s);
        got = mixer.Fit();
    }
    else
        got = FitThroughHost(c.kind, c.settings, c.side);
    for (size_t b = 0; b < got.size(); ++b)
        ExpectStereoNear(got[b], c.law(int(b)), tolerance, "bus " + std::to_string(b + 1));
}

// Only bus `k` follows `m`; every other Mixer input passes at unity.
std::function<Stereo(int)> OnBus(int k, Stereo m)
{
    return [k, m](int bus) { return bus == k ? m : Stereo{}; };
}
std::function<Stereo(int)> All(Stereo m)
{
    return [m](int) { return m; };
}
} // namespace

// Law: a gain in dB scales by 10^(dB/20), on its own input and channels only.
TEST(NBuildingBlockParameterLawTest, GainsInDecibels)
{
    std::vector<LawCase> cases;
    double const mixerDb[kMixerInputs] = {-9.5, 7.25, -31.0, 3.5, -17.75, 12.0};
    for (int k = 0; k < kMixerInputs; ++k)
        cases.push_back({Id("Gain", k + 1) + " alone", "Mixer", {Number(Id("Gain", k + 1), mixerDb[k])},
                         OnBus(k, Scale(FromDb(mixerDb[k])))});
    // Every input at its own gain at once: none takes another's.
    std::vector<Setting> every;
    for (int k = 0; k < kMixerInputs; ++k)
        every.push_back(Number(Id("Gain", k + 1), mixerDb[k]));
    cases.push_back({"every gain", "Mixer", every, [mixerDb](int bus) { return Scale(FromDb(mixerDb[bus])); }});
    cases.push_back({"Gain", "VolPan", {Number("Gain", -9.5)}, All(Scale(FromDb(-9.5)))});
    cases.push_back({"Gain high", "VolPan", {Number("Gain", 16.5)}, All(Scale(FromDb(16.5)))});
    cases.push_back({"GainLeft", "VolPan", {Number("GainLeft", -13.0)}, All(Channels(FromDb(-13.0), 1.0))});
    cases.push_back({"GainRight", "VolPan", {Number("GainRight", 4.5)}, All(Channels(1.0, FromDb(4.5)))});
    cases.push_back({"GainLeft and GainRight", "VolPan", {Number("GainLeft", 5.0), Number("GainRight", -20.0)},
                     All(Channels(FromDb(5.0), FromDb(-20.0)))});
    // The Ratio's input controls with the blend at the main input (silence on the side-chain).
    cases.push_back({"Gain", "Ratio", {Number("Gain", -8.0), Number("Ratio", 0.0)}, All(Scale(FromDb(-8.0)))});
    for (LawCase const& c : cases)
        ExpectLaw(c);
}

// Law: squared volume, gain = value²; the Mixer's knob travels by a square
// (value = 2 r² over 0..2, so gain = 4 r⁴), the others' linearly over 0..1.
TEST(NBuildingBlockParameterLawTest, SquaredVolumes)
{
    std::vector<LawCase> cases;
    double const travel[3] = {0.35, 0.6, 0.8};
    for (int k = 0; k < kMixerInputs; ++k)
    {
        double const r = travel[k % 3];
        double const value = 2.0 * r * r;
        cases.push_back({Id("Volume", k + 1), "Mixer", {Ratio(Id("Volume", k + 1), r)}, OnBus(k, Scale(value * value))});
    }
    for (double r : travel)
    {
        cases.push_back({"Volume " + std::to_string(r), "VolPan", {Ratio("Volume", r)}, All(Scale(r * r))});
        cases.push_back({"Volume " + std::to_string(r), "Ratio", {Ratio("Volume", r), Number("Ratio", 0.0)},
                         All(Scale(r * r))});
    }
    for (LawCase const& c : cases)
        ExpectLaw(c);
}

// Law: cross-feed panorama, for p >= 0 left' = (1 - p) L, right' = R + p L
// (mirrored below 0); VolPan's pan law g = 10^((law - 6)/20) scales both
// outputs by 1 + |p| (g - 1). Positions away from 0 and ±1.
TEST(NBuildingBlockParameterLawTest, Panoramas)
{
    std::vector<LawCase> cases;
    double const mixerPan[kMixerInputs] = {-0.6, 0.35, 0.8, -0.25, 0.55, -0.9};
    for (int k = 0; k < kMixerInputs; ++k)
        cases.push_back({Id("Panorama", k + 1), "Mixer", {Number(Id("Panorama", k + 1), mixerPan[k])},
                         OnBus(k, CrossFeed(mixerPan[k]))});
    // Panorama after volume and gain on the same input: the product of the laws.
    cases.push_back({"input 4 pan, volume and gain", "Mixer",
                     {Number("Panorama4", 0.3), Ratio("Volume4", 0.6), Number("Gain4", -6.0)},
                     OnBus(3, Scale(0.72 * 0.72 * FromDb(-6.0)) * CrossFeed(0.3))});
    struct
    {
        double p, law;
    } const volPan[] = {{0.3, -3.0}, {-0.7, 9.0}, {0.85, 6.0}, {-0.2, 0.0}};
    for (auto const& v : volPan)
        cases.push_back({"Panorama " + std::to_string(v.p) + " law " + std::to_string(v.law), "VolPan",
                         {Number("Panorama", v.p), Number("PanoramaLaw", v.law)}, All(PanWithLaw(v.p, v.law))});
    // Channel gains act before the panorama.
    cases.push_back({"GainRight then Panorama", "VolPan", {Number("GainRight", -12.0), Number("Panorama", -0.4)},
                     All(CrossFeed(-0.4) * Channels(1.0, FromDb(-12.0)))});
    for (double p : {-0.45, 0.2, 0.7})
        cases.push_back({"panorama " + std::to_string(p), "Ratio", {Number("panorama", p), Number("Ratio", 0.0)},
                         All(CrossFeed(p))});
    for (LawCase const& c : cases)
        ExpectLaw(c);
}

// Law: widening scales the side against the mid by d = w + 1 at constant
// power: g = 0.5 / sqrt(0.5 d² + 0.5), left' = g (1 + d) L + g (1 - d) R.
TEST(NBuildingBlockParameterLawTest, Widening)
{
    for (double w : {-0.4, 0.7, 1.6})
        ExpectLaw({"Widening " + std::to_string(w), "VolPan", {Number("Widening", w)}, All(Widening(w))});
}

namespace
{
// The blend curves by their textbook formulas: gain A of the second signal,
// gain B of the first, at ratio r.
struct Curve
{
    char const* mode;
    std::function<double(double)> a, b;
};
double const kHalfPi = M_PI / 2.0;
Curve const kCurves[] = {
    {"Squared", [](double r) { return r * r; }, [](double r) { return (1 - r) * (1 - r); }},
    {"Linear", [](double r) { return r; }, [](double r) { return 1 - r; }},
    {"Constant power", [](double r) { return std::sin(r * kHalfPi); }, [](double r) { return std::cos(r * kHalfPi); }},
    {"Transition", [](double r) { return std::min(2 * r, 1.0); }, [](double r) { return std::min(2 - 2 * r, 1.0); }},
    {"Fade", [](double r) { return std::sin(std::min(M_PI * r, kHalfPi)); },
     [](double r) { return std::sin(std::min(M_PI - M_PI * r, kHalfPi)); }},
    {"Fade smooth", [](double r) { return 0.5 + 0.5 * std::sin(std::min(2 * M_PI * r - kHalfPi, kHalfPi)); },
     [](double r) { return 0.5 + 0.5 * std::sin(std::min(1.5 * M_PI - 2 * M_PI * r, kHalfPi)); }},
    {"Cut", [](double r) { return std::sin(std::min(2 * M_PI * r, kHalfPi)); },
     [](double r) { return std::sin(std::min(2 * M_PI - 2 * M_PI * r, kHalfPi)); }},
    {"Cut smooth", [](double r) { return 0.5 + 0.5 * std::sin(std::min(4 * M_PI * r - kHalfPi, kHalfPi)); },
     [](double r) { return 0.5 + 0.5 * std::sin(std::min(3.5 * M_PI - 4 * M_PI * r, kHalfPi)); }},
};
} // namespace

// Law: the Ratio blends main by B(r) and side-chain by A(r) along its Mode's
// curve, after the input controls act on the main input only. Three ratios
// per curve, none at the symmetric r = 0.5.
TEST(NBuildingBlockParameterLawTest, RatioBlendCurves)
{
    std::vector<LawCase> cases;
    for (Curve const& c : kCurves)
        for (double r : {0.15, 0.4, 0.8})
        {
            double const a = c.a(r), b = c.b(r);
            cases.push_back({std::string(c.mode) + " at " + std::to_string(r), "Ratio",
                             {Text("Mode", c.mode), Number("Ratio", r)},
                             [a, b](int bus) { return Scale(bus == 0 ? b : a); }, true});
        }
    // Input gain and panorama reach the main input, never the side-chain.
    cases.push_back({"input controls on main only", "Ratio",
                     {Text("Mode", "Linear"), Number("Ratio", 0.3), Number("Gain", 6.0), Number("panorama", 0.4)},
                     [](int bus) { return bus == 0 ? Scale(0.7 * FromDb(6.0)) * CrossFeed(0.4) : Scale(0.3); }, true});
    for (LawCase const& c : cases)
        ExpectLaw(c);
}

// Law: an input takes part when its Mute is off and, while any Solo is on,
// its Solo is on; Mute wins. Every input in turn.
TEST(NBuildingBlockParameterLawTest, MixerMuteAndSoloOfEveryInput)
{
    std::vector<LawCase> cases;
    for (int k = 0; k < kMixerInputs; ++k)
    {
        cases.push_back({Id("Mute", k + 1), "Mixer", {Number(Id("Mute", k + 1), 1.0)}, OnBus(k, Silent())});
        cases.push_back({Id("Solo", k + 1), "Mixer", {Number(Id("Solo", k + 1), 1.0)},
                         [k](int bus) { return bus == k ? Stereo{} : Silent(); }});
        int const other = (k + 2) % kMixerInputs;
        cases.push_back({Id("Solo", k + 1) + " and " + Id("Solo", other + 1) + ", " + Id("Mute", other + 1), "Mixer",
                         {Number(Id("Solo", k + 1), 1.0), Number(Id("Solo", other + 1), 1.0),
                          Number(Id("Mute", other + 1), 1.0)},
                         [k](int bus) { return bus == k ? Stereo{} : Silent(); }});
    }
    for (LawCase const& c : cases)
        ExpectLaw(c);
}

// Law: an input after the first in a merge mode mixes the merged signal
// into the sum before it by its Dry/Wet w: sum' = a sum + b merged,
// a = min(2 - |w|, 1), b = w limited to -1..1. Ring modulation merges
// sum * input; each input in turn, the others muted.
TEST(NBuildingBlockParameterLawTest, MixerDryWetOfEveryMergedInput)
{
    double const wets[] = {0.35, 1.3, -0.6, -1.7, 0.8};
    for (int k = 1; k < kMixerInputs; ++k)
    {
        double const w = wets[k - 1];
        SCOPED_TRACE(Id("DryWet", k + 1));
        SixInputMixer mixer;
        for (int j = 1; j < kMixerInputs; ++j)
            if (j != k)
                mixer.Set(Number(Id("Mute", j + 1), 1.0));
        mixer.Set(Text(Id("Mode", k + 1), "Ring modulation"));
        mixer.Set(Number(Id("DryWet", k + 1), w));
        for (int c = 0; c < 2; ++c)
        {
            mixer.inputs[size_t(c)].assign(SixInputMixer::kFrames, 0.5f);
            mixer.inputs[size_t(2 * k + c)].assign(SixInputMixer::kFrames, -0.25f);
        }
        std::vector<std::vector<float>> in = mixer.inputs;
        std::vector<float> l(256), r(256);
        float* ins[2 * kMixerInputs];
        for (int c = 0; c < 2 * kMixerInputs; ++c)
            ins[c] = in[size_t(c)].data();
        float* outs[2] = {l.data(), r.data()};
        mixer.m.plugin->ProcessBasicPlugin(ins, outs, 256);
        double const a = std::min(2.0 - std::fabs(w), 1.0), b = std::clamp(w, -1.0, 1.0);
        EXPECT_NEAR(l[255], a * 0.5 + b * 0.5 * -0.25, 1e-6);
        EXPECT_NEAR(r[255], a * 0.5 + b * 0.5 * -0.25, 1e-6);
    }
}

namespace
{
struct BandSettings
{
    double bandGainDb, bandPan;                    // the multiband base's, per band
    char const* mode;                              // the band's Ratio
    double ratio, gainDb, volumeTravel, panorama;
};
} // namespace

// Law: RatioMB with the "Parallel" split gives every band in use (three by
// default) the whole main and side-chain, each times input gain x band gain
// and panned by the band panorama; band k's own Ratio, Mode, Gain, Volume and
// Panorama then blend them as a Ratio does, and the sum takes the output
// gain. So each band's parameters reach its own band only.
TEST(NBuildingBlockParameterLawTest, RatioMBBandsFollowTheirOwnRatioLaws)
{
    BandSettings const bands[3] = {{-6.0, 0.3, "Linear", 0.2, 0.0, 0.8, 0.0},
                                   {3.0, -0.5, "Squared", 0.7, -4.0, 1.0, 0.0},
                                   {-1.5, 0.0, "Cut", 0.45, 2.0, 0.9, 0.6}};
    double const inputDb = -3.0, outputDb = 2.0;
    std::vector<Setting> s = {Text("Crossover type", "Parallel"), Number("InputGain", inputDb),
                              Number("OutputGain", outputDb)};
    Stereo main = Silent(), side = Silent();
    for (int b = 0; b < 3; ++b)
    {
        BandSettings const& x = bands[b];
        std::string const band = "Band " + std::to_string(b + 1) + " - ";
        for (Setting const& more : {Number("Gain" + std::to_string(b), x.bandGainDb),
                                    Number("Pan" + std::to_string(b), x.bandPan), Text(band + "Mode", x.mode),
                                    Number(band + "Ratio", x.ratio), Number(band + "Gain", x.gainDb),
                                    Ratio(band + "Volume", x.volumeTravel), Number(band + "panorama", x.panorama)})
            s.push_back(more);
        Curve const* curve = nullptr;
        for (Curve const& c : kCurves)
            if (std::string(c.mode) == x.mode)
                curve = &c;
        ASSERT_NE(curve, nullptr);
        Stereo const into = Scale(FromDb(inputDb + x.bandGainDb)) * CrossFeed(x.bandPan);
        Stereo const controls = Scale(FromDb(x.gainDb) * x.volumeTravel * x.volumeTravel) * CrossFeed(x.panorama);
        Stereo const m = Scale(curve->b(x.ratio)) * controls * into;
        Stereo const a = Scale(curve->a(x.ratio)) * into;
        main = {main.ll + m.ll, main.lr + m.lr, main.rl + m.rl, main.rr + m.rr};
        side = {side.ll + a.ll, side.lr + a.lr, side.rl + a.rl, side.rr + a.rr};
    }
    main = Scale(FromDb(outputDb)) * main;
    side = Scale(FromDb(outputDb)) * side;
    ExpectLaw({"three parallel bands", "RatioMB", s, [main, side](int bus) { return bus == 0 ? main : side; }, true},
              5e-5);
}

// Law: in "Frequency modulation" the sum before an input is read back by
// 3 + depth x (1 - m) x W samples for modulator m, W the 10 ms vibrato
// size (480 at 48 kHz); at Dry/Wet 2 only the merged signal is heard. Each
// input's Depth in turn, the others muted, m = -1.
TEST(NBuildingBlockParameterLawTest, MixerDepthOfEveryMergedInput)
{
    double const depths[] = {0.1, 0.2, 0.3, 0.4, 0.5};
    for (int k = 1; k < kMixerInputs; ++k)
    {
        double const depth = depths[k - 1];
        SCOPED_TRACE(Id("Depth", k + 1));
        SixInputMixer mixer;
        for (int j = 1; j < kMixerInputs; ++j)
            if (j != k)
                mixer.Set(Number(Id("Mute", j + 1), 1.0));
        mixer.Set(Text(Id("Mode", k + 1), "Frequency modulation"));
        mixer.Set(Number(Id("DryWet", k + 1), 2.0));
        mixer.Set(Number(Id("Depth", k + 1), depth));
        std::vector<float> p(SixInputMixer::kFrames);
        for (size_t i = 0; i < p.size(); ++i)
            p[i] = float(std::sin(double(i) * 0.01));
        for (int c = 0; c < 2; ++c)
        {
            mixer.inputs[size_t(c)] = p;
            mixer.inputs[size_t(2 * k + c)].assign(SixInputMixer::kFrames, -1.0f);
        }
        std::vector<std::vector<float>> in = mixer.inputs;
        std::vector<float> l(SixInputMixer::kFrames), r(SixInputMixer::kFrames);
        float* ins[2 * kMixerInputs];
        for (int c = 0; c < 2 * kMixerInputs; ++c)
            ins[c] = in[size_t(c)].data();
        float* outs[2] = {l.data(), r.data()};
        mixer.m.plugin->ProcessBasicPlugin(ins, outs, int(SixInputMixer::kFrames));
        size_t const lag = 3 + size_t(std::lround(2.0 * depth * 480.0));
        for (size_t i : {size_t(1200), size_t(1700), size_t(2047)})
        {
            EXPECT_NEAR(l[i], p[i - lag], 1e-5) << i;
            EXPECT_NEAR(r[i], p[i - lag], 1e-5) << i;
        }
    }
}
