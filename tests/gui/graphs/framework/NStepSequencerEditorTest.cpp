// The step sequencer window, on an oscillator editor and alone: what it builds, the count kept
// to 2..32, the axes for each quantisation, the two randomisers against the draws of the seeded
// global generator, Cancel, the "NStepSequence" presets and the window's pictures in the
// built-in and the textured style.
//
// Regenerate the golden pictures after a reviewed change of the window or the style:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests
//       --gtest_filter='StepSequencerEditor*Picture.*'
// which rewrites tests/gui/graphs/framework/pictures/step_sequencer_window{,_textured}.png; look at them first.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NRandT.h"
#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "dsp/generators/NOscillator.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/basics/NButton.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NStyle.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/oscillators/NOscillatorEditor.h"
#include "gui/graphs/oscillators/NOscillatorStepSequencerEditor.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NKnob.h"
#include "gui/widgets/NZoomer.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/graphs/oscillators/NOscillatorEditorTestDesk.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Handlers may queue further events, so one pass may not empty the queue. The limit of ten passes
// keeps a handler that queues itself again from hanging the test.
void Drain()
{
    for (int i = 0; i < 10 && NEventProcessor::Global.GetCount() > 0; ++i)
        NEventProcessor::Global.ExecuteEvents();
}

// Lists the controls below root depth first, each parent before its children. The root itself is
// not included, and the pointers stay owned by the tree.
void Collect(NControl& root, std::vector<NControl*>& out)
{
    for (int i = 0; i < root.GetSubControlCount(); ++i)
    {
        out.push_back(root.GetSubControl(i));
        Collect(*root.GetSubControl(i), out);
    }
}

// Returns the first control below root with exactly this id, or null. The whole id is compared, so
// "Type1" does not find "Type12".
NControl* Find(NControl& root, std::string const& name)
{
    std::vector<NControl*> all;
    Collect(root, all);
    for (NControl* c : all)
        if (Utf8(c->id) == name)
            return c;
    return nullptr;
}

// Finds a button by the result it closes the window with, which doesn't depend on its caption or
// id.
NButton* ModalButton(NControl& window, NModalValue::Enum result)
{
    std::vector<NControl*> all;
    Collect(window, all);
    for (NControl* c : all)
        if (auto* b = dynamic_cast<NButton*>(c))
            if (b->modalValue == result)
                return b;
    return nullptr;
}

// Caption buttons are kept in a list of their own and are looked up there by name; Find, which
// walks the sub controls, is not used for them.
NCaptionButton* CaptionButton(NControl& window, std::string const& name)
{
    for (int i = 0; i < window.captionButtons.GetCount(); ++i)
        if (Utf8(window.captionButtons[i]->name) == name)
            return window.captionButtons[i];
    return nullptr;
}

// Records what events deliver: a plain count for OnChange, and the step numbers in order of
// arrival for the step listeners. The destructor detaches it, so a test can declare it after the
// window it listens to.
struct Counter : NEventTarget
{
    ~Counter() override { Clear(); }
    void OnNotify(NOnNotifyParams&) { ++changes; }
    void OnItem(NOnItemParams<int>& p) { items.push_back(p.item); }
    int changes = 0;
    std::vector<int> items;
};

// The label texts of an axis and where they stand.
std::vector<std::pair<double, std::string>> Labels(NAxisRendererList& axis)
{
    // The position is a fraction of the axis, 0 at its start and 1 at its end, not a value of the
    // graph.
    std::vector<std::pair<double, std::string>> out;
    for (int i = 0; i < axis.list.GetCount(); ++i)
        out.emplace_back(axis.list[i]->value, Utf8(axis.list[i]->GetText()));
    return out;
}

