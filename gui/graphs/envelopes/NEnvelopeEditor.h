#pragma once

// The two containers that put an envelope graph to work: a control that embeds a graph
// editor with one envelope graph (inside other editors, and from layout documents), and a
// window that edits a caller's envelope with Ok and Cancel. The caller's envelope is edited
// in place and never owned; it outlives the container. GUI thread.

#include "base/strings/NString.h"
#include "dsp/generators/NEnvelope.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowMenu.h"
#include "gui/graphs/envelopes/NEnvelopeGraph.h"
#include "gui/graphs/envelopes/NEnvelopePresetBase.h"
#include "gui/graphs/framework/NAxisRenderers.h"
#include "gui/graphs/framework/NLineGraphIndicatorVertical.h"
#include "gui/graphs/framework/NLineGraphVertical.h"

class NGraphEditor;

class NEnvelopeEditorControl : public NControl
{
public:
    // Without an envelope the graph keeps one of its own and the control starts disabled.
    // minimalSize >= 1 makes the graph editor at least that square; buttonShowName goes to
    // the presets caption button.
    NEnvelopeEditorControl(NControl& parent_, NStringT<60> const& id_, NEnvelope* edited, NStringT<60> const& caption,
                           int minimalEdge, int buttonShowName);
    ~NEnvelopeEditorControl() override;
    NEnvelopeEditorControl(NEnvelopeEditorControl const&) = delete;
    NEnvelopeEditorControl& operator=(NEnvelopeEditorControl const&) = delete;

    NEnvelopeGraph graph;
    NGraphEditor* editor = nullptr;
    NEnvelopeGraphPresetManager presetManager;
    NAxisRendererPercents xAxis, yAxis;
};

class NEnvelopeEditor : public NWindow
{
public:
    // A top-level window owned by the parent's window; its size comes from its layout.
    NEnvelopeEditor(NControl& parent_, NStringT<60> const& id_, NStringT<60> const& caption, NEnvelope& edited);
    ~NEnvelopeEditor() override;
    NEnvelopeEditor(NEnvelopeEditor const&) = delete;
    NEnvelopeEditor& operator=(NEnvelopeEditor const&) = delete;

    // Takes the backup, builds the graph editor, the Ok and Cancel buttons and the preset
    // caption buttons.
    void Init();
    // The edits stay.
    void OnOk(NOnNotifyParams& params);
    // The envelope goes back to the backup and the change is announced.
    void OnCancel(NOnNotifyParams& params);

    NEnvelope backup;
    NAxisRendererPercents xAxis, yAxis;
    // At a position of its own (0 until set), half transparent; derived editors move it
    // to show a play position.
    NLineGraphIndicatorVertical<1> indicator;
    NEnvelopeGraph* graph = nullptr;
    NEnvelopeGraph envelopeGraph;
    NGraphEditor* editor = nullptr;
    NEnvelopeGraphPresetManager presetManager;
    int32_t reserved = 0;
};
