// The oscillator editor's windows opened from the editor's own buttons, on an editor the layout
// loader built in the textured style: an edit in each window (a drag on the step graph, the
// advanced window's "Skew", the generator's "Random seed", a point moved in the custom shape)
// re-renders the editor's oscillator and repaints what shows it, and the documentation pass
// builds each real window once with its own content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/core/NRandT.h"
#include "base/streams/NMemoryStream.h"
#include "dsp/generators/NEnvelope.h"
#include "dsp/generators/NOscillator.h"
#include "gui/core/NDocumentationContext.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/envelopes/NEnvelopeEditor.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/oscillators/NOscillatorEditorAdvanced.h"
#include "gui/graphs/oscillators/NOscillatorEditorButtons.h"
#include "gui/graphs/oscillators/NOscillatorEditorHarmonicsGenerator.h"
#include "gui/graphs/oscillators/NOscillatorEnvelopeEditor.h"
#include "gui/graphs/oscillators/NOscillatorViewer.h"
#include "gui/graphs/oscillators/NOscillatorStepSequencerEditor.h"
#include "gui/styles/NWindows.h"
#include "gui/basics/NButton.h"
#include "gui/widgets/NKnob.h"
#include "tests/gui/graphs/NGraphPaintRig.h"
#include "tests/gui/graphs/oscillators/NOscillatorEditorTestDesk.h"
#include "tests/gui/core/NPlainDocumentationContext.h"

