// The response curve of two generalized filters in series, against the biquad's own response.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <sstream>
#include <string>
#include <vector>

#include "gui/graphs/modules/NVisualizerShapeGraph.h"
#include "tests/support/NToolTestSupport.h"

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

void LowPass(NGeneralizedFilterView::Filter& f, double hz, double rate)
{
    f.enabled = true;
    f.type = 1; // "LP 12"
    f.parameters.frequency = hz;
    f.parameters.sampleRate = rate;
    f.parameters.q = 0.7071067811865476;
}
// scipy's freqz of the RBJ low-pass (the "LP 12" biquad) in dB at each frequency.
std::vector<double> FreqzLowPassDb(double f0, double q, double rate, std::vector<double> const& hz)
{
    std::ostringstream list;
    list.precision(17);
    for (double f : hz)
        list << f << ' ';
    tooltest::ToolResult const r =
        tooltest::RunPython(R"(import sys
import numpy as np
from scipy.signal import freqz
f0, q, fs = float(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])
hz = np.array([float(v) for v in sys.argv[4].split()])
w0 = 2 * np.pi * f0 / fs
alpha = np.sin(w0) / (2 * q)
c = np.cos(w0)
b = [(1 - c) / 2, 1 - c, (1 - c) / 2]
a = [1 + alpha, -2 * c, 1 - alpha]
_, h = freqz(b, a, worN=hz, fs=fs)
print(' '.join('%.12f' % v for v in 20 * np.log10(np.abs(h))))
)",
                            {std::to_string(f0), std::to_string(q), std::to_string(rate), list.str()});
    EXPECT_EQ(r.status, 0) << r.output;
    std::istringstream in(r.output);
    std::vector<double> db;
    for (double v = 0.0; in >> v;)
        db.push_back(v);
    EXPECT_EQ(db.size(), hz.size()) << r.output;
    return db;
}

std::vector<double> LogSpaced(double from, double to, int n)
{
    std::vector<double> hz;
    for (int i = 0; i < n; ++i)
        hz.push_back(from * std::pow(to / from, double(i) / double(n - 1)));
    return hz;
}
} // namespace

TEST(NVisualizerShapeGraphTest, AnalysisSizeFollowsTheRate)
{
    EXPECT_EQ(NVisualizerShapeGraphType::AnalysisSize(44100.0), 16384);
    EXPECT_EQ(NVisualizerShapeGraphType::AnalysisSize(48000.0), 16384);
    EXPECT_EQ(NVisualizerShapeGraphType::AnalysisSize(96000.0), 32768);
    EXPECT_EQ(NVisualizerShapeGraphType::AnalysisSize(22050.0), 8192);
    EXPECT_EQ(NVisualizerShapeGraphType::AnalysisSize(192000.0), 65536);
}

