/*
 * Builds the window that edits a tuner view's settings record in place. The controls are bound to
 * the record's own fields, so the change handlers carry no value: they tell the tuner or poly
 * tuner to take up the settings and, where needed, redraw the view. A loaded preset concerns the
 * whole record at once, so its handler updates both detectors and then refreshes every control.
 * The window holds pointers into the view and its record, so the view has to outlive it.
 */
#include "gui/analysis/NTunerSettingsEditor.h"

#include "base/keywords/NModuleKeywords.h"
#include "dsp/spectral/NPolyTuner.h"
#include "dsp/spectral/NTuner.h"
#include "gui/analysis/NPolyTunerView.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"
#include "gui/core/NWindowMenu.h"
#include "gui/widgets/NCheckBox.h"
#include "gui/widgets/NKnob.h"
#include "gui/widgets/NSwitcher.h"
#include "gui/widgets/NValueButton.h"
#include "params/values/NValueEnumT.h"
#include "params/values/NValueMIDINote.h"
#include "params/values/NValueNumber.h"

namespace
{
char const kBaseFrequencyHelp[] =
    "<name>Base frequency</name> defines the pitch standard, the predefined middle A frequency, which is normally "
    "440Hz, but you may want to define it differently for specific musical purposes.";
char const kModeHelp[] =
    "<name>Pitch detection mode</name> controls the way the pitch is detected. By default the <value>Robust</value> "
    "algorithm is used, which takes into account both spectrum and time properties of the audio signal. In most "
    "signals the fundamental frequency is related to the loudest harmonics as well, so normally the engine analyses "
    "these relations to find the most probable fundamental. However in some instruments such as bells, there may be "
    "lots of inharmonic content available and not so many harmonics, which may confuse the engine. In that case try "
    "some of the other modes to see which works the best.";

constexpr double kLowestBase = 400.0;
constexpr double kHighestBase = 480.0;

NContent Text(char const* text)
{
    return NContent(text, NSet<char>());
}

// The record keeps the switch as bool; the check box binds a char of the same byte.
char* AsChar(bool& flag)
{
    // The cast needs equal sizes, and access through char is allowed for any object. A bool may
    // hold only 0 or 1, so the binding relies on the check box storing just those two values.
    static_assert(sizeof(bool) == sizeof(char));
    return reinterpret_cast<char*>(&flag);
}

// The record is the view's, never the window's: no control takes part in the window state.
void KeepOutOfWindowState(NControl& control)
{
    control.SetB(NControl::kEnableSaveState, false);
}

// Works from the parent down through all nested controls, so those inside the panels are reached
// too.
void ActualiseTree(NControl& control)
{
    control.Actualise();
    for (int i = 0; i < control.GetSubControlCount(); ++i)
        ActualiseTree(*control.GetSubControl(i));
}
} // namespace

NTunerSettingsEditor::NTunerSettingsEditor(NPolyTunerView& tunerView)
    : NControl(NWindowParentOf(tunerView), NStringT<60>("TunerSettings")), view(&tunerView)
{
    // On the desktop the window gets no host control; otherwise the view itself is passed as the
    // host.
    MakeWindow(tunerView.IsDesktop() ? nullptr : &tunerView, NStringT<60>("Tuner settings"), 0, NVector2DT<int>(0, 0),
               NVector2DT<int>(1, 1), 0);

    NTunerSettings& record = view->settings;
    presetManager.Initialize(record, NStringT<60>("TunerSettings"), this, NStringT<60>());
    // Loading a preset does not go through the individual controls' change handlers, so this one
    // subscription has to do the work of all of them.
    presetManager.OnPresetLoaded.Add(this, &NTunerSettingsEditor::OnPreset);
    presetManager.CreateCaptionButton(*this, 1, 0, 0, 0);
    CreateCloseButton(NContent());

    auto* const top = new NLayoutTop(*this);
    auto* const base = new NValueNumber<double, double, 0, 0>(NTypeStorage<double, double>(&record.BaseFrequency),
                                                              kLowestBase, kHighestBase);
    base->defaultValue = 440.0;
    // One step is (480 - 400) / 4000 = 0.02 Hz, and the large step below is ten times that, 0.2
    // Hz.
    base->increment = (kHighestBase - kLowestBase) / 4000.0;
    base->largeIncrement = 10.0 * base->increment;
    base->format = NStringT<4>("{0.2} Hz");
    base->EnsureRange();
    baseFrequencyKnob = new NKnob(*this, NStringT<60>("BaseFrequency"), base, 1);
    baseFrequencyKnob->SetHelpMessage(NStringT<60>(kBaseFrequencyHelp));
    KeepOutOfWindowState(*baseFrequencyKnob);
    top->Add(CreateLabelForControl<NLabel>(Text("Base frequency"), *baseFrequencyKnob));
    top->Add(*baseFrequencyKnob);
    baseFrequencyKnob->OnChange.Add(this, &NTunerSettingsEditor::OnBaseFrequency);

    BuildTunerPanel();
    BuildPolyTunerPanel();
}

NTunerSettingsEditor::~NTunerSettingsEditor()
{
    // Unsubscribed before the controls go, because OnPreset walks the control tree and must not
    // run on a window half taken down.
    presetManager.OnPresetLoaded.Delete(this);
    // The controls hold handlers of this window: they go while it is whole.
    DestroyControls(0);
}

NPanel* NTunerSettingsEditor::AddPanel(char const* name)
{
    auto* const panel = new NPanel(*this, NStringT<60>(name), 1);
    panel->SetCaption(NStringT<60>(name), NCaptionType::kSmall);
    (new NLayoutTop(*this))->Add(*panel);
    auto* const spacer = new NSpacer(*panel, NStringT<60>("Spacer"));
    spacer->minimalClientSize = NVector2DT<int>(8, 8);
    (new NLayoutTop(*panel))->Add(*spacer);
    // The grid has to stay the last layout created here: BuildTunerPanel finds it as the last
    // entry of the panel's layouts.
    new NLayoutGrid(*panel, 2, 0);
    return panel;
}

