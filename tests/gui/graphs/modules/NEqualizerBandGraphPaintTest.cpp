// The equaliser band graph's picture: where a band sits, the width and depth handles, the
// alphas of enabled and disabled bands, the painting order, the selection rings, and the
// golden picture of a dynamic equaliser's bands in a graph editor.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='NEqualizerBandGraphPicture.*'
// which rewrites tests/gui/graphs/modules/pictures/equalizer_bands.png; look at it before committing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/locks/NLock.h"
#include "dsp/eq/NDynamicEqProcessor.h"
#include "dsp/eq/NEqualizerProcessor.h"
#include "gui/core/NContentPainter.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/modules/NEqualizerBandGraphType.h"
#include "gui/styles/NPlainStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using grapheditortest::Recorder;
using grapheditortest::Rig;
using grapheditortest::ShapeStyle;

constexpr int kPointAlpha = 230, kAxisAlpha = 25;

// Records circles and masks as well, and answers the point-graph alphas.
class BandRecorder : public Recorder
{
public:
    struct Circle
    {
        NVector2DT<int> at;
        int radius;
        NColor c;
    };
    struct Mask
    {
        NRectT<int> r;
        NColor c;
    };
    explicit BandRecorder(ShapeStyle& s) : Recorder(s) {}
    int GetMetrics(NStyleMetrics::Enum metric) override
    {
        if (metric == NStyleMetrics::kPointGraphAlpha)
            return kPointAlpha;
        if (metric == NStyleMetrics::kPointGraphAxisAlpha)
            return kAxisAlpha;
        return Recorder::GetMetrics(metric);
    }
    void FillCircle(NVector2DT<int> centre, int radius, NColor color, NColorOp::Enum) override
    {
        circles.push_back({centre, radius, color});
    }
    void AlphaMask(NRectT<int> r, NAlphaMask&, NVector2DT<int>, NColor color, NColorOp::Enum) override
    {
        masks.push_back({r, color});
    }
    bool HasFill(NRectT<int> r) const
    {
        for (auto const& f : fills)
            if (f.r == r)
                return true;
        return false;
    }

    std::vector<Circle> circles;
    std::vector<Mask> masks;
};

// The palette the product builds at start-up, kept only for one test.
struct Palette
{
    Palette()
    {
        for (int i = 0; i < 10; ++i)
        {
            saved[i] = NEqualizerBandColors[i];
            NEqualizerBandColors[i] = NColor(uint8_t(i == 0 ? 255 : 20 * i), uint8_t(i == 1 ? 255 : 0), 40, 255);
        }
    }
    ~Palette()
    {
        for (int i = 0; i < 10; ++i)
            NEqualizerBandColors[i] = saved[i];
    }
    NColor saved[10];
};

// An equaliser's band graph in an editor of 300 x 100 field pixels, painted into a recorder.
template <class Eq>
struct BandScene
{
    explicit BandScene(int bands) : rig(NRectT<int>(0, 0, 299, 99)), graph((Create(bands), eq)), drawer(style)
    {
        rig.editor.AddGraph(graph, 0);
        graph.Zoomed(rig.editor);
    }
    void Create(int bands)
    {
        eq.Create(nullptr, bands, 0);
        eq.synchronizer = &lock;
        for (int i = 0; i < bands; ++i)
        {
            auto& b = eq.bands[i];
            b.Enabled = true;
            b.type = 0;
            b.X = 1.5 + 0.5 * i;
            b.Y = 0.0;
        }
    }
    void Paint()
    {
        drawer.fills.clear();
        drawer.circles.clear();
        drawer.masks.clear();
        graph.Paint(rig.editor, drawer);
    }
    int Px(int i) { return int(std::nearbyint(graph.ValueToPixelX(eq.bands[i].X))); }
    int Py(int i) { return int(std::nearbyint(graph.ValueToPixelY(eq.bands[i].Y))); }

    Palette palette;
    NLock lock;
    Eq eq;
    Rig rig;
    NEqualizerBandGraphType graph;
    ShapeStyle style;
    BandRecorder drawer;
};

