/*
 * Holds the step graph's out-of-line members and an integer value type that pairs one special
 * number with its own text.
 */
#include "gui/graphs/NStepSequencerGraph.h"

void NStepSequencerGraphBase::SetItem(int, double) {}

NStepSequencerGraph::NStepSequencerGraph() = default;
NStepSequencerGraph::~NStepSequencerGraph() = default;
void NStepSequencerGraph::Paint(NGraphEditor&, NDrawer&) {}

// The range goes to the base, while the special number is stored without being compared with the
// minimum or maximum.
NValueIntWithSpecialValue0::NValueIntWithSpecialValue0(NTypeStorage<int, int> const& storage, int special,
                                                       NStringT<60> const& text, int minimumValue, int maximumValue)
    : NValueNumber<int, int, 1, 0>(storage, minimumValue, maximumValue), specialValue(special), specialText(text)
{
}
NValueIntWithSpecialValue0::~NValueIntWithSpecialValue0() = default;
