/*
 * Builds the window that edits an oscillator's advanced settings and keeps both in step. Switches
 * and curves work directly on the oscillator's fields, while each number on a knob or value button
 * is a copy: Bind pairs it with its field, OnNumberEdited carries an edit to the field and
 * ReadFields carries the field back. Handlers run in the order they were added, so the copy
 * reaches the field before the owner, a setting's listeners or a render look at it. Loading a
 * preset or changing the sample ends in AfterWholeChange, which renders and refreshes the whole
 * window.
 */
#include "gui/graphs/oscillators/NOscillatorEditorAdvanced.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

#include "audio/NAudioBuffer.h"
#include "audio/NOscillatorSampleCodecFLAC.h"
#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"
#include "gui/graphs/envelopes/NEnvelopeEditor.h"
#include "gui/graphs/oscillators/NOscillatorEditor.h"
#include "gui/lists/NFileDialog.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/widgets/NCaptionButtonEnable.h"
#include "gui/widgets/NCheckBox.h"
#include "gui/widgets/NKnob.h"
#include "gui/widgets/NValueButton.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueStereo.h"

namespace
{
using NumberValue = NValueNumber<double, double, 0, 0>;

char const kSettingsHelp[] = "<name>Settings panel</name> contains some global settings of the oscillator.";
char const kCustomSampleHelp[] =
    "<name>Custom sample panel</name> contains parameters of the custom sample that you can load and mix with the "
    "other sources. Do NOT confuse this with a sampler, the custom sample is taken as one period of the waveform. "
    "It can be used for creative effects and it can be used to import a custom waveform. The custom sample is then "
    "stored with limited precision within the settings, so the sample does not need to be kept on the system, but "
    "note that these settings may be quite large. To limit the space required by the settings, the sample is stored "
    "only if the depth is not 0%, meaning only if the sample is actually used.";
char const kShapeHelp[] =
    "<name>Shape panel</name> contains parameters performing various transformations on the signal shape. Please "
    "note that most transformation require a significant amount of CPU resources, so you should not automate or "
    "modulate the signal shape if you are using them.";
char const kHarmonicsHelp[] = "<name>Harmonics panel</name> lets you add separate harmonics of the original signal.";
char const kPostProcessingHelp[] =
    "<name>Post-processing panel</name> lets you post-process the shape after all the previous generator items.";
char const kDepthHelp[] =
    "<name>Depth</name> controls the amount of custom sample mix. 0% means the sample is not used even if there "
    "actually is one loaded. 100% means the sample completely overrides the basic shape, custom shape, step "
    "sequencer... However, transformations are still performed on the sample.";
char const kTransformHelp[] =
    "<name>Shape transformation graph</name> lets you perform arbitrary modification of the graph shape. Basically "
    "this graph lets you modify the shape \"in time\". The Y axis represents the position in the source signal "
    "related to the position in the target signal. The best way to check what it does is simply to try it.";
char const kAmplitudeTransformHelp[] =
    "<name>Amplitude transformation graph</name> lets you perform arbitrary modification of the graph amplitude. "
    "Basically this graph lets you modify the shape's level, vertical axis. The X axis represents the original "
    "values, the Y axis defines the resulting values. The best way to check what it does is simply to try it.";

// The oscillator keeps its switches as bool; the widgets bind a char of the same byte.
char* AsChar(bool& flag)
{
    // The widget may store nothing but 0 or 1 through this pointer, since any other byte is not a
    // valid bool. The assertion covers only the size.
    static_assert(sizeof(bool) == sizeof(char));
    return reinterpret_cast<char*>(&flag);
}

// What a control shows of a field: the number clamped into the range, the default for one
// that is not a number at all.
double Shown(double field, double lo, double hi, double fallback)
{
    // In a range of -1 to 1, a field of 1.7 shows as 1, but an infinite one shows the fallback,
    // not the nearer end. The field itself is left alone.
    return std::isfinite(field) ? std::clamp(field, lo, hi) : fallback;
}

// A value of type V over its own number, set up as the window's controls need it.
template <class V>
V* MakeValue(double field, double lo, double hi, double defaultNumber, double origin)
{
    // The value starts from a cleaned copy of the field and is not connected to it; Bind makes
    // that connection. It is handed on to the control, and this window never deletes it.
    auto* const v = new V(NTypeStorage<double, double>(Shown(field, lo, hi, defaultNumber)), lo, hi);
    v->defaultValue = defaultNumber;
    v->origin = origin;
    // One step is 1/4000 of the range: 0.0005 for -1 to 1, 0.0025 for 0 to 10, with large steps
    // ten times that. An empty range would give a step of 0, so 1 is used instead.
    double const inc = (hi - lo) * 0.00025;
    v->increment = inc > 0.0 ? inc : 1.0;
    v->largeIncrement = 10.0 * v->increment;
    return v;
}

NContent Text(char const* text)
{
    return NContent(text, NSet<char>());
}

// Kept out of the window state: the field is the oscillator's, never the window's.
void KeepOutOfWindowState(NControl& control)
{
    control.SetB(NControl::kEnableSaveState, false);
}

void KeepOutOfWindowState(NCaptionButton& button)
{
    // Clears this one bit and leaves the button's other flags as they are.
    button.flags &= ~NCaptionButton::kKeepsState;
}

NStringT<60> Decimal(int n)
{
    NStringT<60> text;
    text.InitializeInt(n, 10, 0, ' ');
    return text;
}
} // namespace