// The plain style with the product's point-graph alphas (its own table leaves them 0).
class PointStyle : public NPlainStyle
{
public:
    int GetMetrics(NStyleMetrics::Enum metric) override
    {
        if (metric == NStyleMetrics::kPointGraphAlpha)
            return kPointAlpha;
        if (metric == NStyleMetrics::kPointGraphAxisAlpha)
            return kAxisAlpha;
        return NPlainStyle::GetMetrics(metric);
    }
};

int BandAlpha(int graphAlpha, int paletteAlpha, bool enabled)
{
    int const base = enabled ? graphAlpha : (graphAlpha * 51) >> 8;
    return ((paletteAlpha + 1) * (((kPointAlpha + 1) * base) >> 8)) >> 8;
}
} // namespace

// A band at 1 kHz and +12 dB: x = left + (3 - log10 20) / 3 x width, y = bottom - 36/48 x
// height, rounded; its marker of radius 8 in the palette colour scaled to the style's
// brightness, a horizontal line from the left edge and a full-height line through it.
TEST(NEqualizerBandGraphPaint, BandAtOneKilohertzSitsWhereTheMappingSays)
{
    BandScene<NEqualizerProcessor<0>> s(1);
    s.eq.bands[0].X = 3.0;
    s.eq.bands[0].Y = 12.0;
    s.Paint();
    int const x = int(std::nearbyint(0 + (3.0 - std::log10(20.0)) / 3.0 * 299));
    int const y = int(std::nearbyint(99 - 36.0 / 48.0 * 99));
    ASSERT_EQ(s.drawer.circles.size(), 1u);
    EXPECT_EQ(s.drawer.circles[0].at, NVector2DT<int>(x, y));
    EXPECT_EQ(s.drawer.circles[0].radius, 8);
    EXPECT_EQ(s.graph.pointRadius, 8);
    // Palette (255, 0, 40) scaled so that its largest channel is max(40, 60, 80) = 80.
    EXPECT_EQ(s.drawer.circles[0].c, NColor(80, 0, 12, uint8_t(BandAlpha(255, 255, true))));
    // Axis lines, in the axis colour (option bit 13).
    NColor const axis(40, 60, 80, uint8_t((256 * kAxisAlpha) >> 8));
    bool horizontal = false, vertical = false;
    for (auto const& f : s.drawer.fills)
    {
        horizontal = horizontal || (f.r == NRectT<int>(0, y, x, y) && f.c == axis);
        vertical = vertical || (f.r == NRectT<int>(x, 0, x, 99) && f.c == axis);
    }
    EXPECT_TRUE(horizontal);
    EXPECT_TRUE(vertical);
    // The static equaliser draws no depth handle (bit 0 clear) whatever the dynamics say.
    EXPECT_EQ(s.graph.pointOptions & 1, 0);
}

// Width handles: half length nearest(18 + w x 40), bars from the marker to the caps.
TEST(NEqualizerBandGraphPaint, WidthHandlesReachEighteenAndFiftyEightPixels)
{
    struct Case
    {
        double ratio;
        int length;
    };
    for (Case const c : {Case{0.0, 18}, Case{1.0, 58}, Case{0.5, 38}})
    {
        BandScene<NEqualizerProcessor<0>> s(1);
        s.eq.bands[0].X = 3.0;
        s.eq.bands[0].width = c.ratio;
        s.Paint();
        int const x = s.Px(0), y = s.Py(0), L = c.length;
        SCOPED_TRACE(c.ratio);
        EXPECT_TRUE(s.drawer.HasFill(NRectT<int>(x - L + 1, y - 1, x - 8, y + 1)));
        EXPECT_TRUE(s.drawer.HasFill(NRectT<int>(x - L - 1, y - 3, x - L + 1, y + 3)));
        EXPECT_TRUE(s.drawer.HasFill(NRectT<int>(x + 8, y - 1, x + L - 1, y + 1)));
        EXPECT_TRUE(s.drawer.HasFill(NRectT<int>(x + L - 1, y - 3, x + L + 1, y + 3)));
    }
    // A first-order low-pass (type 6) has no width handle: only the two axis lines.
    BandScene<NEqualizerProcessor<0>> s(1);
    s.eq.bands[0].type = 6;
    s.Paint();
    EXPECT_EQ(s.drawer.fills.size(), 2u);
}