// The curve against scipy: a 1 kHz low-pass in filter 1 equals freqz within 0.1 dB from 20 Hz
// to 10 kHz wherever it is above -60 dB, the same filter in filter 2 as well doubles it, and
// both off is flat; at every rate, and after the rate changed without N changing (44.1 and
// 48 kHz share N, so the bins' frequencies must still follow the rate).
TEST(NVisualizerShapeGraphTest, LowPassEqualsScipyAtEveryRate)
{
    double const q = 0.7071067811865476;
    std::vector<double> const hz = LogSpaced(20.0, 10000.0, 300);
    NGeneralizedFilterView view;
    NVisualizerShapeGraph graph;
    graph.view = &view;
    struct Case
    {
        double rate;
        int n;
    } const cases[] = {{44100.0, 16384}, {48000.0, 16384}, {96000.0, 32768}, {192000.0, 65536}, {44100.0, 16384}};
    for (Case const& k : cases)
    {
        SCOPED_TRACE(k.rate);
        std::vector<double> const reference = FreqzLowPassDb(1000.0, q, k.rate, hz);
        ASSERT_EQ(reference.size(), hz.size());
        view.sampleRate = k.rate;
        view.filters[0] = {};
        view.filters[1] = {};
        view.Publish();
        graph.Snapshot();
        for (double f : {20.0, 1000.0, 20000.0})
            EXPECT_EQ(graph.GetValue(std::log(f)), 0.0) << "both off: flat at " << f;

        LowPass(view.filters[0], 1000.0, k.rate);
        view.Publish();
        graph.Snapshot();
        EXPECT_EQ(graph.size, k.n);
        int compared = 0;
        for (size_t i = 0; i < hz.size(); ++i)
            if (reference[i] > -60.0)
            {
                EXPECT_NEAR(graph.GetValue(std::log(hz[i])), reference[i], 0.1) << hz[i] << " Hz";
                ++compared;
            }
        EXPECT_GT(compared, 250);

        std::vector<double> single;
        for (double f : hz)
            single.push_back(graph.GetValue(std::log(f)));
        LowPass(view.filters[1], 1000.0, k.rate);
        view.Publish();
        graph.Snapshot();
        for (size_t i = 0; i < hz.size(); ++i)
            EXPECT_NEAR(graph.GetValue(std::log(hz[i])), 2.0 * single[i], 1e-9) << hz[i] << " Hz";
    }
}

// What the writer has not published yet is not drawn: the display reads whole records only.
TEST(NVisualizerShapeGraphTest, OnlyPublishedRecordsAreRead)
{
    NGeneralizedFilterView view;
    view.sampleRate = 48000.0;
    NVisualizerShapeGraph graph;
    graph.view = &view;
    LowPass(view.filters[0], 1000.0, 48000.0);
    graph.Snapshot();
    EXPECT_EQ(graph.GetValue(std::log(5000.0)), 0.0) << "nothing published yet";
    view.Publish();
    EXPECT_TRUE(view.changed.load());
    graph.Snapshot();
    EXPECT_FALSE(view.changed.load());
    double const first = graph.GetValue(std::log(5000.0));
    EXPECT_LT(first, -20.0);
    // Unpublished edits leave the curve; a second reader on the same thread sees the same.
    view.filters[0].parameters.frequency = 4000.0;
    graph.Snapshot();
    EXPECT_EQ(graph.GetValue(std::log(5000.0)), first);
    NVisualizerShapeGraph other;
    other.view = &view;
    other.Snapshot();
    EXPECT_EQ(other.GetValue(std::log(5000.0)), first);
    view.Publish();
    graph.Snapshot();
    EXPECT_GT(graph.GetValue(std::log(5000.0)), first + 10.0);
}

TEST(NVisualizerShapeGraphTest, SerialFiltersAddInDecibels)
{
    double const rate = 48000.0;
    NGeneralizedFilterView view;
    view.sampleRate = rate;
    NVisualizerShapeGraph graph;
    graph.view = &view;
    graph.Snapshot();
    EXPECT_EQ(graph.GetValue(std::log(1000.0)), 0.0) << "both filters off: flat";

    LowPass(view.filters[0], 1000.0, rate);
    view.Publish();
    graph.Snapshot();
    double const hz[] = {50.0, 300.0, 1000.0, 3000.0, 8000.0};
    for (double f : hz)
        EXPECT_NEAR(graph.GetValue(std::log(f)), LowPassDb(1000.0, 0.7071067811865476, rate, f), 0.3) << f;

    LowPass(view.filters[1], 1000.0, rate);
    view.Publish();
    graph.Snapshot();
    for (double f : hz)
        EXPECT_NEAR(graph.GetValue(std::log(f)), 2.0 * LowPassDb(1000.0, 0.7071067811865476, rate, f), 0.6) << f;

    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    graph.GetRange(minX, maxX, minY, maxY);
    EXPECT_DOUBLE_EQ(minX, std::log(20.0));
    EXPECT_NEAR(maxX, std::log(20000.0), 1e-12);
    EXPECT_EQ(minY, -60.0);
    EXPECT_EQ(maxY, 20.0);
}
