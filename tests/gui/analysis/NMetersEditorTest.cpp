// The meter container's GUI as its builder makes it: references and created set, the views'
// objects added and their time graphs in the editor, a pending settings item applied, the
// view switch following the display mode and the enable switch, the level axes from their
// settings indices, meters placed with a spacer each, and a picture of the time-graph editor
// with a single and an interval graph over fake buffers, the position marker and the guides,
// checked against the golden and, column by column, against the buffer values.
//
// Regenerate the picture with
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='MetersEditor*Golden*'
// which rewrites tests/gui/analysis/pictures/meters_graphs_editor.png; look at it first.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "audio/NMeters.h"
#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "gui/analysis/NMeterTimeGraphs.h"
#include "gui/analysis/NMetersEditor.h"
#include "gui/analysis/NMetersGUIServices.h"
#include "gui/core/NLayout.h"
#include "gui/widgets/NSelector.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// A container under a root control of its own, with the limiter's and a follower's
// waveform view.
struct Scene
{
    // The root acts as the desktop of the control tree that the builder fills.
    Scene() { root.SetA(NControl::kDesktop, true); }
    // The controls are deleted here, before any member goes. The members then follow in reverse
    // order: the views, the container with its GUI, and the root last. Tests that delete top
    // themselves set it to null, which makes this delete do nothing.
    ~Scene()
    {
        delete top;
        // The container goes with its GUI before the root.
    }
    // Valid only after Build, since the result of the cast is dereferenced without a check.
    NMetersGUI& Gui() { return *dynamic_cast<NMetersGUI*>(meters.gui.get()); }
    // Registers the GUI and then builds it, in that order. Without views the same table is passed
    // with a count of 0, which leaves the container with no sources or time graphs from them.
    void Build(bool withViews)
    {
        NRegisterMeterGUI();
        NMetersViewEntry const entries[2] = {
            {&gainReduction, NStringT<60>("Gain reduction"), NStringT<60>("Gain reduction"), NColor(200, 100, 50, 255)},
            {&waveform, NStringT<60>(""), NStringT<60>("Waveform"), NColor(255, 255, 255, 0)},
        };
        top = NBuildMetersGUI(root, meters, entries, withViews ? 2 : 0);
    }

    NControl root;
    NMeters meters;
    // The views take the container by reference, so they are declared after it and destroyed
    // before it.
    NMeters::NViewGainReduction gainReduction{meters};
    NMeters::NViewWaveformAbs waveform{meters};
    NControl* top = nullptr;
};

// Follows one build from the container's flags through the controls to the editor's list of
// graphs. The pointer checks are assertions where later lines dereference them.
TEST(MetersEditor, BuilderSetsReferencesCreatedAndAddsTheViewsObjects)
{
    Scene s;
    s.Build(true);
    ASSERT_NE(s.top, nullptr);
    EXPECT_TRUE(s.meters.created);
    ASSERT_NE(s.meters.gui, nullptr);
    NMetersGUI& gui = s.Gui();
    EXPECT_TRUE(gui.HasModeControl());
    EXPECT_TRUE(s.meters.HasModeControl());
    EXPECT_NE(gui.GetTimeGraphEditor(), nullptr);
    EXPECT_EQ(gui.GetMeterPanel(), gui.metersPanel);
    EXPECT_EQ(gui.placeholder->GetParent(), s.top);
    // The switch holds the placeholder, the meters panel and the time-graph editor, of which one
    // is shown at a time.
    EXPECT_EQ(gui.viewSwitch->controls.GetCount(), 3);

    EXPECT_TRUE(s.gainReduction.created);
    EXPECT_TRUE(s.waveform.created);
    // Each of the two views contributes one source and one time graph.
    EXPECT_EQ(s.meters.sources.GetCount(), 2);
    ASSERT_EQ(s.meters.timeGraphs.GetCount(), 2);
    // The view's colour reached its time graph.
    EXPECT_EQ(s.gainReduction.timeGraph->color.r, 200);
    EXPECT_EQ(s.gainReduction.timeGraph->defaultColor.g, 100);

    // The time graphs' layers in front, then the four guides bound to the container's
    // values in standard colour 2, then the marker.
    NGraphEditor& editor = *gui.editor;
    // Two time graphs, the guides and one marker; the checks below index the list by this layout.
    ASSERT_EQ(editor.Graphs.size(), 2u + NMeters::kGuides + 1u);
    auto* single = dynamic_cast<NMeters::NTimeGraphSingle*>(s.gainReduction.timeGraph);
    auto* band = dynamic_cast<NMeters::NTimeGraphInterval*>(s.waveform.timeGraph);
    ASSERT_NE(single, nullptr);
    ASSERT_NE(band, nullptr);
    // The waveform is the second entry but comes first in the list: a time graph added later is
    // put in front of the earlier ones.
    EXPECT_EQ(editor.Graphs[0], &band->graph);
    EXPECT_EQ(editor.Graphs[1], &single->graph);
    EXPECT_EQ(single->graph.Editor, &editor);
    for (int i = 0; i < NMeters::kGuides; ++i)
    {
        EXPECT_EQ(editor.Graphs[2 + i], &gui.guides[i]);
        // A guide holds the address of the container's value, not a copy, so a later change to
        // Guide[i] needs no new binding.
        EXPECT_EQ(gui.guides[i].value, &s.meters.Guide[i]);
        EXPECT_EQ(int(gui.guides[i].StdColor), 2);
        // With an own alpha of 0 the guide takes the standard colour chosen by StdColor.
        EXPECT_EQ(gui.guides[i].OwnColor.a, 0);
    }
    // Painting goes through the list from front to back, so the last entry, the marker, lies over
    // everything else.
    EXPECT_EQ(editor.Graphs.back(), &gui.marker);
}

