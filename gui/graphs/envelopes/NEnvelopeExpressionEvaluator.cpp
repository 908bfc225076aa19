/*
 * Samples a typed expression into the envelope while the dialog is still open, so the graph shows
 * each valid state at once. A change of the text or of the point count arrives through OnChange
 * and runs Evaluate, which parses, samples and hands the points to ReplacePoints. The constructor
 * keeps a copy of the original points. Conclude, reached from closing and from the end of a modal
 * run, decides once per run whether the samples stay or that copy returns.
 */
#include "gui/graphs/envelopes/NEnvelopeExpressionEvaluator.h"

#include <cmath>
#include <memory>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "gui/graphs/envelopes/NEnvelopeGraph.h"
#include "gui/core/NLayout.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NKnob.h"
#include "params/modulation/NExpression.h"

namespace
{
NCharFilter::AllFilter anyCharacter;
using ChangeEvent = NEvent<NOnNotifyParams, NHandlerNoAdditionals>;

// Main thread. The points under a short exclusive hold, then the change announced.
void ReplacePoints(NEnvelopeGraph& graph, std::vector<NEnvelopeItem> const& replacement, bool repair)
{
    NEnvelope* const e = graph.envelope;
    if (e == nullptr)
        return;
    // The items are allocated before the lock is taken, which keeps the hold short and leaves the
    // old points alone if memory runs out here.
    std::vector<std::unique_ptr<NEnvelopeItem>> made;
    made.reserve(replacement.size());
    for (NEnvelopeItem const& p : replacement)
        made.push_back(std::make_unique<NEnvelopeItem>(p));
    {
        NLockerT<1> hold(e->synchronizer, true, 1);
        e->DeleteAllPoints();
        e->BumpChangeStamp();
        // Room for all items comes first: release() has given up the pointer by the time Add runs,
        // so an Add that failed to grow the list would lose the item.
        e->points.AllocateUp(int(made.size()));
        for (auto& p : made)
            e->points.Add(p.release());
        if (repair)
        {
            // New samples are sorted and repaired. Points that came from the envelope itself go
            // back exactly as they were, and only the snapshot is renewed.
            e->Sort();
            e->RepairFull();
        }
        else
            e->CopyToSnapshot();
        e->BumpChangeStamp();
    }
    // Outside the lock, so that handlers can take it.
    graph.ExecuteOnChangeEvents();
}
} // namespace

NEnvelopeGraphMenu::NExpressionEvaluator::NExpressionEvaluator(NControl& parent_, NEnvelopeGraph& graph_)
    : NEditTextDialog(parent_, NStringT<60>("GraphExpression"), NStringT<60>("Expression evaluator"), NStringT<60>(), 1,
                      anyCharacter, 0, kSingleLine, 0),
      pointCount(NTypeStorage<int, int>(16), 2, 256),
      envelopeGraph(graph_)
{
    if (NEnvelope* const e = envelopeGraph.envelope)
    {
        // Whole items are copied, not just x and y, so that Restore brings back everything they
        // hold. Without an envelope the list stays empty.
        NLockerT<1> reading(e->synchronizer, true, 0);
        openingPoints.reserve(size_t(e->GetCount()));
        for (int i = 0; i < e->GetCount(); ++i)
            openingPoints.push_back(e->Point(i));
    }
    OnChange.Add(this, &NExpressionEvaluator::OnExpressionChange);
    OnTextEntered.Add(this, &NExpressionEvaluator::OnExpressionEntered);

    NControl& area = GetExtensionArea();
    auto* const panel = new NContainer(area, NStringT<60>("Points"));
    countKnob =
        panel->CreateLabelKnob(NContent("Number of points", NSet<char>()), NStringT<60>("Count"), &pointCount, 0);
    // Through the window's change, so the owner hears a new count as it hears a new text.
    countKnob->OnChange.Add(static_cast<ChangeEvent*>(&OnChange), &ChangeEvent::OnEvent);
    message = new NLabel(*panel, NStringT<60>("Message"), NContent(" ", NSet<char>()));
    // As wide as the window: the parser's messages are longer than the blank it starts with.
    message->layoutRatio.x = 100;
    NLayout* const grid = panel->layouts[panel->layouts.GetCount() - 1];
    grid->Add(*message);
    grid->SetHSpan(*message, 2, 1);
    (new NLayoutTop(area))->Add(*panel);
    // An empty text does not parse: nothing to accept yet.
    okButton->SetEnabled(0);
    Initialize();
}

NEnvelopeGraphMenu::NExpressionEvaluator::~NExpressionEvaluator() = default;