// A shown window in the built-in style with an oscillator editor in it, on the headless window
// system, with the preset store registered over empty data folders.
class StepSequencerEditorTest : public presettest::PresetStoreTest
{
protected:
    // The base class comes first, since it prepares the preset store that the windows use. State
    // saving is switched off for the owner, so no test meets a window state left by another.
    void SetUp() override
    {
        PresetStoreTest::SetUp();
        NRegisterContentPainter();
        owner = std::make_unique<NControl>(*module.desktop, Text("Owner"));
        owner->SetB(NControl::kAutoSaveState, false);
        owner->MakeWindow(nullptr, Text("Owner"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(200, 100), 0);
        // The fixture keeps a plain pointer and never deletes the editor itself; it is created as
        // a child of the owner window.
        oscillatorEditor = new NOscillatorEditor(*owner, Text("Generator"));
        oscillator = oscillatorEditor->oscillator;
    }
    // Events still queued run while the controls exist, and a second pass takes those queued by
    // closing the owner. The base class is torn down last, as the reverse of SetUp.
    void TearDown() override
    {
        Drain();
        owner.reset();
        Drain();
        PresetStoreTest::TearDown();
    }
    // State saving is off so that the window opens from the oscillator's fields alone. The caller
    // holds the window in a local variable, so it is gone before TearDown destroys the owner.
    std::unique_ptr<NOscillatorStepSequencerEditor> Open()
    {
        auto w = std::make_unique<NOscillatorStepSequencerEditor>(*oscillatorEditor);
        w->SetB(NControl::kAutoSaveState, false);
        return w;
    }
    // The plain window over the test's own count and values.
    std::unique_ptr<NStepSequencerEditor> OpenPlain()
    {
        // The window works on plainCount and plainValues in place: its graph points to these
        // members, so a test reads results from them directly.
        auto w =
            std::make_unique<NStepSequencerEditor>(*owner, Text("EnvelopeStepSequencerEditor"), Text("Step sequencer"),
                                                   plainCount, &plainValues, nullptr, nullptr);
        w->SetB(NControl::kAutoSaveState, false);
        return w;
    }

    // The comma expression runs the installation as part of the member's initialiser. It is
    // declared ahead of the window manager and the module, so the package is in place when they
    // are built.
    bool installed = (NInstallBuiltInStylePackage(), true);
    guitest::ScriptedWindowManager wm{true};
    NWindowsModule module;
    std::unique_ptr<NControl> owner;
    NOscillatorEditor* oscillatorEditor = nullptr;
    NOscillator* oscillator = nullptr;
    int plainCount = 8;
    NArray<double, 32, 0> plainValues{};
};

TEST_F(StepSequencerEditorTest,
       WithAnOscillatorTheWindowHasTypesQuantisationRandomisersAndTheBaseSwitchWithoutOnlyTheCount)
{
    // The first half of the checks holds for both windows. The second half belongs to the
    // oscillator's window, and the pass without one leaves the loop body early after checking that
    // those parts are absent.
    for (bool const withOscillator : {true, false})
    {
        SCOPED_TRACE(withOscillator ? "oscillator" : "alone");
        std::unique_ptr<NStepSequencerEditor> w;
        if (withOscillator)
            w = Open();
        else
            w = OpenPlain();
        EXPECT_EQ(Utf8(w->GetCaptionText()), "Step sequencer");
        EXPECT_EQ(w->captionType, NCaptionType::kNormal);
        EXPECT_TRUE(w->IsTopLevel());

        ASSERT_NE(w->graphEditor, nullptr);
        EXPECT_EQ(Utf8(w->graphEditor->id), "graph");
        EXPECT_EQ(w->clientLayoutChild, w->graphEditor);
        EXPECT_EQ(w->graphEditor->minimalClientSize.x, 300);
        EXPECT_EQ(w->graphEditor->minimalClientSize.y, 200);
        EXPECT_FALSE(w->graphEditor->HasOption(NGraphEditor::kShowZoomerX));
        EXPECT_FALSE(w->graphEditor->HasOption(NGraphEditor::kShowZoomerY));
        // Hiding the zoomers takes both the option and the control's own visible flag, so both are
        // checked.
        EXPECT_FALSE(w->graphEditor->ZoomerX->HasA(NControl::kVisible));
        EXPECT_FALSE(w->graphEditor->ZoomerY->HasA(NControl::kVisible));
        EXPECT_EQ(w->graphEditor->GridSubdivisionsX, 0);
        ASSERT_EQ(w->graphEditor->Graphs.size(), 1u);
        EXPECT_EQ(w->graphEditor->Graphs[0], &w->graph);

        // The graph as the window sets it up.
        EXPECT_EQ(w->graph.valueMin, -1.0);
        EXPECT_EQ(w->graph.valueMax, 1.0);
        EXPECT_EQ(w->graph.defaultValue, 0.0);
        EXPECT_EQ(w->graph.barColor, 1);
        EXPECT_EQ(w->graph.barAlpha, 220);
        EXPECT_EQ(w->graph.barFlags, 3u);
        EXPECT_EQ(int(w->graph.StdColor), 1);
        EXPECT_EQ(w->graph.AlphaFactor, 1.0f);
        EXPECT_EQ(w->graph.steps, 1);
        EXPECT_EQ(w->graph.selectedType, -1);
        EXPECT_EQ(w->graph.oscillator, withOscillator ? oscillator : nullptr);
        // The graph points straight at the owner's count and values. There is no working copy,
        // which is why Cancel has to restore them from what was noted at opening.
        EXPECT_EQ(w->graph.count, withOscillator ? &oscillator->settings.StepItemCount : &plainCount);
        EXPECT_EQ(w->graph.values, withOscillator ? &oscillator->edited.Steps : &plainValues);

        EXPECT_NE(ModalButton(*w, NModalValue::kOk), nullptr);
        EXPECT_NE(ModalButton(*w, NModalValue::kCancel), nullptr);
        EXPECT_EQ(Utf8(w->presetManager.FileBaseName), "NStepSequence");
        // Owner is a pointer to the preset base, so the window is converted to that base before
        // the addresses are compared.
        EXPECT_EQ(w->presetManager.Owner, static_cast<NPresetBase*>(w.get()));
        EXPECT_EQ(w->presetManager.Control, nullptr);

        ASSERT_NE(w->countKnob, nullptr);
        EXPECT_EQ(Utf8(w->countKnob->id), "Count");
        EXPECT_EQ(w->countValue.minimum, 2);
        EXPECT_EQ(w->countValue.maximum, 32);
        EXPECT_EQ(w->countValue.increment, 1);
        EXPECT_EQ(w->countValue.largeIncrement, 10);

        // The knob grid: 4 columns with an oscillator, 2 without.
        NLayoutGrid* knobs = nullptr;
        for (int i = 0; i < w->layouts.GetCount(); ++i)
            if (auto* g = dynamic_cast<NLayoutGrid*>(w->layouts[i]))
                knobs = g;
        // The grid is looked up by its type among the window's layouts. The oscillator's window
        // needs more columns, as it adds the quantisation knob and the randomisers.
        ASSERT_NE(knobs, nullptr);
        EXPECT_EQ(knobs->columns, withOscillator ? 4 : 2);

        NControl* const types = Find(*w, "Types");
        if (!withOscillator)
        {
            EXPECT_EQ(types, nullptr);
            EXPECT_EQ(w->quantizationKnob, nullptr);
            EXPECT_EQ(Find(*w, "RandomValues"), nullptr);
            EXPECT_EQ(Find(*w, "RandomShapes"), nullptr);
            EXPECT_EQ(CaptionButton(*w, "StepBaseLowest"), nullptr);
            continue;
        }
        ASSERT_NE(types, nullptr);
        for (int t = 0; t < NOscillator::kStepShapeCount; ++t)
        {
            auto* const b = dynamic_cast<NButton*>(Find(*types, "Type" + std::to_string(t)));
            ASSERT_NE(b, nullptr) << t;
            // Every type button stores into the same integer, the graph's selectedType. Pressing
            // one writes its number and releasing it writes -1, so at most one type can be
            // selected.
            EXPECT_EQ(b->valueStorage, &w->graph.selectedType) << t;
            EXPECT_EQ(b->switchedValue, t) << t;
            EXPECT_EQ(b->unswitchedValue, -1) << t;
            ASSERT_NE(w->typeIcons[t], nullptr) << t;
            EXPECT_EQ(w->typeIcons[t]->GetWidth(), 32) << t;
            EXPECT_EQ(w->typeIcons[t]->GetHeight(), 32) << t;
        }
        ASSERT_NE(w->quantizationKnob, nullptr);
        EXPECT_EQ(Utf8(w->quantizationKnob->id), "Quantization");
        // The knob's value points at the oscillator's own setting, so turning it needs no copying
        // back.
        EXPECT_EQ(w->quantization.value, &oscillator->settings.StepQuantization);
        EXPECT_EQ(w->quantization.minimum, 1);
        EXPECT_EQ(w->quantization.maximum, 100);
        EXPECT_EQ(w->quantization.specialValue, 1);
        EXPECT_EQ(Utf8(w->quantization.specialText), "Off");
        auto* const values = dynamic_cast<NButton*>(Find(*w, "RandomValues"));
        auto* const shapes = dynamic_cast<NButton*>(Find(*w, "RandomShapes"));
        ASSERT_NE(values, nullptr);
        ASSERT_NE(shapes, nullptr);
        EXPECT_EQ(Utf8(values->content.GetText()), "Random values");
        EXPECT_EQ(Utf8(shapes->content.GetText()), "Random shapes");
        NCaptionButton* const base = CaptionButton(*w, "StepBaseLowest");
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(Utf8(base->content.GetText()), "Base on 0%");
        // The caption button keeps its state in a char, and the window gives it the address of the
        // oscillator's bool. A change of the switch is thus a change of the setting.
        EXPECT_EQ(base->stateStorage, reinterpret_cast<char*>(&oscillator->settings.StepBaseLowest));
        EXPECT_NE(Utf8(w->helpMessage).find("Signal generator step sequencer editor"), std::string::npos);
    }
}

// Each icon is its type's shape sampled every 32nd point: the column filled below the curve in
// the style's "shape" colour turned into black (light colours) or full brightness (dark ones),
// transparent above it; the line itself lies between the two.
TEST_F(StepSequencerEditorTest, EachTypeIconIsItsShapeFilledBelowTheCurveInTheIconColour)
{
    auto w = Open();
    // The bitmap of one pixel is never painted on. It is there because the drawer, which is needed
    // to ask the window's style for its shape colour, must have a target.
    NBitmap probe(NVector2DT<int>(1, 1));
    NDrawerUsingStyle<NDrawerToNBitmap> drawer(w.get(), w->GetWindowStyle(), &probe);
    NColor const shape = drawer.GetColor(NStdColor::kShape);
    ASSERT_GT(shape.a, 0) << "an invisible colour would make the fill check empty";
    // The colour is scaled by its brightest channel. From 128 up the target is 0 and the fill is
    // black; below, the target is 255: (20, 40, 80) becomes (63, 127, 255). Pure black has no
    // channel to scale by and becomes white, which also avoids a division by zero.
    int const m = std::max({int(shape.r), int(shape.g), int(shape.b)});
    int const v = m >= 128 ? 0 : 255;
    auto channel = [&](int c) { return m == 0 ? v : c * v / m; };
    NColor const fill(uint8_t(channel(shape.r)), uint8_t(channel(shape.g)), uint8_t(channel(shape.b)), shape.a);
    int checkedFill = 0, checkedClear = 0;
    for (int t = 0; t < NOscillator::kStepShapeCount; ++t)
    {
        NBitmap const& icon = *w->typeIcons[t];
        // A shape value of 1 is row 0 and a value of 0 is row 31. The column is clamped so that
        // the neighbours of the first and last column stay within the table.
        auto curveRow = [&](int k) {
            k = std::clamp(k, 0, 31);
            return 31.0 - 31.0 * double(NOscillator::StepSequencerShapes[t][k * 32]);
        };
        for (int k = 0; k < 32; ++k)
        {
            // The line runs from sample to sample, so in one column it can reach any height
            // between this sample and its two neighbours. Rows within that span are left
            // unchecked.
            double lo = std::min({curveRow(k - 1), curveRow(k), curveRow(k + 1)});
            double hi = std::max({curveRow(k - 1), curveRow(k), curveRow(k + 1)});
            if (k == 0 || k == 31)
                hi = 31.0; // the line starts and ends at the bottom corners
            // The first filled row, with the height cut to whole pixels: a value of 0.5 gives
            // 15.5, cut to 15, so the fill starts at row 16.
            int const top = 31 - int(31.0 * double(NOscillator::StepSequencerShapes[t][k * 32]));
            for (int row = 0; row < 32; ++row)
            {
                NColor const p = icon.Pixel(k, row);
                // One more row is left out on either side of the span, for the soft edge of the
                // line.
                if (row < int(std::floor(lo)) - 1)
                {
                    EXPECT_EQ(p.a, 0) << "type " << t << " at " << k << ", " << row;
                    ++checkedClear;
                }
                else if (row > int(std::ceil(hi)) + 1 && row >= top)
                {
                    EXPECT_TRUE(p.r == fill.r && p.g == fill.g && p.b == fill.b && p.a == fill.a)
                        << "type " << t << " at " << k << ", " << row;
                    ++checkedFill;
                }
            }
        }
    }
    // Guards against a check that looked at nothing: on average more than one filled and one clear
    // pixel per column of every icon must have been compared.
    EXPECT_GT(checkedFill, 37 * 32);
    EXPECT_GT(checkedClear, 37 * 32);
}

// A step the graph changes reaches the oscillator's step listeners and the window's change
// handlers at once; a count change re-renders the oscillator's table from the edited steps.
TEST_F(StepSequencerEditorTest, GraphChangesAndCountChangesReachTheOscillatorAtOnce)
{
    oscillator->settings.StepItemCount = 4;
    oscillator->edited.StepDepth = 1.0;
    auto w = Open();
    Counter steps, window;
    oscillator->OnStepValueChange.Add(&steps, &Counter::OnItem);
    w->OnChange.Add(&window, &Counter::OnNotify);
    // The event is raised as the graph would raise it for step 2. It is executed immediately, and
    // the test runs no queue before it looks at the listeners.
    w->graph.OnChange.ExecuteImmediately(NOnItemParams<int>(&w->graph, 2));
    EXPECT_EQ(steps.items, std::vector<int>{2});
    EXPECT_EQ(window.changes, 1);

    steps.items.clear();
    // The steps repeat -1, 0 and 1, so the table rendered from them differs clearly from a flat
    // one.
    for (int i = 0; i < 32; ++i)
        oscillator->edited.Steps[i] = (i % 3) - 1.0;
    *w->countValue.value = 6;
    // The value was written by hand above; this call stands for the knob's notification. Going
    // from 4 to 6 steps must announce all of steps 0 to 5, not just the two new ones.
    w->countKnob->ExecuteOnChangeImmediately();
    EXPECT_EQ(steps.items, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(window.changes, 2);
    // Six numbers and the empty tick at the end.
    EXPECT_EQ(Labels(w->xAxis).size(), 7u);
    float rendered[NOscillator::kPoints];
    oscillator->RenderEdited(rendered);
    // The table read through Get is compared with a fresh rendering at every 61st point, enough to
    // touch all six steps. Equality is exact because both must come from the same edited steps.
    for (int j = 0; j < NOscillator::kPoints; j += 61)
        EXPECT_EQ(oscillator->Get(double(j) / NOscillator::kPoints), rendered[j]) << j;
}

// The quantisation knob's value on the oscillator's field: "Off" at 1, the number otherwise.
TEST_F(StepSequencerEditorTest, TheQuantisationKnobShowsOffAtOneAndTheNumberOtherwise)
{
    struct Case
    {
        int stored;
        char const* shown;
    } const cases[] = {{1, "Off"}, {2, "2"}, {5, "5"}, {100, "100"}};
    for (Case const& c : cases)
    {
        oscillator->settings.StepQuantization = c.stored;
        // A window is opened for each case after the setting is stored, so the text must come from
        // the oscillator's field as it was found.
        auto w = Open();
        EXPECT_EQ(Utf8(w->quantization.GetText_()), c.shown) << c.stored;
    }
}

// Clicking a type button selects that type for the graph; clicking it again deselects it.
TEST_F(StepSequencerEditorTest, ATypeButtonSelectsItsTypeAndASecondClickDeselects)
{
    auto w = Open();
    auto* const seven = dynamic_cast<NButton*>(Find(*w, "Type7"));
    auto* const twelve = dynamic_cast<NButton*>(Find(*w, "Type12"));
    ASSERT_NE(seven, nullptr);
    ASSERT_NE(twelve, nullptr);
    seven->Click(NVector2DT<int>(1, 1));
    // The queue is emptied after each click, so that the effect is complete before the selection
    // is read.
    Drain();
    EXPECT_EQ(w->graph.selectedType, 7);
    twelve->Click(NVector2DT<int>(1, 1));
    Drain();
    EXPECT_EQ(w->graph.selectedType, 12);
    twelve->Click(NVector2DT<int>(1, 1));
    Drain();
    // The second click releases the button and so writes its unswitched value, -1, rather than
    // going back to type 7.
    EXPECT_EQ(w->graph.selectedType, -1);
}

TEST_F(StepSequencerEditorTest, ACountOutsideTwoToThirtyTwoIsBroughtIntoRangeAndWrittenBack)
{
    struct Case
    {
        int stored, shown;
    } const cases[] = {{-5, 2}, {0, 2}, {1, 2}, {2, 2}, {8, 8}, {32, 32}, {33, 32}, {1000, 32}};
    for (Case const& c : cases)
    {
        oscillator->settings.StepItemCount = c.stored;
        // Opening the window is enough to correct the stored count: 0 becomes 2 and 1000 becomes
        // 32, without the knob being touched.
        auto w = Open();
        EXPECT_EQ(oscillator->settings.StepItemCount, c.shown) << c.stored;
        // The count kept for Cancel is the corrected one, so cancelling can't bring a number
        // outside 2 to 32 back.
        EXPECT_EQ(w->originalCount, c.shown) << c.stored;
        // Step numbers 1 to count at the start of each step, an empty end tick.
        auto const labels = Labels(w->xAxis);
        ASSERT_EQ(int(labels.size()), c.shown + 1) << c.stored;
        for (int i = 0; i < c.shown; ++i)
        {
            EXPECT_EQ(labels[size_t(i)].second, std::to_string(i + 1));
            // Step i starts at i / count: with 8 steps the label "3" stands at 2 / 8 = 0.25.
            EXPECT_DOUBLE_EQ(labels[size_t(i)].first, double(i) / c.shown);
        }
        EXPECT_EQ(labels.back(), (std::pair<double, std::string>(1.0, "")));
        EXPECT_EQ(w->graphEditor->AxisRendererX, &w->xAxis);
    }
}

TEST_F(StepSequencerEditorTest, TheValueAxisShowsPercentsWithoutQuantisationAndTheLevelsWithIt)
{
    // An empty list of labels stands for the percent axis, where the first and last text are
    // compared instead. The other cases list every level with its place.
    struct Case
    {
        char const* what;
        int quantization;
        bool baseOnZero;
        double rangeMinY;
        std::vector<std::pair<double, std::string>> expected; // empty: percents
        char const* first;
        char const* last;
    } const cases[] = {
        {"off, bipolar", 1, false, -1.0, {}, "-100%", "100%"},
        {"off, base on 0%", 1, true, 0.0, {}, "0%", "100%"},
        {"a stored 0 counts as off", 0, false, -1.0, {}, "-100%", "100%"},
        {"two levels", 2, false, -1.0, {{0.0, "0"}, {1.0, "1"}}, nullptr, nullptr},
        {"five levels at quarter heights",
         5,
         false,
         -1.0,
         {{0.0, "0"}, {0.25, "1"}, {0.5, "2"}, {0.75, "3"}, {1.0, "4"}},
         nullptr,
         nullptr},
        {"five levels, base on 0%",
         5,
         true,
         0.0,
         {{0.0, "0"}, {0.25, "1"}, {0.5, "2"}, {0.75, "3"}, {1.0, "4"}},
         nullptr,
         nullptr},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        oscillator->settings.StepQuantization = c.quantization;
        oscillator->settings.StepBaseLowest = c.baseOnZero;
        auto w = Open();
        EXPECT_EQ(w->graphEditor->RangeMinY, c.rangeMinY);
        EXPECT_EQ(w->graphEditor->RangeMaxY, 1.0);
        // The graph needs at least one step, so a stored 0 is shown as 1 while the oscillator
        // keeps its 0.
        EXPECT_EQ(w->graph.steps, std::max(1, c.quantization));
        EXPECT_EQ(oscillator->settings.StepQuantization, c.quantization) << "shown, never written back";
        if (c.expected.empty())
        {
            ASSERT_EQ(w->graphEditor->AxisRendererY, &w->yAxis);
            auto const labels = Labels(w->yAxis);
            ASSERT_FALSE(labels.empty());
            EXPECT_EQ(labels.front().second, c.first);
            EXPECT_EQ(labels.back().second, c.last);
            EXPECT_EQ(labels.front().first, 0.0);
            EXPECT_EQ(labels.back().first, 1.0);
        }
        else
        {
            // Level k of n stands at k / (n - 1), so five levels are a quarter apart. These places
            // are the same with and without "Base on 0%", because they are fractions of the axis
            // and not values.
            ASSERT_EQ(w->graphEditor->AxisRendererY, &w->yLevels);
            auto const labels = Labels(w->yLevels);
            ASSERT_EQ(labels.size(), c.expected.size());
            for (size_t i = 0; i < labels.size(); ++i)
            {
                EXPECT_DOUBLE_EQ(labels[i].first, c.expected[i].first) << i;
                EXPECT_EQ(labels[i].second, c.expected[i].second) << i;
            }
        }
    }
}

// The caption switch and the quantisation knob change the axes at once; quantisation leaves
// the values as they are.
TEST_F(StepSequencerEditorTest, TheBaseSwitchAndTheQuantisationKnobRebuildTheAxes)
{
    oscillator->settings.StepBaseLowest = false;
    oscillator->edited.Steps[0] = 0.3;
    auto w = Open();
    Counter heard;
    w->OnChange.Add(&heard, &Counter::OnNotify);
    ASSERT_EQ(w->graphEditor->RangeMinY, -1.0);

    NCaptionButton* const base = CaptionButton(*w, "StepBaseLowest");
    ASSERT_NE(base, nullptr);
    *base->stateStorage = 1;
    // The switch's state was set by hand just above, and the click event is raised directly, in
    // the order of a real click: first the state, then the notice to the window.
    base->OnClick.ExecuteImmediately(NOnItemParams<NCaptionButton*>(w.get(), base));
    EXPECT_TRUE(oscillator->settings.StepBaseLowest);
    EXPECT_EQ(w->graphEditor->RangeMinY, 0.0);
    EXPECT_EQ(Labels(w->yAxis).front().second, "0%");
    EXPECT_EQ(heard.changes, 1) << "a full update";

    *w->quantization.value = 3;
    // Again the value is stored first and the knob's notification sent afterwards. The window
    // reads the new number when it rebuilds its axis.
    w->quantizationKnob->ExecuteOnChangeImmediately();
    EXPECT_EQ(w->graph.steps, 3);
    EXPECT_EQ(w->graphEditor->AxisRendererY, &w->yLevels);
    EXPECT_EQ(Labels(w->yLevels).size(), 3u);
    // 0.3 is none of the three levels -1, 0 and 1, so a rounding of the stored values would show
    // here.
    EXPECT_EQ(oscillator->edited.Steps[0], 0.3) << "values already set are not re-quantised";
}

TEST_F(StepSequencerEditorTest, RandomValuesWithThreeLevelsFallOnTheLevelsAsOftenAsTheirShareOfTheDraws)
{
    oscillator->settings.StepItemCount = 30;
    oscillator->settings.StepQuantization = 3;
    // Steps 30 and 31 lie just behind the count of 30. Their numbers are no levels either, so a
    // randomiser that ran too far would be noticed.
    oscillator->edited.Steps[30] = 0.125;
    oscillator->edited.Steps[31] = -0.375;
    auto w = Open();
    // A fixed seed makes the shares the same in each run, so the tolerances below can't fail by
    // chance.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(0x1234567);
    std::map<double, int> seen;
    NOnNotifyParams p;
    constexpr int kPresses = 1000;
    for (int press = 0; press < kPresses; ++press)
    {
        w->OnRandomValues(p);
        // The map is keyed by the exact double. That works because -1, 0 and 1 have no rounding
        // error; a value that was slightly off would get a key of its own and break the count of
        // three.
        for (int i = 0; i < 30; ++i)
            ++seen[oscillator->edited.Steps[i]];
    }
    ASSERT_EQ(seen.size(), 3u) << "only -1, 0 and 1";
    double const total = 30.0 * kPresses;
    // The level number is the draw, scaled to 0 to 2, rounded to the nearest integer. Below 0.5 it
    // is 0, a quarter of the range; from 0.5 to 1.5 it is 1, half of it; the top quarter gives 2.
    // The outer levels therefore come up half as often as the middle one.
    EXPECT_NEAR(seen[-1.0] / total, 0.25, 0.02);
    EXPECT_NEAR(seen[0.0] / total, 0.5, 0.02);
    EXPECT_NEAR(seen[1.0] / total, 0.25, 0.02);
    EXPECT_EQ(oscillator->edited.Steps[30], 0.125) << "steps past the count keep their values";
    EXPECT_EQ(oscillator->edited.Steps[31], -0.375) << "steps past the count keep their values";
}

// One press against the generator's rule worked out by hand: x <- x * 0x5DEECE66D + 11 mod 2^48,
// the draw is bits 16 to 47.
TEST_F(StepSequencerEditorTest, RandomValuesUseTheGlobalGeneratorsDrawsInStepOrder)
{
    struct Case
    {
        int quantization;
    } const cases[] = {{1}, {2}, {3}, {5}, {100}};
    for (Case const& c : cases)
    {
        oscillator->settings.StepItemCount = 4;
        oscillator->settings.StepQuantization = c.quantization;
        // The window is opened before the seed is set, so draws made during opening could not
        // shift the sequence.
        auto w = Open();
        uint64_t x = 987654321;
        NRandT<NRandBase, unsigned int>::Global.SetSeed(x);
        NOnNotifyParams p;
        w->OnRandomValues(p);
        for (int i = 0; i < 4; ++i)
        {
            // The mask keeps 48 bits. x is carried from one step to the next, so step i must use
            // draw number i and no draw may be spent in between.
            x = (x * 0x5DEECE66DULL + 11) & ((uint64_t(1) << 48) - 1);
            double r = double(uint32_t(x >> 16));
            // The largest possible draw counts as 0, so the quotient below stays under 1.
            if (r == 4294967295.0)
                r = 0.0;
            double expected;
            if (c.quantization > 1)
            {
                // Five levels and a draw in the middle of the range: 4 x 0.5 rounds to level 2,
                // and 2 x 2 / 4 - 1 = 0.
                double const k = std::nearbyint((c.quantization - 1) * r / 4294967295.0);
                // The conversions to float repeat the precision in which the value is computed.
                // With 100 levels 2k / 99 is mostly not exact, and without them the comparison for
                // equality below would fail.
                expected = double(float(float(2.0 * k / (c.quantization - 1)) - 1.0f));
            }
            else
                expected = double(float(2.0 * r / 4294967295.0 - 1.0));
            EXPECT_EQ(oscillator->edited.Steps[i], expected) << c.quantization << " step " << i;
            EXPECT_GE(oscillator->edited.Steps[i], -1.0);
            EXPECT_LE(oscillator->edited.Steps[i], 1.0);
        }
    }
}

TEST_F(StepSequencerEditorTest, RandomShapesWithEightStepsChangeOnlyStepsZeroToSevenAndKeepTheValues)
{
    oscillator->settings.StepItemCount = 8;
    for (int i = 0; i < 32; ++i)
    {
        // 36 is the last of the 37 types. Filling all steps with it makes every change visible,
        // and the values are distinct so that a mix-up would show too.
        oscillator->settings.StepTypes[i] = 36;
        oscillator->edited.Steps[i] = 0.01 * i;
    }
    auto w = Open();
    Counter typeEvents;
    oscillator->OnStepTypeChange.Add(&typeEvents, &Counter::OnItem);
    NRandT<NRandBase, unsigned int>::Global.SetSeed(42);
    NOnNotifyParams p;
    std::array<bool, 8> changed{};
    // A single press may draw 36 again for some step. Over twenty presses each of the eight steps
    // has to leave it at least once.
    for (int press = 0; press < 20; ++press)
    {
        w->OnRandomTypes(p);
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_GE(oscillator->settings.StepTypes[i], 0);
            EXPECT_LT(oscillator->settings.StepTypes[i], 37);
            changed[size_t(i)] = changed[size_t(i)] || oscillator->settings.StepTypes[i] != 36;
        }
    }
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(changed[size_t(i)]) << i;
    for (int i = 8; i < 32; ++i)
        EXPECT_EQ(oscillator->settings.StepTypes[i], 36) << i;
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(oscillator->edited.Steps[i], 0.01 * i) << i;
    // Every press tells the listeners of steps 0 to 7.
    ASSERT_EQ(typeEvents.items.size(), 20u * 8u);
    for (size_t k = 0; k < typeEvents.items.size(); ++k)
        EXPECT_EQ(typeEvents.items[k], int(k % 8));
}

TEST_F(StepSequencerEditorTest, CancelRestoresCountValuesAndTypesAsTheyWereAtOpening)
{
    oscillator->settings.StepItemCount = 5;
    for (int i = 0; i < 32; ++i)
    {
        // The values and types differ from step to step, 5 and 37 having no common factor, so a
        // restore that puts a number into the wrong step is caught.
        oscillator->edited.Steps[i] = std::sin(0.7 * i);
        oscillator->settings.StepTypes[i] = (i * 5) % 37;
    }
    // These are copies of the whole arrays, taken before the window opens; references would follow
    // the changes made below.
    NArray<double, 32, 0> const values = oscillator->edited.Steps;
    NArray<int32_t, 32, 0> const types = oscillator->settings.StepTypes;
    auto w = Open();
    Counter heard;
    w->OnChange.Add(&heard, &Counter::OnNotify);
    NOnNotifyParams p;
    NRandT<NRandBase, unsigned int>::Global.SetSeed(7);
    *w->countValue.value = 31;
    w->countKnob->ExecuteOnChangeImmediately();
    w->OnRandomValues(p);
    w->OnRandomTypes(p);
    // With a count of 31 the last step is index 30, so the randomisers do not reach step 31. It is
    // changed by hand to show that Cancel restores all 32 steps and not just those in use.
    oscillator->edited.Steps[31] = 0.5;
    ASSERT_NE(oscillator->settings.StepItemCount, 5);
    // The count of notifications is noted after the changes, so that the one caused by Cancel can
    // be told apart.
    int const before = heard.changes;

    NButton* const cancel = ModalButton(*w, NModalValue::kCancel);
    ASSERT_NE(cancel, nullptr);
    // No queue is run after this click: the restore and its notification have to happen within it.
    cancel->Click(NVector2DT<int>(1, 1));
    EXPECT_EQ(oscillator->settings.StepItemCount, 5);
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ(oscillator->edited.Steps[i], values[i]) << i;
        EXPECT_EQ(oscillator->settings.StepTypes[i], types[i]) << i;
    }
    EXPECT_EQ(heard.changes, before + 1) << "announced at once";
    // The oscillator's table follows the restored steps.
    float rendered[NOscillator::kPoints];
    // Restoring the arrays is not enough, because the oscillator plays from a rendered table. The
    // table must equal a fresh rendering of the restored steps.
    oscillator->RenderEdited(rendered);
    for (int j = 0; j < NOscillator::kPoints; j += 97)
        EXPECT_EQ(oscillator->Get(double(j) / NOscillator::kPoints), rendered[j]) << j;
}

