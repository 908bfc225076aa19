// The oscillator's custom shape window: an envelope editor on the oscillator's custom-shape
// envelope with its own help, its own preset store apart from "nenvelope", four bars along X
// for a modulation-rate oscillator and percents for an audio-rate one, and Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "dsp/generators/NOscillator.h"
#include "gui/basics/NButton.h"
#include "gui/core/NContentPainter.h"
#include "gui/graphs/envelopes/NEnvelopeEditor.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/oscillators/NOscillatorEditor.h"
#include "gui/graphs/oscillators/NOscillatorEnvelopeEditor.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
// Handling an event may queue further ones, so the queue is run repeatedly until it is empty. The
// limit of 10 rounds keeps events that keep queuing each other from hanging the test.
void Drain()
{
    for (int i = 0; i < 10 && NEventProcessor::Global.GetCount() > 0; ++i)
        NEventProcessor::Global.ExecuteEvents();
}

// Copies the coordinates in order, so the shape can be compared with itself at an earlier time.
// The comparison is exact and also notices a changed number of points.
std::vector<std::pair<double, double>> PointsOf(NEnvelope const& e)
{
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < e.GetCount(); ++i)
        out.emplace_back(e.Point(i).x, e.Point(i).y);
    return out;
}

// Looks at direct children only and does not descend into panels, so the OK and Cancel buttons
// must sit on the window itself.
NButton* ModalButton(NControl& window, NModalValue::Enum result)
{
    for (int i = 0; i < window.GetSubControlCount(); ++i)
        if (auto* b = dynamic_cast<NButton*>(window.GetSubControl(i)))
            if (b->modalValue == result)
                return b;
    return nullptr;
}

// The names of the presets at the top of a store file.
std::vector<std::string> PresetNames(NPresetManager& manager)
{
    // Reads the store before listing it, so presets saved through another manager are seen. Only
    // the children of the root are walked, not what lies below them.
    manager.LoadXML();
    std::vector<std::string> names;
    for (NXmlItem* child = manager.Root.children.first; child != nullptr; child = child->next)
        names.push_back(Utf8(child->GetAttribute(NStringAndHashT<24>("name"), NStringT<60>())));
    return names;
}

