/*
 * Shows a list of graphs in one field, with a zoomer for each axis and optional margins for unit
 * texts. Positions pass through three scales: pixels of the control, fractions of the whole range
 * from 0 to 1, and the units of the range. The visible window is held both in the ViewMin and
 * ViewMax fractions and in the zoomers: ActualiseState writes it to the zoomers that are shown,
 * and ReadViewFromZoomers brings it back after they move. Fractions of Y grow upwards while the Y
 * zoomer counts from the top, so each exchange between them is mirrored. Events go to the zoom
 * gestures first, then to the graphs, then to wheel and arrow keys, and last to the control base.
 */
#include "gui/graphs/framework/NGraphEditor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/core/NException.h"
#include "base/core/NSynchronizer.h"
#include "base/core/NVariant.h"
#include "base/strings/NLocale.h"
#include "base/strings/NStringFormatter.h"
#include "base/strings/NUnitText.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NFont.h"
#include "graphics/NLineParams.h"
#include "gui/basics/NScrollBar.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NDocumentationContext.h"
#include "gui/core/NLayout.h"
#include "gui/core/NStyle.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NWindowManager.h"
#include "gui/graphs/framework/NAxisRenderer.h"
#include "gui/graphs/framework/NGraph.h"
#include "gui/windows/opengl/NOpenGLChoice.h"
#include "gui/widgets/NZoomer.h"