namespace
{
using oscillatoreditortest::Desk;
using E = NSystemEventParams;

// Searches depth first, testing a child before its own children, so the first match in that order
// wins when an id occurs twice. The parent itself is not tested, and null means no match.
NControl* FindDeep(NControl& parent, std::string const& id)
{
    for (int i = 0; i < parent.GetSubControlCount(); ++i)
    {
        NControl* const c = parent.GetSubControl(i);
        if (Utf8(c->id) == id)
            return c;
        if (NControl* const found = FindDeep(*c, id))
            return found;
    }
    return nullptr;
}

// Same walk as FindDeep, but it looks for the result a button closes its window with, so it needs
// neither an id nor a caption. Buttons nested in panels are found too.
NButton* ModalButton(NControl& window, NModalValue::Enum result)
{
    for (int i = 0; i < window.GetSubControlCount(); ++i)
    {
        if (auto* b = dynamic_cast<NButton*>(window.GetSubControl(i)); b != nullptr && b->modalValue == result)
            return b;
        if (NButton* const deeper = ModalButton(*window.GetSubControl(i), result))
            return deeper;
    }
    return nullptr;
}

// Runs the queued events after the click, so callers can look at the opened window or the changed
// oscillator straight away.
void Click(NButton& b)
{
    b.Click(NVector2DT<int>(1, 1));
    NEventProcessor::Global.ExecuteEvents();
}

// Counts how often the editor's OnChange fires; the parameters are ignored because only the fact
// of a notification matters to the test.
struct ChangeCounter : NEventTarget
{
    ~ChangeCounter() override { Clear(); }
    void On(NOnNotifyParams&) { ++count; }
    int count = 0;
};

// Copies the table, so the result keeps the state before an edit while the oscillator goes on to
// re-render its own.
std::vector<float> Table(NOscillator const& o)
{
    return std::vector<float>(o.table, o.table + NOscillator::kPoints);
}

// Renders the edited settings into a separate buffer of kPoints floats. Comparing it with Table
// tells whether the stored table is up to date with those settings.
std::vector<float> Rendered(NOscillator& o)
{
    std::vector<float> out(NOscillator::kPoints);
    o.RenderEdited(out.data());
    return out;
}

// Largest absolute difference between samples at the same index: {0, 0.5} against {0.25, 0.5}
// gives 0.25.
double MaxDifference(std::vector<float> const& a, std::vector<float> const& b)
{
    // Vectors of different length start at 1e9, so they can't pass as equal even when their common
    // part matches.
    double d = a.size() == b.size() ? 0.0 : 1e9;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        d = std::max(d, std::fabs(double(a[i]) - double(b[i])));
    return d;
}

// The window paints what was invalidated since its last paint, and nothing else: a control
// whose pixels change was repainted by the edit itself.
std::vector<uint32_t> PaintedPixels(Desk& d, NControl& shown)
{
    // Queued events run first because they may still invalidate controls. There is deliberately no
    // Invalidate call here, unlike in Desk::SavePicture: it would repaint everything and hide a
    // missing repaint.
    NEventProcessor::Global.ExecuteEvents();
    d.window->Update();
    NBitmap const& surface = NWindowSystemCocoa::Find(*d.window)->view->surface;
    std::vector<uint32_t> out;
    // Reads the control's rectangle row by row from the surface of the desk's window, so shown
    // must be a control inside that window.
    for (int y = shown.originInWindow.y; y < shown.originInWindow.y + shown.size.y; ++y)
        for (int x = shown.originInWindow.x; x < shown.originInWindow.x + shown.size.x; ++x)
        {
            NColor const c = surface.Pixel(x, y);
            // One pixel becomes one number with red in the top byte: r 0x12, g 0x34, b 0x56, a
            // 0xFF gives 0x123456FF. Two pixels are then equal only if all four channels are.
            out.push_back(uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a);
        }
    return out;
}

// Number of positions whose pixels differ in any channel.
int Differing(std::vector<uint32_t> const& a, std::vector<uint32_t> const& b)
{
    // A control that changed its size counts as changed everywhere: 100 pixels against 120 gives
    // 120.
    if (a.size() != b.size())
        return int(std::max(a.size(), b.size()));
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n;
}

// A pointer event at a pixel of a graph editor, in its window's coordinates, as the window
// system delivers it.
int SendTo(NGraphEditor& editor, int type, double x, double y, int flags = 0)
{
    // Adds the editor's origin to its local position and rounds to whole pixels, so an event can
    // land up to half a pixel from the requested point. The tolerances in the edit functions allow
    // for that.
    NSystemEventParams e = grapheditortest::PointerEvent(type, editor.originInWindow.x + int(std::lround(x)),
                                                         editor.originInWindow.y + int(std::lround(y)), flags, 0);
    // Event is called on the editor directly, so the target control is filled in here. The return
    // value is the editor's own answer; callers expect 1 where it must have handled the event.
    e.control = &editor;
    return editor.Event(e);
}

// ---- one edit in each window ----

struct WindowCase
{
    // Names the case in failure traces. The functions run in the order prepare, display, open,
    // edit, afterwards, on a Desk of their own for each case; afterwards may be null.
    char const* name;
    // Before the editor is shown: the settings that let the edit reach the rendered table.
    void (*prepare)(NOscillator&);
    // The control of the editor that shows the change.
    NControl* (*display)(NOscillatorEditor&);
    // Opens the window with the editor's button; the window, or null after a failure.
    NControl* (*open)(Desk&);
    // The edit in the open window; false after a failure.
    bool (*edit)(Desk&);
    // After the common checks: what only this window must do.
    void (*afterwards)(Desk&, std::vector<float> const& before);
};

// Gives the steps a flat start at -0.5, so the ones the drag raises to 0.8 stand out from those it
// must leave alone.
void PrepareSteps(NOscillator& o)
{
    o.edited.Shape = NOscillator::Sine;
    o.edited.StepDepth = 1.0;
    o.settings.StepItemCount = 8;
    o.settings.StepQuantization = 1;
    o.settings.StepBaseLowest = false;
    // Fills 32 steps although only 8 are in use, so no entry keeps a value from elsewhere.
    for (int i = 0; i < 32; ++i)
    {
        o.edited.Steps[i] = -0.5;
        o.settings.StepTypes[i] = 0;
    }
}

// The middle of step i of the graph, and a row at a fraction of the value range from -1.
double StepColumn(NGraphEditor& g, int i, int count)
{
    // The half step moves the position from the left edge of a step to its middle: step 1 of 8 in
    // a field 400 pixels wide lies 75 pixels from the left.
    return g.FieldRect.left + (g.FieldRect.right - g.FieldRect.left) * (i + 0.5) / count;
}
// Uses the view limits at the time of the call, so the row fits whatever range the graph shows
// then.
double RowOf(NGraphEditor& g, double fraction)
{
    return g.FractionToPixelY(g.ViewMinY.Get() + fraction * (g.ViewMaxY.Get() - g.ViewMinY.Get()));
}

// Reports failures with EXPECT and a null result, because the ASSERT macros can only be used in
// functions returning void. The other open and edit functions do the same.
NControl* OpenSteps(Desk& d)
{
    Click(*d.editor->editStepButton);
    NOscillatorStepSequencerEditor* const w = d.editor->stepEditor;
    EXPECT_NE(w, nullptr) << "the step edit button opens the step window";
    if (w == nullptr)
        return nullptr;
    // Compares addresses, not contents: the window must work on the editor's oscillator and its
    // own Steps array, since an edit to a copy would never reach the rendered table.
    EXPECT_EQ(w->oscillator, d.editor->oscillator);
    EXPECT_EQ(w->graph.values, &d.editor->oscillator->edited.Steps);
    return w;
}

// Presses on step 1, moves over steps 2 to 5 and releases there, so the drag has to set every step
// it passes and leave 0, 6 and 7 untouched.
bool DragOnTheStepGraph(Desk& d)
{
    NGraphEditor& g = *d.editor->stepEditor->graphEditor;
    // A field without a real size would make the pixel positions meaningless and the tolerance
    // below, which is divided by the height, far too wide.
    int const width = g.FieldRect.right - g.FieldRect.left, height = g.FieldRect.bottom - g.FieldRect.top;
    EXPECT_GT(width, 100) << "the graph is laid out";
    EXPECT_GT(height, 100) << "the graph is laid out";
    if (width <= 100 || height <= 100)
        return false;
    // From step 1 to step 5 at 90 % of the height: -1..1 makes that 0.8.
    double const row = RowOf(g, 0.9);
    EXPECT_EQ(SendTo(g, E::kLeftDown, StepColumn(g, 1, 8), row, E::kLeft), 1);
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(SendTo(g, E::kMouseMove, StepColumn(g, i, 8), row, E::kLeft), 1) << i;
    // The release carries no button flag, unlike the press and the moves, because the button is no
    // longer held.
    EXPECT_EQ(SendTo(g, E::kLeftUp, StepColumn(g, 5, 8), row), 1);
    NOscillator& o = *d.editor->oscillator;
    // Height of one pixel in values, for a range of 2. At 200 pixels it is 0.01, so the dragged
    // steps may be off by 0.015, while the others must be exactly -0.5.
    double const pixel = 2.0 / height;
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(o.edited.Steps[i], i >= 1 && i <= 5 ? 0.8 : -0.5, i >= 1 && i <= 5 ? 1.5 * pixel : 0.0) << i;
    return true;
}

// Expects the step window still open with the drag applied; before is the table from ahead of the
// drag.
void CancelRestoresTheSteps(Desk& d, std::vector<float> const& before)
{
    NOscillatorStepSequencerEditor* const w = d.editor->stepEditor;
    ASSERT_NE(w, nullptr);
    NControl& viewer = *d.editor->viewer;
    // Taken before Cancel, so the later comparison shows the viewer moving away from the edited
    // curve.
    std::vector<uint32_t> const edited = PaintedPixels(d, viewer);
    NButton* const cancel = ModalButton(*w, NModalValue::kCancel);
    ASSERT_NE(cancel, nullptr);
    Click(*cancel);
    NOscillator& o = *d.editor->oscillator;
    // The comparison is exact because Cancel has to bring back stored values, not compute them
    // again.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(o.edited.Steps[i], -0.5) << i;
    EXPECT_EQ(MaxDifference(Table(o), before), 0.0) << "Cancel puts the rendered table back";
    EXPECT_GT(Differing(PaintedPixels(d, viewer), edited), 50) << "the viewer shows the restored curve";
    // Cancel closed the window; the next click builds a new one on the same steps.
    EXPECT_FALSE(w->IsVisible());
    // The step window is read from the editor again after this click, since w refers to the one
    // that was cancelled.
    Click(*d.editor->editStepButton);
    ASSERT_NE(d.editor->stepEditor, nullptr);
    EXPECT_TRUE(d.editor->stepEditor->IsVisible());
    EXPECT_EQ(d.editor->stepEditor->graph.values, &o.edited.Steps);
}

// Starts the skew at 0, so that the later value of 0.6 can only come from the knob.
void PrepareSkew(NOscillator& o)
{
    o.edited.Shape = NOscillator::Sine;
    o.edited.Skew = 0.0;
}

NControl* OpenAdvanced(Desk& d)
{
    Click(*d.editor->advancedButton);
    NOscillatorEditorAdvanced* const w = d.editor->advancedWindow;
    EXPECT_NE(w, nullptr) << "Advanced opens the advanced window";
    if (w == nullptr)
        return nullptr;
    // The window holds a reference; taking its address shows that it refers to the editor's own
    // oscillator.
    EXPECT_EQ(&w->oscillator, d.editor->oscillator);
    return w;
}

bool SkewInTheAdvancedWindow(Desk& d)
{
    // The cast gives null both when the id is missing and when it belongs to another kind of
    // control, so one check covers both.
    auto* const skew = dynamic_cast<NKnob*>(FindDeep(*d.editor->advancedWindow, "Skew"));
    EXPECT_NE(skew, nullptr);
    if (skew == nullptr)
        return false;
    // -1..1: a ratio of 0.8 is a skew of 0.6.
    skew->SetRatio(0.8, 0);
    // The knob is set directly and not through Click, so the queued events have to be run here
    // before the oscillator is read.
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_NEAR(d.editor->oscillator->edited.Skew, 0.6, 1e-9);
    return true;
}

// Switches to harmonics mode and generates a first set of magnitudes. Count and Seed are set
// before the generator runs, so the bars have a known start for the comparison in
// RandomSeedInTheGenerator.
void PrepareHarmonics(NOscillator& o)
{
    o.mode = NOscillatorMode::kHarmonics;
    o.SettingsHarmonics.Count = 32;
    o.SettingsHarmonics.Seed = 1;
    o.HarmonicGenerator(o.editedHarmonics);
}

NControl* OpenGenerator(Desk& d)
{
    NOscillatorEditor& e = *d.editor;
    EXPECT_EQ(e.oscillator->mode, NOscillatorMode::kHarmonics);
    // The button depends on the mode, which PrepareHarmonics sets before the editor is updated and
    // shown. Clicking it in another mode would not be what a user can do.
    EXPECT_TRUE(e.generatorButton->IsVisible()) << "the Generator button shows in Harmonics mode";
    Click(*e.generatorButton);
    NOscillatorEditorHarmonicsGenerator* const w = e.generatorWindow;
    EXPECT_NE(w, nullptr) << "Generator opens the harmonics generator";
    if (w == nullptr)
        return nullptr;
    EXPECT_EQ(&w->oscillator, e.oscillator);
    return w;
}

// Clicks the seed button and follows its effect from the settings to the editedHarmonics and on to
// the bars the editor shows.
bool RandomSeedInTheGenerator(Desk& d)
{
    NOscillatorEditor& e = *d.editor;
    auto* const seed = dynamic_cast<NButton*>(FindDeep(*e.generatorWindow, "NewSeed"));
    EXPECT_NE(seed, nullptr);
    if (seed == nullptr)
        return false;
    // Fixes the global random generator, so that whatever the click draws from it repeats from run
    // to run.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(0x5EED);
    NHarmonicsBarGraph& bars = e.harmonics.magnitudesGraph;
    EXPECT_EQ(bars.GetItemCount(), 32);
    // Keeps the bar values from before the click, because the graph shows the new ones afterwards.
    std::vector<double> shown;
    for (int i = 0; i < bars.GetItemCount(); ++i)
        shown.push_back(bars.GetItem(i));
    uint64_t const before = e.oscillator->SettingsHarmonics.Seed;
    Click(*seed);
    EXPECT_NE(e.oscillator->SettingsHarmonics.Seed, before);
    EXPECT_EQ(bars.GetItemCount(), 32);
    int changed = 0;
    // The second bound keeps the index inside shown even if the click changed the number of bars;
    // the expectation above has then already failed.
    for (int i = 0; i < bars.GetItemCount() && i < int(shown.size()); ++i)
    {
        changed += bars.GetItem(i) != shown[size_t(i)] ? 1 : 0;
        EXPECT_EQ(bars.GetItem(i), double(e.oscillator->editedHarmonics.magnitudes[i])) << i;
    }
    // Asks for more than a quarter of the 32 bars rather than all of them, as single magnitudes
    // may stay the same under a new seed.
    EXPECT_GT(changed, 8) << "a new seed gives new magnitudes on the editor's bars";
    return true;
}

// The default custom shape: 0 at both ends, 1 at a quarter, -1 at three quarters.
void PrepareCustomShape(NOscillator& o)
{
    // Works on a sine with EnvelopeDepth at 1.0, so that a change to the custom shape can show up
    // in the rendered table.
    o.edited.Shape = NOscillator::Sine;
    o.edited.EnvelopeDepth = 1.0;
    o.settings.CreateDefaultCustomShape();
}

// A point of an envelope as a pixel of the graph editor showing it.
NVector2DT<double> PixelOf(NGraphEditor& g, NEnvelope const& shape, double x, double y)
{
    // Scales the point by the envelope's own limits, not by the axis range of 1 to 5 that the
    // window displays. With limits 0 to 1, x 0.25 is a quarter of the way across.
    return NVector2DT<double>(g.FractionToPixelX((x - shape.MinX) / (shape.MaxX - shape.MinX)),
                              g.FractionToPixelY((y - shape.MinY) / (shape.MaxY - shape.MinY)));
}

NControl* OpenCustomShape(Desk& d)
{
    NOscillatorEditor& e = *d.editor;
    // The rate decides which X axis the window gets, so this has to hold for the range of 1 to 5
    // checked below.
    EXPECT_FALSE(e.oscillator->HighFrequency) << "an editor's oscillator runs at modulation rate";
    Click(*e.editEnvelopeButton);
    NOscillatorEnvelopeEditor* const w = e.envelopeEditor;
    EXPECT_NE(w, nullptr) << "the custom edit button opens the custom shape window";
    if (w == nullptr || w->graph == nullptr || w->editor == nullptr)
        return nullptr;
    EXPECT_EQ(w->graph->envelope, &e.oscillator->settings.CustomShape);
    EXPECT_EQ(w->editor->AxisRendererX, &w->musicalAxis) << "four bars along X";
    EXPECT_EQ(w->editor->RangeMinX, 1.0);
    EXPECT_EQ(w->editor->RangeMaxX, 5.0);
    return w;
}

// Drags the second point from (0.25, 1.0) to (0.5, 0.2). The count must stay 4, which tells a
// moved point from a newly added one.
bool MovePointInTheCustomShape(Desk& d)
{
    NGraphEditor& g = *d.editor->envelopeEditor->editor;
    NEnvelope& shape = d.editor->oscillator->settings.CustomShape;
    EXPECT_EQ(shape.GetCount(), 4);
    // The press is aimed at this exact point. If the default shape were different, it would miss
    // and the drag would test something else.
    if (shape.GetCount() != 4 || shape.Point(1).x != 0.25 || shape.Point(1).y != 1.0)
        return false;
    // Both pixels are worked out before the press, so nothing that changes during the drag can
    // shift the target.
    NVector2DT<double> const from = PixelOf(g, shape, 0.25, 1.0), to = PixelOf(g, shape, 0.5, 0.2);
    EXPECT_EQ(SendTo(g, E::kLeftDown, from.x, from.y, E::kLeft), 1);
    // The results of the move and the release are not checked; the position of the point
    // afterwards is what counts.
    SendTo(g, E::kMouseMove, to.x, to.y, E::kLeft);
    SendTo(g, E::kLeftUp, to.x, to.y);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(shape.GetCount(), 4);
    // One and a half pixels in envelope units: a range of 1 over 300 pixels allows 0.005. This
    // leaves room for the rounding in SendTo.
    double const pixelX = 1.5 * (shape.MaxX - shape.MinX) / (g.FieldRect.right - g.FieldRect.left);
    double const pixelY = 1.5 * (shape.MaxY - shape.MinY) / (g.FieldRect.bottom - g.FieldRect.top);
    EXPECT_NEAR(shape.Point(1).x, 0.5, pixelX);
    EXPECT_NEAR(shape.Point(1).y, 0.2, pixelY);
    return true;
}

// Counterpart of CancelRestoresTheSteps for the envelope: the points, the table and the viewer
// must all return to the state before the drag.
void CancelRestoresTheCustomShape(Desk& d, std::vector<float> const& before)
{
    NOscillatorEnvelopeEditor* const w = d.editor->envelopeEditor;
    ASSERT_NE(w, nullptr);
    NControl& viewer = *d.editor->viewer;
    std::vector<uint32_t> const edited = PaintedPixels(d, viewer);
    NButton* const cancel = ModalButton(*w, NModalValue::kCancel);
    ASSERT_NE(cancel, nullptr);
    Click(*cancel);
    NEnvelope const& shape = d.editor->oscillator->settings.CustomShape;
    // Has to stop here on a wrong count, because Point(1) is read next.
    ASSERT_EQ(shape.GetCount(), 4);
    EXPECT_EQ(shape.Point(1).x, 0.25);
    EXPECT_EQ(shape.Point(1).y, 1.0);
    EXPECT_EQ(MaxDifference(Table(*d.editor->oscillator), before), 0.0) << "Cancel puts the rendered table back";
    EXPECT_GT(Differing(PaintedPixels(d, viewer), edited), 50) << "the viewer shows the restored curve";
    // Reads the window after Cancel, so closing may only hide it and must not delete it at once.
    EXPECT_FALSE(w->IsVisible());
    Click(*d.editor->editEnvelopeButton);
    ASSERT_NE(d.editor->envelopeEditor, nullptr);
    EXPECT_TRUE(d.editor->envelopeEditor->IsVisible());
}

// Returns the member as a plain NControl pointer so that it fits WindowCase::display. The
// harmonics case uses MagnitudeBars instead, because its edit shows on the bars.
NControl* Viewer(NOscillatorEditor& e)
{
    return e.viewer;
}
NControl* MagnitudeBars(NOscillatorEditor& e)
{
    return e.magnitudesEditor;
}
} // namespace

