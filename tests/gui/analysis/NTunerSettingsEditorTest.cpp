// The tuner settings window of a tuner view, built headless: its controls, ranges, texts and
// clamps, the panels of a missing tuner disabled, the handlers that carry edits to the
// tuners (a new pitch standard moves the polyphonic targets at once), and its presets in
// the "TunerSettings" store: one saved and loaded back runs the preset handler.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "dsp/spectral/NPolyTuner.h"
#include "dsp/spectral/NTuner.h"
#include "gui/analysis/NPolyTunerView.h"
#include "gui/analysis/NTunerSettingsEditor.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NContentPainter.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NCheckBox.h"
#include "gui/widgets/NControlValue.h"
#include "gui/widgets/NKnob.h"
#include "gui/widgets/NSwitcher.h"
#include "gui/widgets/NValueButton.h"
#include "params/values/NValueNumber.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
// Walks the tree depth first, adding a control just before its own descendants. The root itself is
// not added, so a search from the settings window never returns the window.
void CollectAll(NControl& root, std::vector<NControl*>& out)
{
    for (int i = 0; i < root.GetSubControlCount(); ++i)
    {
        out.push_back(root.GetSubControl(i));
        CollectAll(*root.GetSubControl(i), out);
    }
}

// Returns the first control, in the order CollectAll gives, that has both the wanted type and the
// exact id, or null when there is none. The type test matters as well as the id: a control with
// the right id but another class is passed over.
template <class T>
T* FindNamed(NControl& root, std::string const& name)
{
    std::vector<NControl*> all;
    CollectAll(root, all);
    for (NControl* c : all)
        if (auto* t = dynamic_cast<T*>(c); t != nullptr && Utf8(c->id) == name)
            return t;
    return nullptr;
}

// The text of the label made for a control.
std::string LabelOf(NControl& root, std::string const& id)
{
    // A label's id is the control's id with "Label" appended, so "Note1" is described by
    // "Note1Label". A missing label yields a marker text instead of a null access, and the
    // comparison in the test then fails with a readable message.
    NLabel* const label = FindNamed<NLabel>(root, id + "Label");
    return label != nullptr ? Utf8(label->content.GetText()) : std::string("(no label)");
}

