// The equaliser's response curves in the editor its builder makes: the curve's row in every
// column against scipy's freqz of the equalisers' committed reference bands, the fill at
// alpha 102 and the line at 255; the snapshot (its lock, the design it runs, the bands it
// takes, what a failure keeps, the records it reuses); the builder's order, settings, axes
// and zoom; which curves are shown; and a golden picture in the textured style.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='NEqualizerResponse*Golden*'
// which rewrites tests/gui/graphs/modules/pictures/equalizer_response.png; look at it before committing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/locks/NLock.h"
#include "base/xml/NXmlItem.h"
#include "dsp/eq/NDynamicEqProcessor.h"
#include "dsp/eq/NEqualizerProcessor.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/core/NContentPainter.h"
#include "gui/graphs/modules/NEqualizerGraphEditor.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/graphs/NGraphPaintRig.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NFatalReports.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using grapheditortest::BlendOver;
using grapheditortest::Canvas;
using grapheditortest::kBackdrop;
using grapheditortest::kShape;
using grapheditortest::RecordingDrawer;
using grapheditortest::SilentDrawer;

bool Same(NColor a, NColor b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

char const* const kReference = "tests/dsp/eq/data/equalizer_reference.txt";
char const* const kGolden = "tests/gui/graphs/modules/pictures/equalizer_response.png";

struct Band
{
    int type;
    double gain, frequency, width;
};
// The bands of one case of the committed reference.
std::vector<Band> ReferenceBands(std::string const& name, double& rate)
{
    std::vector<Band> bands;
    bool inCase = false;
    for (auto const& line : zntest::ReferenceLines(kReference))
    {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "case")
        {
            std::string n;
            in >> n;
            inCase = n == name;
            if (inCase)
                in >> rate;
        }
        else if (kind == "band" && inCase)
        {
            Band b{};
            in >> b.type >> b.gain >> b.frequency >> b.width;
            bands.push_back(b);
        }
    }
    return bands;
}

void SetBands(NEqualizerBase& eq, std::vector<Band> const& bands, double rate)
{
    eq.Create(nullptr, int(bands.size()), 0);
    for (size_t i = 0; i < bands.size(); ++i)
    {
        auto& b = eq.bands[int(i)];
        b.Enabled = true;
        b.type = bands[i].type;
        b.Y = bands[i].gain;
        b.X = std::log10(bands[i].frequency);
        b.width = bands[i].width;
        b.HarmonicsMaxCount = 0;
    }
    eq.Setup(2, rate);
}

// A static equaliser of one reference case, behind a lock.
struct StaticEq
{
    explicit StaticEq(std::string const& name = "six_bands")
    {
        double rate = 0.0;
        std::vector<Band> const bands = ReferenceBands(name, rate);
        SetBands(eq, bands, rate);
        eq.synchronizer = &lock;
    }
    NLock lock;
    NEqualizerProcessor<0> eq;
};

// The builder's editor under a root control of its own, headless, without axes, labels or
// grid (the picture test below has them): the field is the whole 801 x 301 client area.
struct Desk
{
    explicit Desk(NEqualizerBase& eq) : editor(*new NEqualizerGraphEditor(root, eq))
    {
        root.SetA(NControl::kDesktop, true);
        widgettest::Place(editor, 0, 0, 801, 301);
        editor.MakePlain();
        editor.SetOption(NGraphEditor::kShowGridX | NGraphEditor::kShowGridY, false);
        // The band points are the band graph's own picture, with tests of their own.
        editor.bandGraph.SetFlag(NGraph::kVisible, false);
        editor.ActualiseState();
    }
    ~Desk() { delete &editor; }
    Desk(Desk const&) = delete;
    Desk& operator=(Desk const&) = delete;
    NControl root;
    NEqualizerGraphEditor& editor;
};