void NTunerSettingsEditor::BuildTunerPanel()
{
    NTunerSettings& record = view->settings;
    tunerPanel = AddPanel("Tuner");
    auto* const mode = new NValueEnumT<NPitchDetectionMode>(&record.PitchDetectionMode, NPitchDetectionMode::kRobust);
    mode->EnsureRange();
    modeSwitcher = new NSwitcher(*tunerPanel, NStringT<60>("PitchDetectionMode"), mode, 1, 1);
    modeSwitcher->SetHelpMessage(NStringT<60>(kModeHelp));
    KeepOutOfWindowState(*modeSwitcher);
    tunerPanel->CreateLabelForControl<NLabel>(Text("Pitch detection mode"), *modeSwitcher);
    modeSwitcher->OnChange.Add(this, &NTunerSettingsEditor::OnUpdateTuner);

    highAccuracyBox = new NCheckBox(*tunerPanel, NStringT<60>("HighAccuracy"), Text("High accuracy detector"),
                                    NTypeStorage<char, char>(AsChar(record.HighAccuracy)));
    KeepOutOfWindowState(*highAccuracyBox);
    // The last layout is the grid made at the end of AddPanel. The check box carries its own
    // caption, so it is added directly, without a separate label.
    tunerPanel->layouts[tunerPanel->layouts.GetCount() - 1]->Add(*highAccuracyBox);
    highAccuracyBox->OnChange.Add(this, &NTunerSettingsEditor::OnInitializeTuner);
    // The controls are built even without a tuner and the panel is only disabled, so the member
    // pointers are set either way and the record's values remain visible.
    if (view->tuner == nullptr)
        tunerPanel->SetEnabled(0);
}

void NTunerSettingsEditor::BuildPolyTunerPanel()
{
    NTunerSettings& record = view->settings;
    polyTunerPanel = AddPanel("PolyTuner settings");
    // The count starts at 1 for the captions and names, so the record and the button array are
    // indexed with k - 1: "Note 1" edits Note[0].
    for (int k = 1; k <= NTunerSettings::kNotes; ++k)
    {
        NStringT<60> number;
        number.InitializeInt(k, 10, 0, ' ');
        NStringT<60> caption("Note ");
        caption << number;
        NStringT<60> name("Note");
        name << number;
        // MIDI notes run from 0 to 127; -1 is one extra value below them.
        auto* const note = new NValueMIDINoteMinOff(NTypeStorage<int, int>(&record.Note[k - 1]), -1, 127);
        note->EnsureRange();
        // The default is the note the record holds while the window is being built, not a fixed
        // pitch like the 440 Hz above. Loading a preset later leaves this default as it was.
        note->defaultValue = record.Note[k - 1];
        note->increment = 1;
        note->largeIncrement = 10;
        auto* const button = new NValueButton(*polyTunerPanel, name, note, 1);
        KeepOutOfWindowState(*button);
        polyTunerPanel->CreateLabelForControl<NLabel>(NContent(caption, NSet<char>()), *button);
        button->OnChange.Add(this, &NTunerSettingsEditor::OnUpdateNotes);
        noteButtons[k - 1] = button;
    }
    // Tested separately from the tuner, since a view may have either detector without the other.
    if (view->polyTuner == nullptr)
        polyTunerPanel->SetEnabled(0);
}

void NTunerSettingsEditor::ShowRecord()
{
    // A preset changes the record behind the controls, so they have to be refreshed before they
    // show the new values.
    ActualiseTree(*this);
    view->UpdateFonts();
    view->Invalidate();
}

// A preset may change any field, so this combines what the single handlers do: the detection mode
// is applied, the tuner is initialised again for the accuracy switch, and the poly tuner
// recomputes its frequencies. The display is refreshed last, when both detectors are up to date.
void NTunerSettingsEditor::OnPreset(NOnNotifyParams&)
{
    if (NTuner* const t = view->tuner)
    {
        t->ApplySettings();
        // Initialises at the rate already in use; the qualified name selects the sampleRate member
        // of NPitchFFTBase.
        t->Initialize(t->NPitchFFTBase::sampleRate);
    }
    if (NPolyTuner* const p = view->polyTuner)
        p->UpdateFrequencies();
    ShowRecord();
}

// A new detection mode is only applied, without the fresh initialisation that the accuracy switch
// triggers.
void NTunerSettingsEditor::OnUpdateTuner(NOnNotifyParams&)
{
    if (NTuner* const t = view->tuner)
        t->ApplySettings();
}

// The accuracy switch takes the heavier path and initialises the tuner again, keeping its sample
// rate.
void NTunerSettingsEditor::OnInitializeTuner(NOnNotifyParams&)
{
    if (NTuner* const t = view->tuner)
        t->Initialize(t->NPitchFFTBase::sampleRate);
}

void NTunerSettingsEditor::OnUpdateNotes(NOnNotifyParams&)
{
    if (NPolyTuner* const p = view->polyTuner)
        p->UpdateFrequencies();
    // The view is refreshed even without a poly tuner, because the edited notes belong to the
    // view's own record.
    view->UpdateFonts();
    view->Invalidate();
}

// The notes themselves stay the same here, so the fonts are left alone and only the poly tuner's
// frequencies are recomputed.
void NTunerSettingsEditor::OnBaseFrequency(NOnNotifyParams&)
{
    if (NPolyTuner* const p = view->polyTuner)
        p->UpdateFrequencies();
}
