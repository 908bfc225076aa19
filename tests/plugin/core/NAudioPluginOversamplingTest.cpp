#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/plugin/core/NPipelineTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

// The oversampled path as a module sees it, measured with bin-centred tones
// (whole cycles in the window, so a plain DFT bin has no leakage) and held
// against the levels numpy predicts from the committed stage taps
// (scripts/gen/gen_pipeline_oversampling_reference.py).
namespace
{
constexpr double kHost = 48000.0;
constexpr int kWindow = 4096;
constexpr int kSettle = 1024;
constexpr double kBin = kHost / kWindow;

class NAudioPluginOversamplingTest : public NPluginTest
{
};

// Amplitude of the DFT bin k of x[start .. start + length).
double BinAmplitude(std::vector<float> const& x, size_t start, int length, double k)
{
    double re = 0.0, im = 0.0;
    double const w = 2.0 * M_PI * k / length;
    for (int i = 0; i < length; ++i)
    {
        re += double(x[start + size_t(i)]) * std::cos(w * i);
        im -= double(x[start + size_t(i)]) * std::sin(w * i);
    }
    return 2.0 * std::hypot(re, im) / length;
}

double Decibels(double a)
{
    return 20.0 * std::log10(a);
}
} // namespace

namespace
{
// The high-rate signal a module sees for a host tone at bin k.
std::vector<float> RecordUpsampled(int factor, int k)
{
    NPipePlugin p(kHost, factor);
    p.mode = NPipePlugin::Record;
    double const f0 = k * kBin;
    int const total = kSettle + kWindow;
    std::vector<std::vector<float>> io(2, std::vector<float>(size_t(total)));
    for (int i = 0; i < total; ++i)
        io[0][size_t(i)] = io[1][size_t(i)] = float(0.5 * std::sin(2.0 * M_PI * f0 * i / kHost));
    NRunBlocks(p, io, {256});
    return p.recording;
}

// The host output for a tone at bin k that the module writes at the high rate.
std::vector<float> RenderDownsampled(int factor, int k)
{
    NPipePlugin p(kHost, factor);
    p.mode = NPipePlugin::Record;
    double const rate = kHost * factor;
    double const f = k * kBin;
    p.generated = [f, rate](int64_t i) { return float(0.5 * std::sin(2.0 * M_PI * f * double(i) / rate)); };
    int const total = kSettle + kWindow;
    std::vector<std::vector<float>> io(2, std::vector<float>(size_t(total), 0.0f));
    NRunBlocks(p, io, {300});
    return io[0];
}

struct NReferenceRow
{
    std::string path;
    int factor, tone, bin;
    double level;
};

std::vector<NReferenceRow> ReferenceRows()
{
    std::vector<NReferenceRow> rows;
    for (std::string const& line : zntest::ReferenceLines("tests/plugin/core/data/pipeline_oversampling_reference.txt"))
    {
        std::istringstream in(line);
        NReferenceRow r;
        in >> r.path >> r.factor >> r.tone >> r.bin >> r.level;
        rows.push_back(r);
    }
    return rows;
}

// Measured against numpy's prediction from the stage taps: exact in the pass
// band, within a dB where the images are far down, and always inside the
// limits (0.05 dB flat to 20 kHz, 90 dB down from 28 kHz).
void ExpectLevel(NReferenceRow const& r, double measured)
{
    double const frequency = r.bin * kBin;
    if (r.level > -1.0)
    {
        EXPECT_NEAR(measured, r.level, 0.002) << r.path << " x" << r.factor << " " << frequency;
        if (frequency <= 20000.0)
        {
            EXPECT_NEAR(measured, 0.0, 0.05) << r.path << " x" << r.factor << " " << frequency;
        }
        return;
    }
    if (r.level > -125.0)
    {
        EXPECT_NEAR(measured, r.level, 1.5) << r.path << " x" << r.factor << " " << frequency;
    }
    else
    {
        EXPECT_LT(measured, -110.0) << r.path << " x" << r.factor << " " << frequency;
    }
    EXPECT_LT(measured, -90.0) << r.path << " x" << r.factor << " " << frequency;
}
} // namespace

TEST_F(NAudioPluginOversamplingTest, TheModuleSeesTheInputFlatAndItsImagesAsPredicted)
{
    std::map<std::pair<int, int>, std::vector<float>> recordings;
    int rows = 0;
    for (NReferenceRow const& r : ReferenceRows())
    {
        if (r.path != "up")
            continue;
        auto key = std::make_pair(r.factor, r.tone);
        if (recordings.find(key) == recordings.end())
            recordings[key] = RecordUpsampled(r.factor, r.tone);
        std::vector<float> const& x = recordings[key];
        ASSERT_EQ(x.size(), size_t(kSettle + kWindow) * size_t(r.factor));
        double const a = BinAmplitude(x, size_t(kSettle) * size_t(r.factor), kWindow * r.factor, r.bin);
        ExpectLevel(r, Decibels(a / 0.5 + 1e-30));
        ++rows;
    }
    EXPECT_EQ(rows, 42) << "reference rows of the upsampled path";
}

TEST_F(NAudioPluginOversamplingTest, TheModulesHighTonesComeDownFlatOrFarBelowAsPredicted)
{
    int rows = 0;
    for (NReferenceRow const& r : ReferenceRows())
    {
        if (r.path != "down")
            continue;
        std::vector<float> const y = RenderDownsampled(r.factor, r.tone);
        ExpectLevel(r, Decibels(BinAmplitude(y, size_t(kSettle), kWindow, r.bin) / 0.5 + 1e-30));
        ++rows;
    }
    EXPECT_EQ(rows, 9) << "reference rows of the downsampled path";
}

// A module that never oversamples keeps no stages; moving to a factor brings
// them with its set-up, so the blocks that follow allocate nothing and sound
// as those of a module made at that factor.
TEST_F(NAudioPluginOversamplingTest, StagesComeWithTheSetUpOfAFactorAboveOne)
{
    for (int const factor : {2, 4, 8})
    {
        SCOPED_TRACE(factor);
        NPipePlugin changed(kHost, 1, 3);
        changed.mode = NPipePlugin::OnePole;
        EXPECT_FALSE(changed.oversampler.HoldsStorage()) << "factor 1 holds no high-rate storage";
        changed.SetOversamplingFactor(factor);
        changed.SetupAndUpdateLatency();
        EXPECT_TRUE(changed.oversampler.HoldsStorage());
        EXPECT_EQ(changed.oversampler.GetFactor(), factor);

        NPipePlugin made(kHost, factor, 3);
        made.mode = NPipePlugin::OnePole;
        std::vector<std::vector<float>> a = {zntest::Noise(3000, 5), zntest::Noise(3000, 6)};
        std::vector<std::vector<float>> b = a;
        std::vector<int> const sizes = {512, 77, 256};
        {
            zntest::AllocationScope scope;
            NRunBlocks(changed, a, sizes);
            EXPECT_EQ(scope.Count(), 0) << "blocks after the factor change";
        }
        NRunBlocks(made, b, sizes);
        EXPECT_EQ(a, b);
    }
    NEventProcessor::Global.ExecuteEvents();
}