// The deferred item holds the same keys in both cases, so only loadPending decides whether they
// are applied. Guide 0 stays at its default 1.0 in the first case and becomes 0.5 in the second.
TEST(MetersEditor, APendingSettingsItemIsAppliedOnceTheGUIExists)
{
    struct Case
    {
        char const* what;
        bool pending;
        double guide0;
        bool hidden;
    };
    Case const cases[] = {{"default container, nothing pending", false, 1.0, false},
                          {"the pending item's keys", true, 0.5, true}};
    for (Case const& c : cases)
    {
        Scene s;
        s.meters.deferred.SetAttribute(NStringAndHashT<24>{NStringT<60>("Guide0")}, NVariant(0.5));
        s.meters.deferred.SetAttribute(NStringAndHashT<24>{NStringT<60>("ProcessHiddenGraphs")}, NVariant(int8_t(1)));
        // Set before Build, because the builder is what applies the pending item.
        s.meters.loadPending = c.pending;
        s.Build(false);
        EXPECT_TRUE(s.meters.created) << c.what;
        // The flag has to be cleared once the item is used, or the same settings could be applied
        // again over later changes.
        EXPECT_FALSE(s.meters.loadPending) << c.what;
        EXPECT_EQ(s.meters.Guide[0], c.guide0) << c.what;
        EXPECT_EQ(s.meters.ProcessHiddenGraphs, c.hidden) << c.what;
    }
}

// Any mode other than 0 means the time graphs, so 7 behaves like 1. Disabling wins over the mode
// and shows the placeholder. The last row repeats the first to check that the view comes back
// after having been disabled.
TEST(MetersEditor, TheViewSwitchFollowsTheModeAndTheEnableSwitch)
{
    struct Case
    {
        bool enabled;
        uint8_t mode;
        int shown; // 0 placeholder, 1 meters panel, 2 time-graph editor
    };
    Case const cases[] = {{true, 0, 1}, {true, 1, 2}, {true, 7, 2}, {false, 0, 0}, {false, 1, 0}, {true, 0, 1}};
    // One scene serves all rows, so each switch starts from the state the previous row left
    // behind.
    Scene s;
    s.Build(true);
    NMetersGUI& gui = s.Gui();
    NControl* const controls[3] = {gui.placeholder, gui.metersPanel, gui.editor};
    NControl time(*s.top, NStringT<60>("TimeOnly"));
    // Controls in this list make sense only beside the time graphs, so they are expected to be
    // enabled just while the container is enabled and the mode is not 0.
    gui.timeGraphControls.Add(&time);
    for (Case const& c : cases)
    {
        std::string const what = std::string(c.enabled ? "enabled" : "disabled") + ", mode " + std::to_string(c.mode);
        s.meters.Enabled = c.enabled;
        *s.meters.displayMode = c.mode;
        gui.UpdateMode(s.meters);
        EXPECT_EQ(gui.ShownControl(), controls[c.shown]) << what;
        // Visibility is checked on all three controls, since a view left visible would lie over or
        // under the shown one.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(controls[i]->HasA(NControl::kVisible), i == c.shown) << what << ", control " << i;
        EXPECT_EQ(gui.modeControl->HasA(NControl::kEnabled), c.enabled) << what;
        EXPECT_EQ(time.HasA(NControl::kEnabled), c.enabled && c.mode != 0) << what;
        // The mode control has two choices, so mode 7 selects entry 1. The selection follows the
        // mode even while the container is disabled.
        EXPECT_EQ(gui.modeControl->GetSelected(), c.mode != 0 ? 1 : 0) << what;
    }
    // The list holds a pointer to the local control, which is destroyed before the scene; clearing
    // it leaves no dangling pointer for the scene's teardown.
    gui.timeGraphControls.Clear();
}