namespace
{
using E = NSystemEventParams;

// Tolerance in fractions of the whole range: it decides ties in Snap and the smallest rectangle
// that a drag can zoom into.
constexpr double kTiny = 1e-10;
// The four codes must stay consecutive and in this order, because Event tests for an arrow with
// one range check from left to down.
constexpr int kKeyLeft = 28, kKeyRight = 29, kKeyUp = 30, kKeyDown = 31;

bool Inside(NRectT<int> const& r, NVector2DT<int> p)
{
    // Right and bottom belong to the rectangle, as everywhere in this code: a rectangle from 10 to
    // 10 holds one pixel column.
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

bool IsEmpty(NRectT<int> const& r)
{
    // Equal edges still hold one pixel, so only crossed edges count as empty. Such a one-pixel
    // field still passes events to the graphs.
    return r.right < r.left || r.bottom < r.top;
}

// A field of one pixel row or column has no span to map fractions over.
bool HasNoSpan(NRectT<int> const& r)
{
    // Equal edges would make the divisor in PixelToFractionX or PixelToFractionY zero, so callers
    // test this before converting a pixel.
    return r.right <= r.left || r.bottom <= r.top;
}

// The view window as the zoomers hold it, then the layout and every graph's Zoomed.
void ReadViewFromZoomers(NGraphEditor& editor)
{
    if (editor.ZoomerX != nullptr)
    {
        editor.ViewMinX.Get() = editor.ZoomerX->GetViewStart();
        editor.ViewMaxX.Get() = editor.ZoomerX->GetViewStart() + editor.ZoomerX->GetViewSize();
    }
    if (editor.ZoomerY != nullptr)
    {
        // The Y zoomer counts from the top. A start of 0.25 with a size of 0.25 becomes a view
        // from 1 - 0.5 = 0.5 to 1 - 0.25 = 0.75. ActualiseState does the reverse, so the two must
        // change together.
        editor.ViewMinY.Get() = 1.0 - (editor.ZoomerY->GetViewStart() + editor.ZoomerY->GetViewSize());
        editor.ViewMaxY.Get() = 1.0 - editor.ZoomerY->GetViewStart();
    }
    // The view must be written before this call, since ActualiseState passes it on to the shown
    // zoomers and to the graphs. It calls Zoomed as well, so a graph's handler must bear repeated
    // calls with the same view.
    editor.Actualise();
    for (NGraph* g : editor.Graphs)
        g->Zoomed(editor);
}

// ZoomIn and ZoomOut: one zoomer step at the pointer, by the rules of where it is.
void ZoomAt(NGraphEditor& editor, NVector2DT<int> at, int axes, void (NZoomer::*step)(double, char, char))
{
    NRectT<int> const& f = editor.FieldRect;
    // Without a span the pointer has no fraction: the view stays as it is.
    if (HasNoSpan(f))
    {
        ReadViewFromZoomers(editor);
        return;
    }
    double const fx = editor.PixelToFractionX(at.x), fy = editor.PixelToFractionY(at.y);
    // The left side is tested first, so a pointer in the lower left corner zooms Y and not X. In
    // both label areas the axes argument and the zoomer options are not consulted.
    if (at.x < f.left)
    {
        // Over the labels the axis zooms even when its zoomer is locked.
        if (editor.ZoomerY != nullptr)
            (editor.ZoomerY->*step)(1.0 - fy, 0, 1);
    }
    else if (at.y > f.bottom)
    {
        if (editor.ZoomerX != nullptr)
            (editor.ZoomerX->*step)(fx, 0, 1);
    }
    else
    {
        // Bit 1 of axes stands for X and bit 2 for Y, so 3 zooms both. An axis whose zoomer is not
        // shown stays as it is here.
        if ((axes & 1) != 0 && editor.HasOption(NGraphEditor::kShowZoomerX) && editor.ZoomerX != nullptr)
            (editor.ZoomerX->*step)(fx, 0, 0);
        if ((axes & 2) != 0 && editor.HasOption(NGraphEditor::kShowZoomerY) && editor.ZoomerY != nullptr)
            (editor.ZoomerY->*step)(1.0 - fy, 0, 0);
    }
    ReadViewFromZoomers(editor);
}

void Bind(NTypeStorage<double, double>& storage, double* outside)
{
    // Binding to the same address again changes nothing, so isSet is touched only when the target
    // really changes.
    if (storage.pointer != outside)
    {
        storage.pointer = outside;
        storage.isSet = true;
    }
}

NStringT<60> GraphItemName(size_t index)
{
    // The name comes from the position in Graphs, giving graph0, graph1 and so on. Saved state
    // therefore returns to the right graph only if the graphs are added in the same order before
    // LoadState.
    std::string const name = "graph" + std::to_string(index);
    return NStringT<60>(const_cast<char*>(name.c_str()));
}

NStringAndHashT<24> const kControlName("controlname");
NStringAndHashT<24> const kControl("control");
NStringAndHashT<24> const kInfo("info");
} // namespace

NGraphEditor::NGraphEditor(NControl& parentControl, NStringT<60> const& controlId)
    : NControlWithForwardGenerateDocCallback<NControl>(parentControl, controlId)
{
    controlType = NControlType::kDisplay;
    auto* const corner = new NLayoutCorner(*this);
    // Zoom in, zoom out, default zoom and lock.
    NSet<char> const buttons(char(15));
    ZoomerX = new NZoomer(*this, NStringT<60>("ZoomerX"), NOrientation::Horizontal, 0.0, 1.0, buttons, 1e-8);
    ZoomerY = new NZoomer(*this, NStringT<60>("ZoomerY"), NOrientation::Vertical, 0.0, 1.0, buttons, 1e-8);
    corner->bottomStrip.RegisterControl(*ZoomerX);
    ZoomerX->layoutItemData = 0;
    corner->rightStrip.RegisterControl(*ZoomerY);
    ZoomerY->layoutItemData = 0;
    // Both zoomers report to one handler, which reads both axes again and so need not know which
    // one moved.
    ZoomerX->OnChange.Add(this, &NGraphEditor::OnZoom);
    ZoomerY->OnChange.Add(this, &NGraphEditor::OnZoom);
}

NGraphEditor::~NGraphEditor()
{
    // The painters are children and go with the control base.
    for (NGraph* g : Graphs)
        if (g->Editor == this)
        {
            // Clearing the pointer keeps a graph that outlives the editor from calling RemoveGraph
            // on it in its destructor. The painter pointer is cleared too, so that it does not
            // point to a destroyed child. A graph that has since been added to another editor is
            // left alone.
            g->Editor = nullptr;
            g->Painter = nullptr;
        }
    Graphs.clear();
}

// ---- layout ----

NRectT<int> NGraphEditor::CalculateSpaces() const
{
    // The result is four margins in the order left, top, right, bottom, not a rectangle with an
    // area. With all units and axes off the field fills the whole client area.
    if (!HasOption(kShowUnitsX) && !HasOption(kShowUnitsY) && !HasOption(kShowUnitsY2) && !HasOption(kShowAxes))
        return NRectT<int>(0, 0, 0, 0);
    NStyle* const s = GetWindowStyle();
    int const w36 = s != nullptr ? s->ConvertStandardX(36) : 36;
    int const h12 = s != nullptr ? s->ConvertStandardX(12) : 12;
    // Every side gets 5 pixels, and a side with unit texts gets their width or height on top.
    // Without a style and with only the Y units shown, the margins are 41, 5, 5 and 5.
    return NRectT<int>(HasOption(kShowUnitsY) ? w36 + 5 : 5, 5, HasOption(kShowUnitsY2) ? w36 + 5 : 5,
                       HasOption(kShowUnitsX) ? h12 + 5 : 5);
}

void NGraphEditor::ActualiseState()
{
    NRectT<int> const sp = CalculateSpaces();
    NRectT<int> const c = clientRect;
    // With a client area of 0, 0, 399, 299 and margins of 41, 5, 5, 17 the field is 41, 5, 394,
    // 282, the frame 39, 3, 396, 284 and the overlay 39, 0, 399, 284. A small client area can give
    // crossed edges, which IsEmpty and HasNoSpan detect.
    FieldRect = NRectT<int>(c.left + sp.left, c.top + sp.top, c.right - sp.right, c.bottom - sp.bottom);
    FrameRect = NRectT<int>(FieldRect.left - 2, FieldRect.top - 2, FieldRect.right + 2, FieldRect.bottom + 2);
    OverlayRect = NRectT<int>(FieldRect.left - 2, c.top, c.right, FieldRect.bottom + 2);
    if (ZoomerX != nullptr)
    {
        ZoomerX->SetA(kVisible, HasOption(kShowZoomerX));
        // A hidden zoomer is not given the view and keeps its own position.
        if (HasOption(kShowZoomerX))
            ZoomerX->SetAll(0.0, 1.0, ViewMinX.Get(), ViewMaxX.Get() - ViewMinX.Get(), 0);
    }
    if (ZoomerY != nullptr)
    {
        ZoomerY->SetA(kVisible, HasOption(kShowZoomerY));
        // The start is mirrored because the zoomer counts from the top: a view from 0.5 to 0.75
        // gives start 0.25 and size 0.25.
        if (HasOption(kShowZoomerY))
            ZoomerY->SetAll(0.0, 1.0, 1.0 - ViewMaxY.Get(), ViewMaxY.Get() - ViewMinY.Get(), 0);
    }
    for (NGraph* g : Graphs)
    {
        g->Zoomed(*this);
        if (NGraph::NOverlayPainter* const p = g->Painter)
        {
            // The painter must sit exactly at the corner of OverlayRect, because its Paint shifts
            // the origin back by that same corner. The size adds 1 since both edges are included:
            // 39 to 399 is 361 pixels, and the hit rectangle runs from 0 to 360.
            p->position = NVector2DT<int>(OverlayRect.left, OverlayRect.top);
            p->size = NVector2DT<int>(OverlayRect.right - OverlayRect.left + 1, OverlayRect.bottom - OverlayRect.top + 1);
            p->originInWindow = originInWindow + p->position;
            p->hitRect = NRectT<int>(0, 0, p->size.x - 1, p->size.y - 1);
            p->clickRect = p->hitRect;
            p->clientRect = p->hitRect;
        }
    }
}

void NGraphEditor::GetMinimalClientAreaSize(int& width, int& height)
{
    NRectT<int> const sp = CalculateSpaces();
    // The graphs share one field on top of each other, so the largest need counts and not the sum.
    // GridCellX and 30 are the lower limits when no graph asks for more.
    int w = GridCellX, h = 30;
    for (NGraph* g : Graphs)
    {
        NVector2DT<int> const m = g->GetMinClientSize(*this);
        w = std::max(w, m.x);
        h = std::max(h, m.y);
    }
    width = sp.left + sp.right + w;
    height = h + sp.top + sp.bottom;
}

void NGraphEditor::InitializeControl()
{
    // SetZoomState calls this method again on an existing editor, so whatever is added here must
    // stand being run more than once.
    if (ZoomerX != nullptr)
        ZoomerX->SetA(kVisible, HasOption(kShowZoomerX));
    if (ZoomerY != nullptr)
        ZoomerY->SetA(kVisible, HasOption(kShowZoomerY));
    NControl::InitializeControl();
    ActualiseState();
}

void NGraphEditor::Actualise()
{
    Invalidate();
    ActualiseState();
}

void NGraphEditor::MakePlain()
{
    // With these options off CalculateSpaces returns zero margins. The rectangles are not computed
    // here and take the new margins at the next ActualiseState.
    SetOption(kShowZoomerX, false);
    if (ZoomerX != nullptr)
        ZoomerX->SetA(kVisible, false);
    SetOption(kShowZoomerY, false);
    if (ZoomerY != nullptr)
        ZoomerY->SetA(kVisible, false);
    SetOption(kShowUnitsX | kShowUnitsY | kShowUnitsY2 | kShowAxes, false);
}

// ---- graphs ----

void NGraphEditor::AddGraph(NGraph& graph, char takeRange)
{
    Graphs.push_back(&graph);
    // Editor is set before the painter is made and before Zoomed runs, so a graph can rely on it
    // in its handler.
    graph.Editor = this;
    // The second argument is the take-range switch: only the first graph sets the ranges.
    if (takeRange != 0 && Graphs.size() == 1)
        graph.GetRange(RangeMinX, RangeMaxX, RangeMinY, RangeMaxY);
    // An existing painter is kept. A new one gets its position and size from ActualiseState, not
    // from here.
    if (!NOpenGLChoice::WindowsDrawThroughGL() && graph.HasFlag(NGraph::kOwnPainter) && graph.Painter == nullptr)
        graph.Painter = new NGraph::NOverlayPainter(*this, graph);
    graph.Zoomed(*this);
    Invalidate();
}

void NGraphEditor::RemoveGraph(NGraph& graph)
{
    // This also runs from the graph's base destructor, when the subclass part is already gone, so
    // no virtual method of the graph may be called here. A graph that is not in the list is
    // ignored.
    auto const it = std::find(Graphs.begin(), Graphs.end(), &graph);
    if (it == Graphs.end())
        return;
    Graphs.erase(it);
    // If the graph has meanwhile been added to another editor, its Editor and Painter belong to
    // that one, and only the list entry here is dropped.
    if (graph.Editor == this)
    {
        graph.Editor = nullptr;
        delete graph.Painter;
        graph.Painter = nullptr;
    }
}

void NGraphEditor::InvalidateGraph(NGraph& graph)
{
    // A graph with a painter repaints just the overlay; without one the whole editor has to
    // repaint. This variant uses the thread-safe call, InvalidateGraphImmediately the direct one.
    if (graph.Painter != nullptr)
        graph.Painter->InvalidateThreadSafe();
    else
        InvalidateThreadSafe();
}

void NGraphEditor::InvalidateGraphImmediately(NGraph& graph)
{
    if (graph.Painter != nullptr)
        graph.Painter->Invalidate();
    else
        Invalidate();
}

// ---- configuration ----

void NGraphEditor::SetXUnitCallback(UnitCallback callback)
{
    // Null selects percents, so the setter leaves no null pointer behind; GetXUnitText calls
    // through the pointer without a test. The Y setters follow the same rule.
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
    // The default builds its text from the X and Y unit callbacks, so changing those also changes
    // the position text.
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

void NGraphEditor::SetZoomState(NZoomState& zoomState)
{
    if (ZoomerX != nullptr)
    {
        // The editor keeps pointers into zoomState and copies nothing out of it here, so the
        // object must live as long as the editor uses it. From then on changes of the view are
        // written through these bindings.
        Bind(ViewMinX, &zoomState.MinX);
        Bind(ViewMaxX, &zoomState.MaxX);
        ZoomerX->SetLocked(NTypeStorage<char, char>(&zoomState.LX), 0);
    }
    if (ZoomerY != nullptr)
    {
        Bind(ViewMinY, &zoomState.MinY);
        Bind(ViewMaxY, &zoomState.MaxY);
        ZoomerY->SetLocked(NTypeStorage<char, char>(&zoomState.LY), 0);
    }
    // Runs ActualiseState, which hands the newly bound view to the shown zoomers and the graphs.
    InitializeControl();
}

// ---- snapping and mapping ----

namespace
{
double Snap(std::vector<double>& grid, char& sorted, double u)
{
    // An empty grid means no snapping, and the end positions 0 and 1 are not added to it.
    if (grid.empty())
        return u;
    if (sorted == 0)
    {
        // The first use adds both ends and sorts, and later calls skip this. Code that adds
        // positions afterwards must clear the flag, or the search below runs over an unsorted
        // list.
        sorted = 1;
        grid.push_back(0.0);
        grid.push_back(1.0);
        std::sort(grid.begin(), grid.end());
    }
    int const n = int(grid.size());
    int i = 0;
    // Finds the pair of neighbours around u and stops at the last pair, so i + 1 stays inside the
    // list. With 0, 0.25, 0.5, 1 and u = 0.4 the pair is 0.25 and 0.5, and 0.5 is nearer. A u
    // above 1 ends at the last pair and yields its upper end.
    while (i < n - 2 && grid[size_t(i + 1)] < u - kTiny)
        ++i;
    double const a = grid[size_t(i)], b = grid[size_t(i + 1)];
    // A tie goes to the greater neighbour.
    return (u - a) < (b - u) - kTiny ? a : b;
}
} // namespace

double NGraphEditor::SnapToGridX(double u)
{
    return Snap(GridPositionsX, GridPositionsXSorted, u);
}

double NGraphEditor::SnapToGridY(double u)
{
    return Snap(GridPositionsY, GridPositionsYSorted, u);
}

double NGraphEditor::FractionToPixelX(double u) const
{
    double const v0 = ViewMinX.Get(), v1 = ViewMaxX.Get();
    // With the field from 41 to 394 and a view from 0.25 to 0.75, u = 0.5 gives 41 + 0.25 * 353 /
    // 0.5 = 217.5. The result is not clamped, so a fraction outside the view lands outside the
    // field. The two view limits must differ.
    return FieldRect.left + (u - v0) * (FieldRect.right - FieldRect.left) / (v1 - v0);
}

double NGraphEditor::FractionToPixelY(double u) const
{
    double const v0 = ViewMinY.Get(), v1 = ViewMaxY.Get();
    // Measured from the bottom edge, because fractions of Y grow upwards and pixels grow
    // downwards.
    return FieldRect.bottom - (u - v0) * (FieldRect.bottom - FieldRect.top) / (v1 - v0);
}

double NGraphEditor::PixelToFractionX(double x) const
{
    double const v0 = ViewMinX.Get(), v1 = ViewMaxX.Get();
    // Inverse of FractionToPixelX. The field needs more than one pixel column, which callers check
    // with HasNoSpan.
    return v0 + (v1 - v0) * (x - FieldRect.left) / (FieldRect.right - FieldRect.left);
}

double NGraphEditor::PixelToFractionY(double y) const
{
    double const v0 = ViewMinY.Get(), v1 = ViewMaxY.Get();
    return v0 + (v1 - v0) * (FieldRect.bottom - y) / (FieldRect.bottom - FieldRect.top);
}

// ---- zoom ----

void NGraphEditor::ZoomIn(NVector2DT<int> at, int axes)
{
    ZoomAt(*this, at, axes, &NZoomer::ZoomInAtPos);
}

void NGraphEditor::ZoomOut(NVector2DT<int> at, int axes)
{
    ZoomAt(*this, at, axes, &NZoomer::ZoomOutAtPos);
}

void NGraphEditor::OnZoom(NOnNotifyParams&)
{
    // The parameters are not used, which lets Event call this directly after it has moved the
    // zoomers itself.
    ReadViewFromZoomers(*this);
}

// ---- events ----

int NGraphEditor::Event(NSystemEventParams const& event)
{
    // Event positions are relative to the window, while FieldRect and the mapping methods use the
    // control's own coordinates.
    NVector2DT<int> const at(event.x - originInWindow.x, event.y - originInWindow.y);
    bool const option = (event.flags & E::kOption) != 0;
    bool const command = (event.flags & E::kCommand) != 0;
    bool const shift = (event.flags & E::kShift) != 0;
    bool const inField = Inside(FieldRect, at);
    bool const fieldEmpty = IsEmpty(FieldRect);
    bool const noSpan = HasNoSpan(FieldRect);
    double const fx = noSpan ? 0.0 : PixelToFractionX(at.x);
    double const fy = noSpan ? 0.0 : PixelToFractionY(at.y);

    // The gestures come before the graphs, so a press that starts a drag or a zoom rectangle never
    // reaches a graph. With both zoomers hidden there are no gestures.
    if (HasOption(kShowZoomerX) || HasOption(kShowZoomerY))
    {
        switch (event.type)
        {
        case E::kLeftDown:
            if (option && !shift && inField)
            {
                // Both corners start at the pointer, so a click without movement leaves a
                // rectangle of zero size, which the release ignores. The corners are fractions of
                // the whole range and not of the current view.
                ZoomRect[0] = ZoomRect[2] = fx;
                ZoomRect[1] = ZoomRect[3] = fy;
                SetOption(command ? kDragActive : kZoomRectActive, true);
                Invalidate();
                return 1;
            }
            break;
        case E::kLeftUp:
        {
            Invalidate();
            // The end of a scroll drag is not consumed, so the graphs and the control base still
            // see that release. The end of a zoom rectangle is consumed even when it was too small
            // to zoom.
            SetOption(kDragActive, false);
            if (HasOption(kZoomRectActive))
            {
                SetOption(kZoomRectActive, false);
                // The drag may run in any direction, so the corners are put in order first.
                double const x0 = std::min(ZoomRect[0], ZoomRect[2]), x1 = std::max(ZoomRect[0], ZoomRect[2]);
                double const y0 = std::min(ZoomRect[1], ZoomRect[3]), y1 = std::max(ZoomRect[1], ZoomRect[3]);
                if (x1 - x0 >= kTiny && y1 - y0 >= kTiny)
                {
                    if (ZoomerX != nullptr)
                    {
                        // The size is set before the position: while the size is still 1, no start
                        // other than 0 fits into the range.
                        ZoomerX->SetPageSize(NTypeStorage<double, double>(x1 - x0), 0);
                        ZoomerX->SetPosition(NTypeStorage<double, double>(x0), 0);
                    }
                    if (ZoomerY != nullptr)
                    {
                        ZoomerY->SetPageSize(NTypeStorage<double, double>(y1 - y0), 0);
                        // The upper edge of the rectangle is the start for the Y zoomer. A
                        // rectangle from 0.5 to 0.75 gives start 0.25 and size 0.25.
                        ZoomerY->SetPosition(NTypeStorage<double, double>(1.0 - y1), 0);
                    }
                    NOnNotifyParams params;
                    params.sender = this;
                    // The view is read once, after both axes have been set, so the graphs do not
                    // see a half-changed window from this call.
                    OnZoom(params);
                }
                return 1;
            }
            break;
        }
        case E::kLeftDoubleClick:
            if (option && !command && !shift && inField)
            {
                ZoomOut(at, 3);
                return 1;
            }
            break;
        case E::kRightDoubleClick:
            if (option && !command && !shift && inField)
            {
                ZoomIn(at, 3);
                return 1;
            }
            break;
        case E::kMouseMove:
            if (HasOption(kShowPositionText) || HasOption(kShowCursorLineX) || HasOption(kShowCursorLineY))
                Invalidate();
            if (HasOption(kDragActive))
            {
                if (ZoomerX != nullptr)
                {
                    // Keeps the grabbed point under the pointer. With start 0.25, anchor 0.5 and
                    // the pointer now at 0.4, the start becomes 0.35, and the same pixel shows 0.5
                    // again.
                    double const p = ZoomerX->GetViewStart() + ZoomRect[0] - fx;
                    if (p != ZoomerX->GetViewStart())
                        ZoomerX->SetPosition(NTypeStorage<double, double>(p), 0);
                }
                if (ZoomerY != nullptr)
                {
                    // The signs are opposite to X because the zoomer counts from the top. Moving
                    // the pointer up from 0.5 to 0.6 raises the start by 0.1, which lowers the
                    // view by 0.1.
                    double const p = ZoomerY->GetViewStart() + fy - ZoomRect[1];
                    if (p != ZoomerY->GetViewStart())
                        ZoomerY->SetPosition(NTypeStorage<double, double>(p), 0);
                }
                ReadViewFromZoomers(*this);
                // The anchor is now where the pointer lies in the moved view.
                ZoomRect[0] = noSpan ? 0.0 : PixelToFractionX(at.x);
                ZoomRect[1] = noSpan ? 0.0 : PixelToFractionY(at.y);
                return 1;
            }
            if (HasOption(kZoomRectActive))
            {
                ZoomRect[2] = fx;
                ZoomRect[3] = fy;
                Invalidate();
                return 1;
            }
            break;
        default:
            break;
        }
    }

    // The graphs are asked in the order they were added, and the first one that consumes the event
    // ends the search.
    if (!fieldEmpty)
        for (NGraph* g : Graphs)
            if (g->HasFlag(NGraph::kInteractive) && g->HasFlag(NGraph::kVisible))
                if (int const r = g->Event(*this, event); r != 0)
                    return r;

    if (event.type == E::kWheel && !option)
    {
        // A wheel value of 240 gives 2 steps. Small values such as 60 or -60 would divide to 0, so
        // their sign gives one step. Scrolling uses the number of steps, while zooming uses only
        // the direction and makes one step per event.
        int const steps = event.wheel / 120 != 0 ? event.wheel / 120 : (event.wheel > 0) - (event.wheel < 0);
        if (shift)
        {
            if (ZoomerX != nullptr)
                ZoomerX->Scroll(steps, 1);
        }
        else if (command)
        {
            if (ZoomerY != nullptr)
                ZoomerY->Scroll(steps, 1);
        }
        else if (steps < 0)
            ZoomOut(at, 3);
        else
            ZoomIn(at, 3);
        return 1;
    }

    bool const arrow = event.key >= kKeyLeft && event.key <= kKeyDown;
    // The press of an arrow key is consumed below, so its release is consumed too and the control
    // base sees neither.
    if (event.type == E::kKeyUp && arrow)
        return 1;
    if (event.type == E::kKeyDown && arrow)
    {
        NZoomer* const z = (event.key == kKeyLeft || event.key == kKeyRight) ? ZoomerX : ZoomerY;
        if (z != nullptr && z->scrollBar != nullptr)
        {
            NScrollBar& bar = *z->scrollBar;
            // One sixteenth of the page, so the arrows move less when zoomed in. A page of 100
            // gives 6; a page of 8 would give 0, and the lower limit of 1 keeps the key working.
            int const step = std::max(1, bar.pageSize / 16);
            bool const back = event.key == kKeyLeft || event.key == kKeyUp;
            bar.SetPosition(back ? bar.position - step : bar.position + step, 1);
        }
        return 1;
    }
    return NControl::Event(event);
}

int NGraphEditor::GetCursor(NVector2DT<int> at, NCursor** cursor)
{
    // A running gesture decides the cursor before any graph is asked, in the same order in which
    // Event handles them.
    if (HasOption(kDragActive))
        return NStdCursor::kMove;
    if (HasOption(kZoomRectActive))
        return NStdCursor::kCross;
    for (NGraph* g : Graphs)
        if (g->HasFlag(NGraph::kInteractive) && g->HasFlag(NGraph::kVisible))
            if (int const c = g->GetCursor(*this, at, cursor); c != -1)
                return c;
    // The modifiers are the window's: only a control with a system window asks the system.
    int const buttons = topLevel != nullptr ? topLevel->GetButtons() : GetButtons();
    // Announces the gesture that a press would start in Event: a scroll drag with command, a zoom
    // rectangle without it. The cross appears only when both zoomers are shown.
    if ((buttons & E::kOption) != 0 && (buttons & E::kShift) == 0)
    {
        bool const command = (buttons & E::kCommand) != 0;
        if (HasOption(kShowZoomerX))
        {
            if (command)
                return NStdCursor::kMove;
            if (HasOption(kShowZoomerY))
                return NStdCursor::kCross;
        }
        else if (HasOption(kShowZoomerY) && command)
            return NStdCursor::kMove;
    }
    // Matches the label areas of ZoomAt: left of the field only Y zooms, and below it only X. The
    // left side again wins in the corner.
    if (at.x < FieldRect.left)
        return NStdCursor::kArrowud;
    if (at.y > FieldRect.bottom)
        return NStdCursor::kArrowlr;
    return NControl::GetCursor(at, cursor);
}

// ---- help, documentation and window state ----

void NGraphEditor::GetHelpInfo(NXmlItem& item)
{
    NControl::GetHelpInfo(item);
    item.SetAttribute(kControlName, NVariant(NStringT<60>("Graph editor")));
    item.SetAttribute(kControl, NVariant(NStringT<60>("Graph editor will show and edit one or more graphs.")));
    bool const x = HasOption(kShowZoomerX), y = HasOption(kShowZoomerY);
    if (x || y)
        AddHelpInfoLine(item, "<control>Zoomers</control> below and on the right control the zoom amount and position "
                              "of the view.");
    if (x && y)
    {
        AddHelpInfoLine(item,
                        "<control>Mouse wheel</control> zooms in or out. Hold <control>Shift</control> to move the view "
                        "horizontally instead, without zooming. Hold <control>Ctrl</control> to move the view vertically "
                        "instead, without zooming. Alternatively you can zoom in using <control>Alt + right button "
                        "double click</control> and out using <control>Alt + left button double click</control>. You "
                        "can also use keyboard <control>numbers 0 to 9</control> to quickly set the zoom level.");
        AddHelpInfoLine(item, "<control>Drag a rectangle using the left mouse button while holding Alt</control> zooms "
                              "into the selected rectangle if possible.");
        AddHelpInfoLine(item, "<control>Drag using the left mouse button while holding Alt and Ctrl</control> to scroll "
                              "the view. This is not possible when zoomed all the way out as there is nothing to scroll.");
    }
    NStringT<60> joined;
    for (NGraph* g : Graphs)
    {
        if (!g->HasFlag(NGraph::kVisible))
            continue;
        // Each graph fills an item of its own, so its name and text cannot overwrite the ones set
        // for the editor above.
        NXmlItem help;
        g->GetHelpInfo(help);
        NStringT<60> const name = help.GetAttribute(kControlName, NStringT<60>());
        if (name.GetLength() > 0)
            joined << NStringT<60>("<header1>") << name << NStringT<60>("</header1>");
        if (help.HasAttribute(kControl))
            joined << help.GetAttribute(kControl, NStringT<60>());
        for (NXmlItem* c = help.children.first; c != nullptr; c = c->next)
            if (NXmlItem::NamesMatch(c->name, HelpInfoControlItemElement))
                joined << NStringT<60>("<li>") << c->value.GetString() << NStringT<60>("</li>");
    }
    if (joined.GetLength() > 0)
    {
        // The joined text is appended to any info already in the item. When no graph has anything
        // to say, the attribute stays untouched.
        NStringT<60> info = item.GetAttribute(kInfo, NStringT<60>());
        info << joined;
        item.SetAttribute(kInfo, NVariant(info));
    }
}

void NGraphEditor::PrepareGenerateDoc()
{
    NControlWithForwardGenerateDocCallback<NControl>::PrepareGenerateDoc();
    for (NGraph* g : Graphs)
        g->PrepareGenerateDoc(*this);
}

void NGraphEditor::ForwardGenerateDoc(NDocumentationContext& context)
{
    // Mode 2 leaves the graphs out; the owner's forward event still runs.
    if (NWindowSwitches::EnableDocumentation != 2)
    {
        // The graphs are documented one level deeper. The depth must be back at its old value
        // before the base call below, which belongs to the editor's own level.
        ++context.depth;
        for (NGraph* g : Graphs)
            g->ForwardGenerateDoc(*this, context);
        --context.depth;
    }
    NControlWithForwardGenerateDocCallback<NControl>::ForwardGenerateDoc(context);
}

bool NGraphEditor::SaveState(NXmlItem& item)
{
    bool result = NControl::SaveState(item);
    // Every graph is asked to save, whatever the earlier ones returned; the result is true as soon
    // as the base or one graph saved something.
    for (size_t i = 0; i < Graphs.size(); ++i)
        if (Graphs[i]->SaveState(*item.GetSubItem(GraphItemName(i))) != 0)
            result = true;
    return result;
}

void NGraphEditor::LoadState(NXmlItem& item)
{
    NControl::LoadState(item);
    // A graph without a saved item is skipped and keeps its present state.
    for (size_t i = 0; i < Graphs.size(); ++i)
        if (NXmlItem* const sub = item.GetExistingSubItem(GraphItemName(i)))
            Graphs[i]->LoadState(*sub);
    // Comes last so that every graph gets Zoomed with its loaded state already in place.
    ReadViewFromZoomers(*this);
}

// ---- unit and position texts ----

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
    // The axis holds the square root of the volume, so a value of 0.5 is shown as the volume 0.25.
    return NVOLUMETOSTRING(value * value);
}

NStringT<60> NGraphEditor::VolumeLUUnitNameCallback(NGraphEditor*, double value)
{
    NStringT<60> text;
    text.InitializeFloat(value, 2);
    text << NStringT<60>(" LU");
    return text;
}

NStringT<60> NGraphEditor::TimeMSUnitNameCallback(NGraphEditor*, double value)
{
    return Locale.TimeToStringMS(value);
}

NStringT<60> NGraphEditor::LogFrequencyUnitNameCallback(NGraphEditor*, double value)
{
    // The axis holds the base 10 logarithm, and multiplying by ln 10 turns exp into a power of
    // ten: a value of 3 gives 1000.
    return NFREQUENCYTOSTRING(std::exp(value * 2.302585092994046));
}

NStringT<60> NGraphEditor::GainUnitNameCallback(NGraphEditor*, double value)
{
    NStringFormatter text(NStringT<60>("{+0.2} dB"));
    text.arg(value);
    return text.GetString();
}

NStringT<60> NGraphEditor::DefaultPositionNameCallback(NGraphEditor* editor, NVector2DT<double> const& at)
{
    // Goes through the editor's unit callbacks, so units set by the owner appear here without a
    // position callback of its own.
    NStringT<60> text = editor->GetXUnitText(at.x);
    text << NStringT<60>("\n") << editor->GetYUnitText(at.y);
    return text;
}

NStringT<60> NGraphEditor::LogFrequencyWithNotePositionNameCallback(NGraphEditor* editor,
                                                                    NVector2DT<double> const& at)
{
    // X must be a base 10 logarithm, as in LogFrequencyUnitNameCallback. The text has three lines:
    // the frequency, its note with cents, and the Y value.
    double const f = std::exp(at.x * 2.302585092994046);
    NStringT<60> text = NFREQUENCYTOSTRING(f);
    text << NStringT<60>("\n") << NFREQUENCYTOSTRINGASNOTEWITHCENTS(f) << NStringT<60>("\n")
         << editor->GetYUnitText(at.y);
    return text;
}

NStringT<60> NGraphEditor::GetUnitTextPos(NVector2DT<double> const& pixel)
{
    NRectT<int> const& f = FieldRect;
    double const vx0 = ViewMinX.Get(), vx1 = ViewMaxX.Get();
    double const vy0 = ViewMinY.Get(), vy1 = ViewMaxY.Get();
    double const w = double(f.right - f.left), h = double(f.bottom - f.top);
    // A field without span gives the fraction 0, and so the lower limit of the view, instead of a
    // division by zero.
    double const fx = w != 0.0 ? (pixel.x - f.left) / w : 0.0;
    double const fy = h != 0.0 ? (f.bottom - pixel.y) / h : 0.0;
    // Goes from the field to the view and then to the range. A pixel halfway across a view from
    // 0.25 to 0.75 is the fraction 0.5, which in a range from 0 to 1000 gives 500.
    NVector2DT<double> const at(RangeMinX + (vx0 + (vx1 - vx0) * fx) * (RangeMaxX - RangeMinX),
                                RangeMinY + (vy0 + (vy1 - vy0) * fy) * (RangeMaxY - RangeMinY));
    if (PositionCallback == nullptr)
        return DefaultPositionNameCallback(this, at);
    return PositionCallback(this, at);
}
