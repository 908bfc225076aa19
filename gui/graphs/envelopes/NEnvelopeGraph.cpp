/*
 * Maps an envelope's values to pixels, finds what lies under a pixel position and announces
 * changes to the envelope. The hit tests hold the envelope's lock shared, compare whole columns
 * and rows, and return an index or -1. Those that need the curve first reinitialise the graph's
 * one computer, so its state is that of the latest user. GetCursor tries point, curvature handle,
 * smoothing width and line in the same order as a left press, and the two must stay in step.
 * Ownership of the envelope is a single bit in graphFlags that creation, replacement and
 * destruction all consult.
 */
#include "gui/graphs/envelopes/NEnvelopeGraph.h"

#include <cmath>
#include <cstdlib>

#include "base/core/NLockerT.h"
#include "gui/core/NStyle.h"
#include "gui/graphs/envelopes/NEnvelopeGraphMenu.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "base/xml/NXmlStore.h"

namespace
{
// What the computer is bound to until the graph's own envelope exists.
NEnvelope& NoEnvelope()
{
    static NEnvelope none;
    return none;
}

// Both ends count: tolerance 6 around column 100 accepts 94 to 106, which is 13 columns.
bool Near(int a, int b, int tolerance)
{
    return std::abs(a - b) <= tolerance;
}
} // namespace

void NEnvelopeGraphBase::GetRanges(double& minX, double& maxX, double& minY, double& maxY) const
{
    if (envelope == nullptr)
    {
        // Without an envelope the range is the unit square, so callers still get a maximum above
        // the minimum.
        minX = 0.0, maxX = 1.0, minY = 0.0, maxY = 1.0;
        return;
    }
    minX = envelope->MinX, maxX = envelope->MaxX, minY = envelope->MinY, maxY = envelope->MaxY;
}

// ---- construction and ownership ----

NEnvelopeGraph::NEnvelopeGraph() : computer(NoEnvelope())
{
    xUnits.Initialize(0, 10, 1);
    yUnits.Initialize(0, 10, 1);
    CreateEnvelope();
    computer.Initialize(*envelope, 1, 0);
}

NEnvelopeGraph::~NEnvelopeGraph()
{
    // The editor may still lend our lock to its axes.
    if (Editor != nullptr && Editor->AxisLock == &unitsLock)
    {
        // The renderers and the lock are members and die with the graph, so the editor's pointers
        // to them must go first. Each renderer is compared before clearing, because the editor may
        // hold one that is not ours by now.
        if (Editor->GraphAxisRendererX == &xUnits)
            Editor->GraphAxisRendererX = nullptr;
        if (Editor->GraphAxisRendererY == &yUnits)
            Editor->GraphAxisRendererY = nullptr;
        Editor->AxisLock = nullptr;
    }
    if ((graphFlags & kOwnsEnvelope) != 0)
        delete envelope;
    envelope = nullptr;
}

void NEnvelopeGraph::CreateEnvelope()
{
    // On the constructor's call graphFlags is still 0x3E, whose ownership bit is clear, so nothing
    // is deleted then.
    if ((graphFlags & kOwnsEnvelope) != 0)
        delete envelope;
    // Cleared before the allocation: if that throws, no pointer to the deleted envelope stays
    // behind, and the ownership bit then covers a null pointer, which delete accepts.
    envelope = nullptr;
    envelope = new NEnvelope();
    graphFlags |= kOwnsEnvelope;
    computer.Initialize(*envelope, 1, 1);
}

void NEnvelopeGraph::SetEnvelope(NEnvelope& edited, char owned)
{
    // Passing the envelope already held only changes who owns it. Without the address test it
    // would be deleted here and used again two lines later.
    if ((graphFlags & kOwnsEnvelope) != 0 && envelope != &edited)
        delete envelope;
    envelope = &edited;
    // Only the ownership bit changes: 0x3F with owned 0 becomes 0x3E, and 0x3E with owned 1
    // becomes 0x3F.
    graphFlags = uint8_t(owned != 0 ? graphFlags | kOwnsEnvelope : graphFlags & ~kOwnsEnvelope);
    computer.Initialize(edited, 1, 1);
}

// ---- queries and state ----

void NEnvelopeGraph::GetRange(double& minX, double& maxX, double& minY, double& maxY)
{
    GetRanges(minX, maxX, minY, maxY);
}

void NEnvelopeGraph::Zoomed(NGraphEditor& graphEditor)
{
    Actualise(graphEditor);
    UpdateUnits(graphEditor);
}