TEST(OscillatorEditorWindows, AnEditInEachWindowReRendersTheEditorsOscillatorAndRepaintsItsDisplay)
{
    WindowCase const cases[] = {
        {"a drag on the step graph; Cancel restores", PrepareSteps, Viewer, OpenSteps, DragOnTheStepGraph,
         CancelRestoresTheSteps},
        {"Skew in the advanced window", PrepareSkew, Viewer, OpenAdvanced, SkewInTheAdvancedWindow, nullptr},
        {"Random seed in the harmonics generator", PrepareHarmonics, MagnitudeBars, OpenGenerator,
         RandomSeedInTheGenerator, nullptr},
        {"a point moved in the custom shape; Cancel restores", PrepareCustomShape, Viewer, OpenCustomShape,
         MovePointInTheCustomShape, CancelRestoresTheCustomShape},
    };
    for (WindowCase const& c : cases)
    {
        // Stays in force for the rest of the iteration, so failures inside the helper functions
        // also tell which case they belong to.
        SCOPED_TRACE(c.name);
        // A new Desk for each case keeps settings and open windows of one case out of the next.
        Desk d;
        ASSERT_NE(d.editor, nullptr);
        NOscillator& o = *d.editor->oscillator;
        c.prepare(o);
        // The prepare functions write straight into the settings, which notifies nobody. The
        // oscillator is therefore initialized again and the editor updated before it is first
        // shown.
        o.InitializeByEdited();
        o.Initialize();
        d.editor->Actualise();
        d.ShowAt(560, 420);
        NControl* const display = c.display(*d.editor);
        ASSERT_NE(display, nullptr);
        ASSERT_TRUE(display->IsVisible());

        NControl* const window = c.open(d);
        // The open function has already recorded the failure, so the loop goes on to the next
        // window.
        if (window == nullptr)
            continue;
        EXPECT_TRUE(window->IsTopLevel());
        EXPECT_TRUE(window->IsVisible());
        // What the editor shows once the window is open, before the edit.
        std::vector<uint32_t> const pixels = PaintedPixels(d, *display);
        std::vector<float> const table = Table(o);
        // Without this starting point, a table that was stale from the beginning could later pass
        // as changed by the edit.
        ASSERT_EQ(MaxDifference(table, Rendered(o)), 0.0) << "the table starts rendered from the edited settings";
        // Declared after the Desk and so destroyed before it, while the editor it is registered
        // with still exists.
        ChangeCounter heard;
        d.editor->OnChange.Add(&heard, &ChangeCounter::On);

        if (!c.edit(d))
            continue;
        // The two table checks belong together: the first shows that the table changed at all, the
        // second that it matches the settings as they are now.
        EXPECT_GT(MaxDifference(Table(o), table), 0.01) << "the edit reaches the rendered table";
        EXPECT_EQ(MaxDifference(Table(o), Rendered(o)), 0.0) << "rendered from the edited settings";
        // A drag may notify once per move, so the number is only bounded from below.
        EXPECT_GE(heard.count, 1) << "the editor's change handlers ran";
        // The threshold asks for a visible change of the curve or the bars, not just a few stray
        // pixels.
        EXPECT_GT(Differing(PaintedPixels(d, *display), pixels), 50) << "the editor repaints with the changed shape";
        if (c.afterwards != nullptr)
            c.afterwards(d, table);
    }
}