// Depth handles of the dynamic equaliser: +24 dB only the upper bar to 58 pixels, -24 dB only
// the lower, a depth within 0.048 dB of 0 both stubs of 18.
TEST(NEqualizerBandGraphPaint, DepthHandleOfTheDynamicEqualizer)
{
    struct Case
    {
        double depth;
        int up, down;
    };
    for (Case const c : {Case{24.0, 58, 0}, Case{-24.0, 0, 58}, Case{-0.03, 18, 18}, Case{12.0, 38, 0}})
    {
        BandScene<NDynamicEqProcessor> s(1);
        ASSERT_EQ(s.graph.pointOptions, 0x7B7F);
        auto& b = s.eq.bands[0];
        b.X = 3.0;
        b.type = 0;
        b.dynamics.Enabled = true;
        b.dynamics.Depth = c.depth;
        s.Paint();
        int const x = s.Px(0), y = s.Py(0);
        SCOPED_TRACE(c.depth);
        // Upper bar from the cap to the marker, and the cap around its end.
        EXPECT_EQ(s.drawer.HasFill(NRectT<int>(x - 1, y - c.up + 1, x + 1, y - 8)), c.up > 0);
        EXPECT_EQ(s.drawer.HasFill(NRectT<int>(x - 3, y - c.up - 1, x + 3, y - c.up + 1)), c.up > 0);
        EXPECT_EQ(s.drawer.HasFill(NRectT<int>(x - 1, y + 8, x + 1, y + c.down - 1)), c.down > 0);
        EXPECT_EQ(s.drawer.HasFill(NRectT<int>(x - 3, y + c.down - 1, x + 3, y + c.down + 1)), c.down > 0);
    }
    // Dynamics off: no depth handle.
    BandScene<NDynamicEqProcessor> s(1);
    s.eq.bands[0].dynamics.Enabled = false;
    s.eq.bands[0].dynamics.Depth = 24.0;
    s.Paint();
    int const x = s.Px(0), y = s.Py(0);
    EXPECT_FALSE(s.drawer.HasFill(NRectT<int>(x - 3, y - 59, x + 3, y - 57)));
}

// A disabled band shows only its marker at (A x 51) / 256 before the point alpha; band 0 is
// painted last; six selected bands show rings from radius 8 to 16.
TEST(NEqualizerBandGraphPaint, DisabledBandsOrderAndSelectionRings)
{
    BandScene<NEqualizerProcessor<0>> s(6);
    s.eq.bands[3].Enabled = false;
    s.Paint();
    ASSERT_EQ(s.drawer.circles.size(), 6u);
    // Bands are drawn from the last to the first.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(s.drawer.circles[size_t(k)].at, NVector2DT<int>(s.Px(5 - k), s.Py(5 - k))) << k;
    EXPECT_EQ(s.drawer.circles[2].c.a, BandAlpha(255, 255, false));
    EXPECT_EQ(s.drawer.circles[2].c.a, ((231 * ((255 * 51) >> 8)) >> 8) * 256 >> 8);
    EXPECT_EQ(s.drawer.circles[1].c.a, BandAlpha(255, 255, true));
    // Five enabled bands with two axis lines and four width rectangles each; none for band 3.
    EXPECT_EQ(s.drawer.fills.size(), 5u * 6u);

    // Overlapping bands: band 0 is the last marker drawn.
    BandScene<NEqualizerProcessor<0>> o(3);
    for (int i = 0; i < 3; ++i)
        o.eq.bands[i].X = 3.0;
    o.Paint();
    ASSERT_EQ(o.drawer.circles.size(), 3u);
    EXPECT_EQ(o.drawer.circles.back().c.r, 80);
    EXPECT_EQ(o.drawer.circles.back().c.g, 0);

    // Every band selected: six rings of outer radius 16, mask 33 pixels square.
    for (int i = 0; i < 6; ++i)
        s.eq.bands[i].selected = true;
    s.eq.bands[3].Enabled = true;
    s.Paint();
    ASSERT_EQ(s.drawer.masks.size(), 6u);
    for (int k = 0; k < 6; ++k)
    {
        int const i = 5 - k;
        EXPECT_EQ(s.drawer.masks[size_t(k)].r, NRectT<int>(s.Px(i) - 16, s.Py(i) - 16, s.Px(i) + 16, s.Py(i) + 16));
        EXPECT_EQ(s.drawer.masks[size_t(k)].c.a, ((BandAlpha(255, 255, true) + 1) * 60) >> 8);
    }
    NAlphaMask const& ring = s.graph.ringMask;
    ASSERT_EQ(ring.width, 33);
    auto const at = [&](int x, int y) { return int(ring.coverage[y * ring.width + x]); };
    EXPECT_EQ(at(16, 16), 0);        // the centre
    EXPECT_EQ(at(16 + 5, 16), 0);    // inside radius 8
    EXPECT_EQ(at(16 + 12, 16), 255); // between 8 and 16
    EXPECT_EQ(at(0, 0), 0);          // the corner, outside 16
}

