/*
 * Default behaviour of a graph and of the child control that can paint it apart from the editor.
 * The virtual methods do nothing or return neutral values, so a subclass overrides just what it
 * needs. The real work is the colour calculation, the painter's shift of origin and the leaving of
 * the editor on destruction.
 */
#include "gui/graphs/framework/NGraph.h"

#include <algorithm>
#include <cmath>

#include "graphics/NDrawer.h"
#include "gui/graphs/framework/NGraphEditor.h"

NGraph::NOverlayPainter::NOverlayPainter(NGraphEditor& graphEditor, NGraph& paintedGraph)
    : NControl(graphEditor, NStringT<60>()), graph(paintedGraph), editor(graphEditor)
{
    controlType = NControlType::kNobackground;
    SetA(kOverlayControl, true);
}

NGraph::NOverlayPainter::~NOverlayPainter() = default;

void NGraph::NOverlayPainter::Paint(NDrawer& drawer)
{
    // The painter stands at the overlay rectangle's corner: move the origin back so the
    // graph draws in the editor's coordinates.
    NDrawer shifted(&drawer, NVector2DT<int>(-editor.OverlayRect.left, -editor.OverlayRect.top));
    graph.Paint(editor, shifted);
}

NGraph::NGraph() = default;

NGraph::~NGraph()
{
    // RemoveGraph takes this pointer out of the editor's list and deletes the painter, which holds
    // a reference to this graph.
    if (Editor != nullptr)
        Editor->RemoveGraph(*this);
    if (attachedOwnership == 2)
        delete attached;
    attached = nullptr;
}

NColor NGraph::GetColorValue(NGraphEditor&, NDrawer& drawer)
{
    NColor const s = drawer.GetColor(StdColor);
    NColor result = s;
    if (OwnColor.a != 0)
    {
        // With AlphaFactor 0.5 and OwnColor.a 255, k is 127, and a standard alpha of 255 gives
        // (255 * 128) >> 8 = 127. Adding 1 lets k = 255 keep the standard alpha unchanged.
        int const k = int(std::trunc(std::clamp(AlphaFactor * float(OwnColor.a), 0.0f, 255.0f)));
        result = OwnColor;
        result.a = uint8_t((int(s.a) * (k + 1)) >> 8);
    }
    else
        result.a = uint8_t(std::trunc(std::clamp(AlphaFactor * float(s.a), 0.0f, 255.0f)));
    if (result.a < 1)
        result.a = 1;
    return result;
}

void NGraph::GetRange(double& rangeMinX, double& rangeMaxX, double& rangeMinY, double& rangeMaxY)
{
    rangeMinX = 0.0;
    rangeMaxX = 1.0;
    rangeMinY = 0.0;
    rangeMaxY = 1.0;
}

void NGraph::Paint(NGraphEditor&, NDrawer&)
{
}

NVector2DT<int> NGraph::GetMinClientSize(NGraphEditor&)
{
    return NVector2DT<int>(0, 0);
}

int NGraph::Event(NGraphEditor&, NSystemEventParams const&)
{
    return 0;
}

int NGraph::GetCursor(NGraphEditor&, NVector2DT<int>, NCursor**)
{
    return -1;
}

void NGraph::GetHelpInfo(NXmlItem&)
{
}

void NGraph::PrepareGenerateDoc(NGraphEditor&)
{
}

void NGraph::ForwardGenerateDoc(NGraphEditor&, NDocumentationContext&)
{
}

void NGraph::Zoomed(NGraphEditor&)
{
}

char NGraph::SaveState(NXmlItem&)
{
    return 0;
}

void NGraph::LoadState(NXmlItem&)
{
}
