// The Crossover's band parameters by their laws, six bands rendered by the
// host's engine onto six output buses.
#include <cmath>

#include "modules/building_blocks/crossover/NCrossoverPlugin.h"
#include "tests/modules/building_blocks/NStereoLaws.h"
#include "tests/support/NSignalMeasures.h"

using namespace zntest::laws;

namespace
{
constexpr int kBands = 6;

// Left and right of every band: channels b * 2 and b * 2 + 1.
NTestHostAudio RenderBands(std::vector<Setting> const& settings, NTestHostAudio const& in)
{
    zntest::ModuleHost m("Cross");
    m.plugin->outputBusCount = kBands;
    NTestHostOptions options;
    options.blocks = {512};
    options.outputBuses = kBands;
    NTestHostAudio out;
    std::string error;
    EXPECT_TRUE(m.host.Render(in, zntest::ModuleScript(SettingsScript(m, settings)), options, out, error)) << error;
    return out;
}
} // namespace

// Law: band gain k multiplies band k - 1 by 10^(g / 20), on both of its
// channels and no other band, whatever splits the bands. Each band is
// measured against the same render with every gain at 0 dB.
TEST(NCrossoverParameterLawTest, EveryBandGainInDecibels)
{
    double const gains[kBands] = {-9.5, 4.0, -2.25, 11.0, -12.0, 7.5};
    NTestHostAudio const in = zntest::StereoNoise(48000.0, 8192, 5);
    for (char const* type : {"Analog", "Level", "Mid/Side", "Panorama"})
    {
        SCOPED_TRACE(type);
        std::vector<Setting> plain = {Text("Crossover", type)};
        std::vector<Setting> gained = plain;
        for (int b = 0; b < kBands; ++b)
            gained.push_back(Number("BandGain" + std::to_string(b + 1), gains[b]));
        NTestHostAudio const reference = RenderBands(plain, in), out = RenderBands(gained, in);
        ASSERT_EQ(out.channels.size(), size_t(2 * kBands));
        ASSERT_EQ(reference.channels.size(), size_t(2 * kBands));
        int measured = 0;
        for (size_t k = 0; k < out.channels.size(); ++k)
        {
            if (zntest::Rms(reference.channels[k], 1024) < 1e-6)
                continue;
            ++measured;
            EXPECT_NEAR(zntest::GainDb(out.channels[k], reference.channels[k], 1024), gains[k / 2], 1e-3)
                << "band " << k / 2 + 1 << " channel " << k % 2;
        }
        EXPECT_GE(measured, 6);
    }
}

// Law: "Analog" bands are Linkwitz-Riley splits at the band limits, so the
// six bands sum to the product of the five splits' all-passes
// LP² + HP² (second-order Butterworth, 24 dB/oct). scipy on the limits set
// as log10 Hz, as the parameters hold them; and each band is the loudest
// between its own two limits.
TEST(NCrossoverParameterLawTest, EveryBandLimitSplitsAtItsFrequency)
{
    double const limits[kBands - 1] = {90.0, 270.0, 1100.0, 3300.0, 8800.0};
    std::vector<Setting> settings = {Text("Crossover", "Analog"), Text("Slope", "24dB/oct")};
    std::string list = "limits = [";
    for (int k = 0; k < kBands - 1; ++k)
    {
        settings.push_back(Number("BandLimit" + std::to_string(k + 1), std::log10(limits[k])));
        list += std::to_string(limits[k]) + ",";
    }
    int const lead = 4096, length = 16384;
    NTestHostAudio in;
    in.rate = 48000.0;
    in.channels.assign(2, std::vector<float>(size_t(lead + length), 0.0f));
    in.channels[0][size_t(lead)] = 1.0f;
    in.channels[1][size_t(lead)] = 1.0f;
    NTestHostAudio const out = RenderBands(settings, in);
    ASSERT_EQ(out.channels.size(), size_t(2 * kBands));
    std::vector<float> all;
    for (int b = 0; b < kBands; ++b)
        all.insert(all.end(), out.channels[size_t(2 * b)].begin() + lead, out.channels[size_t(2 * b)].end());
    auto const r = zntest::PythonNumbers(
        "from scipy.signal import butter, freqz\n" + list +
            "]\n"
            "h = np.frombuffer(sys.stdin.buffer.read(), np.float32).astype(np.float64).reshape(6, -1)\n"
            "f = np.geomspace(20.0, 20000.0, 300)\n"
            "H = [freqz(x, [1.0], worN=f, fs=48000.0)[1] for x in h]\n"
            "ap = lambda fc: (freqz(*butter(2, fc, 'low', fs=48000.0), worN=f, fs=48000.0)[1] ** 2 +\n"
            "                 freqz(*butter(2, fc, 'high', fs=48000.0), worN=f, fs=48000.0)[1] ** 2)\n"
            "want = np.prod([ap(fc) for fc in limits], axis=0)\n"
            "print(np.abs(sum(H) - want).max())\n"
            "edges = [20.0] + limits + [20000.0]\n"
            "c = [np.sqrt(edges[b] * edges[b + 1]) for b in range(6)]\n"
            "m = np.array([20 * np.log10(np.abs(freqz(x, [1.0], worN=c, fs=48000.0)[1])) for x in h])\n"
            "for b in range(6):\n"
            "    print(m[b, b] - np.delete(m[:, b], b).max())\n",
        all);
    ASSERT_EQ(r.size(), 7u);
    EXPECT_LT(r[0], 1e-4) << "the sum is the splits' all-pass product";
    for (int b = 0; b < kBands; ++b)
        EXPECT_GT(r[size_t(1 + b)], 6.0) << "dB: band " << b + 1 << " holds the middle of its limits";
}

