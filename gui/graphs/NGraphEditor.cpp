/*
 * Hosts graphs that belong to others, passing them paint calls and events, and converts between
 * axis fractions, pixels and text. AddGraph appends a graph and links it back to the editor;
 * RemoveGraph and the destructor break that link. The order of the list is the stacking order,
 * with the first graph in front. Axis texts go through replaceable callbacks, and the position
 * text is composed from them. Several other methods simply defer to the base control or return a
 * neutral result.
 */
#include "gui/graphs/NGraphEditor.h"

#include <algorithm>
#include <cmath>

#include "base/strings/NLocale.h"
#include "base/strings/NStringFormatter.h"
#include "base/strings/NUnitText.h"
#include "gui/graphs/NGraph.h"

// Skeleton: the bodies below are filled in step by step.

NGraphEditor::NGraphEditor(NControl& parentControl, NStringT<60> const& controlId)
    : NControlWithForwardGenerateDocCallback<NControl>(parentControl, controlId)
{
}

NGraphEditor::~NGraphEditor()
{
    // Graphs may outlive the editor, so their links back to it are cleared. A graph that meanwhile
    // points to another editor is left alone.
    for (NGraph* g : Graphs)
        if (g->Editor == this)
        {
            g->Editor = nullptr;
            g->Painter = nullptr;
        }
    Graphs.clear();
}

void NGraphEditor::GetMinimalClientAreaSize(int& width, int& height)
{
    NControl::GetMinimalClientAreaSize(width, height);
}

void NGraphEditor::InitializeControl()
{
    NControl::InitializeControl();
}

void NGraphEditor::Paint(NDrawer& drawer)
{
    // Painted from last to first, so the first graph ends up on top, in agreement with Event,
    // which asks the first graph first.
    for (auto it = Graphs.rbegin(); it != Graphs.rend(); ++it)
        if ((*it)->HasFlag(NGraph::kVisible))
            (*it)->Paint(*this, drawer);
}

void NGraphEditor::Actualise()
{
    NControl::Actualise();
}

void NGraphEditor::GetHelpInfo(NXmlItem& item)
{
    NControl::GetHelpInfo(item);
}

void NGraphEditor::PrepareGenerateDoc()
{
    NControlWithForwardGenerateDocCallback<NControl>::PrepareGenerateDoc();
}

void NGraphEditor::ForwardGenerateDoc(NDocumentationContext& context)
{
    NControlWithForwardGenerateDocCallback<NControl>::ForwardGenerateDoc(context);
}

int NGraphEditor::Event(NSystemEventParams const& event)
{
    // The first graph that returns nonzero ends the search, and the base control sees only what no
    // graph took. A handler that adds or removes graphs must return nonzero, because the loop
    // would otherwise continue over a changed list.
    for (NGraph* g : Graphs)
        if (g->HasFlag(NGraph::kInteractive) && g->HasFlag(NGraph::kVisible) && g->Event(*this, event) != 0)
            return 1;
    return NControl::Event(event);
}

int NGraphEditor::GetCursor(NVector2DT<int> at, NCursor** cursor)
{
    return NControl::GetCursor(at, cursor);
}

bool NGraphEditor::SaveState(NXmlItem& item)
{
    return NControl::SaveState(item);
}

void NGraphEditor::LoadState(NXmlItem& item)
{
    NControl::LoadState(item);
}

void NGraphEditor::AddGraph(NGraph& graph, char takeRange)
{
    Graphs.push_back(&graph);
    graph.Editor = this;
    // The graph is already in the list, so a size of 1 means it is the first one; later graphs
    // never change the ranges, whatever takeRange says.
    if (takeRange != 0 && Graphs.size() == 1)
        graph.GetRange(RangeMinX, RangeMaxX, RangeMinY, RangeMaxY);
    // Called after the link and the ranges are set, since the graph may use both while it adapts
    // to the zoom.
    graph.Zoomed(*this);
}

void NGraphEditor::RemoveGraph(NGraph& graph)
{
    // Removes every entry of this graph and does nothing when there is none.
    std::erase(Graphs, &graph);
    // A graph linked to a different editor keeps its link and its painter.
    if (graph.Editor == this)
    {
        graph.Editor = nullptr;
        delete graph.Painter;
        graph.Painter = nullptr;
    }
}

void NGraphEditor::InvalidateGraph(NGraph&)
{
}

void NGraphEditor::InvalidateGraphImmediately(NGraph&)
{
}

void NGraphEditor::SetXUnitCallback(UnitCallback callback)
{
    // Null selects the percent text, so GetXUnitText can call the pointer without a test.
    XUnitCallback = callback != nullptr ? callback : &PercentsUnitNameCallback;
}

void NGraphEditor::SetYUnitCallback(UnitCallback callback)
{
    YUnitCallback = callback != nullptr ? callback : &PercentsUnitNameCallback;
}

void NGraphEditor::SetY2UnitCallback(UnitCallback callback)
{
    Y2UnitCallback = callback != nullptr ? callback : &PercentsUnitNameCallback;
}

void NGraphEditor::SetPositionCallback(PositionNameCallback callback)
{
    PositionCallback = callback != nullptr ? callback : &DefaultPositionNameCallback;
}

NStringT<60> NGraphEditor::GetXUnitText(double value)
{
    return XUnitCallback(this, value);
}

NStringT<60> NGraphEditor::GetYUnitText(double value)
{
    return YUnitCallback(this, value);
}

void NGraphEditor::MakePlain()
{
}

void NGraphEditor::SetZoomState(NZoomState&)
{
}

NRectT<int> NGraphEditor::CalculateSpaces() const
{
    return NRectT<int>(0, 0, 0, 0);
}

void NGraphEditor::ActualiseState()
{
}

