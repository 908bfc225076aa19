// The envelope editor control (with a caller's envelope, with none, and as the layout
// language's "grapheditor") and the envelope editor window: what each builds, how changes of
// the envelope reach it, and Cancel putting back exactly the envelope the window opened with.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/generators/NEnvelope.h"
#include "gui/core/NContentPainter.h"
#include "gui/graphs/envelopes/NEnvelopeEditor.h"
#include "gui/graphs/envelopes/NEnvelopeEditorControlEnabled.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/core/NControlBuilder.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/basics/NButton.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/loader/NLoaderTestSupport.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/gui/presets/NPresetTreeTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using presettreetest::PlainNBX;

// Counts change notifications. A counter can die before the control it is attached to, as in the
// first test, so its destructor calls Clear while the object is still whole.
struct ChangeCount : NEventTarget
{
    ~ChangeCount() override { Clear(); }
    void On(NOnNotifyParams&) { ++count; }
    int count = 0;
};

void Drain()
{
    // At most ten rounds, so handlers that keep queuing new events cannot hang a test; it stops
    // early once the queue is empty.
    for (int i = 0; i < 10 && NEventProcessor::Global.GetCount() > 0; ++i)
        NEventProcessor::Global.ExecuteEvents();
}

// Everything the envelope stores, as bytes: points, range and editor settings.
std::string Stored(NEnvelope& e)
{
    // The range bit is forced on only while storing, so two envelopes that differ just in MinX to
    // MaxY give different strings. The saved flags go back afterwards, which leaves the envelope
    // under test as it was.
    uint8_t const flags = e.envelopeFlags;
    e.envelopeFlags = uint8_t(e.envelopeFlags | NEnvelope::kRangeStored);
    NXmlItem item;
    NXmlStore store(&item, NXmlStore::kStoring);
    e.Store(store, 0);
    e.envelopeFlags = flags;
    return PlainNBX(item);
}

// Finds the first graph editor among the direct children, without descending, or null. Tests
// compare it with the control's own editor pointer, which proves that the pointer names a real
// child.
NGraphEditor* EditorChild(NControl& c)
{
    for (int i = 0; i < c.GetSubControlCount(); ++i)
        if (auto* e = dynamic_cast<NGraphEditor*>(c.GetSubControl(i)))
            return e;
    return nullptr;
}

class EnvelopeEditorTest : public presettest::PresetStoreTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first and goes down last. Root is created only after the
        // desktop flag is set on its parent.
        PresetStoreTest::SetUp();
        desktop.SetA(NControl::kDesktop, true);
        root = new NControl(desktop, Text("root"));
    }
    void TearDown() override
    {
        // Queued events run while their controls still exist; the second drain takes whatever
        // deleting root has queued, before the base fixture is torn down.
        Drain();
        delete root;
        Drain();
        PresetStoreTest::TearDown();
    }
    NControl desktop;
    // Owned by the fixture and deleted by hand in TearDown, so it goes before desktop, its parent,
    // which is a plain member.
    NControl* root = nullptr;
};

