// The equaliser's whole graph editor as its builder makes it, in a window of the textured
// style, headless, with the band graph painting over the curves, the marker line and the
// areas: the golden picture; a band drag sent through the editor reaching the engine and the
// curve of the next paint; and a Shift press beside the bands reaching auto-listen.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='NEqualizerGraphEditor*Golden*'
// which rewrites tests/gui/graphs/modules/pictures/equalizer_editor.png; look at it before committing.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <memory>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/locks/NLock.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/eq/NEqualizerProcessor.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/modules/NEqualizerGraphEditor.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/graphs/NGraphPaintRig.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using E = NSystemEventParams;
using grapheditortest::PointerEvent;

constexpr double kRate = 48000.0;
char const* const kGolden = "/tests/gui/graphs/modules/pictures/equalizer_editor.png";

struct Band
{
    double frequency, gain;
};
Band const kBands[6] = {{60.0, 6.0}, {200.0, -4.0}, {1000.0, 9.0}, {3000.0, -6.0}, {8000.0, 4.0}, {14000.0, -3.0}};

double QOfWidth(double w)
{
    return 20.0 - 19.95 * std::pow(w, 0.25);
}

// The cookbook peak of every enabled band at 10^x Hz, in dB.
double CookbookDb(NEqualizerBase& eq, double x)
{
    double total = 0.0;
    for (int i = 0; i < eq.bands.GetCount(); ++i)
    {
        auto const& b = eq.bands[i];
        if (!b.Enabled)
            continue;
        double const a = std::pow(10.0, b.Y / 40.0), w0 = 2.0 * M_PI * std::pow(10.0, b.X) / kRate;
        double const alpha = std::sin(w0) / (2.0 * QOfWidth(b.width)), c = std::cos(w0);
        std::complex<double> const z = std::polar(1.0, -2.0 * M_PI * std::pow(10.0, x) / kRate);
        std::complex<double> const num = (1.0 + alpha * a) - 2.0 * c * z + (1.0 - alpha * a) * z * z;
        std::complex<double> const den = (1.0 + alpha / a) - 2.0 * c * z + (1.0 - alpha / a) * z * z;
        total += 20.0 * std::log10(std::abs(num / den));
    }
    return total;
}

