/*
 * Sets up the text dialog with "x" as its starting expression and keeps a reference to the
 * envelope graph, which must therefore outlive the dialog; a changed expression has no effect yet.
 */
#include "gui/graphs/NEnvelopeExpressionEvaluator.h"

// Least body: the expression evaluator fills it.

namespace
{
NCharFilter::AllFilter anyCharacter;
}

NEnvelopeGraphMenu::NExpressionEvaluator::NExpressionEvaluator(NControl& parent_, NEnvelopeGraph& graph_)
    : NEditTextDialog(parent_, NStringT<60>("ExpressionEvaluator"), NStringT<60>("Expression evaluator"),
                      NStringT<60>("x"), 1, anyCharacter, 0, 0, 0),
      envelopeGraph(graph_)
{
}

NEnvelopeGraphMenu::NExpressionEvaluator::~NExpressionEvaluator() = default;

void NEnvelopeGraphMenu::NExpressionEvaluator::OnExpressionChange(NOnNotifyParams&)
{
}
