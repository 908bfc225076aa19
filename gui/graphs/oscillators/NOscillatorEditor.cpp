/*
 * Carries edits from the controls into the oscillator the editor owns, and brings buttons, panels,
 * knobs and the harmonics axis back in line with it. The usual path of an edit is to update the
 * edited values, get them rendered, repaint and then run the editor's own change handlers.
 * PropagateChange chooses between rendering directly and leaving it to the bound parameter set.
 * The four helper windows are made on demand and report back through their OnChange, which leads
 * into the same path. They depend on this editor or its oscillator, so the destructor deletes them
 * before either goes.
 */
#include "gui/graphs/oscillators/NOscillatorEditor.h"

#include <algorithm>
#include <cmath>

#include "base/events/NEventProcessor.h"
#include "base/events/NEventSynchronizer.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "gui/basics/NButton.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/oscillators/NOscillatorEditorAdvanced.h"
#include "gui/graphs/oscillators/NOscillatorEditorHarmonicsGenerator.h"
#include "gui/graphs/oscillators/NOscillatorEnvelopeEditor.h"
#include "gui/graphs/oscillators/NOscillatorStepSequencerEditor.h"
#include "gui/graphs/oscillators/NOscillatorViewer.h"
#include "gui/menus/NMenu.h"
#include "gui/widgets/NKnob.h"
#include "params/sets/NParameterExtOscillator.h"

namespace
{
// Hidden, or never shown: the toggles treat both alike.
bool IsShown(NControl const& window)
{
    return window.size.x > 0 && window.size.y > 0 && window.IsVisibleButMayBeEmpty();
}
} // namespace

NOscillatorEditor::NOscillatorEditor(NControl& parent_, NStringT<60> const& id_)
    : NControl(parent_, id_), ownedOscillator(std::make_unique<NOscillator>())
{
    controlType = NControlType::kDisplay;
    oscillator = ownedOscillator.get();
    // Registered before the controls are built, because the help texts are looked up by key.
    NRegisterOscillatorEditorDocumentation();
    CreateGeneratorEditor(parent_, 0);
}

NOscillatorEditor::~NOscillatorEditor()
{
    // The handlers this editor attached to the oscillator's events go first, so nothing
    // below runs one on a half-destroyed editor.
    Clear();
    // The windows go while the oscillator is alive: the advanced one, for instance, removes itself
    // from the oscillator's events in its destructor.
    delete shapeMenu;
    shapeMenu = nullptr;
    delete generatorWindow;
    generatorWindow = nullptr;
    delete stepEditor;
    stepEditor = nullptr;
    delete envelopeEditor;
    envelopeEditor = nullptr;
    delete advancedWindow;
    advancedWindow = nullptr;
    // The children point at the values, the graphs and the oscillator: they go before them.
    if (magnitudesEditor != nullptr)
        magnitudesEditor->AxisRendererX = nullptr;
    if (phasesEditor != nullptr)
        phasesEditor->AxisRendererX = nullptr;
    DestroyControls(0);
}

// Reads the mode and never writes it, so it can run after anything that may have changed it. The
// null checks let it run while some of the controls do not exist.
void NOscillatorEditor::SynchroniseMode()
{
    bool const normal = oscillator->mode == NOscillatorMode::kNormal;
    bool const harmonicsMode = oscillator->mode == NOscillatorMode::kHarmonics;
    if (normalButton != nullptr)
        normalButton->SetSwitched(char(normal ? 1 : 0));
    if (harmonicsButton != nullptr)
        harmonicsButton->SetSwitched(char(harmonicsMode ? 1 : 0));
    if (normalPanel != nullptr)
        normalPanel->SetVisible(char(normal ? 1 : 0));
    if (harmonicsPanel != nullptr)
        harmonicsPanel->SetVisible(char(harmonicsMode ? 1 : 0));
    if (convertButton != nullptr)
        convertButton->SetEnabled(char(normal ? 1 : 0));
}

void NOscillatorEditor::InitializeControl()
{
    SynchroniseMode();
    oscillator->GetPresetManager().UpdatePresetName();
    NControl::InitializeControl();
    Actualise();
}

void NOscillatorEditor::Actualise()
{
    Invalidate();
    for (NKnob* knob : {shapeKnob, customKnob, stepKnob, smoothKnob})
        if (knob != nullptr)
            knob->Actualise();
    Invalidate();
    SynchroniseMode();
}

