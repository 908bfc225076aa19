// The laws the chorus and the flanger share, each checked on the rendered sound: the tremolo
// gain and its phase, the LFO rate, and the cuts on the signal that enters the delay line.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/modules/modulation/NModulationLawSupport.h"

using namespace znmodlaw;

namespace
{
// One voice, wet only, no saturation, centred, unit output gain, the slowest LFO.
std::string const kChorusPlain = "0 text Voices 1\n0 text Depth 200\n0 text Saturation 0\n0 text Spread 0\n"
                                 "0 text gain 0 dB\n";
// Wet only, the sweep held at its top (the shortest delay), no feedback.
std::string const kFlangerPlain = "0 text Depth 200\n0 text LFOOverride 100\n";
} // namespace

// Tremolo law: gain 1 + T (s/2 - 1/2) for T >= 0 and 1 + T (s/2 + 1/2) for T < 0, where s
// is the sine shape at the LFO phase plus the tremolo phase. The chorus's "Tremolo" scales
// the whole output, its "Voice tremolo" each voice, the flanger's "Jet" its wet signal;
// "Tremolo phase" and "Jet phase" move s, and so does the synchronised LFO's own "Phase"
// (the LFO then starts at it, the playing song's position on top). At the slowest rates the
// phase stays put over the measured stretch (its drift is part of the expected value).
TEST(NModulationParameterLaw, TremoloGainFollowsTheShapeAtItsPhase)
{
    struct Case
    {
        char const* kind;
        char const* depthId;
        double depth;
        char const* phaseId;
        double phase;
    };
    Case const cases[] = {
        {"Chorus", "Tremolo", 0.6, "TremoloPhase", 0.1},        {"Chorus", "Tremolo", -0.8, "TremoloPhase", 0.35},
        {"Chorus", "VoiceTremolo", 0.9, "TremoloPhase", 0.8},   {"Chorus", "VoiceTremolo", -0.3, "TremoloPhase", 0.6},
        {"Chorus", "Tremolo", 0.7, "syncphase", 0.15},          {"Flanger", "TremoloDepth", 0.7, "TremoloPhase", 0.15},
        {"Flanger", "TremoloDepth", -0.5, "TremoloPhase", 0.7}, {"Flanger", "TremoloDepth", 0.8, "syncphase", 0.65},
    };
    int const settle = 2048, frames = 4096;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + " " + c.depthId + " " + std::to_string(c.depth) + " at " + c.phaseId + " " +
                     std::to_string(c.phase));
        bool const chorus = std::string(c.kind) == "Chorus";
        bool const synced = std::string(c.phaseId) == "syncphase";
        // Free: 0.01 Hz. Synchronised: one cycle in 128 whole notes, the song playing at 120 BPM.
        std::string const base = (chorus ? kChorusPlain : kFlangerPlain) +
                                 (synced ? "0 text sync On\n0 text synclength__ 128\n" : "0 text rate 0.01\n");
        std::string const transport = synced ? "0 play on\n" : "";
        // The flanger cuts DC from its wet signal: a 6 kHz carrier, 8 samples a period.
        NTestHostAudio const in = chorus ? Signal(2, frames, [](int) { return 0.5; }) : Sine(2, frames, 6000.0);
        std::string const moved = base + "0 set " + c.phaseId + " " + std::to_string(c.phase) + "\n0 text " +
                                  c.depthId + " " + std::to_string(100.0 * c.depth) + "\n";
        NTestHostAudio const ref = RenderAfterSettings(c.kind, base, in, settle, transport);
        NTestHostAudio const out = RenderAfterSettings(c.kind, moved, in, settle, transport);
        // Over samples 3000 .. 3999, whose phase is about 3500 samples after the start.
        double const lfo = synced ? c.phase + (1.0 / 128.0) * 0.25 * (3500.0 * 120.0 / 60.0 / kRate)
                                  : 0.01 * (settle + 3500) / kRate + c.phase;
        double const s = SineShape(lfo);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR(zntest::Rms(out.channels[size_t(ch)], 3000, 4000) /
                            zntest::Rms(ref.channels[size_t(ch)], 3000, 4000),
                        TremoloGain(c.depth, s), 2e-3)
                << "channel " << ch;
    }
}