// scipy's rows: the reference case's sections (the committed "section" lines) through its
// generator's cookbook biquads and freqz at every column's frequency, clamped to -24 .. 24
// and mapped through the view window; first a check that the same evaluation gives the
// committed magnitudes. argv 1 and 2: the source folder and the case.
char const* const kEvaluate = R"(import sys, os
import numpy as np
from scipy import signal
src, name = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(src, 'scripts', 'gen'))
import gen_equalizer_reference as g
sections, db, rate, inside = [], [], 0.0, False
for line in open(os.path.join(src, 'tests', 'dsp', 'eq', 'data', 'equalizer_reference.txt')):
    p = line.split()
    if not p or p[0].startswith('#'):
        continue
    if p[0] == 'case':
        inside = p[1] == name
        if inside:
            rate = float(p[2])
    elif inside and p[0] == 'section':
        sections.append((int(p[1]), float(p[2]), float(p[3]), float(p[4])))
    elif inside and p[0] == 'db':
        db.append((float(p[1]), float(p[2])))
def response(freqs):
    total = np.ones(len(freqs), dtype=complex)
    for kind, gain, f, q in sections:
        b, a = g.rbj(kind, gain, f, rate, q)
        _, h = signal.freqz(b, a, worN=freqs, fs=rate)
        total *= h
    return 20 * np.log10(np.abs(total))
committed = np.array(db)
if len(committed) != 48 or np.max(np.abs(response(committed[:, 0]) - committed[:, 1])) > 1e-9:
    print('the evaluation does not give the committed reference'); sys.exit(1)
def rows(left, top, right, bottom, xs, xe, ys, ye):
    px = np.arange(int(left), int(right) + 1, dtype=np.float64)
    x = (px - left) * (xe - xs) / (right - left) + xs
    v = np.clip(response(10.0 ** x), -24.0, 24.0)
    return px.astype(int), bottom + (v - ys) * (top - bottom) / (ye - ys)
)";

// argv 3 to 10: the field and the view window in log10 Hz and dB.
char const* const kRowsTail = R"(
left, top, right, bottom, xs, xe, ys, ye = [float(a) for a in sys.argv[3:11]]
_, y = rows(left, top, right, bottom, xs, xe, ys, ye)
print(' '.join('%.6f' % r for r in y))
)";

// The editor's picture against the same picture without the curve's line and without its
// fill (argv 3 to 5), the field in the window (6 to 9), the style colour (10 to 12) and
// the fill alpha (13): in every column the line's pixels (those that differ from the
// picture without it) centre on scipy's row within one pixel; between the line and the
// 0 dB row each pixel is the drawer's blend ((255 - q) d + q c) >> 8 of the colour at
// q = 102 over the picture without the fill, which q = 103 does not fit as well.
char const* const kPictureTail = R"(
from PIL import Image
def load(path):
    return np.asarray(Image.open(path).convert('RGB')).astype(float)
img, noline, nofill = load(sys.argv[3]), load(sys.argv[4]), load(sys.argv[5])
left, top, right, bottom = [int(v) for v in sys.argv[6:10]]
color = np.array([float(v) for v in sys.argv[10:13]])
alpha = int(sys.argv[13])
xs, want = rows(left, top, right, bottom, np.log10(20), np.log10(20000), -24.0, 24.0)
base = (top + bottom) / 2.0
bad = []
for x, y in zip(xs, want):
    change = np.abs(img[top:bottom + 1, x] - noline[top:bottom + 1, x]).sum(axis=1)
    hit = np.nonzero(change)[0]
    if len(hit) == 0:
        bad.append((int(x), float(y), None)); continue
    centre = top + (hit * change[hit]).sum() / change[hit].sum()
    if abs(centre - y) > 1.0:
        bad.append((int(x), float(y), float(centre)))
if bad:
    print(len(bad), 'columns off the mapped row, first', bad[:3]); sys.exit(1)
def blended(q, under):
    return np.floor(((255 - q) * under + q * color) / 256.0)
worst, count, misfit, at = 0.0, 0, 0, None
for i in range(3, len(xs) - 3):
    x = xs[i]
    near = want[i - 1:i + 2]
    if want[i] < base:
        span = range(int(np.ceil(near.max())) + 4, int(np.floor(base)) - 1)
    else:
        span = range(int(np.ceil(base)) + 2, int(np.floor(near.min())) - 3)
    for r in span:
        off = np.abs(img[r, x] - blended(alpha, nofill[r, x])).max()
        if off > worst:
            worst, at = off, (int(x), r)
        if (img[r, x] != blended(alpha + 1, nofill[r, x])).any():
            misfit += 1
        count += 1
if count < 5000 or worst > 0:
    print('fill off by', worst, 'over', count, 'pixels, worst at', at); sys.exit(1)