// The display mode may live outside the container, reached through a pointer. Both directions are
// tried, so a handler that could only switch to the time graphs would fail.
TEST(MetersEditor, ChoosingInTheModeControlWritesTheDisplayMode)
{
    Scene s;
    uint8_t ownersByte = 0;
    // Redirected before Build, so the controls are built on the owner's byte from the start.
    s.meters.displayMode = &ownersByte;
    s.Build(false);
    NMetersGUI& gui = s.Gui();
    gui.modeControl->SetSelected(NTypeStorage<int, int>(1), 1);
    // Runs the queued events, so that the selection's handler has done its work before the byte is
    // read.
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(ownersByte, 1);
    gui.modeControl->SetSelected(NTypeStorage<int, int>(0), 1);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(ownersByte, 0);
    // ownersByte goes out of scope before the scene does, so the pointer is set back to the
    // container's own mode.
    s.meters.displayMode = &s.meters.mode;
}

// Index 0 turns an axis off; the other indices choose a range together with a unit callback. Index
// 5, for instance, stands for -80 to 0 with the gain callback and index 9 for -54 to 27 with the
// LU callback.
TEST(MetersEditor, LevelAxesComeFromTheSettingsIndices)
{
    using Callback = NGraphEditor::UnitCallback;
    struct Axis
    {
        bool on;
        double min, max;
        Callback callback;
    };
    struct Case
    {
        int y, y2;
        Axis wantY, wantY2;
    };
    Callback const percent = &NGraphEditor::PercentsUnitNameCallback;
    Callback const gain = &NGraphEditor::GainUnitNameCallback;
    Callback const volume = &NGraphEditor::VolumeUnitNameCallback;
    Callback const lu = &NGraphEditor::VolumeLUUnitNameCallback;
    Case const cases[] = {
        {5, 0, {true, -80.0, 0.0, gain}, {false, 0, 0, nullptr}},
        {0, 9, {false, 0, 0, nullptr}, {true, -54.0, 27.0, lu}},
        {3, 4, {true, 0.0, 1.0, volume}, {true, -48.0, 48.0, gain}},
        {2, 6, {true, -1.0, 1.0, percent}, {true, -40.0, 0.0, gain}},
        {0, 0, {false, 0, 0, nullptr}, {false, 0, 0, nullptr}},
    };
    // The scene is shared so that a case also has to undo the one before: the second case must
    // switch off the left axis that the first switched on, and the last must clear both.
    Scene s;
    s.Build(false);
    NMetersGUI& gui = s.Gui();
    NGraphEditor& e = *gui.editor;
    for (Case const& c : cases)
    {
        std::string const what = std::to_string(c.y) + ", " + std::to_string(c.y2);
        s.meters.axisSettings[0] = c.y;
        s.meters.axisSettings[1] = c.y2;
        gui.ConfigureTimeGraphEditor(s.meters);
        EXPECT_EQ(e.HasOption(NGraphEditor::kShowUnitsY), c.wantY.on) << what;
        EXPECT_EQ(e.HasOption(NGraphEditor::kShowUnitsY2), c.wantY2.on) << what;
        // An axis that is off must also lose its renderer, not just its option flag.
        EXPECT_EQ(e.AxisRendererY, c.wantY.on ? &gui.axes[0] : nullptr) << what;
        EXPECT_EQ(e.AxisRendererY2, c.wantY2.on ? &gui.axes[1] : nullptr) << what;
        // Range and callback are compared only for an axis that is on; for one that is off the
        // table's zeros are placeholders.
        if (c.wantY.on)
        {
            EXPECT_EQ(e.RangeMinY, c.wantY.min) << what;
            EXPECT_EQ(e.RangeMaxY, c.wantY.max) << what;
            EXPECT_EQ(e.YUnitCallback, c.wantY.callback) << what;
        }
        if (c.wantY2.on)
        {
            EXPECT_EQ(e.RangeMinY2, c.wantY2.min) << what;
            EXPECT_EQ(e.RangeMaxY2, c.wantY2.max) << what;
            EXPECT_EQ(e.Y2UnitCallback, c.wantY2.callback) << what;
        }
    }
}