// Rate law: the LFO runs "Rate" cycles a second (its increment is Rate / fs); with
// "Synchronization" on it runs at the note factor x tempo / 240 (cycles per whole note times
// wholes per second: "Length" 1/n gives n, "Triplets" x 1.5, "Count" k divides by k).
// Measured as the rate of the output's envelope on a 6 kHz carrier: the full-depth tremolo of
// the chorus and of the flanger's jet, which follow the LFO's phase, and the phaser's notches
// crossing the carrier (two stages, half wet).
TEST(NModulationParameterLaw, RateIsTheLfoFrequency)
{
    struct Case
    {
        char const* kind;
        std::string settings;
        double hz;
        std::string transport;
    };
    // The chorus's and the flanger's sweeps held (the override holds the delay, not the
    // tremolo's phase).
    std::string const chorus = kChorusPlain + "0 text LFOOverride 0\n0 text Tremolo 100\n";
    std::string const flanger = kFlangerPlain + "0 text TremoloDepth 100\n";
    std::string const phaser = "0 text Depth 50\n0 set feedback 0\n0 text delays 2\n";
    // Synchronised, the LFO follows the song position: the transport plays.
    std::string const sync = "0 text sync On\n";
    Case const cases[] = {
        {"Chorus", chorus + "0 text rate 1.7\n", 1.7, ""},
        {"Chorus", chorus + "0 text rate 6.3\n", 6.3, ""},
        {"Chorus", chorus + sync + "0 text synclength__ 1 / 4\n", 2.0, "0 play on\n0 tempo 120\n"},
        {"Flanger", flanger + "0 text rate 2.9\n", 2.9, ""},
        {"Flanger", flanger + "0 text rate 13\n", 13.0, ""},
        {"Flanger", flanger + sync + "0 text synclength__ 1 / 8\n0 text synctype Triplets\n", 5.0,
         "0 play on\n0 tempo 100\n"},
        {"Phaser", phaser + "0 text rate 3.3\n", 3.3, ""},
        {"Phaser", phaser + "0 text rate 0.9\n", 0.9, ""},
        {"Phaser", phaser + sync + "0 text synclength__ 1 / 8\n0 text synccount 2\n", 1.5, "0 play on\n0 tempo 90\n"},
    };
    int const frames = 144000;
    NTestHostAudio const in = Sine(1, frames, 6000.0);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + " " + c.settings);
        NTestHostAudio const out = RenderAfterSettings(c.kind, c.settings, in, 2048, c.transport);
        std::vector<double> const e = EnvelopeRatio(out.channels[0], in.channels[0], 8, 1000);
        double const middle = 0.5 * (*std::max_element(e.begin(), e.end()) + *std::min_element(e.begin(), e.end()));
        EXPECT_NEAR(CrossingRateHz(e, middle, 8), c.hz, 2e-3 * c.hz);
    }
}

// Cut-off law: "Min frequency" is a cookbook high-pass and "Max frequency" a cookbook low-pass
// at Q 0.7 on what enters the delay line; the gain of a sine at three frequencies around each
// cut-off against the same module with the cut at its "Off" end. The chorus switches a cut
// off there; the flanger still runs it (at 20 Hz and at 20 kHz), so its expected gain is the
// ratio of the two responses.
TEST(NModulationParameterLaw, CutsAreCookbookFiltersAtTheirFrequencies)
{
    struct Case
    {
        char const* kind;
        bool highPass;
        double cutoff;
        double probe;
    };
    Case const cases[] = {
        {"Chorus", true, 300.0, 170.0},    {"Chorus", true, 300.0, 300.0},     {"Chorus", true, 300.0, 710.0},
        {"Chorus", false, 1200.0, 530.0},  {"Chorus", false, 1200.0, 1200.0},  {"Chorus", false, 1200.0, 3100.0},
        {"Flanger", true, 450.0, 210.0},   {"Flanger", true, 450.0, 450.0},    {"Flanger", true, 450.0, 900.0},
        {"Flanger", false, 2500.0, 900.0}, {"Flanger", false, 2500.0, 2500.0}, {"Flanger", false, 2500.0, 6100.0},
    };
    int const frames = 16384;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + (c.highPass ? " MinFreq " : " MaxFreq ") + std::to_string(c.cutoff) +
                     " at " + std::to_string(c.probe) + " Hz");
        bool const chorus = std::string(c.kind) == "Chorus";
        // The chorus's sweep held still, so its wet signal is the input delayed.
        std::string const base = (chorus ? kChorusPlain + "0 text LFOOverride 0\n" : kFlangerPlain) +
                                 "0 text MinFreq 20\n0 text MaxFreq 20000\n";
        std::string const moved =
            base + "0 text " + (c.highPass ? "MinFreq " : "MaxFreq ") + std::to_string(c.cutoff) + "\n";
        NTestHostAudio const in = Sine(1, frames, c.probe);
        NTestHostAudio const ref = RenderAfterSettings(c.kind, base, in);
        NTestHostAudio const out = RenderAfterSettings(c.kind, moved, in);
        double const off = c.highPass ? 20.0 : 20000.0;
        double expected = CookbookMagnitude(c.highPass, c.cutoff, 0.7, kRate, c.probe);
        if (!chorus)
            expected /= CookbookMagnitude(c.highPass, off, 0.7, kRate, c.probe);
        int const periods = int(c.probe * 0.1); // a tenth of a second
        double const gain = RmsOverPeriods(out.channels[0], 6000, c.probe, periods) /
                            RmsOverPeriods(ref.channels[0], 6000, c.probe, periods);
        EXPECT_NEAR(zntest::Db(gain), zntest::Db(expected), 0.02);
    }
}