NOscillatorEditorAdvanced::NOscillatorEditorAdvanced(NOscillator& edited, NOscillatorEditor& owner)
    : NWindow(NWindowParentOf(owner), NStringT<60>("SignalGenerator_AdvancedSettings")), oscillator(edited)
{
    MakeWindow(owner.IsDesktop() ? nullptr : &owner, NStringT<60>("Advanced settings"), 0, NVector2DT<int>(0, 0),
               NVector2DT<int>(1, 1), 0);
    minimalClientSize.x = 300;

    // The manager works through this window: SavePreset and LoadPreset below add the oscillator's
    // advanced settings to what the preset base stores.
    presetManager.Initialize(*this, NStringT<60>("NOscillator_AdvancedSettings"), this, NStringT<60>());
    presetManager.CreateCaptionButtonRandom(*this, 1, 1);
    presetManager.CreateCaptionButton(*this, 1, 0, 1, 1);
    presetManager.CreateCaptionButtonsCopyPaste(*this);
    CreateCloseButton(NContent());

    NLayout* const columns = new NLayoutTop(*this);
    auto* const left = new NContainer(*this, NStringT<60>("Left"));
    auto* const right = new NContainer(*this, NStringT<60>("Right"));
    columns->Add(*left);
    columns->Add(*right);
    BuildSettings(*left);
    BuildCustomSample(*left);
    BuildShape(*left);
    BuildHarmonics(*right);
    BuildPostProcessing(*right);
    BuildTransformations();

    // Subscribed once all controls are built, so OnOscillatorChange finds the list of numbers
    // complete.
    oscillator.OnChange.Add(this, &NOscillatorEditorAdvanced::OnOscillatorChange);
    // Covers the depth knob and the clear button, which have nothing to act on without a sample.
    // The load button is not in the group and stays usable.
    customSampleControls.SetEnabled(char(oscillator.settings.CustomSampleLoaded ? 1 : 0));
}

NOscillatorEditorAdvanced::~NOscillatorEditorAdvanced()
{
    // The oscillator outlives this window, so its event must drop the window first; a later change
    // would otherwise call into a deleted object.
    oscillator.OnChange.Delete(this);
    numbers.clear();
    customSampleControls.Clear();
    // The controls hold handlers of this window: they go while it is whole.
    DestroyControls(0);
}

// Each group gets a layout of its own in the column, so groups stack from the top in the order
// they are added. The panel returned is a child of the column; help may be null.
NPanel* NOscillatorEditorAdvanced::AddGroup(NControl& column, char const* name, char const* caption, char const* help)
{
    auto* const panel = new NPanel(column, NStringT<60>(name), 1);
    panel->SetCaption(NStringT<60>(caption), NCaptionType::kNormal);
    if (help != nullptr)
        panel->SetHelpMessage(NStringT<60>(help));
    (new NLayoutTop(column))->Add(*panel);
    return panel;
}

// Call this before other handlers are added to the control. The three pointers are not owned: the
// field must stay at the same address for as long as the window lives, and the list is emptied
// before the controls are destroyed.
void NOscillatorEditorAdvanced::Bind(NControlValue& control, NumberValue& value, double& field)
{
    numbers.push_back(BoundNumber{&value, &field, &control});
    KeepOutOfWindowState(control);
    // First of the control's handlers: every reaction after it sees the new field.
    control.OnChange.Add(this, &NOscillatorEditorAdvanced::OnNumberEdited);
}

