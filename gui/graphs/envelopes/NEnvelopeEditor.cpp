/*
 * Builds a graph editor around an envelope graph, either as an embedded control or as a window
 * with Ok and Cancel. The constructors set the percent axes, attach the envelope to the graph,
 * hand graph and axes to the editor child and then set up the presets. Edits go straight into the
 * attached envelope, whose OnNotify repaints the editor and whose OnItem is passed on as a change
 * of the container. The destructors undo the links between editor, graph and axes before the
 * members go away.
 */
#include "gui/graphs/envelopes/NEnvelopeEditor.h"

#include <algorithm>
#include <cmath>

#include "base/core/NLockerT.h"
#include "base/strings/NStringFormatter.h"
#include "gui/basics/NButton.h"
#include "gui/graphs/envelopes/NEnvelopeEditorControlEnabled.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "params/values/NContent.h"

namespace
{
constexpr int kAxisStep = 20;
// The window caption's help button (standard caption button bit 3).
constexpr uint8_t kHelpCaptionButton = 8;

// One label per percent: a range from outside (a loaded state) is kept to +-10000 % so that
// a giant range cannot ask for billions of labels.
constexpr double kPercentLimit = 10000.0;

int Percent(double ratio)
{
    double const percent = ratio * 100.0;
    // lround has no defined result for NaN or infinity, so these are settled first: infinities go
    // to the limit of their sign, NaN to 0. Otherwise 0.126 gives 13, and a ratio of 1e9 gives
    // 10000.
    if (!std::isfinite(percent))
        return percent > 0.0 ? int(kPercentLimit) : percent < 0.0 ? -int(kPercentLimit) : 0;
    return int(std::lround(std::clamp(percent, -kPercentLimit, kPercentLimit)));
}

// Reached from the destructors: the editor child outlives the members it points at, unless
// a sweep of an enclosing window (which deletes the deepest controls first) took it already.
void DetachEditor(NControl& owner, NGraphEditor* editor, NEnvelopeGraph& graph, NEnvelope* edited)
{
    // The pointer is only compared with the present children and not followed until it is found
    // among them, since the editor may already be deleted.
    bool present = false;
    for (int i = 0; i < owner.GetSubControlCount() && !present; ++i)
        present = owner.GetSubControl(i) == editor;
    if (editor == nullptr || !present)
        return;
    // A caller's envelope lives on after the container, so its event must not keep a handler that
    // points at the editor.
    if (edited != nullptr)
        edited->OnNotify.Delete(editor);
    editor->RemoveGraph(graph);
    editor->AxisRendererX = nullptr;
    editor->AxisRendererY = nullptr;
}

// Percent labels over the envelope's range (ends rounded to whole percents), 0..100 without one.
void InitializePercentAxes(NAxisRendererPercents& xAxis, NAxisRendererPercents& yAxis, NEnvelope const* range)
{
    if (range == nullptr)
    {
        xAxis.Initialize(0, 100, kAxisStep);
        yAxis.Initialize(0, 100, kAxisStep);
        return;
    }
    // A range of -1..1 gives labels from -100 to 100. Both callers are constructors, so a later
    // change of the range does not pass through here.
    xAxis.Initialize(Percent(range->MinX), Percent(range->MaxX), kAxisStep);
    yAxis.Initialize(Percent(range->MinY), Percent(range->MaxY), kAxisStep);
}
} // namespace

NEnvelopeEditorControl::NEnvelopeEditorControl(NControl& parent_, NStringT<60> const& id_, NEnvelope* edited,
                                               NStringT<60> const& caption, int minimalEdge, int buttonShowName)
    : NControl(parent_, id_)
{
    controlType = NControlType::kDisplay;
    InitializePercentAxes(xAxis, yAxis, edited);
    if (!caption.IsEmpty())
        SetCaption(caption, NCaptionType::kSmall);

    editor = new NGraphEditor(*this, NStringT<60>("EnvelopeEditorGraph"));
    editor->controlType = NControlType::kNobackground;
    if (minimalEdge >= 1)
        editor->minimalClientSize = NVector2DT<int>(minimalEdge, minimalEdge);
    // Without a caller's envelope the editor gets no axis renderers, although the axes themselves
    // are set to 0..100.
    if (edited != nullptr)
    {
        editor->AxisRendererX = &xAxis;
        editor->AxisRendererY = &yAxis;
    }
    SetClientLayout(editor);

    if (graph.envelope != edited)
    {
        // Must come before the switch: afterwards graph.envelope names the new envelope, and the
        // old one could no longer be reached to remove the handler.
        if (graph.envelope != nullptr)
            graph.envelope->OnNotify.Delete(editor);
        if (edited != nullptr)
            graph.SetEnvelope(*edited, 0);
        else
            graph.CreateEnvelope();
        SetEnabled(edited != nullptr ? 1 : 0);
        graph.envelope->OnNotify.AddAvoidDuplicates(static_cast<NControl*>(editor), &NControl::OnPerformInvalidate);
    }
    // Only a caller's envelope is linked here; item changes in the graph's own envelope are not
    // forwarded by this line.
    if (edited != nullptr)
        edited->OnItem.Add(static_cast<NControl*>(this), &NControl::OnChangeForward);

    editor->AddGraph(graph, 1);
    presetManager.Initialize(graph, this);
    presetManager.CreateCaptionButton(*this, buttonShowName, 0, 1, 1);
}