TEST_F(EnvelopeEditorTest, TheControlEditsTheCallersEnvelopeOrKeepsADisabledOneOfItsOwn)
{
    struct Case
    {
        // Printed with each failed check, since all rows run through the same assertions.
        char const* what;
        bool withEnvelope;
        double minX, maxX, minY, maxY;
        char const* caption;
        int minimalEdge;
        // For example 0.25 to 2 is 25 % to 200 %, so 200 - 25 + 1 = 176 ticks. In the rounding
        // row, -0.006 to 0.994 is -0.6 % to 99.4 %, which rounds to -1 and 99 and gives 101;
        // cutting off the decimals would give 0 to 99, only 100. The giant row is held to -10000
        // and 10000, hence 20001.
        int xTicks, yTicks; // percent labels: max - min + 1
    } const cases[] = {
        {"a caller's envelope on 0..1", true, 0, 1, 0, 1, "", 0, 101, 101},
        {"a caller's wide envelope", true, 0.25, 2, -1, 0.5, "Shape", 150, 176, 151},
        {"percent ends rounded to the nearest", true, 0.004, 0.996, -0.006, 0.994, "", 1, 101, 101},
        {"no envelope", false, 0, 1, 0, 1, "Own", 0, 101, 101},
        {"a giant range keeps to +-10000 %", true, -1e300, 1e300, 0, 1e300, "", 0, 20001, 10001},
    };
    for (Case const& c : cases)
    {
        // Built afresh for each row and before the control, so it outlives it. The row without an
        // envelope builds it too, to show that the control leaves it alone.
        NEnvelope edited;
        edited.MinX = c.minX;
        edited.MaxX = c.maxX;
        edited.MinY = c.minY;
        edited.MaxY = c.maxY;
        edited.AddEnvelopePoints(c.minY, c.maxY);
        // Allocated by hand because the test deletes it in mid-loop and then looks at what is left
        // on the envelope.
        auto* control = new NEnvelopeEditorControl(*root, Text("env"), c.withEnvelope ? &edited : nullptr,
                                                   Text(c.caption), c.minimalEdge, 0);
        EXPECT_EQ(control->controlType, NControlType::kDisplay) << c.what;
        EXPECT_EQ(Utf8(control->GetCaptionText()), c.caption) << c.what;
        // The small caption style is checked only for rows that have a caption text.
        if (*c.caption != 0)
        {
            EXPECT_EQ(control->captionType, NCaptionType::kSmall) << c.what;
        }
        NGraphEditor* const editor = EditorChild(*control);
        ASSERT_NE(editor, nullptr) << c.what;
        EXPECT_EQ(control->editor, editor) << c.what;
        EXPECT_EQ(Utf8(editor->id), "EnvelopeEditorGraph") << c.what;
        EXPECT_EQ(editor->controlType, NControlType::kNobackground) << c.what;
        EXPECT_EQ(control->clientLayoutChild, editor) << c.what;
        // An edge of 0 asks for no minimum, so nothing is checked then; the row with 1 covers the
        // smallest edge that counts.
        if (c.minimalEdge >= 1)
        {
            EXPECT_EQ(editor->minimalClientSize.x, c.minimalEdge) << c.what;
            EXPECT_EQ(editor->minimalClientSize.y, c.minimalEdge) << c.what;
        }
        // The tick lists are filled in every row, even where the control has no caller's envelope
        // and shows its own on 0..1.
        EXPECT_EQ(control->xAxis.list.GetCount(), c.xTicks) << c.what;
        EXPECT_EQ(control->yAxis.list.GetCount(), c.yTicks) << c.what;
        EXPECT_EQ(control->graph.Editor, editor) << c.what;
        EXPECT_EQ(Utf8(control->presetManager.FileBaseName), "nenvelope") << c.what;
        EXPECT_EQ(control->presetManager.Owner, static_cast<NPresetBase*>(&control->graph)) << c.what;
        EXPECT_EQ(control->presetManager.Control, control) << c.what;
        NEnvelope* const shown = control->graph.envelope;
        ASSERT_NE(shown, nullptr) << c.what;
        // The lookup goes by handler method and returns the target bound to it, so this checks
        // both that the repaint handler is attached and that it belongs to the editor rather than
        // to the control.
        EXPECT_EQ(shown->OnNotify.FindTarget<NControl>(&NControl::OnPerformInvalidate), editor)
            << c.what << ": a change the envelope announces repaints the editor";
        if (c.withEnvelope)
        {
            EXPECT_EQ(shown, &edited) << c.what;
            // The ownership bit must be clear here: edited is a local of this loop, and a control
            // that deleted it would free an object it did not allocate.
            EXPECT_EQ(control->graph.graphFlags & NEnvelopeGraph::kOwnsEnvelope, 0) << c.what;
            EXPECT_TRUE(control->IsEnabled()) << c.what;
            EXPECT_EQ(editor->AxisRendererX, &control->xAxis) << c.what;
            EXPECT_EQ(editor->AxisRendererY, &control->yAxis) << c.what;
            // The envelope's change event becomes the control's own change.
            ChangeCount changes;
            // The counter leaves scope at the end of this block, while the control is still alive.
            control->OnChange.Add(&changes, &ChangeCount::On);
            // Handlers run during this call, and the drain delivers what they queue. The count
            // must be exactly one: a second announcement for the same event would fail too.
            edited.OnItem.ExecuteImmediately(NOnItemParams<int>(nullptr, 2));
            Drain();
            EXPECT_EQ(changes.count, 1) << c.what;
        }
        else
        {
            EXPECT_NE(shown, &edited) << c.what;
            EXPECT_NE(control->graph.graphFlags & NEnvelopeGraph::kOwnsEnvelope, 0) << c.what;
            EXPECT_FALSE(control->IsEnabled()) << c.what;
            // Although the axis has its 101 ticks, it is not handed to the editor when the control
            // is disabled.
            EXPECT_EQ(editor->AxisRendererX, nullptr) << c.what;
        }
        // Deleted while edited is still alive, so its handler lists can be inspected below.
        delete control;
        Drain();
        // Gone with the control: nothing of it stays attached to the caller's envelope.
        EXPECT_EQ(edited.OnNotify.FindTarget<NControl>(&NControl::OnPerformInvalidate), nullptr) << c.what;
        EXPECT_EQ(edited.OnItem.GetHandlerCount(), 0) << c.what;
        // Both events fire once more after the deletion; a handler left behind would be called on
        // a freed control.
        edited.OnItem.ExecuteImmediately(NOnItemParams<int>(nullptr, -1));
        edited.OnNotify.ExecuteImmediately(NOnNotifyParams());
        Drain();
    }
}