TEST_F(StepSequencerEditorTest, CancelAloneRestoresTheOwnersCountAndValues)
{
    // The window without an oscillator has no types to restore. Its count and values belong to the
    // test, and Cancel has to write into exactly these variables.
    plainCount = 3;
    for (int i = 0; i < 32; ++i)
        plainValues[i] = 0.125 * (i % 5);
    NArray<double, 32, 0> const values = plainValues;
    auto w = OpenPlain();
    *w->countValue.value = 20;
    w->countKnob->ExecuteOnChangeImmediately();
    // Step 1 held 0.125; the change is made behind the window's back, so the restore can't rely on
    // having seen an event for it.
    plainValues[1] = -0.75;
    NButton* const cancel = ModalButton(*w, NModalValue::kCancel);
    ASSERT_NE(cancel, nullptr);
    cancel->Click(NVector2DT<int>(1, 1));
    EXPECT_EQ(plainCount, 3);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(plainValues[i], values[i]) << i;
}

// The window keeps its place in the window state, never the knobs' numbers: an opening used
// to restore the count and quantisation of the last window shown, whatever its owner.
TEST_F(StepSequencerEditorTest, TheSavedWindowStateDoesNotWriteTheLastCountIntoTheNextOwner)
{
    oscillator->settings.StepItemCount = 12;
    oscillator->settings.StepQuantization = 6;
    {
        // State saving is left on here, unlike in Open, since saving and restoring is what is
        // being tested. Show and Hide give the window the chance to store its state.
        NOscillatorStepSequencerEditor w(*oscillatorEditor);
        w.Show();
        w.Hide();
    }
    // The owner now has other numbers than when the first window was hidden. If the knobs were
    // part of the saved state, the second Show would put 12 and 6 back.
    oscillator->settings.StepItemCount = 5;
    oscillator->settings.StepQuantization = 1;
    NOscillatorStepSequencerEditor w(*oscillatorEditor);
    w.Show();
    EXPECT_EQ(oscillator->settings.StepItemCount, 5);
    EXPECT_EQ(oscillator->settings.StepQuantization, 1);
    w.Hide();
}