if misfit < count // 10:
    print('alpha', alpha + 1, 'fits', count - misfit, 'of', count, 'fill pixels too'); sys.exit(1)
print('ok', count)
)";

std::vector<double> ScipyRows(std::string const& name, NRectT<int> f, double const view[4])
{
    double const xs = MINEQFREQUENCYLOG + view[0] * 3.0, xe = MINEQFREQUENCYLOG + view[1] * 3.0;
    double const ys = -24.0 + view[2] * 48.0, ye = -24.0 + view[3] * 48.0;
    std::vector<std::string> args = {zntest::SourceDir(), name};
    for (double v : {double(f.left), double(f.top), double(f.right), double(f.bottom), xs, xe, ys, ye})
        args.push_back(std::to_string(v));
    tooltest::ToolResult const r = tooltest::RunPython(std::string(kEvaluate) + kRowsTail, args);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<double> rows;
    std::istringstream in(r.output);
    for (double v; in >> v;)
        rows.push_back(v);
    return rows;
}

// The first channel's curve painted by the builder's editor: in every column whose row lies
// in the field, the line's row (the centroid of its pixels, whose red stands above the
// fill's) is scipy's within one pixel; between the line and the 0 dB row the fill is the
// style colour at alpha 102; beyond the line, on the side away from the base, the backdrop.
TEST(NEqualizerResponse, ChannelCurveRowsEqualScipyAndTheFillIs102)
{
    struct Case
    {
        char const* name;
        char const* referenceCase;
        double view[4]; // X start, X end, Y start, Y end as fractions
    } const cases[] = {
        {"six bands, unzoomed", "six_bands", {0.0, 1.0, 0.0, 1.0}},
        {"six bands, zoomed into the middle", "six_bands", {0.2, 0.8, 0.25, 0.75}},
        {"one peak of +12 dB at 1 kHz", "single_peak", {0.0, 1.0, 0.0, 1.0}},
    };
    NColor const fill = BlendOver(kBackdrop, NColor(kShape.r, kShape.g, kShape.b, 102));
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        StaticEq s(c.referenceCase);
        Desk desk(s.eq);
        NEqualizerGraphEditor& ed = desk.editor;
        ed.zoom.MinX = c.view[0];
        ed.zoom.MaxX = c.view[1];
        ed.zoom.MinY = c.view[2];
        ed.zoom.MaxY = c.view[3];
        ed.ActualiseState();
        NRectT<int> const f = ed.FieldRect;
        ASSERT_EQ(f.right - f.left, 800);
        Canvas canvas(801, 301);
        ed.Paint(canvas.drawer);

        std::vector<double> const want = ScipyRows(c.referenceCase, f, c.view);
        ASSERT_EQ(want.size(), 801u);
        int const base = int(std::nearbyint(ed.firstChannelCurve.ValueToPixelY(0.0)));
        int rows = 0, filled = 0, clear = 0;
        for (int x = f.left; x <= f.right; ++x)
        {
            double const w = want[size_t(x - f.left)];
            if (w < f.top + 2 || w > f.bottom - 2)
                continue;
            double sum = 0.0, weight = 0.0;
            for (int y = f.top; y <= f.bottom; ++y)
            {
                int const red = canvas.At(x, y).r;
                if (red >= 150)
                    sum += y * double(red - fill.r), weight += red - fill.r;
            }
            ASSERT_GT(weight, 0.0) << "no line in column " << x;
            EXPECT_NEAR(sum / weight, w, 1.0) << "column " << x;
            ++rows;
            int const lineRow = int(std::lround(w));
            // A steep line reaches into its neighbours' columns: the fill is checked 3 rows
            // clear of the line in this column and both next to it.
            double lo = w, hi = w;
            for (int n : {x - 1, x + 1})
                if (n >= f.left && n <= f.right)
                {
                    lo = std::min(lo, want[size_t(n - f.left)]);
                    hi = std::max(hi, want[size_t(n - f.left)]);
                }
            int const from = lineRow < base ? int(std::ceil(hi)) + 3 : base + 3;
            int const to = lineRow < base ? base - 3 : int(std::floor(lo)) - 3;
            for (int y = from; y <= to; y += 3)
            {
                EXPECT_TRUE(Same(canvas.At(x, y), fill)) << "column " << x << " row " << y;
                ++filled;
            }
            int const away = lineRow < base ? lineRow - 4 : lineRow + 4;
            if (away >= f.top && away <= f.bottom)
            {
                EXPECT_TRUE(Same(canvas.At(x, away), kBackdrop)) << "column " << x << " row " << away;
                ++clear;
            }
        }
        EXPECT_GT(rows, 300);
        EXPECT_GT(filled, 1000);
        EXPECT_GT(clear, 300);

        // The alphas the painter hands the drawer: the fill 0.4 of 255, the line 255.
        RecordingDrawer recorder(f);
        ed.firstChannelCurve.Paint(ed, recorder);
        ASSERT_EQ(recorder.Of("fill").size(), 1u);
        EXPECT_EQ(int(recorder.Of("fill")[0].second.a), 102);
        ASSERT_EQ(recorder.Of("line").size(), 1u);
        EXPECT_EQ(int(recorder.Of("line")[0].first.a), 255);
        EXPECT_EQ(recorder.Of("line")[0].width, 2);
    }
    // The band at 1 kHz and +12 dB: its curve passes through
    // x = left + (3 - log10 20) / 3 x width, y = bottom - 36 / 48 x height.
    StaticEq s("single_peak");
    Desk desk(s.eq);
    NEqualizerResponseCurve& curve = desk.editor.firstChannelCurve;
    Canvas canvas(801, 301);
    desk.editor.Paint(canvas.drawer);
    NRectT<int> const f = desk.editor.FieldRect;
    EXPECT_EQ(int(std::lround(curve.ValueToPixelX(3.0))),
              int(std::lround(f.left + (3.0 - std::log10(20.0)) / 3.0 * (f.right - f.left))));
    EXPECT_NEAR(curve.ValueToPixelY(curve.GetValue(3.0)), f.bottom - 36.0 / 48.0 * (f.bottom - f.top), 1e-6);
}

