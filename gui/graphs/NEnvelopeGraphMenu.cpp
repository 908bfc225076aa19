/*
 * Opens as a window menu for one envelope graph and remembers the editor, the graph, its envelope,
 * the listed items and the position. The envelope pointer is read once, in the constructor, so the
 * graph has to keep that same envelope for as long as the menu uses it. The command handlers share
 * one notification signature and have no effect yet.
 */
#include "gui/graphs/NEnvelopeGraphMenu.h"

#include "gui/graphs/NEnvelopeGraph.h"

// Least bodies: the menu window, its point operations and CSV fill these.

NEnvelopeGraphMenu::NEnvelopeGraphMenu(NGraphEditor& graphEditor_, NEnvelopeGraph& envelopeGraph,
                                       NVector2DT<int> const& position_, NPointerList<NEnvelopeItem, 0>& listed, char)
    : NWindowMenu(reinterpret_cast<NControl&>(graphEditor_), NStringT<60>("EnvelopeMenu")),
      graphEditor(graphEditor_),
      envelope(envelopeGraph.envelope),
      graph(&envelopeGraph),
      items(listed),
      position(position_)
{
}

// The menu refers to the graph and the envelope without owning them, so nothing is deleted here;
// freeing the envelope remains the graph's decision.
NEnvelopeGraphMenu::~NEnvelopeGraphMenu() = default;

void NEnvelopeGraphMenu::ExecuteMenu()
{
}
void NEnvelopeGraphMenu::OnGlobalChange(NOnNotifyParams&)
{
}
void NEnvelopeGraphMenu::OnLockChange(NOnNotifyParams&)
{
}
void NEnvelopeGraphMenu::OnUnitsOverride(NOnNotifyParams&)
{
}
void NEnvelopeGraphMenu::OnStepSequencer(NOnNotifyParams&)
{
}
void NEnvelopeGraphMenu::OnDistribute(NOnNotifyParams&)
{
}
void NEnvelopeGraphMenu::OnRandomize(NOnNotifyParams&)
{
}
void NEnvelopeGraphMenu::OnInvertX(NOnNotifyParams&)
{
}
void NEnvelopeGraphMenu::OnInvertY(NOnNotifyParams&)
{
}
void NEnvelopeGraphMenu::OnExportCSV(NOnNotifyParams&)
{
}
void NEnvelopeGraphMenu::OnImportCSV(NOnNotifyParams&)
{
}
void NEnvelopeGraphMenu::OnExpression(NOnNotifyParams&)
{
}
void NEnvelopeGraphMenu::OnAnalyseAudio(NOnNotifyParams&)
{
}
void NEnvelopeGraphMenu::OnCurvatureChange(NOnNotifyParams&)
{
}
void NEnvelopeGraphMenu::OnClearCurvature(NOnNotifyParams&)
{
}
void NEnvelopeGraphMenu::OnIntegralCurvature(NOnNotifyParams&)
{
}
void NEnvelopeGraphMenu::OnLockSidesChange(NOnNotifyParams&)
{
}
void NEnvelopeGraphMenu::OnProportionalChange(NOnNotifyParams&)
{
}
void NEnvelopeGraphMenu::OnSmoothnessCheckChange(NOnNotifyParams&)
{
}
void NEnvelopeGraphMenu::OnClearSmoothing(NOnNotifyParams&)
{
}
