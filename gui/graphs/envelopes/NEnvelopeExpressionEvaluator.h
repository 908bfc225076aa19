#pragma once

// The modal "Expression evaluator": rewrites all points of an envelope graph's envelope by
// samples of y = f(x) on every change of the text or of the number of points. The points
// it found are put back on Cancel; a text that does not parse leaves the envelope as it
// is, shows the parser's message and keeps Ok disabled. GUI thread.

#include <vector>

#include "dsp/generators/NEnvelope.h"
#include "gui/graphs/envelopes/NEnvelopeGraphMenu.h"
#include "gui/widgets/NEditTextDialog.h"
#include "params/values/NValueNumber.h"

class NKnob;
class NLabel;

class NEnvelopeGraphMenu::NExpressionEvaluator : public NEditTextDialog
{
public:
    // Main thread; allocates. Keeps a copy of the envelope's points for Cancel.
    NExpressionEvaluator(NControl& parent_, NEnvelopeGraph& graph_);
    ~NExpressionEvaluator() override;

    // The window's change (the text, or the number of points) and its Ok: evaluates the
    // text and rewrites the envelope; a parse failure only shows its message.
    void OnExpressionChange(NOnNotifyParams& p);
    void OnExpressionEntered(NOnStringParams& p);
    // Cancel (and any end but an Ok with a text that parses) restores the points found at
    // opening and announces the change; so does a modal run that ends without closing.
    void ExecuteOnClose() override;
    NModalValue::Enum DoModal() override;

    // Rewrites the envelope from the text; false (and the message) when it does not parse.
    bool Evaluate();
    // The points of the opening, back under the envelope's lock.
    void Restore();
    // How the window ended: Ok keeps the last evaluation, anything else restores.
    void Conclude();

    NValueNumber<int, int, 1, 0> pointCount;
    NEnvelopeGraph& envelopeGraph;
    std::vector<NEnvelopeItem> openingPoints;
    NKnob* countKnob = nullptr;
    // The parser's message while the text does not parse, else empty.
    NLabel* message = nullptr;
    NStringT<60> lastError;
    bool parses = false;
    bool changed = false;
    bool concluded = false;
};