// ---- presets ----

TEST_F(StepSequencerEditorTest, APresetHoldsCountAllThirtyTwoValuesTheTypesAndQuantisationOnlyWhenNotOne)
{
    struct Case
    {
        int quantization;
        bool withQuantization;
    } const cases[] = {{1, false}, {3, true}, {100, true}};
    for (Case const& c : cases)
    {
        oscillator->settings.StepItemCount = 6;
        oscillator->settings.StepQuantization = c.quantization;
        for (int i = 0; i < 32; ++i)
        {
            // Sixteenths are exact in binary, so the values can be compared for equality after
            // their way through text.
            oscillator->edited.Steps[i] = -1.0 + i / 16.0;
            oscillator->settings.StepTypes[i] = i + 1;
        }
        auto w = Open();
        NXmlItem preset;
        // The preset is written into an XML item held by the test, without going through the store
        // or a file.
        ASSERT_TRUE(w->SavePreset(preset, 0, *w, 1, Text("Steps")));
        // HasAttribute also selects the attribute it finds, and GetAttribute without a name then
        // reads that one. The two calls belong together, and another lookup between them would
        // change what is read.
        ASSERT_TRUE(preset.HasAttribute(NStringAndHashT<24>("Count")));
        EXPECT_EQ(preset.GetAttribute().GetInt32(), 6);
        EXPECT_EQ(preset.HasAttribute(NStringAndHashT<24>("Quantization")), c.withQuantization) << c.quantization;
        if (c.withQuantization)
        {
            EXPECT_EQ(preset.GetAttribute().GetInt32(), c.quantization);
        }
        // All 32 values are stored although the count is 6, so steps beyond the count survive a
        // save and load.
        for (int i = 0; i < 32; ++i)
        {
            ASSERT_TRUE(preset.HasAttribute(NStringAndHashT<24>(Text("Item" + std::to_string(i))))) << i;
            EXPECT_EQ(preset.GetAttribute().GetString().GetDouble(), -1.0 + i / 16.0) << i;
        }
        EXPECT_FALSE(preset.HasAttribute(NStringAndHashT<24>("Item32")));
        for (int i = 0; i < 6; ++i)
        {
            ASSERT_TRUE(preset.HasAttribute(NStringAndHashT<24>(Text("Types" + std::to_string(i))))) << i;
            EXPECT_EQ(preset.GetAttribute().GetInt32(), i + 1) << i;
        }
        EXPECT_FALSE(preset.HasAttribute(NStringAndHashT<24>("Types6"))) << "only the first Count types";
        // The base switch is a setting of the oscillator that a preset leaves out, so loading one
        // has nothing to say about it.
        EXPECT_FALSE(preset.HasAttribute(NStringAndHashT<24>("StepBaseLowest")));
    }
}