// Saturation law: "Saturation" s mixes the normalised "Clip 2" curve c(v) = g(3 v), g(u) =
// u (u^2 + 27) / (9 u^2 + 27), into the signal it shapes with an even term of weight e:
// y = v + s (d + e min(|c|, |d|)^2), d = c - v. The chorus shapes what enters its line
// (e = 0), the flanger what enters its swept line and the phaser its last stage's output
// (both e = 1). An impulse read back at a whole-sample delay: the shaped sample against the same
// module without saturation, whose value there is v (the chorus's is v times its level).
TEST(NModulationParameterLaw, SaturationMixesTheClipCurve)
{
    struct Case
    {
        char const* kind;
        double s;
        double level;
    };
    Case const cases[] = {
        {"Chorus", 0.4, 0.3},   {"Chorus", 1.0, 0.6}, {"Flanger", 0.7, 0.2},
        {"Flanger", 0.25, 0.5}, {"Phaser", 0.5, 0.4}, {"Phaser", 0.9, 0.8},
    };
    auto shaped = [](double v, double s, double e) {
        double const u = 3.0 * std::fabs(v);
        double const c = std::copysign(u * (u * u + 27.0) / (9.0 * u * u + 27.0), v);
        double const d = c - v;
        double const m = std::min(std::fabs(c), std::fabs(d));
        return v + s * (d + e * m * m);
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.s) + " at " + std::to_string(c.level));
        std::string const kind = c.kind;
        std::string const base = kind == "Chorus"    ? kChorusPlain + "0 text LFOOverride 0\n"
                                 : kind == "Flanger" ? kFlangerPlain
                                                     : "0 text delays 1\n0 text Depth 100\n0 set feedback 0\n"
                                                       "0 text LFOOverride 30\n";
        NTestHostAudio const in = ImpulseAudio(1, 2048, c.level);
        std::vector<float> const ref = RenderAfterSettings(c.kind, base + "0 text Saturation 0\n", in).channels[0];
        std::vector<float> const out =
            RenderAfterSettings(c.kind, base + "0 text Saturation " + std::to_string(100 * c.s) + "\n", in).channels[0];
        std::ptrdiff_t const at = zntest::PeakIndex(ref);
        double const v = kind == "Chorus" ? c.level : double(ref[size_t(at)]);
        double const expected = shaped(v, c.s, kind == "Chorus" ? 0.0 : 1.0) / v;
        EXPECT_NEAR(out[size_t(at)] / ref[size_t(at)], expected, 2e-6);
    }
}

// "Bypass" of the plain kinds (the multiband forms have none of their own): once its switch
// has settled the module passes its input unchanged (none reports latency at its defaults).
TEST(NModulationParameterLaw, BypassPassesTheInput)
{
    NTestHostAudio const in = zntest::StereoNoise(kRate, 4096, 41);
    for (char const* kind : {"Chorus", "Flanger", "Phaser"})
    {
        SCOPED_TRACE(kind);
        NTestHostAudio const active = RenderAfterSettings(kind, "", in, 8192);
        NTestHostAudio const out = RenderAfterSettings(kind, "0 text Bypass On\n", in, 8192);
        EXPECT_TRUE(zntest::SameBits(out, in)) << "bypassed output differs from the input";
        EXPECT_FALSE(zntest::SameBits(active, in)) << "the active module changes the sound";
    }
}