// A window's sweep (DestroyControls) deletes the deepest controls first: the control's
// graph editor is gone before the control, whose destructor must not reach it. The sanitizer
// builds see a use of the freed editor.
TEST_F(EnvelopeEditorTest, AnEnclosingSweepDeletingTheGraphEditorFirstLeavesTheControlSafe)
{
    NEnvelope edited;
    edited.AddEnvelopePoints(0.0, 1.0);
    // The extra panel makes the tree root, panel, control, graph editor, so the sweep has several
    // levels to work through.
    auto* panel = new NControl(*root, Text("panel"));
    auto* control = new NEnvelopeEditorControl(*panel, Text("env"), &edited, Text(""), 0, 0);
    ASSERT_NE(control->editor, nullptr);
    // The sweep deletes panel, control and editor, so the test has no delete of its own and must
    // not use those pointers afterwards.
    root->DestroyControls(0);
    EXPECT_EQ(root->GetSubControlCount(), 0);
    // The edited envelope keeps no handler of the deleted editor: a change announces safely.
    edited.AddEnvelopePoints(0.5, 0.5);
    edited.OnNotify.ExecuteImmediately(NOnNotifyParams());
}

TEST_F(EnvelopeEditorTest, TheEnabledControlStartsAsARisingLineOnZeroToOne)
{
    // A local control, destroyed at the end of the test body and so before TearDown deletes its
    // parent root. The 7 comes back as the caption "7" and the 90 as the editor's minimal edge.
    NEnvelopeEditorControlEnabled control(*root, Text("enabled"), 7, 90);
    EXPECT_TRUE(control.IsEnabled());
    EXPECT_EQ(Utf8(control.GetCaptionText()), "7");
    NEnvelope& e = *control.graph.envelope;
    // It owns its envelope like the control built without one, yet it is enabled.
    EXPECT_NE(control.graph.graphFlags & NEnvelopeGraph::kOwnsEnvelope, 0);
    ASSERT_EQ(e.GetCount(), 2);
    EXPECT_EQ(e.Point(0).x, 0.0);
    EXPECT_EQ(e.Point(0).y, 0.0);
    EXPECT_EQ(e.Point(1).x, 1.0);
    EXPECT_EQ(e.Point(1).y, 1.0);
    EXPECT_NE(e.Point(0).flags & NEnvelopeItem::kFixedX, 0);
    EXPECT_NE(e.Point(1).flags & NEnvelopeItem::kFixedX, 0);
    EXPECT_EQ(control.editor->minimalClientSize.x, 90);
}

TEST_F(EnvelopeEditorTest, AGraphEditorElementOfALayoutBuildsTheEnabledControl)
{
    // Must be in place before the builder is used, and stays so until the end of the test.
    loadertest::ScopedTestLoader loader{&loadertest::MakeVocabularyLoader};
    NControlBuilder* const builder = NGetControlBuilder();
    ASSERT_NE(builder, nullptr);
    // The new child is appended, so the old count is also its index.
    int const before = root->GetSubControlCount();
    builder->BuildChild(*root, *loadertest::ParseXml(R"(<grapheditor id="shape"/>)"), 0);
    ASSERT_EQ(root->GetSubControlCount(), before + 1);
    NControl* const built = root->GetSubControl(before);
    // Compares the exact type, where dynamic_cast would also accept a derived class. It is an
    // ASSERT because the static_cast below relies on it.
    ASSERT_EQ(typeid(*built), typeid(NEnvelopeEditorControlEnabled));
    auto& control = static_cast<NEnvelopeEditorControlEnabled&>(*built);
    EXPECT_EQ(Utf8(control.id), "shape");
    EXPECT_TRUE(control.IsEnabled());
    EXPECT_EQ(control.controlType, NControlType::kDisplay);
    NEnvelope& e = *control.graph.envelope;
    EXPECT_EQ(e.MinX, 0.0);
    EXPECT_EQ(e.MaxX, 1.0);
    EXPECT_EQ(e.MinY, 0.0);
    EXPECT_EQ(e.MaxY, 1.0);
    ASSERT_EQ(e.GetCount(), 2);
    EXPECT_EQ(e.Point(0).x, 0.0);
    EXPECT_EQ(e.Point(0).y, 0.0);
    EXPECT_EQ(e.Point(1).x, 1.0);
    EXPECT_EQ(e.Point(1).y, 1.0);
}