bool NEnvelopeGraphMenu::NExpressionEvaluator::Evaluate()
{
    NEnvelope* const e = envelopeGraph.envelope;
    double x = 0.0;
    NExpressionT<double>::Parameters variables;
    // The variable is bound by address: the loop below writes x, and the next Get of the tree uses
    // that value. x must therefore live as long as the tree is evaluated.
    variables.AddVariable(NStringT<60>("x"), &x);
    std::unique_ptr<NExpressionT<double>::Item> tree;
    try
    {
        tree.reset(NExpressionT<double>::Parse(GetText(), variables));
        // A missing tree is turned into an exception so that it takes the same way out as a parser
        // error.
        if (tree == nullptr)
            throw NException(NStringT<60>("NExpressionEvaluator::OnExpressionChange"),
                             NStringT<60>("Expression couldn't be parsed. Please check your syntax."), 0);
    }
    catch (NException const& failure)
    {
        // The envelope is not touched on this path: it keeps the samples of the last text that
        // parsed, or the opening points if none did.
        parses = false;
        lastError = failure.message;
        message->SetContent(NContent(lastError, NSet<char>()));
        okButton->SetEnabled(0);
        return false;
    }
    parses = true;
    lastError = NStringT<60>();
    message->SetContent(NContent(" ", NSet<char>()));
    okButton->SetEnabled(1);
    // Without an envelope the text can still be valid, so Ok is enabled although there is nothing
    // to rewrite.
    if (e == nullptr)
        return true;

    double minX, maxX, minY, maxY;
    {
        NLockerT<1> reading(e->synchronizer, true, 0);
        minX = e->MinX, maxX = e->MaxX, minY = e->MinY, maxY = e->MaxY;
    }
    int const n = std::clamp(pointCount.GetValue(), 2, 256);
    std::vector<NEnvelopeItem> points;
    points.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
    {
        // The samples are evenly spaced and include both ends: 5 points over 0..1 give 0, 0.25,
        // 0.5, 0.75 and 1. At least 2 points are assured above, so n - 1 is never 0.
        x = minX + (1.0 / (n - 1)) * (maxX - minX) * i;
        double const result = tree->Get(variables);
        // Results are held to the envelope's range: over 0..1, 1.7 becomes 1 and -0.5 becomes 0.
        // NaN and plus infinity go to the top, minus infinity to the bottom.
        double y = std::isnan(result) ? maxY : std::min(maxY, result);
        if (y < minY)
            y = minY;
        points.emplace_back(x, y, 0.0);
    }
    ReplacePoints(envelopeGraph, points, true);
    // Set only after a rewrite; Conclude restores nothing without it.
    changed = true;
    return true;
}

void NEnvelopeGraphMenu::NExpressionEvaluator::Restore()
{
    ReplacePoints(envelopeGraph, openingPoints, false);
}

void NEnvelopeGraphMenu::NExpressionEvaluator::OnExpressionChange(NOnNotifyParams&)
{
    Evaluate();
}

void NEnvelopeGraphMenu::NExpressionEvaluator::OnExpressionEntered(NOnStringParams&)
{
    Evaluate();
}

void NEnvelopeGraphMenu::NExpressionEvaluator::Conclude()
{
    // Closing and the end of DoModal can both arrive here in one run; the second call must not
    // judge the result again.
    if (concluded)
        return;
    concluded = true;
    // Ok is refused while the text does not parse; an Ok that comes anyway (a key the
    // window system sends to a disabled default) ends like Cancel.
    bool const accepted = modalResult == NModalValue::kOk && Evaluate();
    if (accepted)
        return;
    // The caller of DoModal must not read Ok when the points are put back.
    if (modalResult == NModalValue::kOk)
        modalResult = NModalValue::kCancel;
    if (changed)
        Restore();
    changed = false;
}

void NEnvelopeGraphMenu::NExpressionEvaluator::ExecuteOnClose()
{
    // Before the base class, so that its close handling meets the final modalResult and the final
    // points.
    Conclude();
    NEditTextDialog::ExecuteOnClose();
}

NModalValue::Enum NEnvelopeGraphMenu::NExpressionEvaluator::DoModal()
{
    // Opens the decision again, so the same dialog can be run more than once.
    concluded = false;
    NEditTextDialog::DoModal();
    // A modal run ends by hiding the window, which closes nothing.
    Conclude();
    // Read after Conclude, which may have turned Ok into Cancel; the base call's own return value
    // would miss that.
    return modalResult;
}