// A lock that counts how deep it is held and in which mode, and may refuse or throw.
class ProbeLock final : public NSynchronizer
{
public:
    bool Enter(bool, int mode, bool) override
    {
        if (refuse)
            return false;
        if (throwForeign)
            throw std::runtime_error("probe");
        ++depth;
        deepest = std::max(deepest, depth);
        if (mode == 0)
            ++shared;
        return true;
    }
    void Exit(int) override { --depth; }
    int depth = 0, deepest = 0, shared = 0;
    bool refuse = false, throwForeign = false;
};

// The snapshot, one table: each row changes the engine after a first paint and says what
// the curves then show at 1 kHz (band 0 is a +12 dB peak there, band 1 a +6 dB peak at
// 4 kHz) and what was reported.
TEST(NEqualizerResponse, SnapshotOneTable)
{
    constexpr double kSame = -1000.0;
    struct Case
    {
        char const* name;
        void (*change)(NEqualizerProcessor<0>& eq, ProbeLock& lock);
        // Channel 0 and channel 1 at 1 kHz (kSame: the second channel is not painted, the
        // channels being alike), band 0's curve at 1 kHz and band 1's at 4 kHz.
        double first, second, band0, band1;
        char const* report;
    } const cases[] = {
        {"unchanged", [](NEqualizerProcessor<0>&, ProbeLock&) {}, 12.0, kSame, 12.0, 6.0, ""},
        {"band 0 muted, no design owed: left out at once",
         [](NEqualizerProcessor<0>& eq, ProbeLock&) { eq.bands[0].Mute = true; }, 0.0, kSame, 0.0, 6.0, ""},
        {"band 0 disabled, no design owed: its own curve is flat",
         [](NEqualizerProcessor<0>& eq, ProbeLock&) { eq.bands[0].Enabled = false; }, 12.0, kSame, 0.0, 6.0, ""},
        {"band 0 off on the right: the first channel only",
         [](NEqualizerProcessor<0>& eq, ProbeLock&) {
             eq.bands[0].R = false;
             eq.needsInitialize = true;
         },
         12.0, 0.0, 12.0, 6.0, ""},
        {"a design owed runs in the paint",
         [](NEqualizerProcessor<0>& eq, ProbeLock&) {
             eq.bands[0].Y = -6.0;
             eq.bands[0].RefreshSnapshot();
             eq.needsInitialize = true;
         },
         -6.0, kSame, -6.0, 6.0, ""},
        {"the lock refused: the previous snapshot stays, the design stays owed",
         [](NEqualizerProcessor<0>& eq, ProbeLock& lock) {
             eq.bands[0].Y = -6.0;
             eq.bands[0].RefreshSnapshot();
             eq.needsInitialize = true;
             lock.refuse = true;
         },
         12.0, kSame, 12.0, 6.0, "Could not acquire lock."},
        {"a foreign exception: reported by name, the previous snapshot stays",
         [](NEqualizerProcessor<0>&, ProbeLock& lock) { lock.throwForeign = true; }, 12.0, kSame, 12.0, 6.0,
         "SYSTEM EXCEPTION! EqShapeGraph::Paint"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProbeLock lock;
        NEqualizerProcessor<0> eq;
        SetBands(eq, {{0, 12.0, 1000.0, 0.2}, {0, 6.0, 4000.0, 0.2}}, 48000.0);
        eq.synchronizer = &lock;
        Desk desk(eq);
        NEqualizerGraphEditor& ed = desk.editor;
        eq.bands[0].selected = eq.bands[1].selected = true;
        SilentDrawer drawer(ed.FieldRect);
        ed.Paint(drawer);
        ASSERT_FALSE(eq.needsInitialize);
        bool const owed = c.report == std::string("Could not acquire lock.");

        c.change(eq, lock);
        tooltest::FatalReports reports;
        ed.Paint(drawer);
        lock.refuse = lock.throwForeign = false;
        EXPECT_NEAR(ed.firstChannelCurve.GetValue(3.0), c.first, 0.05);
        if (c.second == kSame)
            EXPECT_EQ(ed.secondChannelCurve.sampleRate, 0.0) << "the second channel took a snapshot";
        else
            EXPECT_NEAR(ed.secondChannelCurve.GetValue(3.0), c.second, 0.05);
        EXPECT_NEAR(ed.bandCurves[0].GetValue(3.0), c.band0, 0.05);
        EXPECT_NEAR(ed.bandCurves[1].GetValue(std::log10(4000.0)), c.band1, 0.05);
        EXPECT_EQ(eq.needsInitialize.load(), owed);
        if (*c.report != 0)
        {
            ASSERT_FALSE(reports.messages.empty());
            EXPECT_EQ(reports.messages[0], c.report);
        }
        else
            EXPECT_TRUE(reports.messages.empty()) << reports.messages[0];
        EXPECT_EQ(lock.depth, 0);
    }
}

// The design a paint owes runs inside the snapshot's exclusive hold of the lock, so the
// lock is held twice then; a snapshot never takes it shared.
TEST(NEqualizerResponse, TheOwedDesignRunsUnderTheSnapshotsLock)
{
    for (bool dynamicEq : {false, true})
    {
        SCOPED_TRACE(dynamicEq ? "dynamic" : "static");
        ProbeLock lock;
        std::unique_ptr<NEqualizerBase> eq;
        if (dynamicEq)
            eq = std::make_unique<NDynamicEqProcessor>();
        else
            eq = std::make_unique<NEqualizerProcessor<0>>();
        SetBands(*eq, {{0, 12.0, 1000.0, 0.95}}, 48000.0);
        eq->synchronizer = &lock;
        NEqualizerResponseCurve curve;
        curve.owner = eq.get();
        ASSERT_TRUE(eq->needsInitialize);
        curve.Snapshot();
        EXPECT_FALSE(eq->needsInitialize);
        EXPECT_EQ(lock.deepest, 2);
        EXPECT_EQ(lock.shared, 0);
        EXPECT_EQ(lock.depth, 0);
        EXPECT_NEAR(curve.GetValue(3.0), 12.0, 1e-6);
    }
}

// The records and the point buffers are reused: once painted, a paint of the same design
// allocates nothing (the fault this pins: every paint made its records anew).
TEST(NEqualizerResponse, APaintOfTheSameDesignAllocatesNothing)
{
    StaticEq s;
    NEqualizerResponseCurve curve;
    curve.owner = &s.eq;
    grapheditortest::Rig rig(NRectT<int>(0, 0, 999, 299));
    rig.editor.AddGraph(curve, 0);
    SilentDrawer drawer(NRectT<int>(0, 0, 999, 299));
    curve.Paint(rig.editor, drawer);
    s.eq.needsInitialize = true; // a design of the same bands
    zntest::AllocationScope scope;
    curve.Paint(rig.editor, drawer);
    curve.Paint(rig.editor, drawer);
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_EQ(drawer.calls, 6);
    EXPECT_EQ(curve.filterCount, 6);
}

// The builder: the graphs in the order the editor needs them (events first to last, paint
// last to first), the curves' settings, the ranges, axes, unit texts and zoom state.
TEST(NEqualizerResponse, TheBuilderMakesTheEditorInOrder)
{
    StaticEq s;
    Desk desk(s.eq);
    NEqualizerGraphEditor& ed = desk.editor;
    std::vector<NGraph*> const& g = ed.Graphs;
    ASSERT_EQ(g.size(), size_t(7 + NEqualizerBase::kMaxBands));
    EXPECT_EQ(g[0], static_cast<NGraph*>(&ed.bandGraph));
    EXPECT_EQ(g[1], static_cast<NGraph*>(&ed.highPassLine));
    EXPECT_EQ(g[2], static_cast<NGraph*>(&ed.lowPassLine));
    EXPECT_EQ(g[3], static_cast<NGraph*>(&ed.autoListen));
    EXPECT_EQ(g[4], static_cast<NGraph*>(&ed.secondChannelCurve));
    EXPECT_EQ(g[5], static_cast<NGraph*>(&ed.firstChannelCurve));
    for (int i = 0; i < NEqualizerBase::kMaxBands; ++i)
        EXPECT_EQ(g[size_t(6 + i)], static_cast<NGraph*>(&ed.bandCurves[i]));
    EXPECT_EQ(g.back(), static_cast<NGraph*>(&ed.areas));
    EXPECT_EQ(s.eq.attachedDisplay, static_cast<NEqualizerBandGraph*>(&ed.bandGraph));
    EXPECT_EQ(ed.highPassLine.marker, &s.eq.highPassLine);
    EXPECT_EQ(ed.lowPassLine.marker, &s.eq.lowPassLine);
    EXPECT_EQ(&ed.areas.areas, &s.eq.areas);

    struct Curve
    {
        char const* name;
        NEqualizerResponseCurve const* curve;
        int channel;
        float fill;
        bool band;
    } const curves[] = {
        {"first channel", &ed.firstChannelCurve, 0, 0.4f, false},
        {"second channel", &ed.secondChannelCurve, 1, 0.4f, false},
        {"band 0", &ed.bandCurves[0], 0, 0.3f, true},
        {"band 31", &ed.bandCurves[31], 0, 0.3f, true},
    };
    for (Curve const& c : curves)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.curve->owner, &s.eq);
        EXPECT_EQ(c.curve->channel, c.channel);
        EXPECT_EQ(c.curve->fillAlpha, c.fill);
        EXPECT_EQ(c.curve->lineAlpha, 1.0f);
        EXPECT_EQ(c.curve->lineWidth, 2);
        EXPECT_EQ(int(c.curve->StdColor), 1);
        EXPECT_EQ(int(c.curve->OwnColor.a), 0);
        EXPECT_EQ(c.curve->AlphaFactor, 1.0f);
        EXPECT_TRUE(c.curve->HasFlag(NGraph::kFollowZoomX));
        EXPECT_TRUE(c.curve->HasFlag(NGraph::kFollowZoomY));
        EXPECT_FALSE(c.curve->intervalFill || c.curve->adjustColor || c.curve->gradient);
        EXPECT_EQ(c.curve->baseline, 0.0);
        EXPECT_EQ(c.curve->barCount, 0);
        EXPECT_EQ(c.curve->usedRanges[0], MINEQFREQUENCYLOG);
        EXPECT_EQ(c.curve->usedRanges[1], MAXEQFREQUENCYLOG);
        EXPECT_EQ(c.curve->usedRanges[2], -24.0);
        EXPECT_EQ(c.curve->usedRanges[3], 24.0);
    }
    EXPECT_EQ(ed.RangeMinX, MINEQFREQUENCYLOG);
    EXPECT_EQ(ed.RangeMaxX, MAXEQFREQUENCYLOG);
    EXPECT_EQ(ed.RangeMinY, -24.0);
    EXPECT_EQ(ed.RangeMaxY, 24.0);
    EXPECT_EQ(ed.AxisRendererX, &ed.frequencyAxis);
    EXPECT_EQ(ed.AxisRendererY, &ed.gainAxis);
    EXPECT_EQ(Utf8(ed.GetXUnitText(3.0)), "1000 Hz");
    EXPECT_EQ(Utf8(ed.GetYUnitText(3.5)), "+3.50 dB");
    // The view is the builder's zoom state.
    ed.zoom.MinX = 0.25;
    EXPECT_EQ(ed.ViewMinX.Get(), 0.25);
    EXPECT_EQ(ed.ViewMinX.pointer, &ed.zoom.MinX);
    EXPECT_EQ(ed.ViewMaxY.pointer, &ed.zoom.MaxY);
    // Axis ticks: 20 Hz at 0, 20 kHz at 1; -24, 0 and +24 dB at 0, 0.5 and 1.
    ASSERT_GT(ed.frequencyAxis.list.GetCount(), 2);
    EXPECT_NEAR(ed.frequencyAxis.list[0]->value, 0.0, 1e-12);
    EXPECT_NEAR(ed.frequencyAxis.list[ed.frequencyAxis.list.GetCount() - 1]->value, 1.0, 1e-12);
    // Every whole dB from -24 to +24.
    ASSERT_EQ(ed.gainAxis.list.GetCount(), 49);
    EXPECT_NEAR(ed.gainAxis.list[24]->value, 0.5, 1e-12);
}