// The axis list is shared, so both editors let go of it while it is emptied and refilled. A count
// of 4 gives ticks 0 to 4 at 0, 0.25, 0.5, 0.75 and 1; a negative count leaves the axis without
// ticks.
void NOscillatorEditor::ActualiseHarmonicsAxisRenderer()
{
    NGraphEditor* const editors[] = {magnitudesEditor, phasesEditor};
    for (NGraphEditor* e : editors)
        if (e != nullptr)
            e->AxisRendererX = nullptr;
    NAxisRendererList& axis = harmonics.harmonicsAxis;
    axis.Clear();
    int const stored = oscillator->SettingsHarmonics.Count;
    if (stored >= 0)
    {
        // A stored count of 0 would put every tick at 0 / 0: the axis has at least one step.
        int const n = std::max(stored, 1);
        double const step = 1.0 / n;
        for (int i = 0; i <= n; ++i)
        {
            NStringT<60> const text = NStringT<60>::Format(NStringT<60>("{0}")).arg((long long)i);
            axis.Add(i * step, NContent(text, NSet<char>()));
        }
    }
    for (NGraphEditor* e : editors)
        if (e != nullptr)
            e->AxisRendererX = &axis;
    Invalidate();
}

// Harmonics edits take the event path only when the set automates its harmonics entry; other edits
// need just a bound set and an assignable oscillator. In the remaining cases the oscillator is
// rendered here, before the handlers run.
void NOscillatorEditor::PropagateChange(bool harmonicsChange)
{
    NParameterExtOscillator* const set = oscillator->BoundParameters;
    bool const published =
        !harmonicsChange || (set != nullptr && set->automate[NParameterExtOscillator::kHarmonics] != 0);
    if (set != nullptr && oscillator->Assignable && published)
    {
        // The parameter set renders when it hears the change event.
        oscillator->MarkForRender(false);
        NEventSynchronizer sync;
        oscillator->RaisePendingChange();
    }
    else
    {
        oscillator->InitializeByEdited();
        oscillator->Initialize();
    }
    Invalidate();
    ExecuteOnChangeImmediately();
}

void NOscillatorEditor::OnModeChange(NOnNotifyParams& p)
{
    // The cast is unchecked, so this handler belongs on controls only. A button without tag 0
    // falls back to the current mode, which is then simply applied again.
    auto* const button = static_cast<NControl*>(p.sender);
    if (button == nullptr)
        return;
    int const wanted = int(button->tags.GetValue(0, oscillator->mode));
    if (wanted != NOscillatorMode::kNormal && wanted != NOscillatorMode::kHarmonics)
        return;
    oscillator->mode = wanted;
    oscillator->InitializeByEdited();
    oscillator->Initialize();
    SynchroniseMode();
    Initialize();
    ExecuteOnChangeImmediately();
}

void NOscillatorEditor::OnConvertShapeToHarmonics(NOnNotifyParams&)
{
    oscillator->ConvertShapeToHarmonics();
    SynchroniseMode();
    Initialize();
    ExecuteOnChangeImmediately();
}

void NOscillatorEditor::OnMainShapeChange(NOnNotifyParams&)
{
    PropagateChange(false);
}

// Writes the shape past the knob, so the knob is told to re-read it. Without a bound parameter set
// the shape is rendered here; with one, the shape setting's event is what announces it. A missing
// tag reads as -1 and is refused like an index outside the shape list.
void NOscillatorEditor::OnSetShape(NOnNotifyParams& p)
{
    auto* const button = static_cast<NControl*>(p.sender);
    if (button == nullptr)
        return;
    int64_t const shape = button->tags.GetValue(0, -1);
    if (shape < 0 || shape >= NOscillator::kShapeCount)
        return;
    oscillator->edited.Shape = double(shape);
    if (oscillator->BoundParameters == nullptr)
    {
        oscillator->InitializeByEdited();
        oscillator->Initialize();
    }
    if (shapeKnob != nullptr)
        shapeKnob->Actualise();
    Invalidate();
    NOnNotifyParams copy = p;
    oscillator->OnSettingChange[NOscillator::kShapeSetting].ExecuteImmediately(copy);
    ExecuteOnChangeImmediately();
}

// Attached to the OnChange of all four helper windows, so an edit in one of them is published or
// rendered like one made in the editor itself.
void NOscillatorEditor::OnAdvancedShapeChange(NOnNotifyParams&)
{
    PropagateChange(false);
}

void NOscillatorEditor::OnHarmonicsChange(NOnItemParams<int>&)
{
    PropagateChange(true);
}

void NOscillatorEditor::OnHarmonicsCountChange(NOnNotifyParams&)
{
    oscillator->InitializeByEdited();
    oscillator->Initialize();
    // Has to follow a new count, since both the number of ticks and their positions (i / n) depend
    // on it.
    ActualiseHarmonicsAxisRenderer();
    Invalidate();
    ExecuteOnChangeImmediately();
}