// ---- the documentation pass ----

namespace
{
using DocContext = guitest::PlainDocumentationContext;

// Moves on by one character after each hit, so overlapping matches count as well: "aa" occurs
// twice in "aaa".
int Count(std::string const& text, std::string const& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The sub-window section whose main picture is the window's: from its opening to the close
// that matches it, the sections of windows inside it included.
std::string Section(std::string const& text, std::string const& windowID)
{
    // The search text has to match the generated markup character for character, including the two
    // spaces before src. No match gives an empty string, which the test reports.
    size_t const picture = text.find("class=\"mainscreenshot\"  src=\"images/" + windowID + ".png\"");
    if (picture == std::string::npos)
        return std::string();
    std::string const open = "<div class=\"subwindow\">";
    // Searches backwards from the picture, which gives the nearest sub-window opening ahead of it.
    size_t const start = text.rfind(open, picture);
    if (start == std::string::npos)
        return std::string();
    // Counts every div, not only sub-windows, since all of them close with the same tag. For an
    // outer div holding one inner div the depth runs 1, 2, 1, 0, and the section ends at the 0.
    int depth = 0;
    for (size_t at = start; at < text.size();)
    {
        size_t const nextOpen = text.find("<div", at);
        size_t const nextClose = text.find("</div>", at);
        if (nextClose == std::string::npos)
            break;
        if (nextOpen != std::string::npos && nextOpen < nextClose)
        {
            ++depth;
            // Steps over the four characters of the opening found, so it is not counted again; the
            // closing tag is six characters long.
            at = nextOpen + 4;
            continue;
        }
        if (--depth == 0)
            return text.substr(start, nextClose + 6 - start);
        at = nextClose + 6;
    }
    // Reached when the closing tags run out before the depth is back at 0; the section is then the
    // rest of the text.
    return text.substr(start);
}

// Argument: a window's picture. Prints its width, height and number of colours.
char const* const kPictureColours = R"(import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
print(im.size[0], im.size[1], len(set(im.getdata())))
)";
} // namespace