TEST_F(StepSequencerEditorTest, APresetSavedIntoTheStoreLoadsBackIntoAnotherOscillator)
{
    oscillator->settings.StepItemCount = 12;
    oscillator->settings.StepQuantization = 4;
    for (int i = 0; i < 32; ++i)
    {
        oscillator->edited.Steps[i] = std::cos(0.3 * i);
        oscillator->settings.StepTypes[i] = (7 * i) % 37;
    }
    {
        auto w = Open();
        // The window is closed at the end of this block, so the second window can get the pattern
        // just from what was stored.
        w->presetManager.AddNamedPreset(*w, Text("Pattern"), 0, 1);
    }
    ASSERT_TRUE(std::filesystem::exists(user + "/NStepSequence.presets"));

    // A second oscillator under the same owner, still with its own settings. Any match with the
    // first one's numbers must therefore come from the preset.
    auto* const second = new NOscillatorEditor(*owner, Text("Second"));
    NOscillator& other = *second->oscillator;
    NOscillatorStepSequencerEditor w(*second);
    w.SetB(NControl::kAutoSaveState, false);
    // The second window's manager reads the store itself, and the preset is then looked up by its
    // name among the children of the root.
    w.presetManager.LoadXML();
    NXmlItem* preset = nullptr;
    for (NXmlItem* child = w.presetManager.Root.children.first; child != nullptr; child = child->next)
        if (Utf8(child->GetAttribute(NStringAndHashT<24>("name"), NStringT<60>())) == "Pattern")
            preset = child;
    ASSERT_NE(preset, nullptr);
    Counter heard;
    w.OnChange.Add(&heard, &Counter::OnNotify);
    ASSERT_TRUE(w.presetManager.LoadPreset(*preset, &w));
    EXPECT_EQ(other.settings.StepItemCount, 12);
    EXPECT_EQ(other.settings.StepQuantization, 4);
    // The cosines are written as text and read back, hence a small tolerance in place of equality.
    // All 32 values are expected, as the preset holds them all.
    for (int i = 0; i < 32; ++i)
        EXPECT_NEAR(other.edited.Steps[i], std::cos(0.3 * i), 1e-12) << i;
    // Types are compared up to the count of 12, since a preset holds no types beyond it.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(other.settings.StepTypes[i], (7 * i) % 37) << i;
    EXPECT_EQ(w.graph.steps, 4);
    // The loaded numbers must reach the display as well: four levels in the graph, and twelve step
    // labels with the end tick.
    EXPECT_EQ(Labels(w.xAxis).size(), 13u);
    EXPECT_GE(heard.changes, 1);
}

