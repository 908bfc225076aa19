#pragma once

// The editor of one shape oscillator, which it owns: its mode, main shape, blend depths,
// smoothness and phase in Normal mode, every harmonic's level and phase in Harmonics mode,
// and the windows of its advanced settings, harmonics generator, custom shape and step
// sequencer. Layout documents make it as "signalgeneratoreditor". GUI thread.

#include <memory>

#include "base/events/NEventParams.h"
#include "base/strings/NString.h"
#include "dsp/generators/NOscillator.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "gui/core/NControl.h"
#include "gui/graphs/framework/NAxisRenderer.h"
#include "gui/graphs/framework/NBarGraph.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueSignalGeneratorShape.h"

class NButton;
class NDocumentationContext;
class NGraphEditor;
class NKnob;
class NMenu;
class NOscillatorEditorAdvanced;
class NOscillatorEditorDocButton;
class NOscillatorEditorHarmonicsGenerator;
class NOscillatorEnvelopeEditor;
class NOscillatorStepSequencerEditor;
class NOscillatorViewer;
class NXmlItem;

class NOscillatorEditor : public NControl
{
public:
    NOscillatorEditor(NControl& parent_, NStringT<60> const& id_);
    ~NOscillatorEditor() override;
    NOscillatorEditor(NOscillatorEditor const&) = delete;
    NOscillatorEditor& operator=(NOscillatorEditor const&) = delete;

    // Builds every control of the editor inside it; compact stacks the groups in one column.
    void CreateGeneratorEditor(NControl& parent_, char compact);
    // Ticks 0..n of the harmonics count at i / n (n at least 1), shared by both graphs.
    void ActualiseHarmonicsAxisRenderer();

    int DetectResizability() override { return 3; }
    bool HasHelpInfo() override { return true; }
    void InitializeControl() override;
    void Actualise() override;
    // The help message with the "F_SignalGenerator" text appended; empty stays empty.
    void GetHelpInfo(NXmlItem& item) override;
    // Defaults with custom and step depths of 0.25 and smoothness 0.5 for the manual.
    void PrepareGenerateDoc() override;
    // Documents the harmonics panel, then returns to Normal mode.
    void ForwardGenerateDoc(NDocumentationContext& context) override;
    // The oscillator goes into "value" unless the editor is a top-level window without
    // the caption-state flag (kSaveSubControlState).
    bool SaveState(NXmlItem& item) override;
    void LoadState(NXmlItem& item) override;

    // Main thread. Buttons, panels and the convert button follow the oscillator's mode.
    void SynchroniseMode();
    // Main thread. Through the parameter set (assignable oscillators) or a direct render,
    // then a repaint and the change handlers.
    void PropagateChange(bool harmonics);

    void OnModeChange(NOnNotifyParams& p);
    void OnConvertShapeToHarmonics(NOnNotifyParams& p);
    void OnMainShapeChange(NOnNotifyParams& p);
    void OnSetShape(NOnNotifyParams& p);
    void OnAdvancedShapeChange(NOnNotifyParams& p);
    void OnHarmonicsChange(NOnItemParams<int>& p);
    void OnHarmonicsCountChange(NOnNotifyParams& p);
    void OnPresetLoad(NOnNotifyParams& p);
    void OnAdvancedSettings(NOnNotifyParams& p);
    void OnHarmonicsRandomizer(NOnNotifyParams& p);
    void OnEditEnvelope(NOnNotifyParams& p);
    void OnEditStep(NOnNotifyParams& p);
    void OnHarmonicsRandomizerRandom(NOnNotifyParams& p);
    void OnContextMenu(NOnNotifyParams& p);
    void OnContextMenuHandler(NOnNotifyParams& p);
    void OnAdvancedSettingsDocumentation(NOnItemParams<NDocumentationContext*>& p);
    void OnHarmonicsRandomizerDocumentation(NOnItemParams<NDocumentationContext*>& p);
    void OnEditEnvelopeDocumentation(NOnItemParams<NDocumentationContext*>& p);
    void OnEditStepDocumentation(NOnItemParams<NDocumentationContext*>& p);

    // The shape menu's icon of shape i, drawn in the menu's style.
    void DrawMenuIcon(int shape, NControl& styleSource);

    NControl* normalPanel = nullptr;
    NControl* harmonicsPanel = nullptr;
    NButton* normalButton = nullptr;
    NButton* harmonicsButton = nullptr;
    std::unique_ptr<NBitmap> menuIcons[NOscillator::kShapeCount];
    NButton* convertButton = nullptr;
    NOscillatorViewer* viewer = nullptr;
    NAlphaMask sineMask, rectMask, triangleMask, sawMask;
    NOscillator* oscillator = nullptr;
    std::unique_ptr<NOscillator> ownedOscillator;
    NKnob* shapeKnob = nullptr;
    NKnob* customKnob = nullptr;
    NKnob* stepKnob = nullptr;
    NKnob* smoothKnob = nullptr;
    std::unique_ptr<NValueSignalGeneratorShape> shapeValue;
    std::unique_ptr<NValuePercents> customDepthValue, stepDepthValue, smoothValue;
    struct Harmonics
    {
        NHarmonicsBarGraph magnitudesGraph;
        NHarmonicsBarGraph phasesGraph;
        NAxisRendererList harmonicsAxis;
    } harmonics;
    NGraphEditor* magnitudesEditor = nullptr;
    NGraphEditor* phasesEditor = nullptr;
    NOscillatorEditorAdvanced* advancedWindow = nullptr;
    NOscillatorEnvelopeEditor* envelopeEditor = nullptr;
    NOscillatorStepSequencerEditor* stepEditor = nullptr;
    NOscillatorEditorHarmonicsGenerator* generatorWindow = nullptr;
    NMenu* shapeMenu = nullptr;
    // The "Harmonics" count button and the four buttons whose documentation is forwarded.
    NControl* harmonicsCountButton = nullptr;
    NOscillatorEditorDocButton* advancedButton = nullptr;
    NOscillatorEditorDocButton* generatorButton = nullptr;
    NOscillatorEditorDocButton* editEnvelopeButton = nullptr;
    NOscillatorEditorDocButton* editStepButton = nullptr;
};

// Main thread, after NGlobals::Initialize; allocates. Adds "F_SignalGenerator",
// "F_SignalGenerator_Normal" and "F_SignalGenerator_Harmonics" to the globals'
// documentation unless a key is there; the editor calls it before it reads them.
void NRegisterOscillatorEditorDocumentation();