// The rubber band: filled in "green" at ((alpha + 1) x 50) / 256, outlined in (3, 0, 0, 255).
TEST(NEqualizerBandGraphPaint, RubberBand)
{
    BandScene<NEqualizerProcessor<0>> s(1);
    s.graph.contacts[0].selecting = 1;
    s.graph.selectionStart = NVector2DT<double>(2.0, 12.0);
    s.graph.selectionEnd = NVector2DT<double>(1.5, -6.0);
    s.Paint();
    NRectT<int> const box(
        int(std::nearbyint(s.graph.ValueToPixelX(1.5))), int(std::nearbyint(s.graph.ValueToPixelY(12.0))),
        int(std::nearbyint(s.graph.ValueToPixelX(2.0))), int(std::nearbyint(s.graph.ValueToPixelY(-6.0))));
    ASSERT_EQ(s.drawer.outlines.size(), 1u);
    EXPECT_EQ(s.drawer.outlines[0].r, box);
    EXPECT_EQ(s.drawer.outlines[0].c, NColor(3, 0, 0, 255));
    EXPECT_TRUE(s.drawer.HasFill(box));
    for (auto const& f : s.drawer.fills)
    {
        if (f.r == box)
        {
            EXPECT_EQ(f.c.a, (256 * 50) >> 8);
        }
    }
}

// Nothing for an empty graph area; the cursor label of a drag is the position, then the
// width text.
TEST(NEqualizerBandGraphPaint, EmptyAreaAndCursorLabel)
{
    BandScene<NEqualizerProcessor<0>> s(1);
    s.rig.editor.FieldRect = NRectT<int>(0, 0, -1, -1);
    s.Paint();
    EXPECT_TRUE(s.drawer.circles.empty());
    s.rig.editor.FieldRect = NRectT<int>(0, 0, 299, 99);
    s.graph.Zoomed(s.rig.editor);
    s.graph.contacts[0].point = 0;
    s.Paint();
    std::string const label = Utf8(s.rig.editor.CursorText);
    EXPECT_NE(label.find("\nQ 0.71"), std::string::npos) << label;
    EXPECT_EQ(s.rig.editor.CursorTextPos, NVector2DT<int>(s.Px(0), s.Py(0)));
    s.graph.contacts[0].Reset();
    s.graph.contacts[0].width = 0;
    s.rig.editor.CursorText = NStringT<60>();
    s.Paint();
    EXPECT_EQ(std::string(Utf8(s.rig.editor.CursorText)), "Q 0.71");
}