NEnvelopeEditorControl::~NEnvelopeEditorControl()
{
    DetachEditor(*this, editor, graph, graph.envelope);
}

NEnvelopeEditorControlEnabled::NEnvelopeEditorControlEnabled(NControl& parent_, NStringT<60> const& id_,
                                                             int captionNumber, int minimalEdge)
    : NEnvelopeEditorControl(
          parent_, id_, nullptr,
          NStringFormatter(NStringT<60>("{0}")).arg(static_cast<long long>(captionNumber)).GetString(), minimalEdge, 0)
{
    // The base constructor was given no envelope and so disabled the control; this turns it on
    // again.
    SetEnabled(1);
    graph.envelope->AddEnvelopePoints(0.0, 1.0);
}

NEnvelopeEditorControlEnabled::~NEnvelopeEditorControlEnabled() = default;

NEnvelopeEditor::NEnvelopeEditor(NControl& parent_, NStringT<60> const& id_, NStringT<60> const& caption,
                                 NEnvelope& edited)
    : NWindow(NWindowParentOf(parent_), id_)
{
    // The 1 x 1 size is only a start; the editor's minimal client size of 400 x 400 set in Init
    // makes the layout ask for more.
    MakeWindow(parent_.IsDesktop() ? nullptr : &parent_, caption, 0, NVector2DT<int>(0, 0), NVector2DT<int>(1, 1), 0);
    InitializePercentAxes(xAxis, yAxis, &edited);
    indicator.AlphaFactor = 0.5f;
    graph = &envelopeGraph;
    // Init reads the envelope through graph, so both the pointer and the envelope have to be set
    // before it runs.
    graph->SetEnvelope(edited, 0);
    Init();
}

NEnvelopeEditor::~NEnvelopeEditor()
{
    DetachEditor(*this, editor, envelopeGraph, envelopeGraph.envelope);
}

// Meant to run once, from the constructor: a second call would replace the backup with the edited
// state, and Cancel could no longer return to the beginning.
void NEnvelopeEditor::Init()
{
    NEnvelope& edited = *graph->envelope;
    SetCaptionType(NCaptionType::kNormal);
    standardCaptionButtons = uint8_t(standardCaptionButtons | kHelpCaptionButton);
    // Copied before the editor exists, so no edit made in this window can get into it.
    backup = edited;
    edited.OnItem.Add(static_cast<NControl*>(this), &NControl::OnChangeForward);

    editor = new NGraphEditor(*this, NStringT<60>("EnvelopeEditorGraph"));
    editor->SetHelpMessage(NStringT<60>("<name>Graph editor</name> lets you edit the envelope graph."));
    editor->AddGraph(*graph, 1);
    editor->minimalClientSize = NVector2DT<int>(400, 400);
    editor->AxisRendererX = &xAxis;
    editor->AxisRendererY = &yAxis;
    SetClientLayout(editor);
    edited.OnNotify.AddAvoidDuplicates(static_cast<NControl*>(editor), &NControl::OnPerformInvalidate);

    NButton* ok = nullptr;
    // Cancel is the return value and Ok comes back through the pointer; each is linked only if it
    // was made.
    NButton* const cancel = CreateOkCancelButtons(0, &ok, NContent(), NContent());
    if (ok != nullptr)
        ok->OnClick.Add(this, &NEnvelopeEditor::OnOk);
    if (cancel != nullptr)
        cancel->OnClick.Add(this, &NEnvelopeEditor::OnCancel);

    presetManager.Initialize(*graph, this);
    presetManager.CreateCaptionButton(*this, 1, 0, 1, 1);
    presetManager.CreateCaptionButtonsCopyPaste(*this);
}

// Nothing to do: the edits went into the caller's envelope as they were made.
void NEnvelopeEditor::OnOk(NOnNotifyParams&)
{
}

void NEnvelopeEditor::OnCancel(NOnNotifyParams&)
{
    NEnvelope& edited = *graph->envelope;
    {
        // Copy, repair and change stamp happen under one exclusive hold, so nobody who takes the
        // lock sees the envelope half restored.
        NLockerT<1> guard(edited.synchronizer, true, 1);
        edited = backup;
        edited.RepairFull();
        edited.BumpChangeStamp();
    }
    // Announced after the lock is released, so that handlers can take it themselves. This happens
    // even when nothing was edited.
    ExecuteOnChangeImmediately();
}