// Edits leave through the window's own OnChange, where the oscillator editor listens and passes
// them to PropagateChange. That path gets them rendered, so a knob chained here needs no
// AddRender.
void NOscillatorEditorAdvanced::ChainToOwner(NControlValue& control)
{
    control.OnChange.Add(static_cast<ChangeEvent*>(&OnChange), &ChangeEvent::OnEvent);
}

// Tells the listeners of one particular setting. The index is not checked, so it has to be one of
// the oscillator's setting constants.
void NOscillatorEditorAdvanced::ChainToSetting(NControlValue& control, int setting)
{
    control.OnChange.Add(static_cast<ChangeEvent*>(&oscillator.OnSettingChange[setting]), &ChangeEvent::OnEvent);
}

void NOscillatorEditorAdvanced::AddRender(NControl& control)
{
    control.OnChange.Add(this, &NOscillatorEditorAdvanced::OnRenderHandler);
}

void NOscillatorEditorAdvanced::BuildSettings(NControl& column)
{
    NPanel* const panel = AddGroup(column, "Settings", "Settings", kSettingsHelp);
    NLayout* const grid = new NLayoutGrid(*panel, 2, 0);
    struct Box
    {
        char const* name;
        char const* caption;
        bool* field;
        bool render;
        int notify;
        char const* help;
    };
    // The check boxes write straight into these flags, so they skip Bind. A notify of -1 means
    // there is no setting event to raise. ShowHighlightPosition is a static member: its box
    // switches the indicator for every oscillator at once, and its row asks for no render.
    Box const boxes[] = {
        {"Normalize", "Normalize", &oscillator.Normalize, true, -1,
         "<name>Normalize</name> switch enables normalization to -1..+1. It is generally desirable since even if you "
         "draw a custom shape, you usually want it to have the full range. You may want to disable it if you want to "
         "create some custom shapes, where the level actually matters."},
        {"Invert", "Invert", &oscillator.Invert, true, NOscillator::kInvertSetting,
         "<name>Invert</name> switch simply inverts the output shape vertically."},
        {"Crossfading", "Enable crossfading", &oscillator.InterpolateShapeChanges, true, -1,
         "<name>Enable crossfading</name> enables interpolation between shapes when the shape is changing. This "
         "requires more CPU, but can avoid zipper noise when the shape is being modulated for example."},
        {"Position", "Show position", &NOscillator::ShowHighlightPosition, false, -1,
         "<name>Show position</name> makes the editor display a position indicator."},
        {"Interpolate10", "Interpolate between 1 and 0", &oscillator.Interpolate10, true, -1,
         "<name>Interpolate between 1 and 0</name> smoothens the discontinuity between 1 and 0 values, which is "
         "inevitable for shapes such as saw or rect for example. However when this is a high frequency oscillator "
         "(HFO), this discontinuity is what creates the highest frequencies, so it is actually desirable. When using "
         "it as an LFO, you may also want the discontinuity in some extreme cases."},
    };
    for (Box const& b : boxes)
    {
        // Nothing runs the oscillator with a known phase: there is no position to show.
        if (b.field == &NOscillator::ShowHighlightPosition && !(oscillator.PlayPosition >= 0.0))
            continue;
        auto* const box =
            new NCheckBox(*panel, NStringT<60>(b.name), Text(b.caption), NTypeStorage<char, char>(AsChar(*b.field)));
        box->SetHelpMessage(NStringT<60>(b.help));
        KeepOutOfWindowState(*box);
        grid->Add(*box);
        if (b.render)
            AddRender(*box);
        if (b.notify >= 0)
            box->OnChange.Add(static_cast<ChangeEvent*>(&oscillator.OnSettingChange[b.notify]), &ChangeEvent::OnEvent);
    }
}

