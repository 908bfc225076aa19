// The oscillator editor's control tree: mode buttons, the Normal panel (knobs, shape
// buttons, sub-editor buttons, viewer) and the Harmonics panel (count, generator buttons,
// the two bar graphs), with every binding.
#include "gui/graphs/oscillators/NOscillatorEditor.h"

#include <algorithm>

#include "NMaskOscShapeRect.h"
#include "NMaskOscShapeSaw.h"
#include "NMaskOscShapeSine.h"
#include "NMaskOscShapeTriangle.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NLayout.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/oscillators/NOscillatorEditorButtons.h"
#include "gui/graphs/oscillators/NOscillatorViewer.h"
#include "gui/styles/NWindows.h"
#include "gui/widgets/NKnob.h"
#include "gui/widgets/NValueButton.h"
#include "gui/widgets/NZoomer.h"
#include "params/sets/NParameterExtOscillator.h"
#include "params/values/NValueNumber.h"
#include "system/module/NGlobals.h"

namespace
{
using NotifyEvent = NEvent<NOnNotifyParams, NHandlerNoAdditionals>;
using ItemEvent = NEvent<NOnItemParams<int>, NHandlerNoAdditionals>;

// A container of the editor's tree: no background of its own.
NControl* Panel(NControl& parent, char const* name)
{
    // The returned panel belongs to no layout yet. Each caller places it itself, through a
    // layout's Add, or else it gets no position from the tree.
    auto* const panel = new NControl(parent, NStringT<60>(name));
    panel->controlType = NControlType::kNobackground;
    return panel;
}

// Creates a button with an empty click handler, so callers wire behaviour afterwards through
// OnClick or OnChange. Passing null for help leaves the button without a help message; the mode
// buttons do so and set theirs later, the shape and preset buttons never get one here.
NButton* Button(NControl& parent, char const* name, NContent const& content, char const* help)
{
    auto* const button = new NButton(parent, NStringT<60>(name), content, NButton::ClickHandler());
    if (help != nullptr)
        button->SetHelpMessage(NStringT<60>(help));
    return button;
}

// Keeps the content flags of the plain captions in one place, so the Advanced button, the
// Generator button and the Harmonics label are drawn with the same ones.
NContent Text(char const* text)
{
    return NContent(text, NSet<char>(char(24)));
}

void LoadMask(NAlphaMask& mask, unsigned char const* data, long long size)
{
    // The size is narrowed to int, so the mask data has to stay below 2 GiB.
    mask.Load(data, int(size), 1);
    // Drawn at double resolution.
    mask.resolutionFactor = 2;
}

// The knob's parameter when the oscillator's settings are published: the knob then
// edits through it.
void BindToParameter(NKnob& knob, NParameterWithGUI* parameter)
{
    // No parameter means that the settings are not published. The knob then keeps working on the
    // value it was created with, which points straight at the oscillator's field.
    if (parameter == nullptr)
        return;
    // Registration goes first, so that the state update that follows already counts this knob
    // among the parameter's editors.
    parameter->RegisterEditor(knob);
    parameter->UpdateEditorState();
}
} // namespace