// Presets come from files: every number is checked, older forms read, nothing escapes its range.
TEST_F(StepSequencerEditorTest, LoadingBringsCountTypesAndValuesIntoRangeAndReadsTheOlderForm)
{
    // Each case lists the preset's attributes, the sub-items of the older form and the expected
    // result. Steps missing from the two maps must read 0, which holds for "nan" and "inf" too,
    // while 7 and -1e300 are brought to 1 and -1.
    struct Case
    {
        char const* what;
        std::vector<std::pair<std::string, std::string>> attributes;
        std::vector<std::pair<std::string, std::string>> oldItems; // sub-item name, its "value"
        int count, quantization;
        std::map<int, double> values; // the others 0
        std::map<int, int> types;     // the others 0
    } const cases[] = {
        {"a count above 32", {{"Count", "40"}, {"Item3", "0.5"}}, {}, 32, 1, {{3, 0.5}}, {}},
        {"a count of 0", {{"Count", "0"}}, {}, 2, 1, {}, {}},
        {"no count keeps the count", {}, {}, 8, 1, {}, {}},
        {"older sub-items",
         {{"Count", "4"}},
         {{"Item0", "-0.25"}, {"Item31", "0.75"}},
         4,
         1,
         {{0, -0.25}, {31, 0.75}},
         {}},
        {"an attribute wins over a sub-item", {{"Item2", "0.1"}}, {{"Item2", "0.9"}}, 8, 1, {{2, 0.1}}, {}},
        {"texts without numbers read 0", {{"Item1", "abc"}, {"Item2", ""}}, {}, 8, 1, {}, {}},
        {"values out of range",
         {{"Item0", "7"}, {"Item1", "-1e300"}, {"Item2", "nan"}, {"Item3", "inf"}},
         {},
         8,
         1,
         {{0, 1.0}, {1, -1.0}},
         {}},
        {"types out of range",
         {{"Count", "3"}, {"Types0", "99"}, {"Types1", "-4"}, {"Types2", "17"}},
         {},
         3,
         1,
         {},
         {{0, 36}, {1, 0}, {2, 17}}},
        {"quantisation out of range", {{"Quantization", "100000"}}, {}, 8, 100, {}, {}},
        {"quantisation 0", {{"Quantization", "0"}}, {}, 8, 1, {}, {}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        oscillator->settings.StepItemCount = 8;
        oscillator->settings.StepQuantization = 7; // a preset without one reads as 1
        // The steps start at 0.3 and type 5, neither of them a default. A step that the preset
        // doesn't mention must end at 0, so leftovers from before the load are recognised.
        for (int i = 0; i < 32; ++i)
        {
            oscillator->edited.Steps[i] = 0.3;
            oscillator->settings.StepTypes[i] = 5;
        }
        auto w = Open();
        NXmlItem preset;
        for (auto const& [name, value] : c.attributes)
            preset.SetAttribute(NStringAndHashT<24>(Text(name)), NVariant(Text(value)));
        for (auto const& [name, value] : c.oldItems)
        {
            // GetSubItem is used here to make the child as well as to get it: the preset is empty
            // of children until this call.
            NXmlItem* const old = preset.GetSubItem(Text(name));
            old->SetAttribute(NStringAndHashT<24>("value"), NVariant(Text(value)));
        }
        // Loading reports success even when numbers had to be corrected or were missing.
        EXPECT_TRUE(w->LoadPreset(preset, nullptr));
        EXPECT_EQ(oscillator->settings.StepItemCount, c.count);
        EXPECT_EQ(oscillator->settings.StepQuantization, c.quantization);
        for (int i = 0; i < 32; ++i)
        {
            auto const v = c.values.find(i);
            EXPECT_EQ(oscillator->edited.Steps[i], v != c.values.end() ? v->second : 0.0) << i;
        }
        // Types are compared within the loaded count; those of later steps are not part of the
        // expectation.
        for (int i = 0; i < c.count; ++i)
        {
            auto const t = c.types.find(i);
            EXPECT_EQ(oscillator->settings.StepTypes[i], t != c.types.end() ? t->second : 0) << i;
        }
    }
}

// ---- the picture ----

char const* const kPictureCheck = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
im = Image.open(ours).convert('RGB')
)";
} // namespace