// Runs once with the GUI's own panel and once with an alternative parent, which then takes the
// meters instead.
TEST(MetersEditor, MetersArePlacedInTheLastLayoutWithASpacerEach)
{
    for (bool alternative : {false, true})
    {
        Scene s;
        s.Build(false);
        NMetersGUI& gui = s.Gui();
        NControl other(*s.top, NStringT<60>("Elsewhere"));
        if (alternative)
            gui.alternativeParent = &other;
        NControl& panel = *gui.GetMeterPanel();
        EXPECT_EQ(&panel, alternative ? &other : gui.metersPanel);
        auto* bar = new NControl(panel, NStringT<60>("Bar"));
        // Places the meter and adds a spacer behind it, so one call leaves two entries in the
        // panel's last layout.
        gui.PlaceMeter(panel, *bar);
        ASSERT_GE(panel.layouts.GetCount(), 1);
        NLayout& layout = *panel.layouts[panel.layouts.GetCount() - 1];
        ASSERT_EQ(layout.controls.GetCount(), 2);
        EXPECT_EQ(layout.controls[0], bar);
        auto* spacer = dynamic_cast<NSpacer*>(layout.controls[1]);
        ASSERT_NE(spacer, nullptr);
        // The spacer has no id and a minimal size of 0 in both directions, so by itself it claims
        // no room.
        EXPECT_TRUE(spacer->id.IsEmpty());
        EXPECT_EQ(spacer->minimalClientSize.x, 0);
        EXPECT_EQ(spacer->minimalClientSize.y, 0);
        // The alternative parent is a local that dies before the scene, so the GUI must let go of
        // it first.
        gui.alternativeParent = nullptr;
        if (alternative)
            other.DestroyControls(0);
    }
}

// Without a style the answer is false and the caller's colour is left alone, which the unchanged
// red of 1 shows.
TEST(MetersEditor, WithoutAStyleThereIsNoColourReference)
{
    Scene s;
    s.Build(false);
    NColor c(1, 2, 3, 4);
    EXPECT_FALSE(s.Gui().GetReferenceColor(c));
    EXPECT_EQ(c.r, 1);
}

// Controls and container point at each other, so whichever is destroyed first has to clear the
// other's pointers.
TEST(MetersEditor, EitherSideMayGoFirst)
{
    // The controls first: the GUI drops its references and keeps answering.
    {
        Scene s;
        s.Build(true);
        NMetersGUI& gui = s.Gui();
        delete s.top;
        // Keeps the scene's destructor from deleting the same controls twice.
        s.top = nullptr;
        EXPECT_EQ(gui.editor, nullptr);
        EXPECT_FALSE(gui.HasModeControl());
        EXPECT_EQ(gui.GetMeterPanel(), nullptr);
        // These four calls have no result to compare; the check is that they return with every
        // control gone.
        gui.Invalidate();
        gui.UpdateMode(s.meters);
        gui.ConfigureTimeGraphEditor(s.meters);
        gui.RelayoutMetersPanel();
        auto* single = dynamic_cast<NMeters::NTimeGraphSingle*>(s.gainReduction.timeGraph);
        // The time graph outlives the editor here, so its graph must not keep the editor's
        // address.
        EXPECT_EQ(single->graph.Editor, nullptr);
    }
    // The container first: the editor stays usable and paints nothing of it.
    {
        // The root stands outside the inner block so that the controls survive the container,
        // which is destroyed at that block's end.
        NControl root;
        root.SetA(NControl::kDesktop, true);
        NControl* top = nullptr;
        NMetersTimeGraphEditor* editor = nullptr;
        {
            NMeters meters;
            top = NBuildMetersGUI(root, meters, nullptr, 0);
            editor = dynamic_cast<NMetersGUI*>(meters.gui.get())->editor;
        }
        // The editor must have dropped both its GUI and the graphs, which belonged to the
        // destroyed container; PrepareGraphs below would otherwise follow dead pointers.
        EXPECT_EQ(editor->gui, nullptr);
        EXPECT_TRUE(editor->Graphs.empty());
        editor->FieldRect = NRectT<int>(0, 0, 99, 49);
        editor->PrepareGraphs();
        delete top;
    }
}

