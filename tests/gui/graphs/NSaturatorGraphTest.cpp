// The saturator's transfer-curve graph over a curve source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gui/graphs/NSaturatorGraph.h"

namespace
{
struct Source : NSaturationCurveSource
{
    virtual ~Source() = default;
    int GetCurveMode() const override { return mode; }
    double GetCurveThreshold() const override { return threshold; }
    double GetCurveInputLevel() const override { return level; }
    int mode = 0;
    double threshold = 0.0;
    double level = 0.25;
};
} // namespace

TEST(NSaturatorGraphTest, PlotsThePureCurve)
{
    Source source;
    NSaturatorGraph graph;
    EXPECT_EQ(graph.fillAlpha, 0.3f);
    EXPECT_EQ(graph.lineWidth, 2);
    graph.owner = &source;
    EXPECT_EQ(graph.GetIndicatorLevel(), 0.25);

    // With a threshold t the plot is a straight line through 0 up to t (the waveshaper's
    // normalisation sets its slope) and bends above it.
    for (int mode = 0; mode < 9; ++mode)
    {
        SCOPED_TRACE(mode);
        source.mode = mode;
        source.threshold = 0.25;
        graph.Snapshot();
        EXPECT_EQ(graph.GetValue(0.0), 0.0);
        double const slope = graph.GetValue(0.05) / 0.05;
        for (double x : {0.1, 0.15, 0.2})
            EXPECT_NEAR(graph.GetValue(x), std::min(slope * x, 1.0), 1e-6) << x;
        double const above = graph.GetValue(0.9);
        EXPECT_LE(above, 1.0);
        EXPECT_GE(above, 0.0);
        EXPECT_GT(std::fabs(above - std::min(slope * 0.9, 1.0)), 1e-4) << "bends above the threshold";
    }
    // The default threshold bends from 0; a change shows at the next snapshot.
    source.mode = 0;
    source.threshold = 1e-40;
    graph.Snapshot();
    double const soft = graph.GetValue(0.5);
    EXPECT_LT(std::fabs(graph.GetValue(0.01) - 0.01), 0.01);
    source.mode = 4;
    EXPECT_EQ(graph.GetValue(0.5), soft) << "until the next snapshot";
    graph.Snapshot();
    EXPECT_NE(graph.GetValue(0.5), soft);
    // Output values are clamped to 0..1.
    for (double x : {0.0, 0.3, 1.0, 2.0})
    {
        EXPECT_GE(graph.GetValue(x), 0.0);
        EXPECT_LE(graph.GetValue(x), 1.0);
    }
}

TEST(NSaturatorGraphTest, ZoomMapping)
{
    NSaturatorGraphMapping m;
    // Zoomed to input 0.25..0.75, output 0..0.5, client 10..110 x 20..220.
    m.Set(0.25, 0.75, 0.0, 0.5, 10.0, 20.0, 110.0, 220.0);
    EXPECT_DOUBLE_EQ(m.PixelX(0.25), 10.0);
    EXPECT_DOUBLE_EQ(m.PixelX(0.75), 110.0);
    EXPECT_DOUBLE_EQ(m.PixelY(0.0), 220.0);
    EXPECT_DOUBLE_EQ(m.PixelY(0.5), 20.0);
    EXPECT_DOUBLE_EQ(m.ValueX(60.0), 0.5);
}
