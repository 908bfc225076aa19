#pragma once

// The modal "Expression evaluator": rewrites all points of an envelope graph's envelope by
// samples of y = f(x) on every change of the text or of the number of points. GUI thread.

#include "gui/graphs/NEnvelopeGraphMenu.h"
#include "gui/widgets/NEditTextDialog.h"

class NEnvelopeGraphMenu::NExpressionEvaluator : public NEditTextDialog
{
public:
    NExpressionEvaluator(NControl& parent_, NEnvelopeGraph& graph_);
    ~NExpressionEvaluator() override;

    void OnExpressionChange(NOnNotifyParams& p);

    NEnvelopeGraph& envelopeGraph;
};