TEST(OscillatorEditorWindows, TheDocumentationPassDocumentsEachRealWindowOnceWithItsOwnContent)
{
    struct Page
    {
        // Also the file name of the window's picture. Texts in own must occur in the window's
        // section, while a text in foreign would show that content of another window ended up
        // there.
        char const* windowID;
        char const* title;
        std::vector<char const*> own;
        std::vector<char const*> foreign;
    };
    // The title of the harmonics generator is given without its opening tag, so a heading of any
    // level matches.
    std::vector<Page> const pages = {
        {"SignalGenerator_AdvancedSettings",
         "<h1>Advanced settings</h1>",
         {"Custom sample panel", "Load sample", "Normalize", "Post-processing panel", "Transformations"},
         {"Random values", "Random seed", "Signal generator custom shape editor"}},
        {"SignalGenerator_Harmonics_Generator",
         "Harmonics generator</h",
         {"Generator panel", "Post-processor panel", "Sample analyzer panel", "Harmonicity"},
         {"Custom sample panel", "Random shapes"}},
        {"SignalGenerator_EnvelopeEditor",
         "<h1>Signal generator custom shape editor</h1>",
         {"controls the custom shape", "Graph editor"},
         {"Custom sample panel", "Random values", "Sample analyzer panel"}},
        {"SignalGenerator_StepSequencer",
         "<h1>Signal generator step sequencer editor</h1>",
         {"controls the step sequencer shape", "Random values", "Random shapes"},
         {"Custom sample panel", "Graph editor", "Sample analyzer panel"}},
    };
    // The switch is global to the process, so its value is kept here and put back after the loop.
    int const saved = NWindowSwitches::EnableDocumentation;
    // With 1 the sub-windows are documented, with 2 they are left out, and the same pages serve
    // for both checks.
    for (int const enable : {1, 2})
    {
        SCOPED_TRACE("EnableDocumentation " + std::to_string(enable));
        // Set before the Desk exists, so the editor is built as well as documented under this
        // value.
        NWindowSwitches::EnableDocumentation = enable;
        Desk d;
        ASSERT_NE(d.editor, nullptr);
        d.ShowAt(560, 420);
        tooltest::TempFolder images("zn_oscillator_windows_doc");
        NMemoryStream stream;
        DocContext context;
        context.stream = &stream;
        context.imagesFolder = Text(images.path);
        d.window->GenerateDoc(context, NStringT<60>(), 0, 0);
        // The length is passed explicitly because the stream's data need not end with a zero.
        std::string const text(reinterpret_cast<char const*>(stream.GetData()), size_t(stream.GetSize()));
        for (Page const& p : pages)
        {
            SCOPED_TRACE(p.windowID);
            std::string const mainPicture = std::string("src=\"images/") + p.windowID + ".png\"";
            if (enable == 2)
            {
                EXPECT_EQ(Count(text, mainPicture), 0) << "sub-windows are skipped";
                continue;
            }
            ASSERT_EQ(Count(text, mainPicture), 1) << "documented once";
            // Counts the window in the context's own list too, so a second registration shows up
            // even if the text holds one picture.
            int registered = 0;
            for (int i = 0; i < context.windowIDs.GetCount(); ++i)
                registered += Utf8(context.windowIDs[i]) == p.windowID ? 1 : 0;
            EXPECT_EQ(registered, 1);
            std::string const page = Section(text, p.windowID);
            ASSERT_FALSE(page.empty());
            // On failure only the first 400 characters of the section are printed, to keep the
            // message readable.
            EXPECT_EQ(Count(page, p.title), 1) << page.substr(0, 400);
            for (char const* own : p.own)
                EXPECT_NE(page.find(own), std::string::npos) << own;
            for (char const* foreign : p.foreign)
                EXPECT_EQ(page.find(foreign), std::string::npos) << foreign;
            // The window's picture shows a window with its controls, not an empty frame.
            tooltest::ToolResult const picture =
                tooltest::RunPython(kPictureColours, {images.path + "/" + p.windowID + ".png"});
            // The script needs Python with Pillow. An exception in it, such as for a picture that
            // can't be opened, gives a non-zero status, and its output explains the failure.
            ASSERT_EQ(picture.status, 0) << picture.output;
            int width = 0, height = 0, colours = 0;
            // All three numbers must be read; otherwise the zeros set above would be compared.
            ASSERT_EQ(std::sscanf(picture.output.c_str(), "%d %d %d", &width, &height, &colours), 3);
            EXPECT_GE(width, 200);
            EXPECT_GE(height, 150);
            // A bare frame is painted with few colours, while text and controls in the textured
            // style bring many more.
            EXPECT_GE(colours, 64);
        }
    }
    NWindowSwitches::EnableDocumentation = saved;
}