void NOscillatorEditorAdvanced::BuildCustomSample(NControl& column)
{
    NPanel* const panel = AddGroup(column, "CustomSample", "Custom sample", kCustomSampleHelp);
    NLayout* const grid = new NLayoutGrid(*panel, 2, 0);
    double& depth = oscillator.edited.CustomSampleDepth;
    NumberValue* const value = MakeValue<NValuePercents>(depth, 0.0, 1.0, 0.0, 0.0);
    NKnob* const knob = panel->CreateLabelKnob(Text("Depth"), NStringT<60>("Depth"), value, 1);
    knob->SetHelpMessage(NStringT<60>(kDepthHelp));
    Bind(*knob, *value, depth);
    ChainToOwner(*knob);
    ChainToSetting(*knob, NOscillator::kCustomSampleSetting);

    auto* const clear = new NButton(*panel, NStringT<60>("Clear"), Text("Clear sample"), NButton::ClickHandler());
    clear->SetHelpMessage(
        NStringT<60>("<name>Clear sample</name> button removes the custom sample if it has been loaded."));
    clear->OnClick.Add(this, &NOscillatorEditorAdvanced::OnClearCustomSample);
    grid->Add(*clear);

    // The load button's strip runs before the grid, so it keeps the bottom of the panel.
    NLayout* const bottom = new NLayoutBottom(*panel);
    // A new layout joins the end of the panel's list, as this one just did; it is taken out there
    // and put back at the front.
    panel->layouts.Delete(panel->layouts.GetCount() - 1, 1);
    panel->layouts.Insert(0, bottom);
    auto* const load = new NButton(*panel, NStringT<60>("Load"), Text("Load sample"), NButton::ClickHandler());
    load->SetHelpMessage(NStringT<60>(
        "<name>Load sample</name> button displays a file selection window, which lets you select the custom sample "
        "file."));
    load->OnClick.Add(this, &NOscillatorEditorAdvanced::OnLoadCustomSample);
    bottom->Add(*load);

    customSampleControls.Add(knob);
    customSampleControls.Add(clear);
}

void NOscillatorEditorAdvanced::BuildShape(NControl& column)
{
    NPanel* const panel = AddGroup(column, "Shape", "Shape", kShapeHelp);
    new NLayoutGrid(*panel, 4, 0);
    NOscillator::ParameterSetNormal& e = oscillator.edited;
    struct Knob
    {
        char const* name;
        char const* label;
        double* field;
        bool degrees;
        int setting;
    };
    // All four run from -1 to 1 with 0 as default. The origin of 0.5 goes with ranges centred on
    // 0; ranges that start at 0 pass an origin of 0.0.
    Knob const knobs[] = {
        {"Phase", "Phase", &e.Phase, true, NOscillator::kPhaseSetting},
        {"Skew", "Skew", &e.Skew, false, NOscillator::kSkewSetting},
        {"FullSkew", "Full skew", &e.FullSkew, false, NOscillator::kFullSkewSetting},
        {"Halve", "Halve", &e.Halve, false, NOscillator::kHalveSetting},
    };
    for (Knob const& k : knobs)
    {
        // The conditional needs one pointer type for both value classes; casting the first branch
        // lets the second convert to it.
        NumberValue* const value =
            k.degrees ? static_cast<NumberValue*>(MakeValue<NValueDegrees01>(*k.field, -1.0, 1.0, 0.0, 0.5))
                      : MakeValue<NValuePercentsCO>(*k.field, -1.0, 1.0, 0.0, 0.5);
        NKnob* const knob = panel->CreateLabelKnob(Text(k.label), NStringT<60>(k.name), value, 1);
        Bind(*knob, *value, *k.field);
        ChainToOwner(*knob);
        ChainToSetting(*knob, k.setting);
    }
}

