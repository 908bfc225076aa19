// The wobbler's visualiser editor: its two graphs, axes and zoom, and the curves it paints.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='NVisualizerShapeGraphEditor*Golden*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/strings/NUnitText.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/modules/NVisualizerShapeGraph.h"
#include "plugin/core/NZoomState.h"
#include "tests/gui/graphs/NGraphPaintRig.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using grapheditortest::Canvas;
using grapheditortest::Rig;

void Filter(NGeneralizedFilterView::Filter& f, int type, double hz, double q, double rate)
{
    f.enabled = true;
    f.type = type;
    f.parameters.frequency = hz;
    f.parameters.sampleRate = rate;
    f.parameters.q = q;
}

// The editor built under a root of its own, its child editor's field at a known place.
struct Built
{
    explicit Built(NZoomState* zoom)
    {
        for (auto& v : views)
            v.sampleRate = 48000.0;
        control = new NWobblerVisualizerEditor(rig.root, NStringT<60>("Visualizer"), views, zoom);
        editor = control->editor;
        editor->FieldRect = NRectT<int>(10, 10, 409, 209);
        for (auto& g : control->graphs)
            g.Zoomed(*editor);
    }
    ~Built() { delete control; }
    Built(Built const&) = delete;
    Built& operator=(Built const&) = delete;

    Rig rig;
    NGeneralizedFilterView views[2];
    NWobblerVisualizerEditor* control = nullptr;
    NGraphEditor* editor = nullptr;
};
} // namespace

TEST(NVisualizerShapeGraphEditor, GraphsAxesAndRanges)
{
    Built b(nullptr);
    ASSERT_NE(b.editor, nullptr);
    ASSERT_EQ(b.editor->Graphs.size(), 2u);
    EXPECT_EQ(b.editor->Graphs[0], &b.control->graphs[0]) << "channel 1 first";
    EXPECT_EQ(b.editor->Graphs[1], &b.control->graphs[1]);
    EXPECT_EQ(b.control->graphs[0].view, &b.views[0]);
    EXPECT_EQ(b.control->graphs[1].view, &b.views[1]);
    EXPECT_EQ(b.editor->AxisRendererX, &b.control->xAxis);
    EXPECT_EQ(b.editor->AxisRendererY, &b.control->yAxis);
    for (auto& g : b.control->graphs)
    {
        EXPECT_TRUE(g.HasFlag(NGraph::kFollowZoomX));
        EXPECT_TRUE(g.HasFlag(NGraph::kFollowZoomY));
        EXPECT_DOUBLE_EQ(g.usedRanges[0], 2.995732273553991);
        EXPECT_DOUBLE_EQ(g.usedRanges[1], 9.903487552536127);
        EXPECT_EQ(g.usedRanges[2], -60.0);
        EXPECT_EQ(g.usedRanges[3], 20.0);
        EXPECT_DOUBLE_EQ(g.PixelToValueX(10.0), std::log(20.0));
        EXPECT_NEAR(g.PixelToValueX(409.0), std::log(20000.0), 1e-12);
        EXPECT_NEAR(g.ValueToPixelY(-60.0), 209.0, 1e-9);
        EXPECT_NEAR(g.ValueToPixelY(20.0), 10.0, 1e-9);
    }
    EXPECT_EQ(Narrow(NWobblerVisualizerEditor::LnFrequencyUnitNameCallback(b.editor, std::log(1000.0))),
              Narrow(NFREQUENCYTOSTRING(1000.0)));
    EXPECT_EQ(Narrow(b.editor->GetYUnitText(-6.0)), Narrow(NGraphEditor::GainUnitNameCallback(b.editor, -6.0)));
}