void NOscillatorEditor::OnPresetLoad(NOnNotifyParams&)
{
    Initialize();
    ExecuteOnChangeImmediately();
}

// The window is built at the first click and afterwards only shown or hidden, so it stays
// subscribed until the destructor deletes it.
void NOscillatorEditor::OnAdvancedSettings(NOnNotifyParams&)
{
    if (advancedWindow != nullptr)
    {
        if (IsShown(*advancedWindow))
            advancedWindow->Hide();
        else
            advancedWindow->Show();
        return;
    }
    advancedWindow = new NOscillatorEditorAdvanced(*oscillator, *this);
    advancedWindow->OnChange.Add(this, &NOscillatorEditor::OnAdvancedShapeChange);
    advancedWindow->Show();
}

void NOscillatorEditor::OnHarmonicsRandomizer(NOnNotifyParams&)
{
    if (generatorWindow != nullptr)
    {
        if (IsShown(*generatorWindow))
            generatorWindow->Hide();
        else
            generatorWindow->Show();
        return;
    }
    generatorWindow = new NOscillatorEditorHarmonicsGenerator(*oscillator, *this);
    generatorWindow->OnChange.Add(this, &NOscillatorEditor::OnAdvancedShapeChange);
    generatorWindow->Show();
}

// Unlike the advanced window, this one is rebuilt at each opening. A click while it is shown
// closes it and stops there; one that exists but is hidden is thrown away and replaced by a fresh
// one.
void NOscillatorEditor::OnEditEnvelope(NOnNotifyParams&)
{
    if (envelopeEditor != nullptr)
    {
        bool const wasShown = IsShown(*envelopeEditor);
        envelopeEditor->Hide();
        delete envelopeEditor;
        envelopeEditor = nullptr;
        if (wasShown)
            return;
    }
    envelopeEditor = new NOscillatorEnvelopeEditor(*this, *oscillator);
    envelopeEditor->OnChange.Add(this, &NOscillatorEditor::OnAdvancedShapeChange);
    envelopeEditor->Show();
}

void NOscillatorEditor::OnEditStep(NOnNotifyParams&)
{
    if (stepEditor != nullptr)
    {
        bool const wasShown = IsShown(*stepEditor);
        stepEditor->Hide();
        delete stepEditor;
        stepEditor = nullptr;
        if (wasShown)
            return;
    }
    stepEditor = new NOscillatorStepSequencerEditor(*this);
    stepEditor->OnChange.Add(this, &NOscillatorEditor::OnAdvancedShapeChange);
    stepEditor->Show();
}

void NOscillatorEditor::OnHarmonicsRandomizerRandom(NOnNotifyParams& p)
{
    auto* const clicked = static_cast<NControl*>(p.sender);
    NControl* const window = clicked != nullptr && clicked->GetTopLevel() != nullptr ? clicked->GetTopLevel() : this;
    // The modifier keys are read from the window that was clicked in, which need not be this
    // editor. With the command key held, the amount is a tenth.
    double const amount = (window->GetButtons() & NSystemEvent::kCommand) != 0 ? 0.1 : 1.0;
    oscillator->RandomizeHarmonicGenerator(amount);
    oscillator->HarmonicGenerator(oscillator->editedHarmonics);
    oscillator->InitializeByEdited();
    oscillator->MarkForRender(true);
    {
        NEventSynchronizer sync;
        oscillator->RaisePendingChange();
    }
    Invalidate();
    ExecuteOnChangeImmediately();
}

bool NOscillatorEditor::SaveState(NXmlItem& item)
{
    NControl::SaveState(item);
    // Stored when embedded, or when top-level with the flag set. LoadState tests the same
    // condition; changing one without the other would break the round trip.
    if (!(IsTopLevel() && !HasB(kSaveSubControlState)))
    {
        NXmlStore store(item.GetSubItem(NStringT<60>("value")), NXmlStore::kStoring);
        oscillator->Store(store);
    }
    return true;
}

void NOscillatorEditor::LoadState(NXmlItem& item)
{
    NControl::LoadState(item);
    if (IsTopLevel() && !HasB(kSaveSubControlState))
        return;
    NXmlItem* const value = item.GetExistingSubItem(NStringT<60>("value"));
    // A state without a "value" item leaves the oscillator as it was.
    if (value == nullptr)
        return;
    NXmlStore store(value, 0);
    oscillator->Store(store);
    oscillator->InitializeByEdited();
    oscillator->Initialize();
}