char NEnvelopeGraph::SaveState(NXmlItem& item)
{
    if (envelope == nullptr)
        return 0;
    NXmlStore store(&item, NXmlStore::kStoring);
    envelope->Store(store, 1);
    return 1;
}

void NEnvelopeGraph::LoadState(NXmlItem& item)
{
    if (envelope == nullptr)
        return;
    NXmlStore store(&item, 0u);
    envelope->Store(store, 1);
}

NEnvelope* NEnvelopeGraph::GetPresetEnvelope()
{
    return envelope;
}

NSynchronizer* NEnvelopeGraph::GetPresetEnvelopeLock()
{
    return envelope != nullptr ? envelope->synchronizer : nullptr;
}

void NEnvelopeGraph::PresetEnvelopeLoaded()
{
    // Index -1 names no single point, as a preset may replace them all. The change stamp is
    // advanced here, before the views are told to repaint.
    ExecuteOnChangeEvents(-1);
    // The views attached to the envelope repaint (an editor control's graph editor).
    if (envelope != nullptr)
        envelope->OnNotify.ExecuteImmediately(NOnNotifyParams(static_cast<NGraph*>(this), 0));
}

// ---- coordinates ----

int NEnvelopeGraph::StandardX(NGraphEditor& graphEditor, int standard)
{
    // The window's own style goes before the main style. With neither, the standard size is used
    // unscaled.
    NStyle* style = graphEditor.GetWindowStyle();
    if (style == nullptr)
        style = graphEditor.GetMainStyle();
    return style != nullptr ? style->ConvertStandardX(standard) : standard;
}

int NEnvelopeGraph::StandardY(NGraphEditor& graphEditor, int standard)
{
    NStyle* style = graphEditor.GetWindowStyle();
    if (style == nullptr)
        style = graphEditor.GetMainStyle();
    return style != nullptr ? style->ConvertStandardY(standard) : standard;
}

int NEnvelopeGraph::ColumnOf(double x) const
{
    // Truncation goes toward zero, so 12.9 gives column 12 and -0.4 gives column 0. Hit tests and
    // erasing both compare against this value, so they agree on where a point is.
    return int(std::trunc(ValueToPixelX(x)));
}

int NEnvelopeGraph::RowOf(double y) const
{
    return int(std::trunc(ValueToPixelY(y)));
}

double NEnvelopeGraph::PosToX(NGraphEditor& graphEditor, double px, char snap) const
{
    double const x = PixelToValueX(px);
    if (snap == 0 || envelope == nullptr)
        return x;
    double const span = envelope->MaxX - envelope->MinX;
    // The grid works on a fraction of the envelope's range, so the value is normalised, snapped
    // and scaled back. With MinX 2 and a span of 4, a snapped fraction of 0.25 returns 3.
    double const u = graphEditor.SnapToGridX((x - envelope->MinX) * xInverseRange);
    return envelope->MinX + span * u;
}

double NEnvelopeGraph::PosToY(NGraphEditor& graphEditor, double py, char snap) const
{
    double const y = PixelToValueY(py);
    if (snap == 0 || envelope == nullptr)
        return y;
    double const span = envelope->MaxY - envelope->MinY;
    double const u = graphEditor.SnapToGridY((y - envelope->MinY) * yInverseRange);
    return envelope->MinY + span * u;
}

NRectT<double> NEnvelopeGraph::GetZoomRect(NGraphEditor& graphEditor) const
{
    double minX = 0.0, maxX = 1.0, minY = 0.0, maxY = 1.0;
    GetRanges(minX, maxX, minY, maxY);
    NRectT<double> r(minX, minY, maxX, maxY);
    // The view limits are fractions of the full range: for a range of 0 to 10 and a view of 0.2 to
    // 0.5, left is 2 and right is 5. An axis that does not follow the zoom keeps its full range.
    if (HasFlag(kFollowZoomX))
    {
        r.left = minX + (maxX - minX) * graphEditor.ViewMinX.Get();
        r.right = minX + (maxX - minX) * graphEditor.ViewMaxX.Get();
    }
    if (HasFlag(kFollowZoomY))
    {
        r.top = minY + (maxY - minY) * graphEditor.ViewMinY.Get();
        r.bottom = minY + (maxY - minY) * graphEditor.ViewMaxY.Get();
    }
    return r;
}