void NOscillatorEditorAdvanced::BuildHarmonics(NControl& column)
{
    NPanel* const panel = AddGroup(column, "Harmonics", "Harmonics", kHarmonicsHelp);
    auto* const grid = new NLayoutGrid(*panel, 3, 0);
    NOscillator::ParameterSetNormal& e = oscillator.edited;

    grid->Add(*new NLabel(*panel, NStringT<60>(), Text("1"), 0));
    // The fundamental lives in the settings, not among the edited parameters, and defaults to 1
    // where the other harmonics default to 0. It also renders directly, whichever path the owner's
    // handler takes.
    double& fundamental = oscillator.settings.Fundamental;
    NumberValue* const level = MakeValue<NValuePercentsCO>(fundamental, -1.0, 1.0, 1.0, 0.5);
    auto* const first = new NValueButton(*panel, NStringT<60>("1"), level, 1);
    grid->Add(*first);
    // The fundamental has no phase; skipping the third cell keeps harmonic 2 at the start of the
    // next row.
    grid->OmitOneField();
    Bind(*first, *level, fundamental);
    ChainToOwner(*first);
    AddRender(*first);

    for (int n = 2; n <= 8; ++n)
    {
        NStringT<60> const number = Decimal(n);
        grid->Add(*new NLabel(*panel, NStringT<60>(), NContent(number, NSet<char>()), 0));
        // Harmonics 2 to 8 occupy entries 0 to 6.
        double& amount = e.Harmonic[n - 2];
        double& phase = e.HarmonicPhase[n - 2];
        NumberValue* const amountValue = MakeValue<NValuePercentsCO>(amount, -1.0, 1.0, 0.0, 0.5);
        NumberValue* const phaseValue = MakeValue<NValueDegrees01>(phase, 0.0, 1.0, 0.0, 0.0);
        NStringT<60> phaseName(number);
        phaseName << "phase";
        auto* const amountButton = new NValueButton(*panel, number, amountValue, 1);
        auto* const phaseButton = new NValueButton(*panel, phaseName, phaseValue, 1);
        // The tag packs the entry and the kind: amount even, phase odd. Harmonic 3 is entry 1, so
        // its buttons carry 2 and 3. OnShapeHarmonicChangeHandler unpacks this and has to change
        // along with it.
        amountButton->tags.SetValue(0, 2 * (n - 2));
        phaseButton->tags.SetValue(0, 2 * (n - 2) + 1);
        grid->Add(*amountButton);
        grid->Add(*phaseButton);
        for (auto [button, value, field] :
             {std::tuple{amountButton, amountValue, &amount}, std::tuple{phaseButton, phaseValue, &phase}})
        {
            Bind(*button, *value, *field);
            ChainToOwner(*button);
            // Added last, so its listeners find the new value in the field.
            button->OnChange.Add(this, &NOscillatorEditorAdvanced::OnShapeHarmonicChangeHandler);
        }
    }
}

void NOscillatorEditorAdvanced::BuildPostProcessing(NControl& column)
{
    NPanel* const panel = AddGroup(column, "PostProcessing", "Post-processing", kPostProcessingHelp);
    new NLayoutGrid(*panel, 4, 0);
    NOscillator::ParameterSetNormal& e = oscillator.edited;
    struct Knob
    {
        char const* name;
        double* field;
        double lo, hi, defaultNumber, origin;
        bool centred;
        int setting;
    };
    Knob const knobs[] = {
        {"Offset", &e.PostAdd, -1.0, 1.0, 0.0, 0.5, true, NOscillator::kOffsetSetting},
        {"Scale", &e.PostScale, 0.0, 10.0, 1.0, 0.0, false, NOscillator::kScaleSetting},
    };
    for (Knob const& k : knobs)
    {
        NumberValue* const value = k.centred
                                       ? MakeValue<NValuePercentsCO>(*k.field, k.lo, k.hi, k.defaultNumber, k.origin)
                                       : MakeValue<NValuePercents>(*k.field, k.lo, k.hi, k.defaultNumber, k.origin);
        NKnob* const knob = panel->CreateLabelKnob(Text(k.name), NStringT<60>(k.name), value, 1);
        Bind(*knob, *value, *k.field);
        ChainToOwner(*knob);
        ChainToSetting(*knob, k.setting);
    }

    // Bound to the flag's own byte, as is the enable button below, so neither needs a copied
    // number or an entry in the list Bind keeps.
    auto* const wrap = new NCaptionButton(NStringT<60>("Wrap"), NContent("Wrap", NSet<char>(char(24))), 1,
                                          NTypeStorage<char, char>(AsChar(e.PostWrap)));
    KeepOutOfWindowState(*wrap);
    wrap->OnClick.Add(this, &NOscillatorEditorAdvanced::OnSwitchToOwnerAndRender);
    panel->AddUserCaptionButton(wrap);
    auto* const enable = new NCaptionButtonEnable(NTypeStorage<char, char>(AsChar(e.PostEnable)), panel, 1,
                                                  NContent("Enable", NStdIcon::kEnable, NSide::kLeft));
    KeepOutOfWindowState(*enable);
    enable->OnClick.Add(this, &NOscillatorEditorAdvanced::OnSwitchToOwnerAndRender);
    panel->AddUserCaptionButton(enable);
}