// The band graph of a dynamic equaliser in a graph editor of a window, against the golden
// picture: five bands, one disabled, two selected, depth handles up, down and neutral.
TEST(NEqualizerBandGraphPicture, DynamicBandsInAGraphEditorEqualTheGolden)
{
    NInstallBuiltInStylePackage();
    NRegisterContentPainter();
    Palette palette;
    PointStyle style;
    std::string picture;
    NRectT<int> field;
    std::vector<std::pair<int, int>> centres;
    tooltest::TempFolder folder("zn_equalizer_bands");
    {
        guitest::ScriptedWindowManager wm(true);
        auto module = std::make_unique<NWindowsModule>();
        auto window = std::make_unique<NControl>(*module->desktop, NStringT<60>("EqualizerBands"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Bands"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->SetConstantSize(NVector2DT<int>(480, 260));
        auto* editor = new NGraphEditor(*window, NStringT<60>("Editor"));
        window->SetClientLayout(editor);
        editor->MakePlain();
        NLock lock;
        NDynamicEqProcessor eq;
        eq.Create(nullptr, 5, 0);
        eq.synchronizer = &lock;
        struct Band
        {
            double x, y, width, depth;
            bool enabled, selected;
        };
        Band const bands[5] = {{2.0, 6.0, 0.0, 24.0, true, true},
                               {2.6, -6.0, 1.0, -12.0, true, false},
                               {3.2, 12.0, kEqDefaultWidth, 0.0, true, true},
                               {3.6, -12.0, 0.5, 6.0, false, false},
                               {4.0, 0.0, 0.3, -24.0, true, false}};
        for (int i = 0; i < 5; ++i)
        {
            auto& b = eq.bands[i];
            b.type = 0;
            b.X = bands[i].x;
            b.Y = bands[i].y;
            b.width = bands[i].width;
            b.Enabled = bands[i].enabled;
            b.selected = bands[i].selected;
            b.dynamics.Enabled = true;
            b.dynamics.Depth = bands[i].depth;
        }
        NEqualizerBandGraphType graph(eq);
        editor->AddGraph(graph, 1);
        window->style = &style;
        window->Show();
        window->Invalidate();
        window->Update();
        picture = folder.File("equalizer_bands.png");
        NWindowSystemCocoa::Find(*window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
        field = editor->FieldRect;
        for (int i = 0; i < 5; ++i)
            centres.emplace_back(int(std::nearbyint(graph.ValueToPixelX(bands[i].x))),
                                 int(std::nearbyint(graph.ValueToPixelY(bands[i].y))));
        editor->RemoveGraph(graph);
        window->Hide();
        window->style = nullptr;
        window.reset();
        NEventProcessor::Global.ExecuteEvents();
    }
    tooltest::ToolResult const check = tooltest::CheckGoldenPicture(picture, zntest::SourceDir() + "/tests/gui/graphs/modules/pictures/equalizer_bands.png");
    EXPECT_EQ(check.status, 0) << check.output;
    // Independently of the golden: each enabled marker's centre differs from the ground
    // beside the field, and the disabled one is fainter than the enabled ones.
    std::vector<std::string> args = {picture, std::to_string(field.left), std::to_string(field.top)};
    for (auto const& [x, y] : centres)
    {
        args.push_back(std::to_string(x));
        args.push_back(std::to_string(y));
    }
    tooltest::ToolResult const look = tooltest::RunPython(R"(import sys
import numpy as np
from PIL import Image
img = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(int)
left, top = int(sys.argv[2]), int(sys.argv[3])
pts = [(int(sys.argv[4 + 2 * i]), int(sys.argv[5 + 2 * i])) for i in range(5)]
ground = img[top + 2, left + 2]
dist = [int(np.abs(img[y, x] - ground).sum()) for x, y in pts]
if min(dist[0], dist[1], dist[2], dist[4]) <= dist[3] or dist[3] == 0:
    print('marker contrasts', dist); sys.exit(1)
# The right width cap ends at x + nearest(18 + 40 w): coloured there, ground 3 pixels on.
for i, w in [(0, 0.0), (1, 1.0), (2, 0.8746168546108438), (4, 0.3)]:
    x, y = pts[i]
    L = int(np.rint(18 + 40 * w))
    on = int(np.abs(img[y, x + L] - ground).sum())
    off = int(np.abs(img[y, x + L + 3] - ground).sum())
    if on < 40 or off > 15:
        print('band', i, 'cap at', x + L, on, off); sys.exit(1)
# The disabled band has no handle.
x, y = pts[3]
if int(np.abs(img[y, x + 38] - ground).sum()) > 15:
    print('disabled band shows a width handle'); sys.exit(1)
)",
                                                          args);
    EXPECT_EQ(look.status, 0) << look.output;
}