// Which curves are painted: the second channel only while a band acts on one channel of a
// stereo equaliser; a band's own curve while the band is selected, bound to the band list's
// present record even after the list was loaded anew.
TEST(NEqualizerResponse, WhichCurvesArePainted)
{
    StaticEq s;
    Desk desk(s.eq);
    NEqualizerGraphEditor& ed = desk.editor;
    auto fills = [&] {
        RecordingDrawer recorder(ed.FieldRect);
        ed.Paint(recorder);
        return recorder.Of("fill").size();
    };
    EXPECT_EQ(fills(), 1u);
    s.eq.bands[2].R = false;
    s.eq.needsInitialize = true;
    EXPECT_EQ(fills(), 2u);
    EXPECT_NEAR(ed.secondChannelCurve.GetValue(3.0) + 3.0, ed.firstChannelCurve.GetValue(3.0), 0.5);
    s.eq.bands[2].R = true;
    s.eq.needsInitialize = true;
    EXPECT_EQ(fills(), 1u);

    s.eq.bands[3].selected = true;
    EXPECT_EQ(fills(), 2u);
    EXPECT_EQ(ed.bandCurves[3].sourceBand, &s.eq.bands[3]);
    EXPECT_NEAR(ed.bandCurves[3].GetValue(std::log10(3000.0)), 12.0, 1e-6);

    // The band list loaded anew: new records; the curve follows them at the next paint.
    NXmlItem state;
    ASSERT_TRUE(ed.bandGraph.SaveState(state));
    ed.bandGraph.LoadState(state);
    EXPECT_NE(ed.bandCurves[3].sourceBand, &s.eq.bands[3]);
    s.eq.bands[3].selected = true;
    EXPECT_EQ(fills(), 2u);
    EXPECT_EQ(ed.bandCurves[3].sourceBand, &s.eq.bands[3]);
    EXPECT_NEAR(ed.bandCurves[3].GetValue(std::log10(3000.0)), 12.0, 1e-6);
    // A curve whose band left the list shows no band rather than reading the old record.
    NEqualizerResponseCurve stale;
    stale.owner = &s.eq;
    stale.sourceBand = reinterpret_cast<NEqualizerBandPoint const*>(&state);
    stale.Snapshot();
    EXPECT_EQ(stale.filterCount, 0);
    EXPECT_EQ(stale.GetValue(3.0), 0.0);
}