// A view in a window of its own over its two tuners, which read the view's record.
struct Desk
{
    // The order matters: the record lives inside the view, so the tuners can be pointed at it only
    // once the view exists, and UpdateFrequencies comes after that because it works from the
    // record. Both tuners are always members; the two flags decide just whether the view is told
    // about them.
    Desk(bool withTuner, bool withPoly)
    {
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        module->InitNWindows(nullptr, nullptr, nullptr);
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("TunerSettingsDesk"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Tuner"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetConstantSize(NVector2DT<int>(320, 140));
        view =
            new NPolyTunerView(*window, NStringT<60>("Tuner"), withPoly ? &poly : nullptr, withTuner ? &mono : nullptr);
        mono.settings = &view->settings;
        poly.settings = &view->settings;
        poly.UpdateFrequencies();
        window->SetClientLayout(view);
        window->Show();
    }
    // Pending events run first, while the window, view and tuners they may refer to still exist.
    // The window goes before the module closes because it was built on the module's desktop. The
    // last call runs whatever the teardown itself queued.
    ~Desk()
    {
        NEventProcessor::Global.ExecuteEvents();
        if (window != nullptr)
            window->Hide();
        window.reset();
        if (module != nullptr)
            module->CloseNWindows();
        NEventProcessor::Global.ExecuteEvents();
    }
    // A copy would be wrong on both sides: the view holds the addresses of this object's tuners,
    // and the tuners hold the address of this view's record.
    Desk(Desk const&) = delete;
    Desk& operator=(Desk const&) = delete;

    // Runs the queued events before handing out the editor, so a test sees the window after
    // deferred work is done. Values meant to be present at opening must be written to the record
    // before this call.
    NTunerSettingsEditor& Open()
    {
        view->ShowSettings();
        NEventProcessor::Global.ExecuteEvents();
        return *view->settingsEditor;
    }

    // Declared ahead of the module and window, so the tuners are destroyed after them; the view
    // keeps pointers to them until it goes.
    NTuner mono;
    NPolyTuner poly;
    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    // A plain pointer that Desk never deletes; the view is created with the window as its parent.
    NPolyTunerView* view = nullptr;
};

using Number = NValueNumber<double, double, 0, 0>;
using Integer = NValueNumber<int, int, 1, 0>;

class TunerSettingsEditorTest : public presettest::PresetStoreTest
{
protected:
    // A fixture member, so it exists before a test body builds its Desk and outlives that local
    // Desk.
    guitest::ScriptedWindowManager wm{true};
};

TEST_F(TunerSettingsEditorTest, TheWindowShowsTheRecordsControlsWithTheirRangesAndTexts)
{
    Desk d(true, true);
    NTunerSettingsEditor& w = d.Open();
    EXPECT_EQ(Utf8(w.id), "TunerSettings");
    EXPECT_EQ(Utf8(w.GetCaptionText()), "Tuner settings");
    EXPECT_TRUE(w.IsTopLevel());
    EXPECT_TRUE(w.IsVisible());

    NKnob* const knob = FindNamed<NKnob>(w, "BaseFrequency");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(LabelOf(w, "BaseFrequency"), "Base frequency");
    // The cast is unchecked: if the knob's value class changes, Number must change with it, or the
    // reads below are undefined instead of failing.
    auto* const base = static_cast<Number*>(knob->GetValue());
    EXPECT_EQ(base->minimum, 400.0);
    EXPECT_EQ(base->maximum, 480.0);
    EXPECT_EQ(base->defaultValue, 440.0);
    EXPECT_NEAR(base->increment, 0.02, 1e-12);
    EXPECT_NEAR(base->largeIncrement, 0.2, 1e-12);
    EXPECT_EQ(Utf8(base->GetText()), "440.00 Hz");
    // The addresses are compared, not the numbers: the knob must edit the view's record in place,
    // since the tuners read that same record.
    EXPECT_EQ(base->value, &d.view->settings.BaseFrequency);
    EXPECT_NE(Utf8(knob->helpMessage).find("<name>Base frequency</name> defines the pitch standard"),
              std::string::npos);

    NSwitcher* const mode = FindNamed<NSwitcher>(w, "PitchDetectionMode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(LabelOf(w, "PitchDetectionMode"), "Pitch detection mode");
    EXPECT_EQ(Utf8(mode->GetValue()->GetText()), "Robust");
    EXPECT_EQ(mode->GetValue()->GetAvailableValueCount(), 3);
    NCheckBox* const accuracy = FindNamed<NCheckBox>(w, "HighAccuracy");
    ASSERT_NE(accuracy, nullptr);
    EXPECT_EQ(Utf8(accuracy->content.GetText()), "High accuracy detector");
    EXPECT_EQ(accuracy->GetCheck(), NCheckBoxState::Enum(1));

    struct Note
    {
        int k;
        char const* text;
    };
    // Control names count from 1 and the record from 0, so "Note2" edits Note[1]. The six middle
    // defaults are the open strings of a guitar in standard tuning; the outer two are stored as
    // -1, which is shown as "Off".
    Note const notes[] = {{1, "Off"},     {2, "40 (E2)"}, {3, "45 (A2)"}, {4, "50 (D3)"},
                          {5, "55 (G3)"}, {6, "59 (B3)"}, {7, "64 (E4)"}, {8, "Off"}};
    for (Note const& n : notes)
    {
        std::string const id = "Note" + std::to_string(n.k);
        NValueButton* const button = FindNamed<NValueButton>(w, id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(LabelOf(w, id), "Note " + std::to_string(n.k));
        auto* const v = static_cast<Integer*>(button->GetValue());
        EXPECT_EQ(Utf8(v->GetText()), n.text) << id;
        EXPECT_EQ(v->minimum, -1);
        EXPECT_EQ(v->maximum, 127);
        EXPECT_EQ(v->increment, 1);
        EXPECT_EQ(v->largeIncrement, 10);
        EXPECT_EQ(v->defaultValue, NTunerSettings::NotesDefault[n.k - 1]) << id;
    }
    ASSERT_NE(w.tunerPanel, nullptr);
    ASSERT_NE(w.polyTunerPanel, nullptr);
    EXPECT_EQ(Utf8(w.tunerPanel->GetCaptionText()), "Tuner");
    EXPECT_EQ(Utf8(w.polyTunerPanel->GetCaptionText()), "PolyTuner settings");
    EXPECT_TRUE(w.tunerPanel->IsEnabled());
    EXPECT_TRUE(w.polyTunerPanel->IsEnabled());
    EXPECT_EQ(Utf8(w.presetManager.FileBaseName), "TunerSettings");
    EXPECT_EQ(w.presetManager.Owner, static_cast<NPresetBase*>(&d.view->settings));
}

TEST_F(TunerSettingsEditorTest, StoredValuesOutsideTheRangesAreClampedWhenTheWindowOpens)
{
    Desk d(true, true);
    NTunerSettings& s = d.view->settings;
    // One value beyond the upper end and, below, notes beyond both ends. The expectations read the
    // record after opening, so the clamp has to change the stored values and not just the
    // displayed text: 500 becomes 480, mode 7 becomes 2, -5 becomes -1 and 300 becomes 127.
    s.BaseFrequency = 500.0;
    s.PitchDetectionMode = 7;
    s.Note[0] = -5;
    s.Note[3] = 300;
    NTunerSettingsEditor& w = d.Open();
    EXPECT_EQ(s.BaseFrequency, 480.0);
    EXPECT_EQ(s.PitchDetectionMode, 2);
    EXPECT_EQ(Utf8(FindNamed<NSwitcher>(w, "PitchDetectionMode")->GetValue()->GetText()), "Loudest frequency");
    EXPECT_EQ(s.Note[0], -1);
    EXPECT_EQ(s.Note[3], 127);
    EXPECT_EQ(Utf8(FindNamed<NKnob>(w, "BaseFrequency")->GetValue()->GetText()), "480.00 Hz");
}

TEST_F(TunerSettingsEditorTest, APanelOfAMissingTunerIsDisabled)
{
    struct Case
    {
        bool tuner, poly;
    };
    for (Case c : {Case{true, false}, Case{false, true}})
    {
        Desk d(c.tuner, c.poly);
        NTunerSettingsEditor& w = d.Open();
        EXPECT_EQ(w.tunerPanel->IsEnabled(), c.tuner);
        EXPECT_EQ(w.polyTunerPanel->IsEnabled(), c.poly);
        // The handlers skip what is missing.
        NOnNotifyParams p(&w, 0);
        // No expectation follows these calls: the check is that they return although one tuner
        // pointer is null.
        w.OnPreset(p);
        w.OnUpdateTuner(p);
        w.OnInitializeTuner(p);
        w.OnUpdateNotes(p);
        w.OnBaseFrequency(p);
    }
}

TEST_F(TunerSettingsEditorTest, ANewPitchStandardOrNoteMovesThePolyphonicTargetsAtOnce)
{
    Desk d(true, true);
    NTunerSettingsEditor& w = d.Open();
    // Index 1 is the second note, 40 by default: 440 * 2^((40 - 69) / 12) is about 82.407 Hz.
    EXPECT_NEAR(d.poly.frequencies[1].load(), 82.40688922821748, 1e-9);
    NKnob* const knob = FindNamed<NKnob>(w, "BaseFrequency");
    // 432 Hz: the ratio (432 - 400) / 80.
    knob->SetRatio(0.4, 0);
    EXPECT_NEAR(d.view->settings.BaseFrequency, 432.0, 1e-9);
    EXPECT_NEAR(d.poly.frequencies[1].load(), 432.0 * std::exp2((40.0 - 69.0) / 12.0), 1e-9);
    EXPECT_NEAR(d.poly.frequencies[6].load(), 432.0 * std::exp2((64.0 - 69.0) / 12.0), 1e-9);
    // A note that is off keeps the target -1 whatever the pitch standard is.
    EXPECT_EQ(d.poly.frequencies[0].load(), -1.0);

    NValueButton* const note8 = FindNamed<NValueButton>(w, "Note8");
    // Note 69 of -1 ... 127.
    note8->SetRatio(70.0 / 128.0, 0);
    // The ratio spans 128 steps from -1, so 70 / 128 gives -1 + 70 = 69. Note 69 is the reference
    // of the formula, so its target equals the standard itself, 432 Hz.
    EXPECT_EQ(d.view->settings.Note[7], 69);
    EXPECT_NEAR(d.poly.frequencies[7].load(), 432.0, 1e-9);
    // The cells' font follows the count of notes.
    d.view->options = NPolyTunerView::kOwnFonts;
    // Setting the option directly runs no handler, so another note edit is needed to bring the
    // font up to date. Note 8 is already on, so moving it to 70 leaves seven notes in use.
    note8->SetRatio(71.0 / 128.0, 0);
    // The rectangle's bottom is inclusive, hence the + 1. The division by seven below is an
    // integer one: a height of 140 would give cells of 20 and a font size of -16.
    int const height = d.view->clientRect.bottom - d.view->clientRect.top + 1;
    EXPECT_EQ(d.view->polyFont.style.size, -std::nearbyint(0.8 * double(height / 7)));
}

TEST_F(TunerSettingsEditorTest, TheSingleNoteTunerFollowsModeAccuracyAndPresets)
{
    Desk d(true, true);
    d.mono.Initialize(48000.0);
    NTunerSettingsEditor& w = d.Open();
    EXPECT_EQ(d.mono.NAudioFFTReader::fftSize, 4096);

    NCheckBox* const accuracy = FindNamed<NCheckBox>(w, "HighAccuracy");
    // The default is on, so one click turns it off. No events are run before the checks, so the
    // handler has to act within the click. The FFT size grows from 4096 to 16384 when the option
    // goes off, not when it goes on.
    accuracy->Click(NVector2DT<int>(2, 2));
    EXPECT_FALSE(d.view->settings.HighAccuracy);
    EXPECT_EQ(d.mono.NAudioFFTReader::fftSize, 16384) << "re-initialised at its own rate";

    // The limits are written straight to the record, so the tuner takes them over when the mode
    // changes. Ratio 0.5 over modes 0 to 2 selects mode 1.
    d.view->settings.MinFrequency = 50.0;
    d.view->settings.MaxFrequency = 800.0;
    NSwitcher* const mode = FindNamed<NSwitcher>(w, "PitchDetectionMode");
    mode->SetRatio(0.5, 0);
    EXPECT_EQ(d.view->settings.PitchDetectionMode, 1);
    EXPECT_EQ(d.mono.mode, NPitchDetectionMode::kSpectrum);
    EXPECT_EQ(d.mono.lowestFrequency, 50.0);
    EXPECT_EQ(d.mono.highestFrequency, 800.0);
}

TEST_F(TunerSettingsEditorTest, APresetSavedInTunerSettingsLoadsBackAndRunsTheHandlers)
{
    Desk d(true, true);
    d.mono.Initialize(48000.0);
    NTunerSettings& s = d.view->settings;
    s.BaseFrequency = 442.0;
    s.HighAccuracy = false;
    s.PitchDetectionMode = 2;
    s.Note[0] = 35;
    s.Note[6] = -1;
    NTunerSettingsEditor& w = d.Open();
    w.presetManager.AddNamedPreset(w, NStringT<60>("Drop D"), 0, 1);
    EXPECT_TRUE(std::filesystem::exists(user + "/TunerSettings.presets"));

    // Puts the record back to its defaults and recomputes both tuners, so the values checked after
    // loading can't be left over from before the preset was saved.
    s.BaseFrequency = 440.0;
    s.HighAccuracy = true;
    s.PitchDetectionMode = 0;
    s.Note[0] = -1;
    s.Note[6] = 64;
    d.poly.UpdateFrequencies();
    d.mono.Initialize(48000.0);
    ASSERT_EQ(d.mono.NAudioFFTReader::fftSize, 4096);

    w.presetManager.LoadXML();
    NPointerList<NXmlItem, 0> presets;
    w.presetManager.GetPresetList(w.presetManager.Root, presets, 0);
    NXmlItem* stored = nullptr;
    // The loop doesn't stop at a match, so with duplicate names the last one would be loaded. An
    // entry without a name compares as empty and is passed over.
    for (int i = 0; i < presets.GetCount(); ++i)
        if (Utf8(presets[i]->GetAttribute("name", NStringT<60>())) == "Drop D")
            stored = presets[i];
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(w.presetManager.LoadPreset(*stored, &w));
    // Events are run before the checks so that work queued by the load has been done.
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(s.BaseFrequency, 442.0);
    EXPECT_FALSE(s.HighAccuracy);
    EXPECT_EQ(s.PitchDetectionMode, 2);
    EXPECT_EQ(s.Note[0], 35);
    EXPECT_EQ(s.Note[6], -1);
    // The handler ran: targets from the loaded notes and standard, the tuner re-initialised
    // for the loaded accuracy with the loaded mode.
    EXPECT_NEAR(d.poly.frequencies[0].load(), 442.0 * std::exp2((35.0 - 69.0) / 12.0), 1e-9);
    // The seventh note was saved as off, so its target must return to -1 from the value computed
    // for note 64.
    EXPECT_EQ(d.poly.frequencies[6].load(), -1.0);
    EXPECT_EQ(d.mono.NAudioFFTReader::fftSize, 16384);
    EXPECT_EQ(d.mono.mode, NPitchDetectionMode::kLoudestFrequency);
    // The controls show the loaded record.
    EXPECT_EQ(Utf8(FindNamed<NKnob>(w, "BaseFrequency")->GetValue()->GetText()), "442.00 Hz");
    EXPECT_EQ(Utf8(FindNamed<NValueButton>(w, "Note1")->GetValue()->GetText()), "35 (B1)");
}
} // namespace
