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
#include "gui/graphs/NAxisRenderer.h"
#include "gui/graphs/NBarGraph.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueSignalGeneratorShape.h"

class NButton;
class NDocumentationContext;
class NGraphEditor;
class NKnob;
class NMenu;
class NOscillatorEditorAdvanced;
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
    void ActualiseHarmonicsAxisRenderer();

    int DetectResizability() override { return 3; }
    bool HasHelpInfo() override { return true; }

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
};
