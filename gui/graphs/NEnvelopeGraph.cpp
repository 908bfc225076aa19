/*
 * Holds the envelope that a graph shows and settles who frees it. The graph starts with an
 * envelope of its own, and SetEnvelope can replace it with an outside one, owned or merely
 * referred to. One bit in graphFlags records the ownership, and every place that replaces or frees
 * the pointer consults it. Ranges and the preset lock are read from the current envelope, while
 * the painting, hit tests and point edits are neutral placeholders.
 */
#include "gui/graphs/NEnvelopeGraph.h"

#include "gui/graphs/NEnvelopeGraphMenu.h"

// Least bodies: the graph's model, painting and gestures fill these.

namespace
{
// What the computer is bound to until the graph's own envelope exists.
NEnvelope& NoEnvelope()
{
    // Built on first use and shared by all graphs, so the reference the computer receives is valid
    // even for a graph constructed during static initialisation.
    static NEnvelope none;
    return none;
}
} // namespace

void NEnvelopeGraphBase::GetRanges(double& minX, double& maxX, double& minY, double& maxY) const
{
    // Without an envelope the graph reports the unit square, so all four outputs are set on either
    // path.
    if (envelope == nullptr)
    {
        minX = 0.0, maxX = 1.0, minY = 0.0, maxY = 1.0;
        return;
    }
    minX = envelope->MinX, maxX = envelope->MaxX, minY = envelope->MinY, maxY = envelope->MaxY;
}

NEnvelopeGraph::NEnvelopeGraph() : computer(NoEnvelope())
{
    CreateEnvelope();
}

NEnvelopeGraph::~NEnvelopeGraph()
{
    // An envelope that was only lent through SetEnvelope stays with its owner.
    if ((graphFlags & kOwnsEnvelope) != 0)
        delete envelope;
}

void NEnvelopeGraph::CreateEnvelope()
{
    if ((graphFlags & kOwnsEnvelope) != 0)
        delete envelope;
    envelope = new NEnvelope();
    // The bit has to change together with the pointer: the destructor, CreateEnvelope and
    // SetEnvelope all decide by it whether to delete.
    graphFlags |= kOwnsEnvelope;
}

void NEnvelopeGraph::SetEnvelope(NEnvelope& edited, char owned)
{
    // Passing the current envelope again must not free it. In that case only the ownership
    // changes, so a call with owned 0 hands an owned envelope over to the caller without deleting
    // it.
    if ((graphFlags & kOwnsEnvelope) != 0 && envelope != &edited)
        delete envelope;
    envelope = &edited;
    // Only the ownership bit is set or cleared; the other flags keep their state.
    graphFlags = uint8_t(owned != 0 ? graphFlags | kOwnsEnvelope : graphFlags & ~kOwnsEnvelope);
}

void NEnvelopeGraph::GetRange(double& minX, double& maxX, double& minY, double& maxY)
{
    GetRanges(minX, maxX, minY, maxY);
}

void NEnvelopeGraph::Paint(NGraphEditor&, NDrawer&)
{
}
int NEnvelopeGraph::Event(NGraphEditor&, NSystemEventParams const&)
{
    // With 0 the editor goes on to offer the event to its next graph and finally to its own
    // control handling.
    return 0;
}
int NEnvelopeGraph::GetCursor(NGraphEditor&, NVector2DT<int>, NCursor**)
{
    return -1;
}
void NEnvelopeGraph::GetHelpInfo(NXmlItem&)
{
}
void NEnvelopeGraph::ForwardGenerateDoc(NGraphEditor&, NDocumentationContext&)
{
}
void NEnvelopeGraph::Zoomed(NGraphEditor& graphEditor)
{
    Actualise(graphEditor);
}
char NEnvelopeGraph::SaveState(NXmlItem&)
{
    return 1;
}
void NEnvelopeGraph::LoadState(NXmlItem&)
{
}

NEnvelope* NEnvelopeGraph::GetPresetEnvelope()
{
    return envelope;
}
NSynchronizer* NEnvelopeGraph::GetPresetEnvelopeLock()
{
    // The lock belongs to the envelope, so it has to be fetched again after SetEnvelope or
    // CreateEnvelope; null when there is no envelope.
    return envelope != nullptr ? envelope->synchronizer : nullptr;
}
void NEnvelopeGraph::PresetEnvelopeLoaded()
{
}

double NEnvelopeGraph::PosToX(NGraphEditor&, double px, char) const
{
    return PixelToValueX(px);
}
double NEnvelopeGraph::PosToY(NGraphEditor&, double py, char) const
{
    return PixelToValueY(py);
}
NRectT<double> NEnvelopeGraph::GetZoomRect(NGraphEditor&) const
{
    return NRectT<double>();
}
void NEnvelopeGraph::UpdateUnits(NGraphEditor&)
{
}
void NEnvelopeGraph::GetSelectedItems(NPointerList<NEnvelopeItem, 0>&)
{
}
void NEnvelopeGraph::ExecuteMenu(NGraphEditor&, NVector2DT<int> const&, NPointerList<NEnvelopeItem, 0>&, char)
{
}
void NEnvelopeGraph::ExecuteOnChangeEvents()
{
}
void NEnvelopeGraph::ExecuteOnChangeEvents(int)
{
}
void NEnvelopeGraph::SetChanged(Contact&, char)
{
}
int NEnvelopeGraph::PointAtPos(NGraphEditor&, char, int, int)
{
    // -1 stands for no hit, as 0 could be the index of a point.
    return -1;
}
int NEnvelopeGraph::PointCurvatureAtPos(NGraphEditor&, char, int, int)
{
    return -1;
}
int NEnvelopeGraph::PointWidthAtPos(NGraphEditor&, char, int, int, char&)
{
    return -1;
}
int NEnvelopeGraph::LineAtPos(NGraphEditor&, char, int, int)
{
    return -1;
}
void NEnvelopeGraph::GetCurvaturePos(int, double& x, double& y)
{
    x = y = 0.0;
}
void NEnvelopeGraph::GetCurvaturePos(NEnvelope&, NEnvelopeComputer&, int, double& x, double& y)
{
    x = y = 0.0;
}
void NEnvelopeGraph::PutPoint(NGraphEditor&, int, int, int, int, char)
{
}
int NEnvelopeGraph::DeletePoint(NGraphEditor&, int, int, int)
{
    return 0;
}
void NEnvelopeGraph::DeletePoints(NGraphEditor&, int, int, int, int)
{
}
void NEnvelopeGraph::ReplacePoints(NGraphEditor&, int, int, int, int)
{
}