// The derived class adds nothing but a suite name ending in "Picture", which the filter given at
// the top of the file selects.
class StepSequencerEditorPicture : public StepSequencerEditorTest
{
};

// The oscillator's rendered steps over the percent axis of "Base on 0%", the type panel at the left.
TEST_F(StepSequencerEditorPicture, TheOscillatorsWindowWithItsThirtySevenTypeIconsShowsAsTheGoldenPicture)
{
    oscillator->settings.StepItemCount = 8;
    for (int i = 0; i < 8; ++i)
    {
        // The heights go -0.5, 0, 0.5, 1 and repeat, and the types go up in fours from 0 to 28, so
        // the picture shows eight different shapes at four heights.
        oscillator->edited.Steps[i] = (i % 4) / 2.0 - 0.5;
        oscillator->settings.StepTypes[i] = i * 4;
    }
    auto w = Open();
    w->Show();
    NBitmap bitmap;
    // The picture is taken from the headless window system, so the window has to be shown before
    // this call.
    ASSERT_TRUE(wm.system.GetScreenshot(*w, bitmap));
    tooltest::TempFolder folder("zn_step_sequencer_picture");
    std::string const picture = folder.path + "/step_sequencer_window.png";
    bitmap.SavePNG(NStringT<60>(picture.c_str()));
    // The golden picture is replaced if the variable is exactly "1". Unset or any other text means
    // compare, and the null from getenv is tested before a string is made of it.
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    // The script is the short opening above joined to the shared tail. Its arguments are the new
    // picture, the golden one and the update flag, in the order in which the opening reads them.
    tooltest::ToolResult const check = tooltest::RunPython(
        std::string(kPictureCheck) + tooltest::kPythonGoldenTail,
        {picture, zntest::SourceDir() + "/tests/gui/graphs/framework/pictures/step_sequencer_window.png",
         update != nullptr && std::string(update) == "1" ? "1" : "0"});
    EXPECT_EQ(check.status, 0) << check.output;
    w->Hide();
}