void NEnvelopeGraph::UpdateUnits(NGraphEditor& graphEditor)
{
    // An editor without an axis lock borrows ours, which is why the destructor has to take it
    // back.
    if (graphEditor.AxisLock == nullptr)
        graphEditor.AxisLock = &unitsLock;
    NLockerT<1> guard(graphEditor.AxisLock, true, 1);
    int const unitsX = envelope != nullptr ? envelope->OverrideUnitsX : 0;
    int const unitsY = envelope != nullptr ? envelope->OverrideUnitsY : 0;
    // Unit counts outside 3 to 100, including the 0 used when there is no envelope, remove the
    // renderer from the editor.
    if (unitsX >= 3 && unitsX <= 100)
    {
        xUnits.Initialize(1, unitsX, 1);
        graphEditor.GraphAxisRendererX = &xUnits;
    }
    else
        graphEditor.GraphAxisRendererX = nullptr;
    if (unitsY >= 3 && unitsY <= 100)
    {
        yUnits.Initialize(1, unitsY, 1);
        graphEditor.GraphAxisRendererY = &yUnits;
    }
    else
        graphEditor.GraphAxisRendererY = nullptr;
}

void NEnvelopeGraph::GetSelectedItems(NPointerList<NEnvelopeItem, 0>& items)
{
    items.Clear();
    if (envelope == nullptr)
        return;
    NLockerT<1> guard(envelope->synchronizer, true, 0);
    int const n = envelope->GetCount();
    for (int i = 0; i < n; ++i)
        if ((envelope->Point(i).flags & NEnvelopeItem::kSelected) != 0)
            items.Add(&envelope->Point(i));
    // An empty selection means every point, so the result is empty only when the envelope is. The
    // list holds addresses of the envelope's own points, not copies, and deleting a point makes
    // its entry stale.
    if (items.GetCount() == 0)
        for (int i = 0; i < n; ++i)
            items.Add(&envelope->Point(i));
}

void NEnvelopeGraph::ExecuteMenu(NGraphEditor& graphEditor, NVector2DT<int> const& position,
                                 NPointerList<NEnvelopeItem, 0>& items, char insert)
{
    // The menu lives only for this call. It is deleted on both paths, and an exception is passed
    // on after the delete.
    NEnvelopeGraphMenu* menu = new NEnvelopeGraphMenu(graphEditor, *this, position, items, insert);
    try
    {
        menu->ExecuteMenu();
    }
    catch (...)
    {
        delete menu;
        throw;
    }
    delete menu;
}

// ---- change notification ----

void NEnvelopeGraph::ExecuteOnChangeEvents()
{
    ExecuteOnChangeEvents(-1);
}

void NEnvelopeGraph::ExecuteOnChangeEvents(int index)
{
    if (envelope == nullptr)
        return;
    envelope->BumpChangeStamp();
    envelope->OnItem.ExecuteImmediately(NOnItemParams<int>(this, index));
}

void NEnvelopeGraph::SetChanged(Contact& contact, char)
{
    if (envelope == nullptr)
        return;
    // With this flag clear the stamp advances at once but the event waits: the contact remembers
    // it, and the button's release sends it through RaiseChange, which does not advance the stamp
    // again.
    if ((graphFlags & kChangeWhileDragging) == 0)
    {
        envelope->BumpChangeStamp();
        contact.changed = 1;
        return;
    }
    // A drag over several selected points may have altered all of them, so each gets its own
    // event: with points 1, 3 and 4 selected, three events go out.
    if (contact.kind != Line && envelope->GetSelectedCount() >= 2)
    {
        for (int i = 0; i < envelope->GetCount(); ++i)
            if ((envelope->Point(i).flags & NEnvelopeItem::kSelected) != 0)
                ExecuteOnChangeEvents(i);
        return;
    }
    // Dragging a segment moves both of its ends, so segment 2 reports points 2 and 3.
    ExecuteOnChangeEvents(contact.index);
    if (contact.kind == Line)
        ExecuteOnChangeEvents(contact.index + 1);
}

// ---- hit tests ----

int NEnvelopeGraph::PointAtPos(NGraphEditor& graphEditor, char coarse, int x, int y)
{
    if (envelope == nullptr)
        return -1;
    int const t = StandardX(graphEditor, 6) * (coarse != 0 ? 2 : 1);
    NLockerT<1> guard(envelope->synchronizer, true, 0);
    int const n = envelope->GetCount();
    for (int i = 0; i < n; ++i)
    {
        NEnvelopeItem const& p = envelope->Point(i);
        // The target is a square around the point. Where squares overlap, the lowest index wins
        // because the scan runs upward and stops at the first hit.
        if (Near(ColumnOf(p.x), x, t) && Near(RowOf(p.y), y, t))
            return i;
    }
    return -1;
}