void NOscillatorEditorAdvanced::BuildTransformations()
{
    NOscillator::SettingsNormal& s = oscillator.settings;
    transformationsPanel = new NPanel(*this, NStringT<60>("Transformations"), 1);
    transformationsPanel->SetCaption(NStringT<60>("Transformations"), NCaptionType::kNormal);
    SetClientLayout(transformationsPanel);
    NLayout* const row = new NLayoutHorizontal(*transformationsPanel);
    struct Curve
    {
        char const* name;
        char const* caption;
        NEnvelope* envelope;
        bool* enabled;
        char const* help;
        NEnvelopeEditorControl* NOscillatorEditorAdvanced::*field;
    };
    // The editors work by address on the envelopes inside the oscillator's settings, so those
    // settings may be assigned to but must not be replaced by another object. The last entry names
    // the member that receives the editor.
    Curve const curves[] = {
        {"Transform", "Shape", &s.Transform, &s.TransformEnable, kTransformHelp,
         &NOscillatorEditorAdvanced::shapeTransformEditor},
        {"AmplitudeTransform", "Amplitude", &s.AmplitudeTransform, &s.AmplitudeTransformEnable, kAmplitudeTransformHelp,
         &NOscillatorEditorAdvanced::amplitudeTransformEditor},
    };
    for (Curve const& c : curves)
    {
        auto* const editor = new NEnvelopeEditorControl(*transformationsPanel, NStringT<60>(c.name), c.envelope,
                                                        NStringT<60>(c.caption), 220, 0);
        editor->SetHelpMessage(NStringT<60>(c.help));
        row->Add(*editor);
        editor->OnChange.Add(static_cast<ChangeEvent*>(&OnChange), &ChangeEvent::OnEvent);
        AddRender(*editor);
        auto* const enable = new NCaptionButtonEnable(NTypeStorage<char, char>(AsChar(*c.enabled)), editor, 1,
                                                      NContent("Enable", NStdIcon::kEnable, NSide::kLeft));
        KeepOutOfWindowState(*enable);
        enable->OnClick.Add(this, &NOscillatorEditorAdvanced::OnSwitchToOwnerAndRender);
        editor->AddUserCaptionButton(enable);
        this->*c.field = editor;
    }
    transformationsPanel->SetA(kCollapsable, true);
    // With both curves off the panel starts collapsed; one enabled curve is enough to keep it
    // open.
    if (!s.TransformEnable && !s.AmplitudeTransformEnable)
        transformationsPanel->SetCollapsed(NTypeStorage<char, char>(char(1)));
}

void NOscillatorEditorAdvanced::Render()
{
    // The same pair in the same order as the editor's direct render: first the edited values are
    // taken over, then the oscillator is initialised.
    oscillator.InitializeByEdited();
    oscillator.Initialize();
}

void NOscillatorEditorAdvanced::OnActualiseImmediate(NOnNotifyParams&)
{
    Render();
}

void NOscillatorEditorAdvanced::OnRenderHandler(NOnNotifyParams&)
{
    Render();
}

void NOscillatorEditorAdvanced::OnSwitchToOwnerAndRender(NOnNotifyParams&)
{
    // The owner may only mark the oscillator and leave rendering to a parameter set; the call
    // after it renders in any case, so a switch takes effect either way.
    OnChange.ExecuteImmediately(NOnNotifyParams(this, 0));
    Render();
}

void NOscillatorEditorAdvanced::OnNumberEdited(NOnNotifyParams& p)
{
    // Looked up by control, with both sides compared as NControl pointers. An unlisted sender
    // changes nothing, so a number control that never went through Bind would move without
    // reaching the oscillator.
    for (BoundNumber const& b : numbers)
        if (static_cast<NControl*>(b.control) == p.GetControl())
        {
            *b.field = *b.value->value;
            return;
        }
}

void NOscillatorEditorAdvanced::ReadFields()
{
    // Clamps only what is shown. A Scale field of 12 puts the knob at 10, yet this loop leaves the
    // field at 12.
    for (BoundNumber const& b : numbers)
    {
        *b.value->value = Shown(*b.field, b.value->minimum, b.value->maximum, b.value->defaultValue);
        b.control->Actualise();
    }
}

void NOscillatorEditorAdvanced::OnOscillatorChange(NOnNotifyParams&)
{
    // Only the numbers hold copies; switches and curves refer to the oscillator's own data, so a
    // repaint is enough for them.
    ReadFields();
    Invalidate();
}

