// The response curve of two generalized filters in series, against the biquad's own response.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "gui/graphs/NVisualizerShapeGraph.h"

namespace
{
// |H| in dB of the RBJ low-pass at f0 with Q, at f.
double LowPassDb(double f0, double q, double rate, double f)
{
    // The cutoff in radians per sample, so the same f0 gives other coefficients at another rate.
    double const w0 = 2.0 * M_PI * f0 / rate;
    double const alpha = std::sin(w0) / (2.0 * q);
    double const c = std::cos(w0);
    double const b[3] = {(1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0};
    double const a[3] = {1.0 + alpha, -2.0 * c, 1.0 - alpha};
    // The delay z^-1 on the unit circle at frequency f; putting it into both polynomials gives the
    // complex response there.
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
} // namespace

TEST(NVisualizerShapeGraphTest, AnalysisSizeFollowsTheRate)
{
    // The size is a power of two that keeps the analysed span about the same: 0.37 s at 44100 and
    // 22050, 0.34 s at 48000 and 96000.
    EXPECT_EQ(NVisualizerShapeGraphType::AnalysisSize(44100.0), 16384);
    EXPECT_EQ(NVisualizerShapeGraphType::AnalysisSize(48000.0), 16384);
    EXPECT_EQ(NVisualizerShapeGraphType::AnalysisSize(96000.0), 32768);
    EXPECT_EQ(NVisualizerShapeGraphType::AnalysisSize(22050.0), 8192);
}

TEST(NVisualizerShapeGraphTest, SerialFiltersAddInDecibels)
{
    double const rate = 48000.0;
    NGeneralizedFilterView view;
    view.sampleRate = rate;
    NVisualizerShapeGraph graph;
    graph.view = &view;
    // GetValue answers from the last snapshot, so each change to the view's filters below is
    // followed by another one.
    graph.Snapshot();
    EXPECT_EQ(graph.GetValue(std::log(1000.0)), 0.0) << "both filters off: flat";

    LowPass(view.filters[0], 1000.0, rate);
    graph.Snapshot();
    double const hz[] = {50.0, 300.0, 1000.0, 3000.0, 8000.0};
    for (double f : hz)
        EXPECT_NEAR(graph.GetValue(std::log(f)), LowPassDb(1000.0, 0.7071067811865476, rate, f), 0.3) << f;

    // Filters in series multiply their magnitudes, so their decibels add. At 1000 Hz one filter
    // gives 20 log10(0.7071), about -3.01 dB, and two give -6.02. The tolerance doubles along with
    // the curve, from 0.3 to 0.6.
    LowPass(view.filters[1], 1000.0, rate);
    graph.Snapshot();
    for (double f : hz)
        EXPECT_NEAR(graph.GetValue(std::log(f)), 2.0 * LowPassDb(1000.0, 0.7071067811865476, rate, f), 0.6) << f;

    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    graph.GetRange(minX, maxX, minY, maxY);
    // The x axis is the natural logarithm of the frequency in Hz, which is why GetValue is asked
    // for log(f).
    EXPECT_DOUBLE_EQ(minX, std::log(20.0));
    EXPECT_NEAR(maxX, std::log(20000.0), 1e-12);
    EXPECT_EQ(minY, -60.0);
    EXPECT_EQ(maxY, 20.0);
}