// Provides an owner window with an oscillator editor whose custom shape has known points. Each
// test opens the shape window itself, which lets it change the oscillator beforehand.
class OscillatorEnvelopeEditorTest : public presettest::PresetStoreTest
{
protected:
    void SetUp() override
    {
        PresetStoreTest::SetUp();
        NRegisterContentPainter();
        owner = std::make_unique<NControl>(*module.desktop, Text("Owner"));
        owner->SetB(NControl::kAutoSaveState, false);
        owner->MakeWindow(nullptr, Text("Owner"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(200, 100), 0);
        // Created with the owner as its parent and never deleted here; neither this pointer nor
        // oscillator may be used once TearDown has reset the owner.
        oscillatorEditor = new NOscillatorEditor(*owner, Text("Generator"));
        oscillator = oscillatorEditor->oscillator;
        NEnvelope& shape = oscillator->settings.CustomShape;
        shape.AddEnvelopePoints(0.0, 1.0);
        shape.points.Add(new NEnvelopeItem(0.3, 0.8, 0.0));
        // The point was added to the list directly, so the envelope has to be brought into order
        // before anyone reads it.
        shape.RepairFull();
    }
    void TearDown() override
    {
        // Events are run before the owner goes, while their targets still exist, and again for
        // those its destruction queued.
        Drain();
        owner.reset();
        Drain();
        PresetStoreTest::TearDown();
    }
    // The window works on the fixture's editor and oscillator, and the caller owns it. It must be
    // destroyed before TearDown removes the owner.
    std::unique_ptr<NOscillatorEnvelopeEditor> Open()
    {
        auto w = std::make_unique<NOscillatorEnvelopeEditor>(*oscillatorEditor, *oscillator);
        w->SetB(NControl::kAutoSaveState, false);
        return w;
    }

    // The comma expression runs the installation and yields true. As the first member it is
    // initialized before the window manager and the module, so the style package is in place when
    // they are built.
    bool installed = (NInstallBuiltInStylePackage(), true);
    guitest::ScriptedWindowManager wm{true};
    NWindowsModule module;
    std::unique_ptr<NControl> owner;
    NOscillatorEditor* oscillatorEditor = nullptr;
    NOscillator* oscillator = nullptr;
};

TEST_F(OscillatorEnvelopeEditorTest, TheWindowEditsTheOscillatorsCustomShapeWithItsOwnHelpAndStore)
{
    auto w = Open();
    EXPECT_EQ(Utf8(w->id), "SignalGenerator_EnvelopeEditor");
    EXPECT_EQ(Utf8(w->GetCaptionText()), "Edit the signal shape");
    EXPECT_EQ(w->oscillator, oscillator);
    EXPECT_EQ(w->graph->envelope, &oscillator->settings.CustomShape);
    // A clear flag means that the graph only borrows the envelope. If it owned it, closing the
    // window would delete a member of the oscillator's settings.
    EXPECT_EQ(w->graph->graphFlags & NEnvelopeGraph::kOwnsEnvelope, 0);
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // help begins with the text without fixing the rest.
    EXPECT_EQ(
        Utf8(w->helpMessage).rfind("<name>Signal generator custom shape editor</name> controls the custom shape.", 0),
        0u);
    EXPECT_EQ(Utf8(w->presetManager.FileBaseName), "NOscillatorCustomShape");
    // The cast turns the graph into its preset base, whose address may differ from that of the
    // graph, before the pointers are compared.
    EXPECT_EQ(w->presetManager.Owner, static_cast<NPresetBase*>(w->graph));
    EXPECT_EQ(w->presetManager.Control, w.get());
    EXPECT_NE(ModalButton(*w, NModalValue::kOk), nullptr);
    EXPECT_NE(ModalButton(*w, NModalValue::kCancel), nullptr);
}

TEST_F(OscillatorEnvelopeEditorTest, AModulationRateOscillatorShowsFourBarsAnAudioRateOneThePercentAxis)
{
    struct Case
    {
        char const* what;
        bool highFrequency;
    } const cases[] = {{"an LFO's oscillator", false}, {"an audio-rate oscillator", true}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set before the window is opened, because the axis is expected to follow the rate the
        // oscillator has at that moment.
        oscillator->HighFrequency = c.highFrequency;
        auto w = Open();
        w->Show();
        NGraphEditor& editor = *w->editor;
        NRectT<int> const f = editor.FieldRect;
        // The field needs a width, or both edges would give the same position text.
        ASSERT_GT(f.right, f.left);
        // The position texts at the field's left and right edges.
        std::string const left = Utf8(editor.GetUnitTextPos(NVector2DT<double>(f.left, f.bottom)));
        std::string const right = Utf8(editor.GetUnitTextPos(NVector2DT<double>(f.right, f.bottom)));
        if (!c.highFrequency)
        {
            EXPECT_EQ(editor.AxisRendererX, &w->musicalAxis);
            EXPECT_EQ(editor.RangeMinX, 1.0);
            EXPECT_EQ(editor.RangeMaxX, 5.0);
            EXPECT_EQ(editor.XUnitCallback, &NGraphEditor::NumberUnitNameCallback);
            std::vector<std::string> labels;
            for (int i = 0; i < w->musicalAxis.list.GetCount(); ++i)
                labels.push_back(Utf8(w->musicalAxis.list[i]->GetText()));
            std::vector<std::string> expected;
            // Each bar gives its number and then beats 2 to 4, so the list runs 1, 1.2, 1.3, 1.4,
            // 2 and so on up to 4.4.
            for (int bar = 1; bar <= 4; ++bar)
            {
                expected.push_back(std::to_string(bar));
                for (int beat = 2; beat <= 4; ++beat)
                    expected.push_back(std::to_string(bar) + "." + std::to_string(beat));
            }
            // The 17th entry, after four bars of four, has no text: no label 5 appears, although
            // the range ends at 5.
            expected.push_back("");
            EXPECT_EQ(labels, expected);
            // Only the first line of the position text is compared; anything after a line break is
            // ignored.
            EXPECT_EQ(left.substr(0, left.find('\n')), "1.00");
            EXPECT_EQ(right.substr(0, right.find('\n')), "5.00");
        }
        else
        {
            EXPECT_EQ(editor.AxisRendererX, &w->xAxis);
            EXPECT_EQ(editor.RangeMinX, 0.0);
            EXPECT_EQ(editor.RangeMaxX, 1.0);
            EXPECT_EQ(Utf8(w->xAxis.list[0]->GetText()), "0%");
            EXPECT_EQ(left.substr(0, left.find('\n')), "0.00%");
            EXPECT_EQ(right.substr(0, right.find('\n')), "100.0%");
        }
        w->Hide();
        w.reset();
    }
}

TEST_F(OscillatorEnvelopeEditorTest, CustomShapePresetsLiveInTheirOwnStoreAndNotInTheEnvelopeStore)
{
    {
        auto w = Open();
        // Saved in an inner scope, so the window is already gone when the files are checked and
        // the preset has to come from the store.
        w->presetManager.AddNamedPreset(*w, Text("Hump"), 0, 1);
    }
    EXPECT_TRUE(std::filesystem::exists(user + "/NOscillatorCustomShape.presets"));
    EXPECT_FALSE(std::filesystem::exists(user + "/nenvelope.presets"));

    // The general envelope list elsewhere does not show it; a second custom shape window does.
    NEnvelope other;
    // The envelope is declared ahead of the editor that refers to it, so it is destroyed after it.
    NEnvelopeEditor general(*owner, Text("EnvelopeEditor"), Text("Curve"), other);
    general.SetB(NControl::kAutoSaveState, false);
    EXPECT_EQ(Utf8(general.presetManager.FileBaseName), "nenvelope");
    std::vector<std::string> const elsewhere = PresetNames(general.presetManager);
    EXPECT_EQ(std::count(elsewhere.begin(), elsewhere.end(), "Hump"), 0);
    auto again = Open();
    std::vector<std::string> const here = PresetNames(again->presetManager);
    EXPECT_EQ(std::count(here.begin(), here.end(), "Hump"), 1);
}

TEST_F(OscillatorEnvelopeEditorTest, CancelRestoresTheShapeAsItWasWhenTheWindowOpened)
{
    NEnvelope& shape = oscillator->settings.CustomShape;
    // Taken before the window opens, so it is independent of whatever the window itself keeps for
    // Cancel.
    auto const opening = PointsOf(shape);
    auto w = Open();
    // Changes the shape behind the window's back, moving one point and adding another, so Cancel
    // has to restore both the values and the number of points.
    shape.Point(1).y = 0.1;
    shape.points.Add(new NEnvelopeItem(0.7, 0.2, 0.0));
    shape.RepairFull();
    // Makes sure that the shape really differs; otherwise the last comparison would pass even if
    // Cancel did nothing.
    ASSERT_NE(PointsOf(shape), opening);
    NButton* const cancel = ModalButton(*w, NModalValue::kCancel);
    ASSERT_NE(cancel, nullptr);
    cancel->Click(NVector2DT<int>(1, 1));
    EXPECT_EQ(PointsOf(shape), opening);
}
} // namespace
