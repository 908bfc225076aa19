/*
 * Turns clicks on piano keys and octave buttons into frequency text in the field of a typed-value
 * window, and selects the key that matches the text already there. The field's text is the shared
 * state: the key selection and the octave step both start from GetFrequency, and both kinds of
 * click end in WriteFrequency. The tuning lives in the panel while the button that edits it lives
 * beside the panel, so the destructor and the destroy handler keep either one from reaching the
 * other once it is gone.
 */
#include "gui/loader/NValueFrequencyTextEditorPiano.h"

#include <cmath>

#include "base/strings/NUnitText.h"
#include "gui/basics/NButton.h"
#include "gui/core/NLayout.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NPiano.h"
#include "gui/widgets/NValueButton.h"

namespace
{
// Above zero, so that the logarithm in KeyOfFrequency stays finite for a field without a readable
// number.
constexpr double kLowestHz = 1e-5;
constexpr double kHighestHz = 20000.0;
constexpr int kOctaveTag = 0;
} // namespace

NValueFrequencyTextEditorPiano::NValueFrequencyTextEditorPiano(NEditTextDialog& dialog_, double lowestHz,
                                                               double highestHz)
    : NContainer(dialog_.GetExtensionArea(), NStringT<60>("NoteToFrequency")),
      dialog(dialog_),
      minimum(lowestHz),
      maximum(highestHz),
      tuning(NTypeStorage<double, double>(440.0), 400.0, 480.0)
{
    piano = new NPiano(*this, NStringT<60>("Piano"), NPianoScrollMode::kZoomer);
    SetClientLayout(piano);
    piano->OnLeftClick.Add(this, &NValueFrequencyTextEditorPiano::OnNoteChange);
    SelectKeyOfText();

    NControl& area = dialog.GetExtensionArea();
    (new NLayoutTop(area))->Add(*this);

    NLayout* const row = new NLayoutTop(area);
    tuningButton = new NValueButton(area, NStringT<60>("Tuning"), &tuning, 0);
    // The button belongs to the area and can go before the panel does; this handler then clears
    // the pointer that the destructor would otherwise write through.
    tuningButton->OnDestroy.Add(this, &NValueFrequencyTextEditorPiano::OnTuningButtonDestroyed);
    area.CreateLabelForControl<NLabel>(NContent(NStringT<60>("Tuning"), NSet<char>(char(24))), *tuningButton);
    for (int step : {-1, 1})
    {
        auto* const octave = new NButton(
            area, NStringT<60>(), NContent(NStringT<60>(step < 0 ? "Octave down" : "Octave up"), NSet<char>(char(24))),
            NButton::ClickHandler());
        // One handler serves both buttons, and the tag carries the direction.
        octave->tags.SetValue(kOctaveTag, step);
        // A click leaves the focus where it was: Return then confirms the window instead
        // of stepping another octave.
        octave->SetA(kTabStop, false);
        octave->OnClick.Add(this, &NValueFrequencyTextEditorPiano::OnOctaveChange);
        row->Add(*octave);
    }
    dialog.Initialize();
}

NValueFrequencyTextEditorPiano::~NValueFrequencyTextEditorPiano()
{
    // The area destroys the panel before the row beside it: the button must not keep
    // pointing at the tuning that goes with the panel.
    if (tuningButton != nullptr)
        tuningButton->value = nullptr;
}

void NValueFrequencyTextEditorPiano::OnTuningButtonDestroyed(NOnNotifyParams&)
{
    tuningButton = nullptr;
}

double NValueFrequencyTextEditorPiano::GetFrequency() const
{
    // A window without an editor reads like an empty field.
    double const f = NSTRINGTOFREQUENCY(dialog.editor != nullptr ? dialog.editor->GetText() : NStringT<60>());
    // Written so that NaN lands on the lowest frequency.
    if (!(f > kLowestHz))
        return kLowestHz;
    return f < kHighestHz ? f : kHighestHz;
}

int NValueFrequencyTextEditorPiano::KeyOfFrequency(double frequencyHz, double tuningHz)
{
    // At a tuning of 440, 261.63 Hz gives a logarithm of about -0.75, so 69 - 9 = 60. 20000 Hz
    // comes to about 135 and ends at 127.
    int const key = NRoundToInt32(69.0 + 12.0 * std::log2(frequencyHz / tuningHz));
    return key < 0 ? 0 : key > 127 ? 127 : key;
}

void NValueFrequencyTextEditorPiano::SelectKeyOfText()
{
    piano->SetSelected(NTypeStorage<int, int>(KeyOfFrequency(GetFrequency(), tuning.GetValue())), 1);
    piano->SetFlag(NPiano::kEnsureSelectedVisible, true);
    piano->SetB(kEnableSaveState, false);
}

// Writes the number as computed; limits apply when GetFrequency reads it back, so 15000 Hz doubled
// shows as 30000 and then reads as 20000.
void NValueFrequencyTextEditorPiano::WriteFrequency(double frequencyHz)
{
    if (dialog.editor == nullptr)
        return;
    NStringT<60> text;
    text.InitializeFloat(frequencyHz, 4);
    dialog.editor->SetText(text);
}

void NValueFrequencyTextEditorPiano::OnNoteChange(NOnClickParams&)
{
    // The inverse of KeyOfFrequency: key 60 at 440 Hz gives 440 * 2^(-9/12), about 261.6256 Hz.
    WriteFrequency(tuning.GetValue() * std::exp2(double(piano->selectedKey.Get() - 69) / 12.0));
}

void NValueFrequencyTextEditorPiano::OnOctaveChange(NOnClickParams& params)
{
    int64_t const step = params.control != nullptr ? params.control->tags.GetValue(kOctaveTag) : 0;
    double const f = GetFrequency();
    WriteFrequency(step < 1 ? f * 0.5 : f * 2.0);
}

void NValueFrequencyTextEditorPiano::LoadState(NXmlItem& item)
{
    NContainer::LoadState(item);
    // Comes after the common state, so that the selection follows the field's text whatever that
    // state held.
    SelectKeyOfText();
}

void NRegisterValueFrequencyTextEditorPiano()
{
    // The result of new is not kept, because the extension area owns the panel.
    NGetValueEditorPanels().addFrequencyPiano = [](NEditTextDialog& dialog, double lowestHz, double highestHz) {
        new NValueFrequencyTextEditorPiano(dialog, lowestHz, highestHz);
    };
}