// The builder's editor alone in a 640 x 320 window in the built-in package's textured
// style, painted headless.
struct WindowScene
{
    WindowScene(NEqualizerBase& eq, float fill, float line)
    {
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        module->InitNWindows(nullptr, nullptr, nullptr);
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("EqualizerResponse"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Equaliser"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->minimalClientSize = NVector2DT<int>(640, 320);
        editor = new NEqualizerGraphEditor(*window, eq);
        window->SetClientLayout(editor);
        // The band points are the band graph's own picture, with tests of their own.
        editor->bandGraph.SetFlag(NGraph::kVisible, false);
        editor->firstChannelCurve.fillAlpha = fill;
        editor->firstChannelCurve.lineAlpha = line;
        window->Show();
    }
    ~WindowScene()
    {
        NEventProcessor::Global.ExecuteEvents();
        if (window != nullptr)
            window->Hide();
        window.reset();
        if (module != nullptr)
            module->CloseNWindows();
        NEventProcessor::Global.ExecuteEvents();
    }
    WindowScene(WindowScene const&) = delete;
    WindowScene& operator=(WindowScene const&) = delete;

    void PaintTo(std::string const& path)
    {
        window->Invalidate();
        window->Update();
        NWindowSystemCocoa::Find(*window)->view->surface.SavePNG(NStringT<60>(path.c_str()));
    }
    NRectT<int> FieldInWindow() const
    {
        NRectT<int> const f = editor->FieldRect;
        NVector2DT<int> const o = editor->originInWindow;
        return NRectT<int>(f.left + o.x, f.top + o.y, f.right + o.x, f.bottom + o.y);
    }

    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    NEqualizerGraphEditor* editor = nullptr;
};

// The six bands in the editor's window: the first channel's curve (painted, without its
// line, without its fill) against scipy's rows and the fill's blend; and the golden picture,
// with band 3 selected (its own curve at fill 0.3) and the high-pass line at 40 Hz.
TEST(NEqualizerResponse, WindowPictureFollowsScipyAndEqualsTheGolden)
{
    tooltest::TempFolder folder("zn_equalizer_response");
    std::string const all = folder.path + "/all.png", noline = folder.path + "/noline.png",
                      nofill = folder.path + "/nofill.png", picture = folder.path + "/picture.png";
    NRectT<int> field;
    NColor color;
    struct Paint
    {
        std::string const& path;
        float fill, line;
        bool extras;
    } const paints[] = {{all, 0.4f, 1.0f, false},
                        {noline, 0.4f, 0.0f, false},
                        {nofill, 0.0f, 1.0f, false},
                        {picture, 0.4f, 1.0f, true}};
    for (Paint const& p : paints)
    {
        guitest::ScriptedWindowManager wm(true);
        StaticEq s;
        double highPass = std::log10(40.0);
        if (p.extras)
        {
            s.eq.bands[3].selected = true;
            s.eq.highPassLine.value = &highPass;
            s.eq.highPassLine.tag = NStringT<60>("HP");
        }
        WindowScene scene(s.eq, p.fill, p.line);
        scene.PaintTo(p.path);
        field = scene.FieldInWindow();
        NBitmap bitmap(NVector2DT<int>(8, 8));
        NDrawerUsingStyle<NDrawerToNBitmap> drawer(scene.editor, scene.editor->GetMainStyle(), &bitmap);
        color = drawer.GetColor(NStdColor::Enum(1));
        EXPECT_EQ(int(scene.editor->firstChannelCurve.GetColorValue(*scene.editor, drawer).a), 255);
    }
    ASSERT_EQ(color.a, 255);
    std::vector<std::string> args = {zntest::SourceDir(), "six_bands", all, noline, nofill};
    for (int v : {field.left, field.top, field.right, field.bottom, int(color.r), int(color.g), int(color.b), 102})
        args.push_back(std::to_string(v));
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kEvaluate) + kPictureTail, args);
    EXPECT_EQ(check.status, 0) << check.output;

    std::string const golden = x11picture::Source(kGolden);
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1")
    {
        tooltest::ToolResult const copy = tooltest::CaptureTool({"/bin/cp", picture, golden});
        ASSERT_EQ(copy.status, 0) << copy.output;
    }
    std::string const same = folder.path + "/same.py";
    tooltest::WriteText(same, x11picture::kSame);
    tooltest::ToolResult const cmp = tooltest::CaptureTool({"/usr/bin/python3", same, picture, golden});
    EXPECT_EQ(cmp.status, 0) << cmp.output;
    if (char const* keep = std::getenv("ZN_KEEP_PICTURES"))
        for (std::string const& p : {all, noline, nofill, picture})
            tooltest::CaptureTool({"/bin/cp", p, std::string(keep) + "/eq_" + p.substr(p.rfind('/') + 1)});
}
} // namespace