// Zoomed: ln 20 + 6.907755278982137 × (zoom start .. end) and -60 + 80 × (start .. end), from
// the owner's zoom record.
TEST(NVisualizerShapeGraphEditor, ZoomFollowsTheOwnersRecord)
{
    NZoomState zoom;
    zoom.MinX = 0.25;
    zoom.MaxX = 0.5;
    zoom.MinY = 0.5;
    zoom.MaxY = 0.75;
    Built b(&zoom);
    for (auto& g : b.control->graphs)
    {
        EXPECT_NEAR(g.PixelToValueX(10.0), std::log(20.0) + 6.907755278982137 * 0.25, 1e-12);
        EXPECT_NEAR(g.PixelToValueX(409.0), std::log(20.0) + 6.907755278982137 * 0.5, 1e-12);
        EXPECT_NEAR(g.PixelToValueY(209.0), -60.0 + 80.0 * 0.5, 1e-9);
        EXPECT_NEAR(g.PixelToValueY(10.0), -60.0 + 80.0 * 0.75, 1e-9);
    }
    // The editor writes its view window into the record.
    b.editor->ViewMinX.Get() = 0.125;
    EXPECT_EQ(zoom.MinX, 0.125);
}

// Both filters off draw the flat 0 dB line; a low-pass and a high-pass draw their curves
// (channel 1: LP 12 at 1 kHz and HP 12 at 100 Hz in series; channel 2: LP 12 at 4 kHz, Q 4).
TEST(NVisualizerShapeGraphEditor, GoldenPictureOfBothVisualisers)
{
    double const rate = 48000.0;
    Canvas canvas(420, 440);
    Built b(nullptr);
    auto paint = [&](NRectT<int> field) {
        b.editor->FieldRect = field;
        canvas.drawer.FillRectangle(field, NColor(10, 10, 10, 255), NColorOp::AlphaBlend);
        for (auto& g : b.control->graphs)
        {
            g.Zoomed(*b.editor);
            g.Paint(*b.editor, canvas.drawer);
        }
    };
    // Off: the flat line at the 0 dB row across the field.
    NRectT<int> const flat(10, 10, 409, 209);
    paint(flat);
    NVisualizerShapeGraph& first = b.control->graphs[0];
    int const zeroRow = int(std::lround(first.ValueToPixelY(0.0)));
    EXPECT_EQ(zeroRow, 10 + int(std::lround(199.0 * 20.0 / 80.0)));
    for (int x = 20; x < 400; x += 37)
    {
        SCOPED_TRACE(x);
        NColor const line = canvas.At(x, zeroRow);
        NColor const below = canvas.At(x, zeroRow + 10);
        NColor const above = canvas.At(x, zeroRow - 10);
        EXPECT_NE(line.r, below.r) << "the line at 0 dB";
        EXPECT_EQ(above.r, 10) << "nothing above it";
    }

    Filter(b.views[0].filters[0], 1, 1000.0, 0.7071067811865476, rate);
    Filter(b.views[0].filters[1], 12, 100.0, 0.7071067811865476, rate);
    Filter(b.views[1].filters[0], 1, 4000.0, 4.0, rate);
    for (auto& v : b.views)
        v.Publish();
    paint(NRectT<int>(10, 230, 409, 429));
    // The curve's row follows the values: find the line colour at the row of the value.
    for (int x = 20; x < 400; x += 41)
    {
        double const v = first.GetValue(first.PixelToValueX(double(x)));
        if (v < -55.0)
            continue;
        int const row = int(std::lround(first.ValueToPixelY(v)));
        NColor const at = canvas.At(x, row);
        EXPECT_GT(at.r, 100) << x << ": the line of channel 1 (shape colour) at row " << row;
    }

    tooltest::TempFolder folder("zn_visualizer");
    std::string const picture = folder.File("wobbler_visualizer.png");
    canvas.bitmap.SavePNG(NStringT<60>(const_cast<char*>(picture.c_str())));
    if (char const* keep = std::getenv("ZN_KEEP_PICTURES"))
        tooltest::RunTool({"/bin/cp", picture, std::string(keep) + "/wobbler_visualizer.png"});
    tooltest::ToolResult const check = tooltest::CheckGoldenPicture(picture, zntest::SourceDir() + "/tests/gui/graphs/modules/pictures/wobbler_visualizer.png");
    EXPECT_EQ(check.status, 0) << check.output;
}