double NGraphEditor::SnapToGridX(double u)
{
    return u;
}

double NGraphEditor::SnapToGridY(double u)
{
    return u;
}

double NGraphEditor::FractionToPixelX(double u) const
{
    double const v0 = ViewMinX.Get(), v1 = ViewMaxX.Get();
    // Maps the visible window linearly onto the field. With left 10, right 210 and a view of 0.25
    // to 0.75, u = 0.5 gives 10 + 0.25 * 200 / 0.5 = 110. The view must not be empty, as its width
    // is the divisor; a u outside it lands outside the field, without clamping.
    return FieldRect.left + (u - v0) * (FieldRect.right - FieldRect.left) / (v1 - v0);
}

double NGraphEditor::FractionToPixelY(double u) const
{
    double const v0 = ViewMinY.Get(), v1 = ViewMaxY.Get();
    // Pixels grow downwards while values grow upwards, so the distance is taken from the bottom:
    // with top 0, bottom 100 and a view of 0 to 1, u = 0.25 gives 75.
    return FieldRect.bottom - (u - v0) * (FieldRect.bottom - FieldRect.top) / (v1 - v0);
}

double NGraphEditor::PixelToFractionX(double x) const
{
    double const v0 = ViewMinX.Get(), v1 = ViewMaxX.Get();
    // The inverse of FractionToPixelX: in its example, pixel 110 returns 0.25 + 0.5 * 100 / 200 =
    // 0.5. Here the field's width is the divisor, so right must differ from left.
    return v0 + (v1 - v0) * (x - FieldRect.left) / (FieldRect.right - FieldRect.left);
}

double NGraphEditor::PixelToFractionY(double y) const
{
    double const v0 = ViewMinY.Get(), v1 = ViewMaxY.Get();
    // The inverse of FractionToPixelY, so pixel 75 of a field from 0 to 100 returns 0.25; top and
    // bottom must differ.
    return v0 + (v1 - v0) * (FieldRect.bottom - y) / (FieldRect.bottom - FieldRect.top);
}

void NGraphEditor::ZoomIn(NVector2DT<int>, int)
{
}

void NGraphEditor::ZoomOut(NVector2DT<int>, int)
{
}

void NGraphEditor::OnZoom(NOnNotifyParams&)
{
}

void NGraphEditor::PaintCursorText(NDrawer&, NStringT<60>& text, NColor color)
{
    // The text and its colour are only recorded here, and a second call replaces the first; the
    // drawer is not used.
    CursorText = text;
    CursorTextColor = color;
    CursorTextPos = NVector2DT<int>(2147483647, 2147483647);
}

void NGraphEditor::PaintCursorTextImmediately(NDrawer&, NStringT<60>&, NColor, NVector2DT<int> const&)
{
}

void NGraphEditor::PaintText(NDrawer&, NStringT<60>&, NColor&, NColor, NFont&, NRectT<int>)
{
}

NRectT<int> NGraphEditor::GetRectInField(NVector2DT<int> const& at, NVector2DT<int> const& boxSize, char, char)
{
    // Right and bottom are the last pixels inside the box, hence the -1: a box 20 wide at x = 10
    // spans 10 to 29.
    return NRectT<int>(at.x, at.y, at.x + boxSize.x - 1, at.y + boxSize.y - 1);
}

NColor NGraphEditor::Contrast(NColor color)
{
    return color;
}

NStringT<60> NGraphEditor::PercentsUnitNameCallback(NGraphEditor*, double value)
{
    return Locale.PercentsToString(value);
}

NStringT<60> NGraphEditor::NumberUnitNameCallback(NGraphEditor*, double value)
{
    NStringT<60> text;
    text.InitializeFloat(value, 2);
    return text;
}

NStringT<60> NGraphEditor::VolumeUnitNameCallback(NGraphEditor*, double value)
{
    // The axis holds the square root of the volume, so 0.5 is shown as volume 0.25.
    return NVOLUMETOSTRING(value * value);
}

NStringT<60> NGraphEditor::VolumeLUUnitNameCallback(NGraphEditor*, double value)
{
    NStringT<60> text;
    text.InitializeFloat(value, 1);
    return text;
}

NStringT<60> NGraphEditor::TimeMSUnitNameCallback(NGraphEditor*, double value)
{
    NStringT<60> text;
    // The axis is in seconds: 0.25 is shown as 250.
    text.InitializeFloat(value * 1000.0, 0);
    return text;
}

NStringT<60> NGraphEditor::LogFrequencyUnitNameCallback(NGraphEditor*, double value)
{
    // The factor is the natural logarithm of 10, so this is 10 to the power of value: 3 on the
    // axis is shown as 1000 Hz.
    return NFREQUENCYTOSTRING(std::exp(value * 2.302585092994046));
}

NStringT<60> NGraphEditor::GainUnitNameCallback(NGraphEditor*, double value)
{
    // The value is already in decibels and is formatted as it is, unlike in the volume callback,
    // which squares it first.
    NStringFormatter text(NStringT<60>("{+0.2} dB"));
    text.arg(value);
    return text.GetString();
}

NStringT<60> NGraphEditor::DefaultPositionNameCallback(NGraphEditor* editor, NVector2DT<double> const& at)
{
    // Goes through the editor's getters, so the text follows whichever unit callbacks are set, X
    // on the first line and Y on the second. The editor must not be null.
    NStringT<60> text = editor->GetXUnitText(at.x);
    text << NStringT<60>("\n") << editor->GetYUnitText(at.y);
    return text;
}

NStringT<60> NGraphEditor::LogFrequencyWithNotePositionNameCallback(NGraphEditor* editor,
                                                                    NVector2DT<double> const& at)
{
    return DefaultPositionNameCallback(editor, at);
}