int NEnvelopeGraph::PointCurvatureAtPos(NGraphEditor& graphEditor, char coarse, int x, int y)
{
    if (envelope == nullptr)
        return -1;
    int const t = StandardX(graphEditor, 4) * (coarse != 0 ? 2 : 1);
    NLockerT<1> guard(envelope->synchronizer, true, 0);
    int const n = envelope->GetCount();
    // The handles of curved segments sit on the curve as it is now.
    computer.Initialize(*envelope, 1, 0);
    for (int i = 0; i + 1 < n; ++i)
    {
        // Neither cx nor c can be changed on this type, so the segment has no handle to hit.
        if ((TypeFlags(envelope->Point(i)) & 3) == 0)
            continue;
        double hx = 0.0, hy = 0.0;
        GetCurvaturePos(*envelope, computer, i, hx, hy);
        if (Near(ColumnOf(hx), x, t) && Near(RowOf(hy), y, t))
            return i;
    }
    return -1;
}

int NEnvelopeGraph::PointWidthAtPos(NGraphEditor& graphEditor, char coarse, int x, int y, char& leftSide)
{
    if (envelope == nullptr)
        return -1;
    int const k = coarse != 0 ? 2 : 1;
    int const rows = StandardX(graphEditor, 6) * k, columns = StandardX(graphEditor, 8) * k;
    NLockerT<1> guard(envelope->synchronizer, true, 0);
    int const n = envelope->GetCount();
    if (n < 2)
        return -1;
    for (int i = 0; i < n; ++i)
    {
        NEnvelopeItem const& p = envelope->Point(i);
        if (!Near(RowOf(p.y), y, rows))
            continue;
        int const column = ColumnOf(p.x);
        double left = 0.0, right = 0.0;
        envelope->GetSmoothWidthPosition(i, left, right);
        // The hit area is the point's own surroundings plus the whole stretch between its two
        // smoothing ends, so a wide smoothing can be caught far from the point.
        if (Near(column, x, columns) || (x >= ColumnOf(left) && x <= ColumnOf(right)))
        {
            // Written only on a hit. The pointer exactly on the point's column counts as the right
            // side.
            leftSide = char(column > x ? 1 : 0);
            return i;
        }
    }
    return -1;
}

int NEnvelopeGraph::LineAtPos(NGraphEditor& graphEditor, char coarse, int x, int y)
{
    if (envelope == nullptr)
        return -1;
    int const t = StandardX(graphEditor, 2) * (coarse != 0 ? 2 : 1);
    NLockerT<1> guard(envelope->synchronizer, true, 0);
    int const n = envelope->GetCount();
    if (n < 2)
        return -1;
    // The curve's value is needed at the pointer's x, and points may have changed since the
    // computer was last used. PutPoint relies on this state after a hit.
    computer.Initialize(*envelope, 1, 0);
    double const ex = PosToX(graphEditor, x, 0);
    double const value = computer.Get(ex);
    if (!Near(RowOf(value), y, t))
        return -1;
    int const segment = envelope->GetSegmentIndex(ex);
    // Only a segment with two ends is returned, so callers may read index + 1: with 4 points the
    // result is 0 to 2, or -1 before the first and after the last.
    return segment >= 0 && segment < n - 1 ? segment : -1;
}

// ---- handle positions ----

uint8_t NEnvelopeGraph::TypeFlags(NEnvelopeItem const& p)
{
    // A type outside the table gets no handles, and the lookup below stays within its bounds.
    if (p.type < 0 || p.type >= NEnvelopeItemType::KeywordCount)
        return 0;
    return NEnvelopeItemTypeInfo::Infos[p.type].capabilities;
}

void NEnvelopeGraph::GetCurvaturePos(int segment, double& x, double& y)
{
    // An invalid segment leaves both at 0, which cannot be told from a real handle at the origin.
    x = y = 0.0;
    if (envelope == nullptr)
        return;
    NLockerT<1> guard(envelope->synchronizer, true, 0);
    if (segment < 0 || segment + 1 >= envelope->GetCount())
        return;
    computer.Initialize(*envelope, 1, 0);
    GetCurvaturePos(*envelope, computer, segment, x, y);
}