// Builds the whole tree under this editor in one pass; the first argument is not used. The
// oscillator must be set beforehand, because values, graphs and subscriptions all take addresses
// inside it and it therefore has to outlive them. A non-zero compact puts the Custom, Step, Smooth
// and Advanced groups in the same row layout as the shape panel instead of a nested panel.
void NOscillatorEditor::CreateGeneratorEditor(NControl&, char compact)
{
    SetA(kTabStop, false);
    SetA(kDocumentAsSection, true);
    // Only the value 2 turns this off. It is applied at the end, once the four buttons that offer
    // documentation exist.
    bool const documentSubWindows = NWindows::EnableDocumentation != 2;
    NOscillator& osc = *oscillator;
    // May be null when no parameters are bound; the knob table below then passes null for every
    // parameter.
    NParameterExtOscillator* const set = osc.BoundParameters;

    // The masks are members and are loaded before the shape buttons are made, because each
    // button's content is built from its mask.
    LoadMask(sineMask, NMaskOscShapeSine, NMaskOscShapeSineSize);
    LoadMask(triangleMask, NMaskOscShapeTriangle, NMaskOscShapeTriangleSize);
    LoadMask(rectMask, NMaskOscShapeRect, NMaskOscShapeRectSize);
    LoadMask(sawMask, NMaskOscShapeSaw, NMaskOscShapeSawSize);

    osc.GetPresetManager().CreateCaptionButtonRandom(*this, 1, 1);
    osc.GetPresetManager().CreateCaptionButton(*this, 1, 0, 1, 1);
    osc.GetPresetManager().CreateCaptionButtonsCopyPaste(*this);
    osc.GetPresetManager().OnPresetLoaded.Add(this, &NOscillatorEditor::OnPresetLoad);

    // The values edit the oscillator's fields in place.
    shapeValue = std::make_unique<NValueSignalGeneratorShape>(NTypeStorage<double, double>(&osc.edited.Shape));
    // The shape value sets only its default. It stays out of the loop below, which gives the three
    // depth values their shared default and step sizes.
    shapeValue->defaultValue = NOscillator::Default;
    // The three percent values run from 0 to 1 and write directly into osc.edited. No copy is kept
    // here, so whatever else changes those fields has to trigger a refresh for the knobs to
    // follow; the subscriptions at the end see to that.
    customDepthValue =
        std::make_unique<NValuePercents>(NTypeStorage<double, double>(&osc.edited.EnvelopeDepth), 0.0, 1.0);
    stepDepthValue = std::make_unique<NValuePercents>(NTypeStorage<double, double>(&osc.edited.StepDepth), 0.0, 1.0);
    smoothValue = std::make_unique<NValuePercents>(NTypeStorage<double, double>(&osc.edited.Smoothness), 0.0, 1.0);
    for (NValuePercents* v : {customDepthValue.get(), stepDepthValue.get(), smoothValue.get()})
    {
        v->defaultValue = 0.0;
        // On the range 0 to 1 this makes 4000 small steps, or 400 large ones, from end to end.
        v->increment = 0.00025;
        v->largeIncrement = 0.0025;
    }

    // Mode buttons.
    auto* const modes = new NLayoutLeft(*this);
    normalButton = Button(*this, "ModeShape", NContent(), nullptr);
    normalButton->SetVerticalText(NStringT<60>("Normal"), 0);
    normalButton->SetFont(NStdFont::kBold);
    normalButton->SetHelpMessage(NStringT<60>(
        "<name>Normal</name> button switches the generator into the normal mode, which lets you edit the shape of "
        "the oscillator. This is especially advantageous for low-frequency oscillators, where the shape matters even "
        "though it doesn't have any physical meaning."));
    normalButton->SetFlag(NButton::kSwitchable, true);
    // Both mode buttons share OnModeChange, and tag 0 carries the mode that each one stands for. A
    // new mode button needs its own tag value here.
    normalButton->tags.SetValue(0, NOscillatorMode::kNormal);
    // The mode buttons are switchable and report through OnChange, whereas Convert between them is
    // a plain action and uses OnClick.
    normalButton->OnChange.Add(this, &NOscillatorEditor::OnModeChange);
    modes->Add(*normalButton);
    convertButton = Button(*this, "ConvertToHarmonics", NContent(NStdIcon::kDown, NSet<unsigned char>()),
                           "<name><img icon=downthick> Convert</name> button converts the current shape into "
                           "harmonic-based representation. Please note that since the number of harmonics is limited, "
                           "the result will not perfectly resemble the original shape.");
    convertButton->layoutRatio.y = 0;
    convertButton->OnClick.Add(this, &NOscillatorEditor::OnConvertShapeToHarmonics);
    modes->Add(*convertButton);
    harmonicsButton = Button(*this, "ModeHarmonics", NContent(), nullptr);
    harmonicsButton->SetVerticalText(NStringT<60>("Harmonics"), 0);
    harmonicsButton->SetFont(NStdFont::kBold);
    harmonicsButton->SetHelpMessage(NStringT<60>(
        "<name>Harmonics</name> button switches the generator into the harmonics mode, which lets you edit the "
        "levels and phases of individual harmonics. This is especially advantageous for high-frequency oscillators, "
        "hence sound generators."));
    harmonicsButton->SetFlag(NButton::kSwitchable, true);
    harmonicsButton->tags.SetValue(0, NOscillatorMode::kHarmonics);
    harmonicsButton->OnChange.Add(this, &NOscillatorEditor::OnModeChange);
    modes->Add(*harmonicsButton);

    // Both mode panels are added to this switch and built in full whatever the current mode is, so
    // the members pointing at their controls are valid in either mode.
    auto* const modeSwitch = new NLayoutSwitch(*this, true);

    // ---- Normal panel ----
    normalPanel = Panel(*this, "ModeNormal");
    normalPanel->SetHelpMessage(NGetGlobals().LoadDocumentation(NStringT<60>("F_SignalGenerator_Normal")));
    modeSwitch->Add(*normalPanel);
    auto* const normalTop = new NLayoutTop(*normalPanel);
    NControl* const trackers = Panel(*normalPanel, "Trackers");
    normalTop->Add(*trackers);
    auto* const trackersTop = new NLayoutTop(*trackers);

    NControl* const shapePanel = Panel(*trackers, "Shape");
    trackersTop->Add(*shapePanel);
    // This layout takes the four shape buttons at the bottom, while the knob becomes the panel's
    // client and gets the remaining area. The Custom, Step and Advanced panels follow the same
    // pattern.
    auto* const shapeButtons = new NLayoutBottom(*shapePanel);
    shapeKnob = shapePanel->CreateKnob(NStringT<60>("Shape"), NStringT<60>("Shape"), shapeValue.get(), 0);
    shapeKnob->layoutPlacement = uint8_t(NAlignment::kCenterTop);
    // A click on the shape knob drags; its double click opens the shape menu.
    shapeKnob->SetFlag(NControlValue::kTextClick, false);
    shapePanel->SetClientLayout(shapeKnob);
    shapeKnob->SetHelpMessage(NStringT<60>(
        "<name>Shape</name> controls the main shape used by the signal generator. There are several predefined "
        "shapes: exponential, triangle, sine power 8, sine power 4, sine square, sine, harmonics, more harmonics, "
        "disharmonics, sine square root, sine 4 root, rectangle, rect-saw, saw, noise and mess. You can choose any of "
        "them or interpolate between any 2 adjacent shapes using this control"));
    struct ShapeButton
    {
        char const* name;
        NAlphaMask* mask;
        int shape;
    };
    // Each row gives the button's id, its mask and the shape constant. The constant goes into tag
    // 0, so one handler, OnSetShape, serves all four; adding a shape button takes a row here and a
    // loaded mask.
    ShapeButton const buttons[] = {{"sin", &sineMask, NOscillator::Sine},
                                   {"tri", &triangleMask, NOscillator::Triangle},
                                   {"rect", &rectMask, NOscillator::Rectangle},
                                   {"saw", &sawMask, NOscillator::Saw}};
    for (ShapeButton const& b : buttons)
    {
        NButton* const button =
            Button(*shapePanel, b.name, NContent(*b.mask, NStdColor::kShape, NSet<unsigned char>()), nullptr);
        button->tags.SetValue(0, b.shape);
        button->OnClick.Add(this, &NOscillatorEditor::OnSetShape);
        shapeButtons->Add(*button);
    }

    // In compact mode groups and trackers are the same control, so the groups below line up
    // directly after the shape panel. Otherwise both pointers are redirected to a nested panel
    // with a row layout of its own. The code after this block uses only groups and groupsTop and
    // need not know which case applies.
    NControl* groups = trackers;
    NLayout* groupsTop = trackersTop;
    if (compact == 0)
    {
        groups = Panel(*trackers, "");
        // A zero horizontal ratio, unlike the shape panel beside it, which keeps the default.
        groups->layoutRatio.x = 0;
        trackersTop->Add(*groups);
        groupsTop = new NLayoutTop(*groups);
    }

    NControl* const customPanel = Panel(*groups, "Custom");
    groupsTop->Add(*customPanel);
    customKnob =
        customPanel->CreateKnob(NStringT<60>("CustomShapeDepth"), NStringT<60>("Custom"), customDepthValue.get(), 0);
    customPanel->SetClientLayout(customKnob);
    customKnob->SetHelpMessage(NStringT<60>(
        "<name>Custom</name> controls the amount of the custom shape that is blended into the main shape."));
    // The doc button type adds an OnDocumentation event to the usual click. The click is wired
    // here, the documentation handler only at the end and only if documentation is enabled.
    editEnvelopeButton = new NOscillatorEditorDocButton(*customPanel, NStringT<60>("edit"),
                                                        NContent("Edit", NStdIcon::kGraph, NSide::kLeft));
    editEnvelopeButton->SetHelpMessage(
        NStringT<60>("<name><img icon=graph> Edit</name> button shows the custom shape editor."));
    editEnvelopeButton->OnClick.Add(this, &NOscillatorEditor::OnEditEnvelope);
    (new NLayoutBottom(*customPanel))->Add(*editEnvelopeButton);

    NControl* const stepPanel = Panel(*groups, "Step");
    groupsTop->Add(*stepPanel);
    stepKnob = stepPanel->CreateKnob(NStringT<60>("StepDepth"), NStringT<60>("Step"), stepDepthValue.get(), 0);
    stepPanel->SetClientLayout(stepKnob);
    stepKnob->SetHelpMessage(
        NStringT<60>("<name>Step</name> controls the amount of the step sequencer shape that is blended into the main "
                     "shape (which has already been blended with the custom shape)."));
    editStepButton = new NOscillatorEditorDocButton(*stepPanel, NStringT<60>("edit"),
                                                    NContent("Edit", NStdIcon::kStepsequencer, NSide::kLeft));
    editStepButton->SetHelpMessage(
        NStringT<60>("<name><img icon=analyse> Edit</name> button shows the step sequencer editor."));
    editStepButton->OnClick.Add(this, &NOscillatorEditor::OnEditStep);
    (new NLayoutBottom(*stepPanel))->Add(*editStepButton);

    // Smooth has no button of its own, so the knob goes straight into the row without a
    // surrounding panel.
    smoothKnob = groups->CreateKnob(NStringT<60>("Smooth"), NStringT<60>("Smooth"), smoothValue.get(), 0);
    smoothKnob->layoutPlacement = uint8_t(NAlignment::kCenterTop);
    groupsTop->Add(*smoothKnob);
    smoothKnob->SetHelpMessage(NStringT<60>(
        "<name>Smooth</name> controls the amount of smoothing. Many shapes, especially those produced by the step "
        "sequencer, have rough jagged edges, which may be advantageous, but when used to modulate certain parameters, "
        "the output may be clicking or causing other artifacts. Smoothness helps it by smoothing the whole signal "
        "shape out and removing these rough edges."));

    NControl* const advancedPanel = Panel(*groups, "Advanced");
    groupsTop->Add(*advancedPanel);
    auto* const advancedBottom = new NLayoutBottom(*advancedPanel);
    advancedButton = new NOscillatorEditorDocButton(*advancedPanel, NStringT<60>("Advanced"), Text("Advanced"));
    advancedButton->SetHelpMessage(NStringT<60>(
        "<name>Advanced</name> button displays an additional window with more advanced settings for post-processing "
        "the signal shape, such as harmonics or custom transformations."));
    advancedButton->OnClick.Add(this, &NOscillatorEditor::OnAdvancedSettings);
    // Here the client is a button rather than a knob, with the preset and randomize buttons below
    // it.
    advancedPanel->SetClientLayout(advancedButton);
    // The icon doubles as the selector: it decides the id, the picture and the handler. Both
    // handlers run on the preset manager itself, not on this editor. The Harmonics panel repeats
    // the same pair, so a change here usually belongs there too.
    for (NStdIcon::Enum icon : {NStdIcon::kPresets, NStdIcon::kRandomize})
    {
        NButton* const b = Button(*advancedPanel, icon == NStdIcon::kPresets ? "Presets" : "Randomize",
                                  NContent(icon, NSet<unsigned char>()), nullptr);
        if (icon == NStdIcon::kPresets)
            b->OnClick.Add(&osc.GetPresetManager(), &NPresetManager::OnSelectPreset);
        else
            b->OnClick.Add(&osc.GetPresetManager(), &NPresetManager::OnRandomizeHandler);
        advancedBottom->Add(*b);
    }

    viewer = new NOscillatorViewer(*normalPanel, NStringT<60>("Viewer"), osc);
    viewer->controlType = NControlType::kNobackground;
    viewer->SetA(kTabStop, false);
    viewer->minimalClientSize.y = 170;
    // This pointer makes the viewer interactive. While it is null, the viewer lets clicks, drags
    // and the wheel pass to the base control and only displays the shape.
    viewer->phase = &osc.edited.Phase;
    viewer->transformType = 0;
    viewer->transformAmount = 0.0;
    normalPanel->SetClientLayout(viewer);
    // The play position moves without any edit, so it only repaints the viewer instead of
    // refreshing the whole editor. The cast is needed because the handler is a member of NControl.
    osc.OnPositionChange.AddAvoidDuplicates(static_cast<NControl*>(viewer), &NControl::OnPerformInvalidate);
    viewer->OnChange.Add(this, &NOscillatorEditor::OnMainShapeChange);
    // Forwards the viewer's change to the oscillator's own phase event, so listeners of that
    // setting hear of a drag in the viewer although it writes the field directly.
    viewer->OnChange.Add(&osc.OnSettingChange[NOscillator::kPhaseSetting], &NotifyEvent::OnEvent);
    viewer->OnRightClick.Add(this, &NOscillatorEditor::OnContextMenu);
    // The same menu handler is reached by a right click on the viewer and by a double click on the
    // shape knob.
    shapeKnob->OnLeftDoubleClick.Add(this, &NOscillatorEditor::OnContextMenu);

    struct KnobBinding
    {
        NKnob* knob;
        int setting;
        NParameterWithGUI* parameter;
    };
    // Ties each knob to the index of its setting event and to its published parameter. The address
    // of a parameter is formed only when set is not null, since taking a member through a null set
    // would be undefined.
    KnobBinding const knobs[] = {
        {shapeKnob, NOscillator::kShapeSetting, set != nullptr ? &set->Shape : nullptr},
        {customKnob, NOscillator::kCustomMorphSetting, set != nullptr ? &set->CustomMorph : nullptr},
        {stepKnob, NOscillator::kStepSequencerSetting, set != nullptr ? &set->StepSequencer : nullptr},
        {smoothKnob, NOscillator::kSmoothnessSetting, set != nullptr ? &set->Smoothness : nullptr},
    };
    for (KnobBinding const& k : knobs)
    {
        // Each knob first informs the editor and then the oscillator's event for that setting. The
        // index has to match the field the knob's value points at, or listeners would be told of
        // the wrong setting.
        k.knob->OnChange.Add(this, &NOscillatorEditor::OnMainShapeChange);
        k.knob->OnChange.Add(&osc.OnSettingChange[k.setting], &NotifyEvent::OnEvent);
        BindToParameter(*k.knob, k.parameter);
    }

    // ---- Harmonics panel ----
    harmonicsPanel = Panel(*this, "ModeHarmonics");
    harmonicsPanel->SetHelpMessage(NGetGlobals().LoadDocumentation(NStringT<60>("F_SignalGenerator_Harmonics")));
    modeSwitch->Add(*harmonicsPanel);
    auto* const harmonicsLeft = new NLayoutLeft(*harmonicsPanel);
    // A reference into the oscillator's settings, not a copy. The count button edits it and both
    // bar graphs read it through a pointer, so all three share one number.
    int32_t& count = osc.SettingsHarmonics.Count;
    // Brings a stored count into the range of the value created next, for example 0 becomes 1.
    // This writes to the oscillator's settings directly and raises no event.
    count = std::clamp(count, 1, int32_t(NOscillator::kMaxHarmonics));
    auto* const countValue =
        new NValueNumber<int, int, 1, 0>(NTypeStorage<int, int>(&count), 1, NOscillator::kMaxHarmonics);
    countValue->increment = 1;
    // A large step moves ten harmonics at once, and the default is 32.
    countValue->largeIncrement = 10;
    countValue->defaultValue = 32;
    auto* const countButton = new NValueButton(*harmonicsPanel, NStringT<60>("Harmonics"), countValue, 1);
    countButton->layoutBorder.x = 8;
    countButton->SetCenteredLabel();
    harmonicsPanel->CreateLabelForControl<NLabel>(Text("Harmonics"), *countButton);
    countButton->OnChange.Add(this, &NOscillatorEditor::OnHarmonicsCountChange);
    // Kept as a member so that other methods of the editor can reach the button after this one
    // returns.
    harmonicsCountButton = countButton;
    auto* const spacer = new NSpacer(*harmonicsPanel, NStringT<60>());
    spacer->minimalClientSize = NVector2DT<int>(8, 8);
    spacer->layoutRatio.x = 0;
    harmonicsLeft->Add(*spacer);
    generatorButton = new NOscillatorEditorDocButton(*harmonicsPanel, NStringT<60>("Generator"), Text("Generator"));
    generatorButton->minimalClientSize.x = 32;
    generatorButton->SetHelpMessage(NStringT<60>(
        "<name>Generator</name> button shows a powerful harmonics generator, which can create unlimited number of "
        "various timbres and even analyze a sample and extract harmonics from it."));
    // Generator and Random lead to two separate handlers of this editor. Neither goes through the
    // preset manager, unlike the Randomize button in the small column next to them.
    generatorButton->OnClick.Add(this, &NOscillatorEditor::OnHarmonicsRandomizer);
    harmonicsLeft->Add(*generatorButton);
    NButton* const random = Button(
        *harmonicsPanel, "Random", NContent(NStdIcon::kRandomize, NSet<unsigned char>()),
        "<name><img icon=randomize> Randomize</name> button selects random parameters for the harmonics generator, "
        "so you can use it to get a random sound character instantly. Hold <control>Ctrl</control> to slightly modify "
        "existing generator settings instead of completely changing them.");
    random->OnClick.Add(this, &NOscillatorEditor::OnHarmonicsRandomizerRandom);
    harmonicsLeft->Add(*random);
    NControl* const presets = Panel(*harmonicsPanel, "");
    // A zero vertical ratio for the column that holds the two preset buttons.
    presets->layoutRatio.y = 0;
    harmonicsLeft->Add(*presets);
    auto* const presetsTop = new NLayoutTop(*presets);
    for (NStdIcon::Enum icon : {NStdIcon::kPresets, NStdIcon::kRandomize})
    {
        NButton* const b = Button(*presets, icon == NStdIcon::kPresets ? "Presets" : "Randomize",
                                  NContent(icon, NSet<unsigned char>()), nullptr);
        if (icon == NStdIcon::kPresets)
            b->OnClick.Add(&osc.GetPresetManager(), &NPresetManager::OnSelectPreset);
        else
            b->OnClick.Add(&osc.GetPresetManager(), &NPresetManager::OnRandomizeHandler);
        presetsTop->Add(*b);
    }

    auto* const graphs = new NLayoutVertical(*harmonicsPanel);
    struct GraphBinding
    {
        char const* name;
        NHarmonicsBarGraph* graph;
        float* values;
        ItemEvent* forwarded;
        char const* help;
        char const* verticalText;
        NGraphEditor** editor;
    };
    // One row per graph: the graph object, the first element of the array it edits, the oscillator
    // event that reports its changes, the texts, and the member that receives the new editor.
    // Magnitudes and phases must not be mixed within a row, or edits would be announced on the
    // wrong event.
    GraphBinding const bindings[] = {
        {"Magnitudes", &harmonics.magnitudesGraph, &osc.editedHarmonics.magnitudes[0], &osc.OnHarmonicsMagnitudeChange,
         "<name>Magnitudes graph</name> contains the levels of the individual harmonics. The highlighted bars are "
         "octaves, thus the 1st, 2nd, 4th, 8th harmonic etc.",
         "Level", &magnitudesEditor},
        {"Phases", &harmonics.phasesGraph, &osc.editedHarmonics.phases[0], &osc.OnHarmonicsPhaseChange,
         "<name>Phases graph</name> contains the phases of the individual harmonics. The highlighted bars are octaves, "
         "thus the 1st, 2nd, 4th, 8th harmonic etc.",
         "Phase", &phasesEditor},
    };
    for (GraphBinding const& g : bindings)
    {
        auto* const editor = new NGraphEditor(*harmonicsPanel, NStringT<60>(g.name));
        editor->SetHelpMessage(NStringT<60>(g.help));
        // Zoomers are switched off by option, and those that the editor already holds are hidden
        // as well. Either pointer may be null, hence the check in the loop.
        editor->SetOption(NGraphEditor::kShowZoomerX, false);
        editor->SetOption(NGraphEditor::kShowZoomerY, false);
        for (NZoomer* z : {editor->ZoomerX, editor->ZoomerY})
            if (z != nullptr)
                z->SetVisible(0);
        editor->SetOption(NGraphEditor::kShowUnitsX, false);
        editor->GridSubdivisionsX = 0;
        editor->controlType = NControlType::kNobackground;
        // The bars edit the oscillator's array in place, starting at the first harmonic.
        g.graph->values = g.values;
        // A pointer, so a new count reaches the graph without binding it again.
        g.graph->count = &count;
        g.graph->barFlags = 3;
        g.graph->OnChange.Add(this, &NOscillatorEditor::OnHarmonicsChange);
        // Forwards the changed item to the oscillator's magnitude or phase event, next to the
        // editor's own handler added just before.
        g.graph->OnChange.Add(g.forwarded, &ItemEvent::OnEvent);
        editor->AddGraph(*g.graph, 1);
        auto* const name = new NStatic(*editor, NStringT<60>("GraphName"), NContent(), 0);
        // The graph's name stands vertically in a strip at the left of its editor.
        name->SetVerticalText(NStringT<60>(g.verticalText), 0);
        (new NLayoutLeft(*editor))->Add(*name);
        graphs->Add(*editor);
        *g.editor = editor;
    }

    // The four buttons that open sub-windows get their documentation handlers here; without them
    // only their clicks do anything.
    if (documentSubWindows)
    {
        advancedButton->OnDocumentation.Add(this, &NOscillatorEditor::OnAdvancedSettingsDocumentation);
        generatorButton->OnDocumentation.Add(this, &NOscillatorEditor::OnHarmonicsRandomizerDocumentation);
        editEnvelopeButton->OnDocumentation.Add(this, &NOscillatorEditor::OnEditEnvelopeDocumentation);
        editStepButton->OnDocumentation.Add(this, &NOscillatorEditor::OnEditStepDocumentation);
    }

    // Runs after the loop has stored both graph editors in magnitudesEditor and phasesEditor.
    ActualiseHarmonicsAxisRenderer();

    // Changes made elsewhere (automation, presets, the sub-editors) refresh the editor.
    NotifyEvent* const refreshing[] = {
        &osc.OnChange,
        &osc.OnTableChange,
        &osc.OnGroupChange[NOscillator::kBasicGroup],
        &osc.OnGroupChange[NOscillator::kShapeGroup],
        &osc.OnGroupChange[NOscillator::kStepGroup],
        &osc.settings.CustomShape.OnNotify,
        &osc.settings.Transform.OnNotify,
        &osc.settings.AmplitudeTransform.OnNotify,
    };
    // Subscribed only once the tree is complete, so that a refresh cannot meet controls that do
    // not exist yet. All eight events lead to the same full refresh of the editor.
    for (NotifyEvent* e : refreshing)
        e->Add(static_cast<NControl*>(this), &NControl::OnPerformActualise);
    // Comes last because both mode buttons and both panels have to exist by now.
    SynchroniseMode();
}