// Law of the spectral types' settings, where the controls show (their sound
// is the spectral splitter's, tested with it): FFT size = the power of two
// nearest 2^(9 + rint(4 r)) at 48 kHz for Spectral resolution r, overlap
// 0.6 + 0.3 r, steepness 10 p³ + 0.1 for Level slope p, smoothing width
// rint(s² x size / 4) bins, tilt = Tone, and the two transient times as set;
// the latency is the FFT size.
TEST(NCrossoverParameterLawTest, SpectralControlsSetTheSplittersSettings)
{
    struct
    {
        char const* type;
        double resolution, slope, smoothing, tone, transientResolution, transientRelease;
        int mode, fftSize;
    } const cases[] = {
        {"Spectrum", 0.3, 0.35, 0.6, -4.5, 0.03, 0.25, 0, 1024},
        {"Tonal/Transient", 0.8, 0.7, 0.25, 7.0, 0.12, 0.6, 1, 4096},
        {"Spectrum", 1.0, 0.15, 0.9, 2.25, 0.01, 0.8, 0, 8192},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.resolution));
        zntest::ModuleHost m("Cross");
        m.plugin->outputBusCount = 3;
        m.Render(zntest::StereoNoise(48000.0, 512), "", {512});
        for (Setting const& s : {Text("Crossover", c.type), Number("SpectralResolution", c.resolution),
                                 Number("LevelSlope", c.slope), Number("Smoothing", c.smoothing), Number("Tone", c.tone),
                                 Number("TransientResolution", c.transientResolution),
                                 Number("TransientRelease", c.transientRelease)})
        {
            NParameter& p = m.Parameter(s.id.c_str());
            p.SetParameterEdited(HostRatio(p, s));
            p.InitializeByEdited();
        }
        auto& cross = *static_cast<NCrossoverPlugin*>(m.plugin);
        cross.AnyChangeNotify();
        NCrossoverSpectral::Settings const& got = cross.spectral.settings;
        EXPECT_EQ(got.mode, c.mode);
        EXPECT_EQ(got.fftSize, c.fftSize);
        EXPECT_EQ(got.bandCount, 3);
        EXPECT_NEAR(got.overlap, 0.6 + 0.3 * c.resolution, 1e-9);
        EXPECT_NEAR(got.steepness, 10.0 * c.slope * c.slope * c.slope + 0.1, 1e-9);
        EXPECT_EQ(got.smoothingWidth, int(std::lround(c.smoothing * c.smoothing * c.fftSize / 4.0)));
        EXPECT_NEAR(got.tilt, c.tone, 1e-9);
        EXPECT_NEAR(got.transientTime, c.transientResolution, 1e-9);
        EXPECT_NEAR(got.releaseTime, c.transientRelease, 1e-9);
        EXPECT_EQ(cross.GetLatency(), c.fftSize);
    }
}
