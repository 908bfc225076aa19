// What the wobbler's filter visualiser is fed: the parameter blocks the audio path used,
// published whole while the display reads them on another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <thread>
#include <vector>

#include "gui/graphs/modules/NVisualizerShapeGraph.h"
#include "tests/modules/modulation/wobbler/NWobblerTestSupport.h"

using namespace znwobblertest;

namespace
{
// |H| in dB of the RBJ low-pass at f0 with Q, at f.
double LowPassDb(double f0, double q, double rate, double f)
{
    double const w0 = 2.0 * M_PI * f0 / rate;
    double const alpha = std::sin(w0) / (2.0 * q);
    double const c = std::cos(w0);
    double const b[3] = {(1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0};
    double const a[3] = {1.0 + alpha, -2.0 * c, 1.0 - alpha};
    std::complex<double> const z1 = std::polar(1.0, -2.0 * M_PI * f / rate);
    std::complex<double> const num = b[0] + b[1] * z1 + b[2] * z1 * z1;
    std::complex<double> const den = a[0] + a[1] * z1 + a[2] * z1 * z1;
    return 20.0 * std::log10(std::abs(num / den));
}
} // namespace

// Blocks rendered with the LFO held at its top: the curve is the low-pass at the top of the
// frequency range, the cut-off the audio path used, and it moves when the LFO moves.
TEST(WobblerVisualizerFeed, CurveFollowsTheCutOffTheAudioPathUsed)
{
    double const rate = 48000.0;
    struct Case
    {
        double control, expectedHz;
    } const cases[] = {
        {1.0, 200.0 * std::pow(10.0, 1.5)},
        // The lower end is clamped to 20 Hz before the control moves between the ends.
        {0.0, std::sqrt(20.0 * 200.0 * std::pow(10.0, 1.5))},
        {-1.0, 20.0},
    };
    for (Case const& k : cases)
    {
        SCOPED_TRACE(k.control);
        Wobbler m(2, rate);
        SetValue(m.Filter(0).Frequency, std::log10(200.0));
        SetValue(m.Filter(0).FrequencyRange, 1.0);
        // Q 1/sqrt(2) (q = 0.05 + 99.95 r^4): the analysis's window leaves a sharp resonance
        // a little smeared, which is not what this looks at.
        SetValue(m.Filter(0).Resonance, std::pow((0.7071067811865476 - 0.05) / 99.95, 0.25));
        m.Override(k.control);
        m.Render(Noise(2, 2048), {256});

        NVisualizerShapeGraph graph;
        graph.view = &m.w->visualizers[0];
        graph.Snapshot();
        NGeneralizedFilterView::Filter shown[NGeneralizedFilterView::kFilters];
        m.w->visualizers[0].Read(shown);
        ASSERT_TRUE(shown[0].enabled);
        EXPECT_EQ(shown[0].type, 1) << "LP 12";
        EXPECT_NEAR(shown[0].parameters.frequency, k.expectedHz, k.expectedHz * 1e-6);
        EXPECT_FALSE(shown[1].enabled);
        double const q = shown[0].parameters.q;
        EXPECT_NEAR(q, 0.7071067811865476, 1e-6);
        // The same analysis of a hand-made record of the expected low-pass: the curve equal.
        NGeneralizedFilterView expected;
        expected.sampleRate = rate;
        expected.filters[0].enabled = true;
        expected.filters[0].type = 1;
        expected.filters[0].parameters.frequency = k.expectedHz;
        expected.filters[0].parameters.sampleRate = rate;
        expected.filters[0].parameters.q = 0.7071067811865476;
        expected.Publish();
        NVisualizerShapeGraph reference;
        reference.view = &expected;
        reference.Snapshot();
        int compared = 0;
        for (int i = 0; i < 200; ++i)
        {
            double const f = 20.0 * std::pow(500.0, i / 199.0);
            double const exact = LowPassDb(k.expectedHz, q, rate, f);
            if (exact <= -60.0)
                continue;
            EXPECT_NEAR(graph.GetValue(std::log(f)), reference.GetValue(std::log(f)), 1e-4) << f << " Hz";
            // Against the formula within the analysis's resolution (2.93 Hz bins).
            EXPECT_NEAR(graph.GetValue(std::log(f)), exact, 0.25) << f << " Hz";
            ++compared;
        }
        EXPECT_GT(compared, 50);
        // Channel 2's visualiser sees the same filter when the channels run together.
        NVisualizerShapeGraph second;
        second.view = &m.w->visualizers[1];
        second.Snapshot();
        EXPECT_NEAR(second.GetValue(std::log(1000.0)), graph.GetValue(std::log(1000.0)), 1e-9);
    }
}

// The fault this pins: the audio path wrote the blocks in place while the painter copied them,
// so a paint could configure its filter from half a block. A writer publishing records whose
// fields agree, against a reader checking every record it gets: never a mixed one.
TEST(WobblerVisualizerFeed, ReaderNeverSeesHalfARecord)
{
    NGeneralizedFilterView view;
    view.sampleRate = 48000.0;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 1; i <= 200000; ++i)
        {
            for (auto& f : view.filters)
            {
                f.enabled = true;
                f.type = i % 7;
                f.parameters.frequency = 1000.0 + i;
                f.parameters.q = 0.001 * i;
                f.parameters.gain = -double(i);
                f.parameters.character = double(i % 7);
            }
            view.Publish();
        }
        done.store(true);
    });
    int reads = 0, mixed = 0;
    double last = 0.0;
    bool backwards = false;
    while (!done.load() || reads < 10)
    {
        NGeneralizedFilterView::Filter out[NGeneralizedFilterView::kFilters];
        view.Read(out);
        ++reads;
        if (!out[0].enabled)
            continue;
        double const i = out[0].parameters.frequency - 1000.0;
        for (auto const& f : out)
            if (f.type != int(i) % 7 || f.parameters.q != 0.001 * i || f.parameters.gain != -i ||
                f.parameters.character != double(int(i) % 7) || f.parameters.frequency != out[0].parameters.frequency)
                ++mixed;
        backwards = backwards || i < last;
        last = i;
    }
    writer.join();
    EXPECT_EQ(mixed, 0);
    EXPECT_FALSE(backwards) << "a reader never goes back to an older record";
    NGeneralizedFilterView::Filter out[NGeneralizedFilterView::kFilters];
    view.Read(out);
    EXPECT_EQ(out[1].parameters.frequency, 1000.0 + 200000.0) << "the last record arrives";
}

// The module rendering with its LFO sweeping while the visualisers paint on another thread
// (run under TSan: no report).
TEST(WobblerVisualizerFeed, PaintingWhileTheAudioPathRuns)
{
    Wobbler m(2, 48000.0);
    SetValue(m.Filter(0).FrequencyRange, 1.0);
    SetSwitch(m.Filter(1).Panel, true);
    Planar const input = Noise(2, 4096);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int i = 0; i < 40; ++i)
            m.Render(input, {64, 128, 333});
        done.store(true);
    });
    NVisualizerShapeGraph graphs[2];
    graphs[0].view = &m.w->visualizers[0];
    graphs[1].view = &m.w->visualizers[1];
    int paints = 0;
    while (!done.load() || paints < 2)
    {
        for (auto& graph : graphs)
        {
            graph.Snapshot();
            double const v = graph.GetValue(std::log(1000.0));
            EXPECT_TRUE(std::isfinite(v));
        }
        ++paints;
    }
    audio.join();
    EXPECT_GE(paints, 2);
}