// A source whose buffers the test writes through a formula, as a static graph keeps them.
class FormulaSource final : public NMeters::NSourceSingleValue
{
public:
    explicit FormulaSource(bool interval) : band(interval) {}
    // Rebuilds the buffers from scratch for the given width. The formula depends on the index
    // alone, with a period of 200, so the script further down can compute the same value for a
    // column. The single curve runs between 0.60 and 0.90; the band's lower edge stays within 0.10
    // to 0.20 and its upper within 0.30 to 0.40, so the edges never cross.
    void PrepareTimeGraphs(int width) override
    {
        lower.Clear();
        upper.Clear();
        for (int i = 0; i < width; ++i)
        {
            double const t = 2.0 * M_PI * i / 200.0;
            if (band)
            {
                lower.Add(float(0.15 + 0.05 * std::sin(t)));
                upper.Add(float(0.35 + 0.05 * std::cos(t)));
            }
            else
                lower.Add(float(0.75 + 0.15 * std::sin(t)));
        }
    }
    // Position 0 means the values are taken as stored. The write position goes to the container,
    // from where the marker gets its column.
    void GetTimeBuffer(NMeters::FloatList& list, int& position) override
    {
        list.Clear();
        for (float v : lower)
            list.Add(v);
        position = 0;
        container->staticPosition = writePosition;
    }
    void GetChannelTimeBuffer(int index, NMeters::FloatList& list, int& position) override
    {
        NMeters::FloatList const& from = index == 0 ? lower : upper;
        list.Clear();
        for (float v : from)
            list.Add(v);
        position = 0;
        container->staticPosition = writePosition;
    }

    bool band;
    // Fixed, so the marker is expected in column 150 whatever the buffers hold.
    int32_t writePosition = 150;
    NMeters::FloatList lower, upper;
};