// ---- the editor window ----

class EnvelopeEditorWindowTest : public presettest::PresetStoreTest
{
protected:
    void SetUp() override
    {
        PresetStoreTest::SetUp();
        NRegisterContentPainter();
        owner = std::make_unique<NControl>(*module.desktop, Text("Owner"));
        owner->SetB(NControl::kAutoSaveState, false);
        owner->MakeWindow(nullptr, Text("Owner"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(200, 100), 0);
        // The range is set before the end points are added at its limits. The curve type and
        // OverrideUnitsX then move the envelope away from a plain line, giving Cancel more to put
        // back than point positions.
        edited.MinY = -1.0;
        edited.MaxY = 1.0;
        edited.AddEnvelopePoints(-1.0, 1.0);
        auto* middle = new NEnvelopeItem(0.4, 0.3, 0.2);
        middle->type = NEnvelopeItemType::kSines;
        edited.points.Add(middle);
        edited.OverrideUnitsX = 4;
        // Called after points or settings have been written directly, here as in Edit and at the
        // end of each Cancel/Ok round.
        edited.RepairFull();
    }
    void TearDown() override
    {
        Drain();
        // The owner window goes explicitly, between two drains, while the module and window
        // manager it lives in still exist.
        owner.reset();
        Drain();
        PresetStoreTest::TearDown();
    }
    // The window's modal buttons by their result.
    static NButton* Button(NControl& window, NModalValue::Enum result)
    {
        // Looks at direct children only and returns the first match, or null when no button has
        // that result.
        for (int i = 0; i < window.GetSubControlCount(); ++i)
            if (auto* b = dynamic_cast<NButton*>(window.GetSubControl(i)))
                if (b->modalValue == result)
                    return b;
        return nullptr;
    }
    // Edits of every kind: a point moved, one added, the range and a setting.
    void Edit()
    {
        // Needs at least two points in the envelope. The fields are written directly, so no change
        // event is raised by these lines.
        edited.Point(1).y = -0.75;
        edited.Point(1).c = 0.9;
        edited.points.Add(new NEnvelopeItem(0.8, 0.5, 0.0));
        edited.MaxY = 2.0;
        edited.DrawingMode = 1;
        edited.RepairFull();
    }

    // Members are built in this order and destroyed in reverse, so the window manager is there
    // before the module and outlasts it.
    guitest::ScriptedWindowManager wm{true};
    NWindowsModule module;
    std::unique_ptr<NControl> owner;
    NEnvelope edited;
};

TEST_F(EnvelopeEditorWindowTest, TheWindowEditsTheCallersEnvelopeInAGraphEditor)
{
    auto window = std::make_unique<NEnvelopeEditor>(*owner, Text("EnvelopeEditor"), Text("Curve"), edited);
    EXPECT_EQ(Utf8(window->GetCaptionText()), "Curve");
    EXPECT_EQ(window->captionType, NCaptionType::kNormal);
    EXPECT_EQ(window->graph->envelope, &edited);
    EXPECT_EQ(window->graph->graphFlags & NEnvelopeGraph::kOwnsEnvelope, 0);
    // The backup holds the same content as the envelope at opening; it is a separate object, so
    // later edits do not reach it.
    EXPECT_EQ(Stored(window->backup), Stored(edited));
    ASSERT_NE(window->editor, nullptr);
    EXPECT_EQ(Utf8(window->editor->id), "EnvelopeEditorGraph");
    EXPECT_EQ(window->editor->minimalClientSize.x, 400);
    EXPECT_EQ(window->editor->minimalClientSize.y, 400);
    // Laid out, the graph area is at least 400 x 400.
    window->SetB(NControl::kAutoSaveState, false);
    window->Show();
    // The rectangle's edges are inclusive, hence the + 1 below: 0 to 399 is 400 pixels.
    NRectT<int> const area = window->editor->clientRect;
    EXPECT_GE(area.right - area.left + 1, 400);
    EXPECT_GE(area.bottom - area.top + 1, 400);
    EXPECT_EQ(Utf8(window->editor->helpMessage), "<name>Graph editor</name> lets you edit the envelope graph.");
    EXPECT_EQ(window->editor->AxisRendererX, &window->xAxis);
    EXPECT_EQ(window->editor->AxisRendererY, &window->yAxis);
    EXPECT_EQ(window->yAxis.list.GetCount(), 201) << "-100 % to 100 %";
    EXPECT_EQ(window->graph->Editor, window->editor);
    EXPECT_EQ(Utf8(window->presetManager.FileBaseName), "nenvelope");
    EXPECT_EQ(window->presetManager.Control, window.get());
    EXPECT_NE(Button(*window, NModalValue::kOk), nullptr);
    EXPECT_NE(Button(*window, NModalValue::kCancel), nullptr);
    EXPECT_EQ(window->indicator.AlphaFactor, 0.5f);
    EXPECT_EQ(window->indicator.indicatorCount, 1);
    EXPECT_EQ(window->indicator.indicators[0].value, 0.0);
    EXPECT_EQ(window->indicator.indicators[0].outsideValue, nullptr);

    ChangeCount changes;
    window->OnChange.Add(&changes, &ChangeCount::On);
    edited.OnItem.ExecuteImmediately(NOnItemParams<int>(nullptr, 1));
    Drain();
    EXPECT_EQ(changes.count, 1) << "an envelope change is the window's change";
    // Nothing is drained between this and the checks below, so the window's destruction itself
    // must detach the handlers.
    window.reset();
    EXPECT_EQ(edited.OnItem.GetHandlerCount(), 0);
    EXPECT_EQ(edited.OnNotify.FindTarget<NControl>(&NControl::OnPerformInvalidate), nullptr);
}

TEST_F(EnvelopeEditorWindowTest, CancelPutsBackExactlyTheOpeningEnvelopeAndAnnouncesItOkKeepsTheEdits)
{
    struct Case
    {
        char const* what;
        NModalValue::Enum result;
        bool restored;
    } const cases[] = {
        {"Cancel", NModalValue::kCancel, true},
        {"Ok", NModalValue::kOk, false},
    };
    for (Case const& c : cases)
    {
        // Taken before the window exists, so it is an independent record of what Cancel must bring
        // back, not a copy of the window's own backup.
        std::string const opening = Stored(edited);
        auto window = std::make_unique<NEnvelopeEditor>(*owner, Text("EnvelopeEditor"), Text("Curve"), edited);
        ChangeCount changes;
        window->OnChange.Add(&changes, &ChangeCount::On);
        // The edits go straight to the envelope, not through the window, so the change counter
        // stays at 0 until a button is clicked.
        Edit();
        std::string const edits = Stored(edited);
        // Guards the rest of the round: if the edits left no trace in the stored form, the Cancel
        // and Ok checks could not tell restored from kept.
        ASSERT_NE(edits, opening);
        // Read after the edits, so only the restore can account for a different stamp.
        int32_t const stamp = edited.changeStamp;
        NButton* const button = Button(*window, c.result);
        ASSERT_NE(button, nullptr) << c.what;
        button->Click(NVector2DT<int>(1, 1));
        // Checked before the drain: the restore and its announcement must both happen inside the
        // click, not through a queued event.
        if (c.restored)
        {
            EXPECT_EQ(changes.count, 1) << c.what << ": announced at once";
            EXPECT_EQ(Stored(edited), opening) << c.what;
            EXPECT_NE(edited.changeStamp, stamp) << c.what;
        }
        Drain();
        // Checked after the drain, so a late restore or announcement from a queued event would be
        // caught as well.
        if (!c.restored)
        {
            EXPECT_EQ(Stored(edited), edits) << c.what;
            EXPECT_EQ(changes.count, 0) << c.what;
        }
        // The window closes before the envelope is set up again, so these changes do not reach an
        // open editor.
        window.reset();
        Drain();
        // The next round opens on what this one left.
        edited.AddEnvelopePoints(-1.0, 1.0);
        // Range and drawing mode return to values that differ from those Edit writes, so its
        // changes count again in a following round.
        edited.MaxY = 1.0;
        edited.DrawingMode = 0;
        edited.RepairFull();
    }
}
} // namespace