// Takes no lock and checks no range: the caller must hold the lock, pass a segment with a
// following point and have the evaluator initialised for this source.
void NEnvelopeGraph::GetCurvaturePos(NEnvelope& source, NEnvelopeComputer& evaluator, int segment, double& x, double& y)
{
    CurvaturePosition(source.Point(segment), source.Point(segment + 1), evaluator, x, y);
}

void NEnvelopeGraph::CurvaturePosition(NEnvelopeItem const& p0, NEnvelopeItem const& p1, NEnvelopeComputer& evaluator,
                                       double& x, double& y)
{
    // The handle lies between the two points in proportion to cx and c. From x 0 to 1, cx 0 puts
    // it at 0.5, cx 0.5 at 0.75 and cx 1 on the second point. Drag applies the inverse of this
    // formula.
    if ((TypeFlags(p0) & 4) == 0)
    {
        x = (p0.x * (1.0 - p0.cx) + p1.x * (1.0 + p0.cx)) / 2.0;
        y = (p0.y * (1.0 - p0.c) + p1.y * (1.0 + p0.c)) / 2.0;
        return;
    }
    // On a nearly vertical segment the curve has no useful value at the middle x, so the handle
    // takes the middle height instead.
    if (std::fabs(p1.x - p0.x) < 1e-05)
    {
        x = p0.x;
        y = (p0.y + p1.y) / 2.0;
        return;
    }
    x = (p0.x + p1.x) / 2.0;
    y = evaluator.Get(x);
}

// ---- cursor ----

int NEnvelopeGraph::GetCursor(NGraphEditor& graphEditor, NVector2DT<int> position, NCursor**)
{
    // Indexed by ContactKind, so the order here must follow that enum.
    static constexpr int kCursors[7] = {NStdCursor::kArrow,  NStdCursor::kMove,    NStdCursor::kMove,
                                        NStdCursor::kLink,   NStdCursor::kArrowud, NStdCursor::kArrowlr,
                                        NStdCursor::kArrowlr};
    Contact const& mouse = contacts[0];
    // While the mouse drags something, the cursor follows the kind of drag and not what happens to
    // be under the pointer.
    if (mouse.index >= 0)
    {
        if (mouse.cursorHidden != 0)
            return NStdCursor::kHollow;
        return mouse.kind >= 0 && mouse.kind < 7 ? kCursors[mouse.kind] : NStdCursor::kArrow;
    }
    NControl* top = graphEditor.GetTopLevel();
    int const buttons = top != nullptr ? top->GetButtons() : graphEditor.GetButtons();
    if ((buttons & NSystemEvent::kOption) != 0)
        return -1;
    if (envelope == nullptr)
        return NStdCursor::kArrow;
    if (envelope->DrawingMode != 0)
        return NStdCursor::kPen;
    int const x = position.x, y = position.y;
    {
        // The tests take this lock again themselves. The outer guard keeps the points unchanged
        // between a test and the flags read with its index.
        NLockerT<1> guard(envelope->synchronizer, true, 0);
        int const p = PointAtPos(graphEditor, 0, x, y);
        if (p >= 0)
        {
            uint8_t const f = envelope->Point(p).flags;
            bool const bothFixed = (f & NEnvelopeItem::kFixedX) != 0 && (f & NEnvelopeItem::kFixedY) != 0;
            // A point that cannot move does not end the search: the handles and the line beneath
            // it still get their turn, as they do on a press.
            if (!bothFixed && (f & NEnvelopeItem::kLocked) == 0)
                return NStdCursor::kMove;
        }
        int const c = PointCurvatureAtPos(graphEditor, 0, x, y);
        if (c >= 0 && (envelope->Point(c).flags & NEnvelopeItem::kLocked) == 0)
            return NStdCursor::kLink;
        char side = 0;
        int const w = PointWidthAtPos(graphEditor, 0, x, y, side);
        if (w >= 0 && (envelope->Point(w).flags & NEnvelopeItem::kLocked) == 0)
            return NStdCursor::kArrowlr;
        int const l = LineAtPos(graphEditor, 0, x, y);
        if (l >= 0 && (envelope->Point(l).flags & NEnvelopeItem::kLocked) == 0 &&
            (envelope->Point(l + 1).flags & NEnvelopeItem::kLocked) == 0)
            return NStdCursor::kArrowud;
    }
    // With the command key held a left press draws, so empty space shows the pen.
    return (buttons & NSystemEvent::kCommand) != 0 ? NStdCursor::kPen : NStdCursor::kArrow;
}