// A six-band static equaliser with two areas and a high-pass line at 40 Hz, band 2 selected,
// in the builder's editor alone in a 640 x 320 window of the built-in package's style.
struct Scene
{
    Scene()
    {
        eq.Create(nullptr, 6, 0);
        for (int i = 0; i < 6; ++i)
        {
            auto& b = eq.bands[i];
            b.Enabled = true;
            b.type = 0;
            b.X = std::log10(kBands[i].frequency);
            b.Y = kBands[i].gain;
            b.width = kEqDefaultWidth;
            b.HarmonicsMaxCount = 0;
        }
        eq.bands[2].selected = true;
        eq.Setup(2, kRate);
        eq.synchronizer = &lock;
        AddArea("Bass", std::log10(60.0), std::log10(250.0), NColor(40, 90, 220, 255), 0);
        AddArea("Presence", std::log10(2000.0), std::log10(5000.0), NColor(255, 160, 40, 255), 0);
        eq.highPassLine.value = &highPass;
        eq.highPassLine.tag = NStringT<60>("HP");

        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        module->InitNWindows(nullptr, nullptr, nullptr);
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("EqualizerEditor"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Equaliser"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->minimalClientSize = NVector2DT<int>(640, 320);
        editor = new NEqualizerGraphEditor(*window, eq);
        window->SetClientLayout(editor);
        window->Show();
    }
    ~Scene()
    {
        NEventProcessor::Global.ExecuteEvents();
        window->Hide();
        window.reset();
        module->CloseNWindows();
        NEventProcessor::Global.ExecuteEvents();
    }
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    void AddArea(char const* name, double lo, double hi, NColor c, int row)
    {
        auto item = std::make_unique<NFrequencyAreas::Item>();
        item->name = NStringT<60>(name);
        item->Min = lo;
        item->Max = hi;
        item->color = c;
        item->Row = row;
        eq.areas.items.push_back(std::move(item));
    }
    NBitmap const& Paint()
    {
        window->Invalidate();
        window->Update();
        return NWindowSystemCocoa::Find(*window)->view->surface;
    }
    // Editor to window coordinates.
    int WX(double x) const { return int(std::lround(x)) + editor->originInWindow.x; }
    int WY(double y) const { return int(std::lround(y)) + editor->originInWindow.y; }
    // Events come in window coordinates; x and y are the editor's.
    int Send(int type, int x, int y, int flags = 0)
    {
        return editor->Event(PointerEvent(type, x + editor->originInWindow.x, y + editor->originInWindow.y, flags));
    }

    guitest::ScriptedWindowManager wm{true};
    NLock lock;
    NEqualizerProcessor<0> eq;
    double highPass = std::log10(40.0);
    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    NEqualizerGraphEditor* editor = nullptr;
};

int Difference(NColor a, NColor b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The first channel's line in a window column: the centroid of the pixels the line changes
// (the picture with it against the same picture without it); -1 without any.
double LineRow(Scene& s, int column)
{
    NBitmap const with = s.Paint();
    s.editor->firstChannelCurve.lineAlpha = 0.0f;
    NBitmap const without = s.Paint();
    s.editor->firstChannelCurve.lineAlpha = 1.0f;
    NRectT<int> const f = s.editor->FieldRect;
    double sum = 0.0, weight = 0.0;
    for (int y = s.WY(f.top); y <= s.WY(f.bottom); ++y)
    {
        int const d = Difference(with.Pixel(column, y), without.Pixel(column, y));
        if (d > 30)
            sum += y * double(d), weight += d;
    }
    return weight > 0.0 ? sum / weight : -1.0;
}

// The row of the engine's response at a window column, from a snapshot of its own.
double EngineRow(Scene& s, int column)
{
    EqShapeGraph reference;
    reference.owner = &s.eq;
    reference.Snapshot();
    NEqualizerResponseCurve const& curve = s.editor->firstChannelCurve;
    double const x = curve.PixelToValueX(column - s.editor->originInWindow.x);
    return curve.ValueToPixelY(std::clamp(reference.GetValue(x), -24.0, 24.0)) + s.editor->originInWindow.y;
}

// The whole editor against the golden picture; independently of it, every band's marker
// shows over the curves (its centre differs from the same picture without the band graph)
// and the curve's line passes where the engine's response says.
TEST(NEqualizerGraphEditor, WholeEditorEqualsTheGolden)
{
    tooltest::TempFolder folder("zn_equalizer_editor");
    std::string const path = folder.File("equalizer_editor.png");
    Scene s;
    NBitmap const bands = s.Paint();
    bands.SavePNG(NStringT<60>(path.c_str()));
    s.editor->bandGraph.SetFlag(NGraph::kVisible, false);
    NBitmap const none = s.Paint();
    s.editor->bandGraph.SetFlag(NGraph::kVisible, true);
    for (int i = 0; i < 6; ++i)
    {
        int const x = s.WX(s.editor->bandGraph.ValueToPixelX(s.eq.bands[i].X));
        int const y = s.WY(s.editor->bandGraph.ValueToPixelY(s.eq.bands[i].Y));
        EXPECT_GT(Difference(bands.Pixel(x, y), none.Pixel(x, y)), 60) << "band " << i;
    }
    // Between the bands, clear of their markers and handles.
    for (double hz : {35.0, 110.0, 450.0, 5000.0})
    {
        int const column = s.WX(s.editor->firstChannelCurve.ValueToPixelX(std::log10(hz)));
        EXPECT_NEAR(LineRow(s, column), EngineRow(s, column), 1.0) << hz << " Hz";
    }

    tooltest::ToolResult const check = tooltest::CheckGoldenPicture(path, zntest::SourceDir() + kGolden);
    EXPECT_EQ(check.status, 0) << check.output;
    if (char const* keep = std::getenv("ZN_KEEP_PICTURES"))
        tooltest::CaptureTool({"/bin/cp", path, std::string(keep) + "/equalizer_editor.png"});
}

// Band 3 dragged 30 pixels right and 40 up through the editor: the band's values follow the
// pointer, the engine designs from them (its snapshot is the cookbook peak sum of the new
// settings) and the next paint's curve follows at the band's column and beside it.
TEST(NEqualizerGraphEditor, BandDragReachesTheEngineAndTheNextPaint)
{
    Scene s;
    s.Paint();
    NEqualizerBandGraphType& g = s.editor->bandGraph;
    auto& band = s.eq.bands[3];
    double const oldX = band.X, oldY = band.Y;
    int const px = int(g.ValueToPixelX(oldX)), py = int(g.ValueToPixelY(oldY));
    int const beside = s.WX(g.ValueToPixelX(oldX)) - 70;
    double const besideBefore = LineRow(s, beside);
    EXPECT_NEAR(besideBefore, EngineRow(s, beside), 1.0);
    grapheditortest::RecordingDrawer before(s.editor->FieldRect);
    s.editor->firstChannelCurve.Paint(*s.editor, before);

    ASSERT_EQ(s.Send(E::kLeftDown, px, py), 1);
    for (int step = 1; step <= 10; ++step)
        s.Send(E::kMouseMove, px + 3 * step, py - 4 * step);
    s.Send(E::kLeftUp, px + 30, py - 40);

    EXPECT_NEAR(band.X, oldX + (g.PixelToValueX(px + 30) - g.PixelToValueX(px)), std::abs(g.xStep) * 1.01);
    EXPECT_NEAR(band.Y, oldY + (g.PixelToValueY(py - 40) - g.PixelToValueY(py)), std::abs(g.yStep) * 1.01);
    ASSERT_GT(band.Y - oldY, 5.0);
    EqShapeGraph reference;
    reference.owner = &s.eq;
    reference.Snapshot();
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(reference.GetValue(s.eq.bands[i].X), CookbookDb(s.eq, s.eq.bands[i].X), 0.01) << "band " << i;

    double const besideAfter = LineRow(s, beside);
    EXPECT_NEAR(besideAfter, EngineRow(s, beside), 1.0);
    EXPECT_LT(besideAfter, besideBefore - 2.0);
    // At the band's column its marker covers the line: the curve's own points there.
    grapheditortest::RecordingDrawer after(s.editor->FieldRect);
    s.editor->firstChannelCurve.Paint(*s.editor, after);
    auto const rowAt = [&](grapheditortest::RecordingDrawer const& r, double x) {
        auto const lines = r.Of("line");
        double best = 1e9, row = -1.0;
        for (auto const& p : lines.empty() ? std::vector<NVector2DT<double>>() : lines[0].points)
            if (std::abs(p.x - x) < best)
                best = std::abs(p.x - x), row = p.y;
        return row;
    };
    double const column = std::floor(g.ValueToPixelX(band.X));
    double const want = s.editor->firstChannelCurve.ValueToPixelY(
        reference.GetValue(s.editor->firstChannelCurve.PixelToValueX(column)));
    EXPECT_NEAR(rowAt(after, column), want, 1.0);
    EXPECT_GT(std::abs(rowAt(after, column) - rowAt(before, column)), 20.0);
}

// A Shift press where no band is reaches the auto-listen graph through the band graph; the
// release ends listening. A Shift press on a band stays the band graph's.
TEST(NEqualizerGraphEditor, ShiftPressBesideTheBandsListens)
{
    Scene s;
    s.Paint();
    NRectT<int> const f = s.editor->FieldRect;
    int const x = (f.left + f.right) / 2, y = f.bottom - 3;
    ASSERT_EQ(s.Send(E::kLeftDown, x, y, NSystemEvent::kShift), 1);
    EXPECT_TRUE(s.eq.autoListen);
    EXPECT_NEAR(s.eq.autoListenFrequency, std::pow(10.0, s.editor->firstChannelCurve.PixelToValueX(x)), 1e-6 * 632.0);
    s.Send(E::kLeftUp, x, y);
    EXPECT_FALSE(s.eq.autoListen);

    NEqualizerBandGraphType& g = s.editor->bandGraph;
    int const bx = int(g.ValueToPixelX(s.eq.bands[2].X)), by = int(g.ValueToPixelY(s.eq.bands[2].Y));
    ASSERT_EQ(s.Send(E::kLeftDown, bx, by, NSystemEvent::kShift), 1);
    EXPECT_FALSE(s.eq.autoListen);
    s.Send(E::kLeftUp, bx, by);
}

// Counts the overlay's range fills.
class FillCounter : public grapheditortest::SilentDrawer
{
public:
    FillCounter() : SilentDrawer(NRectT<int>(0, 0, 600, 300)) {}
    void FillRectangle(NRectT<int>, NColor, NColorOp::Enum) override { ++fills; }
    int fills = 0;
};

// Loads of the whole equaliser through its own store on another thread replace the areas
// while this one paints the overlay: the list's one lock keeps each paint on a whole list
// (TSan reports a race otherwise, and a paint sees a part of the ranges).
TEST(NEqualizerGraphEditor, EqualizerLoadsAndAreaPaintsExcludeEachOther)
{
    NLock lock;
    NEqualizerProcessor<0> eq;
    eq.Create(nullptr, 6, 0);
    eq.Setup(2, kRate);
    eq.synchronizer = &lock;
    char const* const names[6] = {"Sub", "Bass", "Low mids", "Mids", "Presence", "Air"};
    for (int i = 0; i < 6; ++i)
    {
        auto item = std::make_unique<NFrequencyAreas::Item>();
        item->name = NStringT<60>(names[i]);
        item->Min = 1.5 + 0.45 * i;
        item->Max = 1.8 + 0.45 * i;
        item->Row = i % 3;
        item->color = NColor(255, 255, 0, 255);
        eq.areas.items.push_back(std::move(item));
    }
    NXmlItem root;
    {
        NXmlStore store(&root, NXmlStore::kStoring);
        eq.Store(store);
    }
    grapheditortest::Rig rig(NRectT<int>(0, 0, 600, 300));
    NAreasGraphT<NValueFrequencyLog> overlay(eq.areas);
    ASSERT_EQ(&overlay.lock, &eq.areas.lock);
    std::atomic<bool> stop{false};
    std::atomic<int> loads{0};
    std::thread loader([&] {
        while (!stop.load())
        {
            NXmlStore store(&root, 0);
            eq.Store(store);
            loads.fetch_add(1);
        }
    });
    int paints = 0;
    while (paints < 100 || loads.load() < 100)
    {
        FillCounter drawer;
        overlay.Paint(rig.editor, drawer);
        EXPECT_EQ(drawer.fills, 6);
        ++paints;
    }
    stop.store(true);
    loader.join();
    EXPECT_EQ(eq.areas.items.size(), 6u);
}
} // namespace