namespace
{
// A control's rectangle in its window's coordinates, right and bottom inclusive.
NRectT<int> InWindow(NControl const& c)
{
    return NRectT<int>(c.originInWindow.x, c.originInWindow.y, c.originInWindow.x + c.size.x - 1,
                       c.originInWindow.y + c.size.y - 1);
}

// Both edges belong to a rectangle, so one that ends at 29 and one that starts at 30 are
// neighbours and do not overlap, while sharing column 29 counts as overlap.
bool Overlap(NRectT<int> const& a, NRectT<int> const& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Edges may coincide: a control that fills its window to the last pixel is still inside.
bool Inside(NRectT<int> const& inner, NRectT<int> const& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
} // namespace

// The same window as a user sees it: in the textured style of the editor's window (the
// built-in style gives knobs no size and no captions), over an editor the layout loader built.
// Every part is shown inside the window and none covers another.
TEST(StepSequencerEditorTexturedPicture, TheWindowShowsCaptionTypesGraphKnobsRandomisersAndOkCancel)
{
    // The desk brings its own window manager and an editor from the layout loader, so this test
    // does without the fixture. It is declared before the window, which is therefore destroyed
    // first.
    oscillatoreditortest::Desk d;
    ASSERT_NE(d.editor, nullptr);
    d.ShowAt(560, 420);
    NOscillator& o = *d.editor->oscillator;
    // The settings are written before the window is created, because it builds its axes from them
    // while opening.
    o.settings.StepItemCount = 8;
    o.settings.StepBaseLowest = true;
    o.settings.StepQuantization = 1;
    for (int i = 0; i < 8; ++i)
    {
        o.edited.Steps[i] = (i % 4) / 2.0 - 0.5;
        o.settings.StepTypes[i] = i * 4;
    }
    NOscillatorStepSequencerEditor w(*d.editor);
    w.SetB(NControl::kAutoSaveState, false);
    w.Show();
    // Events queued by Show are run first, so that the layout is settled when positions are
    // measured.
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(w.GetWindowStyle(), d.editor->GetWindowStyle()) << "the window takes its owner's style";

    NRectT<int> const window(0, 0, w.size.x - 1, w.size.y - 1);
    std::vector<std::pair<std::string, NControl*>> parts = {
        {"types", Find(w, "Types")},
        {"graph", w.graphEditor},
        {"count knob", w.countKnob},
        {"quantisation knob", w.quantizationKnob},
        {"random values", Find(w, "RandomValues")},
        {"random shapes", Find(w, "RandomShapes")},
        {"Ok", ModalButton(w, NModalValue::kOk)},
        {"Cancel", ModalButton(w, NModalValue::kCancel)},
    };
    for (auto const& [name, c] : parts)
    {
        // Asserted rather than expected, because the lines below, and the comparison of pairs
        // after the loop, use the pointer.
        ASSERT_NE(c, nullptr) << name;
        EXPECT_TRUE(c->IsVisible()) << name;
        EXPECT_GE(c->size.x, 20) << name;
        EXPECT_GE(c->size.y, 20) << name;
        EXPECT_TRUE(Inside(InWindow(*c), window)) << name;
    }
    // b starts after a, so each pair is compared once and no part with itself: 28 pairs for the
    // eight parts.
    for (size_t a = 0; a < parts.size(); ++a)
        for (size_t b = a + 1; b < parts.size(); ++b)
            EXPECT_FALSE(Overlap(InWindow(*parts[a].second), InWindow(*parts[b].second)))
                << parts[a].first << " and " << parts[b].first;
    // The 37 type buttons inside their panel, apart from each other.
    NControl& types = *Find(w, "Types");
    std::vector<NRectT<int>> icons;
    for (int t = 0; t < NOscillator::kStepShapeCount; ++t)
    {
        NControl* const b = Find(types, "Type" + std::to_string(t));
        ASSERT_NE(b, nullptr) << t;
        EXPECT_TRUE(b->IsVisible()) << t;
        EXPECT_GE(b->size.y, 32) << t << ": the icon fits";
        EXPECT_TRUE(Inside(InWindow(*b), InWindow(types))) << t;
        // Each button is compared with the ones placed before it, which covers every pair by the
        // end of the loop.
        for (size_t k = 0; k < icons.size(); ++k)
            EXPECT_FALSE(Overlap(InWindow(*b), icons[k])) << t << " and " << k;
        icons.push_back(InWindow(*b));
    }
    // The knobs' captions are part of their controls in this style.
    EXPECT_EQ(Utf8(w.countKnob->GetLabelContent().GetText()), "Number of steps");
    EXPECT_EQ(Utf8(w.quantizationKnob->GetLabelContent().GetText()), "Quantization");
    NCaptionButton* const base = CaptionButton(w, "StepBaseLowest");
    ASSERT_NE(base, nullptr);
    // The base switch sits in the caption and has no rectangle among the parts, so its own visible
    // flag is checked.
    EXPECT_NE(base->flags & NCaptionButton::kVisible, 0u);

    // From here on the steps are those of the other picture test, with a golden picture of its own
    // for the textured style.
    NBitmap bitmap;
    ASSERT_TRUE(d.wm.system.GetScreenshot(w, bitmap));
    tooltest::TempFolder folder("zn_step_sequencer_textured");
    std::string const picture = folder.path + "/step_sequencer_window_textured.png";
    bitmap.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    tooltest::ToolResult const check = tooltest::RunPython(
        std::string(kPictureCheck) + tooltest::kPythonGoldenTail,
        {picture, zntest::SourceDir() + "/tests/gui/graphs/framework/pictures/step_sequencer_window_textured.png",
         update != nullptr && std::string(update) == "1" ? "1" : "0"});
    EXPECT_EQ(check.status, 0) << check.output;
    w.Hide();
}
