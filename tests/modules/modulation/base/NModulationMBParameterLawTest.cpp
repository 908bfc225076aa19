// The multiband forms of the modulation effects: their level parameters against the decibel
// law, on what the test host's engine renders. Every band's effect passes its input dry, so
// the whole module is linear and each level shows by itself. The band effects' own
// parameters ("Band k - ...") follow the laws the plain kinds' tables check; the crossover's,
// panorama's and mix's laws belong to the multiband base (tests/plugin/multiband/).

#include <cmath>
#include <string>
#include <vector>

#include "tests/modules/modulation/NModulationLawSupport.h"

using namespace znmodlaw;

namespace
{
// Every band's Dry/Wet at 0 (its identifiers hold blanks: the script names them by index).
std::string BandsDry(char const* kind)
{
    zntest::ModuleHost probe(kind);
    std::string s;
    for (int b = 1; b <= 6; ++b)
    {
        std::string const id = "Band " + std::to_string(b) + " - Depth";
        int const index = probe.Index(id.c_str());
        EXPECT_GE(index, 0) << id;
        s += "0 text #" + std::to_string(index) + " 0\n";
    }
    return s;
}
} // namespace

// Decibel law of the levels: "Input gain" and "Output gain" scale the whole output by
// 10^(dB / 20) against the default; "Band gain k" scales band k alone, so the change it makes,
// out(G) - out(0 dB), is the band's signal times 10^(G / 20) - 1: the same signal for every G.
TEST(NModulationMBParameterLaw, LevelsAreDecibels)
{
    NTestHostAudio const in = zntest::StereoNoise(kRate, 8192, 31);
    for (char const* kind : {"ChorusMB", "FlangerMB", "PhaserMB"})
    {
        SCOPED_TRACE(kind);
        std::string const dry = BandsDry(kind);
        double const outputDefault = std::string(kind) == "ChorusMB" ? -6.0 : 0.0;
        NTestHostAudio const ref = RenderAfterSettings(kind, dry, in);
        ASSERT_GT(zntest::Rms(ref.channels[0]), 0.1);
        struct Level
        {
            char const* id;
            double db;
            double change;
        };
        Level const levels[] = {
            {"InputGain", -7.5, -7.5},
            {"InputGain", 5.0, 5.0},
            {"OutputGain", -15.0, -15.0 - outputDefault},
            {"OutputGain", 3.2, 3.2 - outputDefault},
        };
        for (Level const& l : levels)
        {
            SCOPED_TRACE(std::string(l.id) + " " + std::to_string(l.db));
            NTestHostAudio const out =
                RenderAfterSettings(kind, dry + "0 text " + l.id + " " + std::to_string(l.db) + " dB\n", in);
            double const g = std::pow(10.0, l.change / 20.0);
            for (int c = 0; c < 2; ++c)
                for (size_t i = 0; i < in.channels[0].size(); i += 97)
                    ASSERT_NEAR(out.channels[size_t(c)][i], g * ref.channels[size_t(c)][i], 1e-5) << c << " " << i;
        }
        for (int band = 0; band < 2; ++band)
        {
            std::string const id = "Gain" + std::to_string(band);
            SCOPED_TRACE(id);
            std::vector<std::vector<float>> change;
            for (double const db : {-9.0, 4.5, 12.0})
            {
                NTestHostAudio const out =
                    RenderAfterSettings(kind, dry + "0 text " + id + " " + std::to_string(db) + " dB\n", in);
                double const k = std::pow(10.0, db / 20.0) - 1.0;
                std::vector<float> d(in.channels[0].size());
                for (size_t i = 0; i < d.size(); ++i)
                    d[i] = float((double(out.channels[0][i]) - ref.channels[0][i]) / k);
                change.push_back(d);
            }
            ASSERT_GT(zntest::Rms(change[0]), 0.005) << "the band carries signal";
            for (size_t r = 1; r < change.size(); ++r)
                for (size_t i = 0; i < change[0].size(); i += 97)
                    ASSERT_NEAR(change[r][i], change[0][i], 2e-5) << "row " << r << " at " << i;
        }
    }
}

// Band routing of the band effects' parameters: "Band k - Dry/Wet" moved from dry to its
// wet setting changes what band k carries and nothing else. A 50 Hz sine lies in band 1
// (below 200 Hz), a 9 kHz sine in band 3 (above 2 kHz); the 24 dB/octave crossover keeps
// each out of the other band by far more than the margins here.
TEST(NModulationMBParameterLaw, BandParametersReachTheirBand)
{
    struct Kind
    {
        char const* kind;
        char const* wet;
    };
    Kind const kinds[] = {{"ChorusMB", "200"}, {"FlangerMB", "200"}, {"PhaserMB", "100"}};
    for (Kind const& k : kinds)
    {
        zntest::ModuleHost probe(k.kind);
        std::string const dry = BandsDry(k.kind);
        for (int band : {1, 3})
        {
            std::string const id = "Band " + std::to_string(band) + " - Depth";
            std::string const moved = dry + "0 text #" + std::to_string(probe.Index(id.c_str())) + " " + k.wet + "\n";
            for (double const hz : {50.0, 9000.0})
            {
                SCOPED_TRACE(std::string(k.kind) + " " + id + " at " + std::to_string(hz) + " Hz");
                NTestHostAudio const in = Sine(2, 24000, hz, 0.5);
                NTestHostAudio const ref = RenderAfterSettings(k.kind, dry, in);
                NTestHostAudio const out = RenderAfterSettings(k.kind, moved, in);
                std::vector<float> change(ref.channels[0].size());
                for (size_t i = 0; i < change.size(); ++i)
                    change[i] = out.channels[0][i] - ref.channels[0][i];
                double const level = zntest::Rms(change, 12000) / zntest::Rms(in.channels[0], 12000);
                bool const own = (band == 1) == (hz < 200.0);
                if (own)
                    EXPECT_GT(level, 0.05) << "the band's own signal changes";
                else
                    EXPECT_LT(level, 1e-3) << "another band's signal changes";
            }
        }
    }
}
