// The phaser's parameters against their laws, measured on what the test host's engine
// renders: where "Min frequency", "Max frequency" and "Shape mode" put the all-pass for an
// LFO value, and the loop gain "Feedback" and "Invert feedback polarity" give. "Dry/Wet",
// "Mode" and "Phase difference" are measured by NPhaserModuleTest.cpp (DryWetMixAndRamp,
// ModeIsTheStageCount, PhaseDifferenceBetweenChannels); "Rate" by the shared rate table
// (tests/modules/modulation/base/NModulationParameterLawTest.cpp).

#include <cmath>
#include <string>
#include <vector>

#include "tests/modules/modulation/NModulationLawSupport.h"

using namespace znmodlaw;

namespace
{
// One all-pass stage, fully wet, no feedback.
std::string const kOneStage = "0 text delays 1\n0 text Depth 100\n0 set feedback 0\n0 text Saturation 0\n";
} // namespace

// Sweep law: at LFO value x the stage's normalised frequency w (2 f / fs) is
//   Linear       fmin + (x + 1) / 2 (fmax - fmin),
//   Squared      fmin + ((x + 1) / 2)^2 (fmax - fmin),
//   Logarithmic  exp(ln fmin + (x + 1) / 2 (ln fmax - ln fmin)),
// fmin the "Min frequency" and fmax the "Max frequency" (either may be the larger). The
// first-order all-pass (z^-1 - a) / (1 - a z^-1) answers an impulse with -a first, and
// a = (1 - w) / (1 + w). x is held by the override, at points off the ends and the middle,
// or is the sine shape at the synchronised LFO's "Phase" (the song playing from its start,
// one cycle in 128 whole notes).
TEST(NPhaserParameterLaw, SweepPutsTheAllPassBetweenItsFrequencies)
{
    struct Case
    {
        char const* shape;
        double fmin, fmax, x;
        double syncPhase = -1.0;
    };
    Case const cases[] = {
        {"Linear", 400.0, 2000.0, -0.6},
        {"Linear", 250.0, 5000.0, 0.3},
        {"Linear", 3000.0, 500.0, 0.6},
        {"Squared", 300.0, 3000.0, 0.4},
        {"Squared", 300.0, 3000.0, -0.7},
        {"Logarithmic", 100.0, 8000.0, 0.2},
        {"Logarithmic", 100.0, 8000.0, -0.8},
        {"Logarithmic", 6000.0, 200.0, 0.7},
        {"Linear", 400.0, 2000.0, std::sin(kTwoPi * 0.1), 0.1},
        {"Squared", 300.0, 3000.0, std::sin(kTwoPi * 0.7), 0.7},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.shape) + " " + std::to_string(c.fmin) + " .. " + std::to_string(c.fmax) + " at " +
                     std::to_string(c.x));
        bool const synced = c.syncPhase >= 0.0;
        std::string const lfo =
            synced ? "0 text sync On\n0 text synclength__ 128\n0 set syncphase " + std::to_string(c.syncPhase) + "\n"
                   : "0 text LFOOverride " + std::to_string(100.0 * c.x) + "\n";
        std::string const script = kOneStage + "0 text ShapeMode " + c.shape + "\n0 text MinFreq " +
                                   std::to_string(c.fmin) + "\n0 text MaxFreq " + std::to_string(c.fmax) + "\n" + lfo;
        NTestHostAudio const out =
            RenderAfterSettings("Phaser", script, ImpulseAudio(2, 64, 0.5), 2048, synced ? "0 play on\n" : "");
        double const t = (c.x + 1.0) / 2.0;
        double hz = 0.0;
        if (std::string(c.shape) == "Linear")
            hz = c.fmin + t * (c.fmax - c.fmin);
        else if (std::string(c.shape) == "Squared")
            hz = c.fmin + t * t * (c.fmax - c.fmin);
        else
            hz = std::exp(std::log(c.fmin) + t * (std::log(c.fmax) - std::log(c.fmin)));
        double const w = 2.0 * hz / kRate;
        double const a = -out.channels[0][0] / 0.5;
        EXPECT_NEAR((1.0 - a) / (1.0 + a), w, 2e-6 + 1e-5 * w) << "measured a " << a;
        if (!synced)
        {
            EXPECT_EQ(out.channels[1][0], out.channels[0][0]) << "the override holds every channel";
        }
    }
}

// Feedback law: "Feedback" shows v^2 in dB and feeds the last stage's output back by g = v^2,
// or -v^2 with "Invert feedback polarity". An all-pass passes DC at unity, so a constant
// input settles at 1 / (1 - g) of itself.
TEST(NPhaserParameterLaw, FeedbackGainIsItsDecibels)
{
    struct Case
    {
        double db;
        bool invert;
    };
    Case const cases[] = {{-3.0, false}, {-10.0, true}, {-1.5, true}, {-0.5, false}};
    NTestHostAudio const in = Signal(1, 8192, [](int) { return 0.05; });
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.db) + (c.invert ? " inverted" : ""));
        std::string const script = "0 text delays 1\n0 text Depth 100\n0 text Saturation 0\n0 text LFOOverride 0\n"
                                   "0 text feedback " +
                                   std::to_string(c.db) + " dB\n0 text InvertFeedback " + (c.invert ? "On" : "Off") +
                                   "\n";
        NTestHostAudio const out = RenderAfterSettings("Phaser", script, in);
        double const g = (c.invert ? -1.0 : 1.0) * std::pow(10.0, c.db / 20.0);
        EXPECT_NEAR(zntest::Rms(out.channels[0], 7000) / 0.05, 1.0 / (1.0 - g), 1e-4 / (1.0 - g));
    }
}