// Paints the editor's graphs into a bitmap without a window and checks it twice: against the
// stored picture, and against rows calculated from the formulas. The second check does not depend
// on the stored picture being right.
TEST(MetersEditor, GoldenPictureOfTheTimeGraphEditor)
{
    Scene s;
    s.Build(false);
    NMetersGUI& gui = s.Gui();
    NMetersTimeGraphEditor& editor = *gui.editor;
    struct Graph
    {
        bool interval;
        NColor colour;
        float fill;
    };
    // The single graph has no fill, so the script finds its line alone; the band has a fill of 0.8
    // so that its area is strong enough to be told from the dark background.
    Graph const graphs[2] = {{false, NColor(230, 120, 40, 255), 0.0f}, {true, NColor(60, 140, 240, 255), 0.8f}};
    for (Graph const& g : graphs)
    {
        auto* source = new FormulaSource(g.interval);
        s.meters.AddSource(*source);
        NMeters::NTimeGraph* t =
            g.interval ? static_cast<NMeters::NTimeGraph*>(new NMeters::NTimeGraphInterval(NStringT<60>("Band")))
                       : new NMeters::NTimeGraphSingle(NStringT<60>("Level"));
        t->source = source;
        t->color = t->defaultColor = g.colour;
        t->alpha = 1.0f;
        t->fillAlpha = g.fill;
        s.meters.AddTimeGraph(*t);
        // Attaches the graph to the editor, after which InitializeGUI gives it the colour and
        // alphas set above.
        t->CreateTimeGraphs(&editor);
        t->InitializeGUI();
    }
    double const guides[NMeters::kGuides] = {0.95, 0.6, 0.5, 0.05};
    for (int i = 0; i < NMeters::kGuides; ++i)
        s.meters.Guide[i] = guides[i];
    s.meters.TimeGraphStatic = true;

    // Columns 40 to 439 are 400 in all, two periods of the formula. The script takes the height as
    // 209 - 10 = 199, so the single curve's peak of 0.9 at index 50 lies at row 209 - 179.1 =
    // 29.9.
    NRectT<int> const field(40, 10, 439, 209);
    editor.FieldRect = field;
    // Every graph is told about the new field before PrepareGraphs fills the buffers and places
    // the marker.
    for (NGraph* g : editor.Graphs)
        g->Zoomed(editor);
    editor.PrepareGraphs();
    EXPECT_EQ(gui.marker.column, 150);
    EXPECT_TRUE(gui.marker.HasFlag(NGraph::kVisible));

    NBitmap bitmap(NVector2DT<int>(480, 230));
    // The script relies on this background: right of the marker it expects a pixel whose channels
    // add up to 12 + 12 + 16.
    bitmap.Fill(NColor(12, 12, 16, 255));
    grapheditortest::TestDrawer drawer(&bitmap);
    drawer.shape = NColor(255, 255, 255, 255);
    drawer.other = NColor(0, 200, 0, 255);
    // Painted in list order, so the guides cover the curves where they cross; the script skips
    // those rows for that reason.
    for (NGraph* g : editor.Graphs)
        if (g->HasFlag(NGraph::kVisible))
            g->Paint(editor, drawer);

    // The folder has to stay in scope until the script has read the picture from it.
    tooltest::TempFolder folder("zn_meters_graphs");
    std::string const picture = folder.File("meters_graphs_editor.png");
    bitmap.SavePNG(NStringT<60>(picture.c_str()));
    tooltest::ToolResult const golden = tooltest::CheckGoldenPicture(
        picture, zntest::SourceDir() + "/tests/gui/analysis/pictures/meters_graphs_editor.png");
    EXPECT_EQ(golden.status, 0) << golden.output;

    // Independently of the golden: in every column the single graph's line lies at its
    // buffer value and the band covers the rows between its two buffers; the marker's
    // shadow shades the columns up to the write position and no further.
    tooltest::ToolResult const look = tooltest::RunPython(
        R"(import sys
import numpy as np
from PIL import Image
img = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(int)
left, top, right, bottom, column = [int(v) for v in sys.argv[2:7]]
guides = [float(v) for v in sys.argv[7:11]]
h = bottom - top
def row(v):
    return bottom - v * h
guide_rows = set()
for g in guides:
    r = int(round(row(g)))
    guide_rows.update({r - 1, r, r + 1})
marker = left + column
bad = []
for i in range(2, right - left - 1):
    x = left + i
    if marker - 6 <= x <= marker + 1:
        continue
    t = 2 * np.pi * i / 200.0
    want = row(0.75 + 0.15 * np.sin(t))
    # Where the line crosses a guide, the guide is painted over it.
    if any(abs(want - row(g)) < 2.5 for g in guides):
        continue
    orange = [y for y in range(top, top + h // 2)
              if y not in guide_rows and img[y, x, 0] > 150 and img[y, x, 2] < 100]
    if not orange or abs(orange[0] - want) > 1.0:
        bad.append(('line', x, orange[:1], round(want, 2)))
    # The array graph draws its second (lower) curve two pixels up.
    lo, hi = row(0.15 + 0.05 * np.sin(t)) - 2.0, row(0.35 + 0.05 * np.cos(t))
    for y in range(int(np.ceil(hi + 1)), int(np.floor(lo - 1)) + 1):
        if y in guide_rows:
            continue
        if not (img[y, x, 2] > 150 and img[y, x, 0] < 120):
            bad.append(('band', x, y))
            break
    for y in (int(hi) - 4, int(lo) + 4):
        if y not in guide_rows and img[y, x].sum() > 60:
            bad.append(('outside band', x, y))
            break
blank = int(row(0.47))
shade = img[blank, marker - 5:marker + 1].sum(axis=1)
if not (shade[-1] > shade[0] and img[blank, marker + 2].sum() == 12 + 12 + 16):
    bad.append(('marker', list(shade), list(img[blank, marker + 2])))
if bad:
    print(len(bad), 'columns wrong, first', bad[:4]); sys.exit(1)
print('ok')
)",
        {picture, std::to_string(field.left), std::to_string(field.top), std::to_string(field.right),
         std::to_string(field.bottom), std::to_string(gui.marker.column), std::to_string(guides[0]),
         std::to_string(guides[1]), std::to_string(guides[2]), std::to_string(guides[3])});
    // The script exits with 1 if any column is wrong and prints the number of findings and the
    // first four, which appear here as the failure message.
    EXPECT_EQ(look.status, 0) << look.output;
}
} // namespace