void NOscillatorEditorAdvanced::AfterWholeChange()
{
    // The numbers are re-read before the controls are initialised, so these start from current
    // values. The owner is notified last, when oscillator and window already agree, and through
    // the global event processor rather than immediately as in OnSwitchToOwnerAndRender.
    Render();
    customSampleControls.SetEnabled(char(oscillator.settings.CustomSampleLoaded ? 1 : 0));
    ReadFields();
    NControl::Initialize();
    OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
}

void NOscillatorEditorAdvanced::LoadCustomSampleFrom(NAudioBuffer& buffer)
{
    try
    {
        // If this throws an NException, the refresh is skipped and the message is shown.
        // Exceptions of other types pass through to the caller.
        NOscillatorLoadCustomSample(oscillator, buffer);
        AfterWholeChange();
    }
    catch (NException const& failure)
    {
        NShowError(*this, NContent(failure.message, NSet<char>()), NStringT<60>("Error"));
    }
}

void NOscillatorEditorAdvanced::OnLoadCustomSample(NOnNotifyParams&)
{
    // Released on every path with the function's frame.
    NAudioBuffer buffer;
    try
    {
        // On false the function ends without touching the oscillator.
        if (!NFileDialog::BrowseForAudioFile(*this, buffer, NStringT<60>("Load a custom sample"),
                                             NStringT<60>("AudioFileAnalysis"), nullptr, NStringT<60>("/")))
            return;
    }
    catch (NException const& failure)
    {
        NShowError(*this, NContent(failure.message, NSet<char>()), NStringT<60>("Error"));
        return;
    }
    // Kept outside the try block because it reports its own failures.
    LoadCustomSampleFrom(buffer);
}

void NOscillatorEditorAdvanced::OnClearCustomSample(NOnNotifyParams&)
{
    try
    {
        // AfterWholeChange then re-reads CustomSampleLoaded, so the depth knob and the clear
        // button follow the new state.
        oscillator.ClearCustomSample();
        AfterWholeChange();
    }
    catch (NException const& failure)
    {
        NShowError(*this, NContent(failure.message, NSet<char>()), NStringT<60>("Error"));
    }
}

void NOscillatorEditorAdvanced::OnShapeHarmonicChangeHandler(NOnNotifyParams& p)
{
    NControl* const sender = p.GetControl();
    if (sender == nullptr)
        return;
    // A missing tag reads as 0, which stands for the amount of harmonic 2. Tag 3 gives index 1
    // and, being odd, the phase of harmonic 3.
    int64_t const tag = sender->tags.GetValue(0, 0);
    int const index = int(tag / 2);
    if ((tag & 1) != 0)
        oscillator.OnHarmonicPhaseChange.ExecuteImmediately(NOnItemParams<int>(this, index));
    else
        oscillator.OnHarmonicAmountChange.ExecuteImmediately(NOnItemParams<int>(this, index));
}

bool NOscillatorEditorAdvanced::SavePreset(NXmlItem& preset, int index, NControl& owner, char noDialog,
                                           NStringT<60> const& presetName)
{
    // The base goes first; when it declines, nothing of the oscillator is written to the preset.
    if (!NPresetBase::SavePreset(preset, index, owner, noDialog, presetName))
        return false;
    // Writes into the same item the base was given. LoadPreset reads it back through the same
    // oscillator function with a store that is not storing.
    NXmlStore store(&preset, NXmlStore::kStoring);
    oscillator.StoreAdvancedSettings(store);
    return true;
}

bool NOscillatorEditorAdvanced::LoadPreset(NXmlItem& preset, NControl*)
{
    // A damaged preset (a custom sample that does not decode) must not leave half of it.
    auto const settings = std::make_unique<NOscillator::SettingsNormal>(oscillator.settings);
    NOscillator::ParameterSetNormal const edited = oscillator.edited;
    NOscillator::ParameterSetNormal const processing = oscillator.processing;
    try
    {
        NXmlStore store(&preset, 0);
        oscillator.StoreAdvancedSettings(store);
    }
    catch (...)
    {
        // Assigned back in place, because the window's numbers, switches and curve editors hold
        // addresses inside these objects. The exception goes on to the caller, so a failed load is
        // not taken for a success.
        oscillator.settings = *settings;
        oscillator.edited = edited;
        oscillator.processing = processing;
        throw;
    }
    // Reached only after a complete load, so restored values are neither rendered again nor
    // announced.
    AfterWholeChange();
    return true;
}
