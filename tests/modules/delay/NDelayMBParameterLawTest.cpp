// The multiband Delay's own parameters and its bands' parameters moved through the test host's
// engine: each row renders a sine with and without one change and compares the levels.

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/NModuleChecks.h"
#include "tests/support/NSignalMeasures.h"

using namespace zntest;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kFrames = 30000;

NTestHostAudio Sine(double frequency)
{
    NTestHostAudio a;
    a.rate = kRate;
    a.channels.assign(2, std::vector<float>(size_t(kFrames)));
    for (int i = 0; i < kFrames; ++i)
        a.channels[0][size_t(i)] = a.channels[1][size_t(i)] = float(0.25 * std::sin(2.0 * M_PI * frequency * i / kRate));
    return a;
}

// "#index" of a band's parameter, whose identifier holds spaces.
std::string Band(ModuleHost& m, int band, char const* id)
{
    std::string const name = "Band " + std::to_string(band) + " - " + id;
    int const index = m.Index(name.c_str());
    EXPECT_GE(index, 0) << name;
    return "#" + std::to_string(index);
}

// Gain laws of the multiband form, three bands split at 200 Hz and 2 kHz (24 dB/oct): Output and
// Input gain in dB scale everything; Wet and the separate Dry are linear factors of the bands'
// outputs and of their inputs; a band's gain in dB scales only the band its frequency falls in,
// and a band limit moved well past the frequency takes it to the next band (the slopes leave
// about 0.1 dB of it behind); a band's own Delay
// parameters act in that band only (Gain 2·Gain² of a centred stereo tap, with Feedback 0).
TEST(NDelayMBParameterLaw, GainsAndBands)
{
    struct Row
    {
        char const* parameter;
        double frequency;
        std::string base, change; // scripts without and with the change
        double db;                // the level with the change over the level without it
        double tolerance;
    };
    ModuleHost names("DelayMB");
    auto band = [&](int b, char const* id) { return Band(names, b, id); };
    // Band 3 alone, its tap without feedback and without its own dry signal.
    std::string const band3 = "0 set DryWet2 0\n0 set " + band(3, "Dry") + " 0\n0 set " + band(3, "feedback") + " 0\n";
    Row const rows[] = {
        {"OutputGain", 1000.0, "", "0 text OutputGain -5 dB\n", -5.0, 1e-3},
        {"InputGain", 1000.0, "", "0 text InputGain -7 dB\n", -7.0, 1e-3},
        {"DryWet", 1000.0, "0 set DryWet2 0\n", "0 text DryWet 30 %\n", Db(0.3), 1e-3},
        {"DryWet2", 1000.0, "0 set DryWet 0\n", "0 text DryWet2 65 %\n", Db(0.65), 1e-3},
        {"Gain0 in band 1", 40.0, "", "0 text Gain0 -8 dB\n", -8.0, 0.05},
        {"Gain0 outside band 1", 8000.0, "", "0 text Gain0 -8 dB\n", 0.0, 0.05},
        {"Gain2 in band 3", 8000.0, "", "0 text Gain2 -8 dB\n", -8.0, 0.05},
        {"Limit1 above the sine", 8000.0, "0 text Gain2 -8 dB\n", "0 text Limit1 20000 Hz\n", 8.0, 0.2},
        {"Band 3 gain", 8000.0, band3, "0 text " + band(3, "gain") + " -9 dB\n", -9.0 - Db(0.5), 0.05},
        {"Band 1 gain outside band 1", 8000.0, band3, "0 text " + band(1, "gain") + " -9 dB\n", 0.0, 0.05},
        {"Band 3 Dry", 8000.0, "0 set DryWet2 0\n0 set " + band(3, "tap") + " 0\n",
         "0 text " + band(3, "Dry") + " -4 dB\n", -4.0, 0.05},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.parameter);
        NTestHostAudio const in = Sine(row.frequency);
        ModuleHost plain("DelayMB"), changed("DelayMB");
        NTestHostAudio const reference = plain.Render(in, row.base, {512});
        NTestHostAudio const out = changed.Render(in, row.base + row.change, {512});
        for (size_t c = 0; c < 2; ++c)
        {
            ASSERT_GT(Rms(reference.channels[c], 20000, 29600), 1e-3);
            EXPECT_NEAR(GainDb(out.channels[c], reference.channels[c], 20000, 29600), row.db, row.tolerance);
        }
    }
}
} // namespace
