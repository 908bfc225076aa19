// The envelope graph's gestures: selecting, dragging points, curvature, segments and
// smoothing widths, drawing and erasing, adding and deleting points, the context window,
// help and documentation.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/core/NLockerT.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NWindowManager.h"
#include "gui/graphs/envelopes/NEnvelopeGraph.h"
#include "gui/graphs/envelopes/NEnvelopeGraphMenu.h"
#include "gui/graphs/framework/NGraphEditor.h"

namespace
{
using E = NSystemEventParams;
using Item = NEnvelopeItem;

constexpr int kKeyA = 65, kKeyDelete = 127;

bool IsLocked(Item const& p)
{
    return (p.flags & Item::kLocked) != 0;
}
bool IsFixedX(Item const& p)
{
    return (p.flags & Item::kFixedX) != 0;
}
bool IsFixedY(Item const& p)
{
    return (p.flags & Item::kFixedY) != 0;
}
bool IsSelected(Item const& p)
{
    return (p.flags & Item::kSelected) != 0;
}
// Neither fixed nor locked: free to be deleted.
bool IsFree(Item const& p)
{
    return !IsFixedX(p) && !IsFixedY(p) && !IsLocked(p);
}

// Finds a point by address, not by value, so a point is recognised after a repair has given it
// another index. Returns -1 when it is no longer in the envelope.
int IndexOf(NEnvelope& envelope, Item const* p)
{
    for (int i = 0; i < envelope.GetCount(); ++i)
        if (&envelope.Point(i) == p)
            return i;
    return -1;
}

// Distance and extent carry the same sign when the pointer is on the handle's side: -0.05 over
// -0.2 gives 0.25. On the other side the quotient is negative and becomes 0, and a zero or
// unusable extent also gives 0.
double Ratio(double d, double extent)
{
    if (extent == 0.0 || !std::isfinite(d / extent))
        return 0.0;
    return std::clamp(d / extent, 0.0, 1.0);
}
} // namespace

// Used on release, after SetChanged has already advanced the stamp. Going through
// ExecuteOnChangeEvents instead would count the same change twice.
void NEnvelopeGraph::RaiseChange(int index)
{
    if (envelope != nullptr)
        envelope->OnItem.ExecuteImmediately(NOnItemParams<int>(this, index));
}

void NEnvelopeGraph::EndAllContacts(NGraphEditor& graphEditor)
{
    bool pending = false;
    for (Contact& k : contacts)
    {
        // The flag has to be read before the contact is reset on the next line, which clears it.
        pending = pending || k.changed != 0;
        k = Contact();
    }
    graphEditor.Invalidate();
    // Changes that waited for the release would be lost otherwise.
    if (pending)
        RaiseChange(-1);
}

// Turns input into edits through one Contact record per input contact. A press picks kind and
// index, moves feed Drag or a drawing stroke, and the release clears the index and sends any event
// held back. A negative index means nothing is being dragged. The result is 1 when the event was
// used and 0 otherwise. Edits are made under the exclusive lock, and events go out after its scope
// has closed.
int NEnvelopeGraph::Event(NGraphEditor& graphEditor, NSystemEventParams const& event)
{
    if (envelope == nullptr || event.type < 0 || event.type > E::kFocusLost)
        return 0;
    // The window system may report contacts we keep no record for.
    if (event.contact < 0 || event.contact >= kContacts)
        return 0;
    int const ci = event.contact;
    Contact& k = contacts[ci];
    // Contacts above 0 are touches and get doubled hit tolerances.
    char const coarse = char(ci > 0 ? 1 : 0);
    // Event positions are relative to the window, while hit tests and conversions expect positions
    // relative to the graph editor.
    NVector2DT<int> const at(event.x - graphEditor.originInWindow.x, event.y - graphEditor.originInWindow.y);
    int const x = at.x, y = at.y;
    bool const ctrl = (event.flags & E::kCommand) != 0;
    bool const alt = (event.flags & E::kOption) != 0;
    bool const shift = (event.flags & E::kShift) != 0;
    bool const inside = graphEditor.clientRect.Contains(x, y);
    NEnvelope& env = *envelope;

    switch (event.type)
    {
    case E::kLeftDown:
    {
        // Starting from a fresh record drops whatever an earlier gesture left, and its index of -1
        // is what later moves recognise as a drawing stroke.
        k = Contact();
        k.lastPos = at;
        if (!inside)
            return 0;
        if (ctrl || env.DrawingMode != 0)
        {
            // The start of a stroke passes its own column as the previous one, so only the
            // surroundings of x are replaced.
            ReplacePoints(graphEditor, ci, x, y, x);
            return 1;
        }
        bool invalidate = false;
        {
            // Held exclusive from the first test on, because the branches clear the selection and
            // the index found must still fit when it is stored.
            NLockerT<1> guard(env.synchronizer, true, 1);
            int const p = PointAtPos(graphEditor, coarse, x, y);
            int c = -1, w = -1, l = -1;
            char side = 0;
            // The tests run from the smallest target to the largest. A point that is locked, or
            // fixed both ways, falls through, so a handle or line beneath it can still be caught.
            if (p >= 0 && !(IsFixedX(env.Point(p)) && IsFixedY(env.Point(p))) && !IsLocked(env.Point(p)))
            {
                // Pressing a point inside a selection of two or more keeps the selection and drags
                // it as a group. Otherwise the selection is dropped and the point moves alone.
                if (IsSelected(env.Point(p)) && env.GetSelectedCount() >= 2)
                    k.kind = MoveSelection;
                else
                {
                    k.kind = MovePoint;
                    env.ClearSelection();
                }
                k.index = p;
            }
            else if ((c = PointCurvatureAtPos(graphEditor, coarse, x, y)) >= 0 && !IsLocked(env.Point(c)))
            {
                k.kind = Curvature;
                k.index = c;
            }
            else if ((w = PointWidthAtPos(graphEditor, coarse, x, y, side)) >= 0 && !IsLocked(env.Point(w)))
            {
                k.kind = side != 0 ? WidthLeft : WidthRight;
                k.index = w;
            }
            else if ((l = LineAtPos(graphEditor, coarse, x, y)) >= 0 && !IsLocked(env.Point(l)) &&
                     !IsLocked(env.Point(l + 1)))
            {
                k.kind = Line;
                k.index = l;
            }
            else
            {
                k.kind = Selecting;
                // Not a point index here: being non-negative, it makes later moves count as a
                // drag.
                k.index = 0;
                selectionStart = selectionEnd =
                    NVector2DT<double>(PosToX(graphEditor, x, 0), PosToY(graphEditor, y, 0));
                // Shift keeps the earlier selection, so the new rectangle adds to it.
                if (!shift)
                    env.ClearSelection();
                invalidate = true;
            }
        }
        if (invalidate)
            graphEditor.Invalidate();
        return 1;
    }
    case E::kRightDown:
        k = Contact();
        if (!ctrl)
            return 0;
        // A move with the right button and Ctrl erases from this position onward, so the stroke
        // needs its starting column.
        k.lastPos = at;
        DeletePoints(graphEditor, ci, x, y, x);
        return 1;
    case E::kMiddleDown:
        k.lastPos = at;
        ReplacePoints(graphEditor, ci, x, y, x);
        return 1;
    case E::kLeftUp:
    {
        // No drag was active, but a drawing stroke may have left a change waiting. Here index is
        // -1, so the event names no single point.
        if (k.index < 0)
        {
            if (k.changed == 0)
                return 0;
            k.changed = 0;
            RaiseChange(k.index);
            return 1;
        }
        // Ends the drag before anything else. The kind stays readable, which the selection branch
        // needs.
        k.index = -1;
        if (k.kind == Selecting)
        {
            NLockerT<1> guard(env.synchronizer, true, 1);
            if (!shift)
                env.ClearSelection();
            // The rectangle may have been pulled in any direction, so its corners are put in order
            // first. From 0.8 back to 0.3 the range becomes 0.3 to 0.8.
            double const minX = std::min(selectionStart.x, selectionEnd.x),
                         maxX = std::max(selectionStart.x, selectionEnd.x);
            double const minY = std::min(selectionStart.y, selectionEnd.y),
                         maxY = std::max(selectionStart.y, selectionEnd.y);
            for (int i = 0; i < env.GetCount(); ++i)
            {
                Item& p = env.Point(i);
                // The small margin lets points exactly on the border count in spite of rounding.
                if (minX <= p.x + 1e-10 && p.x <= maxX + 1e-10 && minY <= p.y + 1e-10 && p.y <= maxY + 1e-10)
                    p.flags |= Item::kSelected;
            }
        }
        graphEditor.Invalidate();
        if (k.changed != 0)
        {
            k.changed = 0;
            RaiseChange(-1);
        }
        return 1;
    }
    case E::kRightUp:
    {
        // This ends an erasing stroke rather than asking for the menu, so only a held-back change
        // is sent.
        if (ctrl || shift)
        {
            if (k.changed == 0)
                return 0;
            k.changed = 0;
            RaiseChange(k.index);
            return 1;
        }
        NPointerList<Item, 0> items;
        // Passed to the menu as its insert argument. It stays 1 unless the pointer is on a point.
        char flag = 1;
        bool listed = false;
        if (env.DrawingMode == 0)
        {
            // Shared is enough, since this part only collects addresses. Locked items are listed
            // too, unlike on a left press, so the menu can be opened on them.
            NLockerT<1> guard(env.synchronizer, true, 0);
            int p = -1, c = -1, w = -1, l = -1;
            char side = 0;
            if ((p = PointAtPos(graphEditor, coarse, x, y)) >= 0)
            {
                if (IsSelected(env.Point(p)) && env.GetSelectedCount() >= 2)
                {
                    for (int i = 0; i < env.GetCount(); ++i)
                        if (IsSelected(env.Point(i)))
                            items.Add(&env.Point(i));
                }
                else
                    items.Add(&env.Point(p));
                flag = 0;
                listed = true;
            }
            else if ((c = PointCurvatureAtPos(graphEditor, coarse, x, y)) >= 0)
            {
                items.Add(&env.Point(c));
                listed = true;
            }
            else if ((w = PointWidthAtPos(graphEditor, coarse, x, y, side)) >= 0)
            {
                items.Add(&env.Point(w));
                listed = true;
            }
            else if ((l = LineAtPos(graphEditor, coarse, x, y)) >= 0)
            {
                // A segment is represented by its two end points. LineAtPos returns only segments
                // that have a second one.
                items.Add(&env.Point(l));
                items.Add(&env.Point(l + 1));
                listed = true;
            }
        }
        // Nothing was hit, or drawing mode is on: the menu gets the selection, or every point when
        // nothing is selected.
        if (!listed)
            GetSelectedItems(items);
        ExecuteMenu(graphEditor, at, items, flag);
        return 1;
    }
    case E::kMiddleUp:
        if (k.changed == 0)
            return 0;
        k.changed = 0;
        RaiseChange(k.index);
        return 1;
    case E::kLeftDoubleClick:
    {
        if (!inside)
            return 0;
        // Deleting comes first. A return of 0, because no free point was hit or the minimum count
        // is reached, lets the double click go on to the handles.
        if (DeletePoint(graphEditor, ci, x, y) != 0)
        {
            ExecuteOnChangeEvents(-1);
            return 1;
        }
        int changed = -1;
        {
            NLockerT<1> guard(env.synchronizer, true, 1);
            int const c = PointCurvatureAtPos(graphEditor, coarse, x, y);
            char side = 0;
            if (c >= 0 && !IsLocked(env.Point(c)))
            {
                // Zero curvature returns the handle to the middle between its two points, or to
                // the curve at the middle x for types whose handle lies on the curve.
                env.Point(c).cx = 0.0;
                env.Point(c).c = 0.0;
                changed = c;
            }
            else if (int const w = PointWidthAtPos(graphEditor, coarse, x, y, side); w >= 0 && !IsLocked(env.Point(w)))
            {
                env.Point(w).SmoothX1 = 0.0;
                env.Point(w).SmoothX2 = 0.0;
                changed = w;
            }
            else
                env.ClearSelection();
        }
        if (changed >= 0)
        {
            graphEditor.Invalidate();
            ExecuteOnChangeEvents(changed);
            return 1;
        }
        // Nothing was reset, so a point is added, placed on the curve if the pointer is near it.
        // PutPoint takes the lock itself and leaves the contact holding the new point, so moving
        // before the release drags it.
        PutPoint(graphEditor, ci, x, y, 0, 1);
        return 1;
    }
    case E::kMouseMove:
        graphEditor.Invalidate();
        if (k.index < 0)
        {
            bool const left = (event.flags & E::kLeft) != 0, middle = (event.flags & E::kMiddle) != 0;
            bool const right = (event.flags & E::kRight) != 0;
            // With no drag active, the held buttons decide. Passing the previous column lets the
            // stroke cover the columns skipped between two move events.
            if (middle || (left && (env.DrawingMode != 0 || ctrl)))
                ReplacePoints(graphEditor, ci, x, y, k.lastPos.x);
            else if (!left && right && ctrl)
                DeletePoints(graphEditor, ci, x, y, k.lastPos.x);
            else
                return 0;
            k.lastPos = at;
            return 1;
        }
        // Drag sets this again for fine modes, so leaving a fine mode in the middle of a drag
        // shows the cursor again.
        k.cursorHidden = 0;
        if (k.kind == Selecting)
            selectionEnd = NVector2DT<double>(PosToX(graphEditor, x, 0), PosToY(graphEditor, y, 0));
        else
        {
            // Drag has released the envelope's lock when it returns, so SetChanged runs its
            // handlers without it.
            Drag(graphEditor, k, at, ctrl, alt, shift);
            SetChanged(k, 0);
        }
        // In the fine modes the editor sets the cursor position, and the position it returns
        // becomes the reference for the next relative move.
        if (k.cursorHidden != 0 && at != k.lastPos)
            k.lastPos = graphEditor.SetCursorPos(k.lastPos, at, coarse);
        else
            k.lastPos = at;
        return 1;
    case E::kWheel:
    {
        if (ctrl || alt || shift || env.DrawingMode != 0)
            return 0;
        char side = 0;
        int const w = PointWidthAtPos(graphEditor, coarse, x, y, side);
        if (w < 0)
            return 0;
        int index = w;
        {
            NLockerT<1> guard(env.synchronizer, true, 1);
            int const delta = event.wheel;
            // A small delta still counts as one step in its direction, while larger ones count by
            // 120: 60 gives 1, -30 gives -1 and 240 gives 2.
            int steps = delta == 0 ? 0 : (delta > 0 ? 1 : -1);
            if (std::abs(delta) >= 120)
                steps = delta / 120;
            int const selected = env.GetSelectedCount();
            // If the point under the wheel is selected, the whole selection changes with it.
            // Otherwise only that point does.
            bool const all = IsSelected(env.Point(w)) && selected >= 1;
            for (int i = 0; i < env.GetCount(); ++i)
            {
                Item& p = env.Point(i);
                if (all ? !IsSelected(p) : i != w)
                    continue;
                // One step is 0.05, so 20 steps cover the full range from 0 to 1.
                p.SmoothX1 = std::clamp(p.SmoothX1 + steps * 0.05, 0.0, 1.0);
                // With linked sides the second width copies the first, after that has been
                // limited.
                p.SmoothX2 =
                    (p.flags & Item::kLockSides) != 0 ? p.SmoothX1 : std::clamp(p.SmoothX2 + steps * 0.05, 0.0, 1.0);
            }
            // With two or more points selected the event names no single point.
            if (selected >= 2)
                index = -1;
        }
        ExecuteOnChangeEvents(index);
        graphEditor.Invalidate();
        return 1;
    }
    case E::kKeyUp:
        if (event.key == kKeyA && ctrl)
        {
            {
                NLockerT<1> guard(env.synchronizer, true, 1);
                env.SelectAll();
            }
            graphEditor.Invalidate();
            return 1;
        }
        if (event.key == kKeyDelete)
        {
            {
                NLockerT<1> guard(env.synchronizer, true, 1);
                // Returning 0 without a selection leaves the key to others, and the guard releases
                // the lock on the way out.
                if (env.GetSelectedCount() < 1)
                    return 0;
                env.DeleteSelection();
            }
            ExecuteOnChangeEvents();
            graphEditor.Invalidate();
            return 1;
        }
        return 0;
    // No release may follow once the focus is gone, so the contacts are ended here. The result is
    // 0, leaving the event open to others.
    case E::kFocusLost: EndAllContacts(graphEditor); return 0;
    default: return 0;
    }
}

// Applies one move to the item the contact holds, under the exclusive lock. It reads the contact's
// last position for relative moves but does not update it; the caller does that afterwards and
// also announces the change.
void NEnvelopeGraph::Drag(NGraphEditor& graphEditor, Contact& k, NVector2DT<int> at, bool ctrl, bool alt, bool shift)
{
    NEnvelope& env = *envelope;
    NLockerT<1> guard(env.synchronizer, true, 1);
    int const count = env.GetCount();
    int const i = k.index;
    bool const fine = ctrl || shift;
    int const x = at.x, y = at.y;
    switch (k.kind)
    {
    case MovePoint:
    case MoveSelection:
    {
        // The envelope may have shrunk since the last move, so a stale index ends the drag instead
        // of reading past the end.
        if (i >= count)
        {
            k.index = -1;
            return;
        }
        Item* p = &env.Point(i);
        if ((IsFixedX(*p) && IsFixedY(*p)) || IsLocked(*p))
            return;
        bool const group = k.kind == MoveSelection;
        // Picks what follows the drag: all selected points in a group, otherwise only the grabbed
        // one.
        auto const moved = [&](Item const& q) { return group ? IsSelected(q) : &q == p; };
        if (!fine)
        {
            // Alt forces snapping on both axes whatever the envelope's own grid settings say.
            char const snapX = alt ? char(1) : char(env.SnapToGridX), snapY = alt ? char(1) : char(env.SnapToGridY);
            if (!IsFixedX(*p))
            {
                double newX = PosToX(graphEditor, x, snapX);
                if (!group)
                    p->x = newX;
                else
                {
                    // The limit applies to the grabbed point, and the others move by the same
                    // distance, which keeps their spacing before the repair below.
                    newX = std::clamp(newX, env.MinX, env.MaxX);
                    // Taken before the loop, because the loop also moves p and the distance would
                    // otherwise change on the way.
                    double const d = newX - p->x;
                    for (int j = 0; j < count; ++j)
                        if (Item& q = env.Point(j); moved(q) && !IsFixedX(q) && !IsLocked(q))
                            q.x += d;
                }
            }
            if (!IsFixedY(*p))
            {
                double newY = PosToY(graphEditor, y, snapY);
                if (!group)
                    p->y = newY;
                else
                {
                    newY = std::clamp(newY, env.MinY, env.MaxY);
                    double const d = newY - p->y;
                    for (int j = 0; j < count; ++j)
                        if (Item& q = env.Point(j); moved(q) && !IsFixedY(q) && !IsLocked(q))
                            q.y += d;
                }
            }
        }
        else
        {
            k.cursorHidden = 1;
            NRectT<double> const visible = GetZoomRect(graphEditor);
            if (!IsFixedX(*p))
            {
                // One pixel is a ten-thousandth of the visible width: with 0 to 1 visible, 50
                // pixels move the point by 0.005. Zooming in makes the step smaller still.
                double dx = (visible.right - visible.left) * 0.0001 * (x - k.lastPos.x);
                // Shortens the step so that the grabbed point stops exactly at the limit: at 0.998
                // with a step of 0.005 and a maximum of 1, the step becomes 0.002.
                if (p->x + dx > env.MaxX)
                    dx = env.MaxX - p->x;
                else if (p->x + dx < env.MinX)
                    dx = env.MinX - p->x;
                for (int j = 0; j < count; ++j)
                    if (Item& q = env.Point(j); moved(q) && !IsFixedX(q) && !IsLocked(q))
                        q.x += dx;
            }
            if (!IsFixedY(*p))
            {
                // Pixel rows grow downward and values upward, hence the reversed difference.
                double dy = (visible.bottom - visible.top) * 0.0001 * (k.lastPos.y - y);
                if (p->y + dy > env.MaxY)
                    dy = env.MaxY - p->y;
                else if (p->y + dy < env.MinY)
                    dy = env.MinY - p->y;
                for (int j = 0; j < count; ++j)
                    if (Item& q = env.Point(j); moved(q) && !IsFixedY(q) && !IsLocked(q))
                        q.y += dy;
            }
        }
        env.Repair();
        // The drag follows the point itself, not its old index, which may no longer fit after the
        // repair. Should the point be gone, -1 ends the drag.
        k.index = IndexOf(env, p);
        return;
    }
    case Curvature:
    {
        if (i + 1 >= count)
            return;
        Item& p0 = env.Point(i);
        Item const& p1 = env.Point(i + 1);
        uint8_t const f = TypeFlags(p0);
        double const dxPix = double(k.lastPos.x - x), dyPix = double(k.lastPos.y - y);
        double const s = p1.y <= p0.y ? dyPix : -dyPix;
        if (!fine)
        {
            if ((f & 4) == 0)
            {
                // Inverse of CurvaturePosition, so the handle lands under the pointer: between x 0
                // and 1 with the pointer at 0.75, cx becomes 2 * 0.75 - 1 = 0.5. Ends with equal x
                // are skipped because the division would fail.
                if ((f & 1) != 0 && p1.x != p0.x)
                    p0.cx = 2.0 * (PosToX(graphEditor, x, 0) - p0.x) / (p1.x - p0.x) - 1.0;
                if ((f & 2) != 0 && p1.y != p0.y)
                    p0.c = 2.0 * (PosToY(graphEditor, y, 0) - p0.y) / (p1.y - p0.y) - 1.0;
            }
            else
            {
                // A handle that lies on the curve is moved by relative steps instead: 0.005 for
                // each pixel, so 200 pixels change the value by 1.
                if ((f & 1) != 0)
                    p0.cx += dxPix * 0.005;
                if ((f & 2) != 0)
                    p0.c += 0.005 * s;
            }
        }
        else
        {
            k.cursorHidden = 1;
            if ((f & 1) != 0)
                p0.cx += dxPix * 0.0005;
            if ((f & 2) != 0)
                p0.c += 0.0005 * s;
        }
        // Keeps a handle placed by proportion between its two points, as -1 and 1 put it exactly
        // on them.
        p0.cx = std::clamp(p0.cx, -1.0, 1.0);
        p0.c = std::clamp(p0.c, -1.0, 1.0);
        // The other selected segments take over the resulting values, not the change, so they all
        // end up with the same curvature. Locked points are left out.
        if (IsSelected(p0) && env.GetSelectedCount() >= 2)
            for (int j = 0; j < count; ++j)
                if (Item& q = env.Point(j); j != i && IsSelected(q) && !IsLocked(q))
                {
                    q.cx = p0.cx;
                    q.c = p0.c;
                }
        return;
    }
    case Line:
    {
        // A segment needs its second point, which may have been deleted since the press.
        if (i + 1 >= count)
            return;
        double delta = 0.0;
        if (!ctrl)
        {
            // Each move alters the envelope, so the computer has to be set up again before the
            // curve is read.
            computer.Initialize(env, 1, 0);
            double const xAt = PosToX(graphEditor, x, char(env.SnapToGridX));
            // The distance from the curve to the pointer at the same x: with the pointer at 0.7
            // and the curve at 0.5, both ends rise by 0.2.
            delta = PosToY(graphEditor, y, char(env.SnapToGridY)) - computer.Get(xAt);
        }
        else
        {
            k.cursorHidden = 1;
            double span = env.MaxY - env.MinY;
            // Keeps the step tied to what is visible: a range of 0 to 1 viewed from 0.25 to 0.75
            // has a span of 0.5, so 100 pixels move the segment by 0.005.
            if (HasFlag(kFollowZoomY))
                span *= graphEditor.ViewMaxY.Get() - graphEditor.ViewMinY.Get();
            delta = (k.lastPos.y - y) * 0.0001 * span;
        }
        // Both ends get the same distance. If one is fixed in y or locked, only the other moves
        // and the segment tilts.
        for (int j = i; j <= i + 1; ++j)
            if (Item& q = env.Point(j); !IsFixedY(q) && !IsLocked(q))
                q.y += delta;
        env.Repair();
        return;
    }
    case WidthLeft:
    case WidthRight:
    {
        if (i >= count)
            return;
        Item& p = env.Point(i);
        double const d = PosToX(graphEditor, x, 0) - p.x;
        double leftExtent = 0.0, rightExtent = 0.0;
        env.GetSmoothWidthExtremes(i, leftExtent, rightExtent);
        bool const locked = (p.flags & Item::kLockSides) != 0;
        if (k.kind == WidthLeft)
        {
            // The width is stored as a share of the greatest extent on that side. For a point at
            // 0.5 with its left extreme at 0.3, the pointer at 0.4 gives -0.1 / -0.2 = 0.5.
            p.SmoothX1 = Ratio(d, leftExtent - p.x);
            if (locked)
                p.SmoothX2 = p.SmoothX1;
        }
        else
        {
            p.SmoothX2 = Ratio(d, rightExtent - p.x);
            if (locked)
                p.SmoothX1 = p.SmoothX2;
        }
        // Selected points take the same shares, not the same distances, so their actual widths
        // depend on their own extremes.
        if (IsSelected(p) && env.GetSelectedCount() >= 2)
            for (int j = 0; j < count; ++j)
                if (Item& q = env.Point(j); j != i && IsSelected(q) && !IsLocked(q))
                {
                    q.SmoothX1 = p.SmoothX1;
                    q.SmoothX2 = p.SmoothX2;
                }
        return;
    }
    default: return;
    }
}

// ---- point operations ----

void NEnvelopeGraph::PutPoint(NGraphEditor& graphEditor, int contact, int x, int y, int direction, char onCurve)
{
    if (envelope == nullptr || contact < 0 || contact >= kContacts)
        return;
    NEnvelope& env = *envelope;
    Contact& k = contacts[contact];
    {
        NLockerT<1> guard(env.synchronizer, true, 1);
        // A full envelope ignores the request without an event. The count is checked under the
        // lock that also covers the insertion.
        if (env.GetCount() >= maxPoints)
            return;
        double const newX = PosToX(graphEditor, x, char(env.SnapToGridX));
        // The new point goes before the first one with a greater x, or at the end if there is
        // none. At an equal x it lands behind the existing points.
        int index = env.GetCount();
        for (int i = 0; i < env.GetCount(); ++i)
            if (env.Point(i).x > newX)
            {
                index = i;
                break;
            }
        double newY = 0.0;
        // The order matters: LineAtPos sets up the computer that the next line reads. A point put
        // on the curve gets the curve's own value at newX instead of the pointer's slightly
        // different one.
        if (onCurve != 0 && env.SnapToGridY == 0 && LineAtPos(graphEditor, 0, x, y) >= 0)
            newY = computer.Get(newX);
        else
            newY = PosToY(graphEditor, y, char(env.SnapToGridY));
        Item* added = new Item(newX, newY, 0.0);
        // The point splits the segment of its left neighbour, so it takes over that point's
        // settings. In front of all others it copies the first one. This must precede the
        // insertion, while index - 1 and 0 still mean the old points.
        if (env.GetCount() > 0)
            added->CopySettings(env.Point(index > 0 ? index - 1 : 0));
        env.points.Insert(index, added);
        env.RepairFull();
        // RepairFull may have changed the order, so the index used for the insertion is not
        // trusted any more.
        int j = IndexOf(env, added);
        k.kind = MovePoint;
        k.index = j;
        // Thinning: a neighbour on the straight line between its own neighbours says nothing.
        auto const onLine = [&](Item const& a, Item const& m, Item const& b) {
            // Fixed and locked points are never thinned out, and equal x would divide by zero
            // below.
            if (!IsFree(m) || b.x == a.x)
                return false;
            // The height of the straight line at m: from (0, 0) to (2, 2) with m.x at 1 this is 1,
            // so a middle point at y 1 adds nothing.
            double const lineY = a.y + (b.y - a.y) * (m.x - a.x) / (b.x - a.x);
            // Half a pixel row is the limit, so how much is thinned depends on the current zoom.
            return std::fabs(ValueToPixelY(m.y) - ValueToPixelY(lineY)) <= 0.5;
        };
        if (j >= 0 && direction < 0)
            while (j > 1 && onLine(env.Point(j - 2), env.Point(j - 1), env.Point(j)))
            {
                // Removing the left neighbour shifts the new point down by one, so j has to
                // follow. On the other side the removed points lie behind j and it stays.
                env.points.Delete(j - 1);
                --j;
            }
        else if (j >= 0 && direction > 0)
            while (j < env.GetCount() - 2 && onLine(env.Point(j), env.Point(j + 1), env.Point(j + 2)))
                env.points.Delete(j + 1);
        k.index = j;
    }
    graphEditor.Invalidate();
    // Called after the lock's scope has closed, since it may run the handlers of the change event.
    SetChanged(k, 0);
}

int NEnvelopeGraph::DeletePoint(NGraphEditor& graphEditor, int contact, int x, int y)
{
    if (envelope == nullptr || contact < 0 || contact >= kContacts)
        return 0;
    NEnvelope& env = *envelope;
    bool deleted = false;
    {
        NLockerT<1> guard(env.synchronizer, true, 1);
        // At the minimum nothing may go. The caller sees 0, the same result as for a miss.
        if (env.GetCount() <= minPoints)
            return 0;
        int const p = PointAtPos(graphEditor, char(contact > 0 ? 1 : 0), x, y);
        if (p >= 0 && IsFree(env.Point(p)))
        {
            env.points.Delete(p);
            env.RepairFull();
            deleted = true;
        }
    }
    if (!deleted)
        return 0;
    SetChanged(contacts[contact], 0);
    graphEditor.Invalidate();
    return 1;
}

void NEnvelopeGraph::DeletePoints(NGraphEditor& graphEditor, int contact, int x, int y, int lastX)
{
    (void)y;
    if (envelope == nullptr || contact < 0 || contact >= kContacts)
        return;
    NEnvelope& env = *envelope;
    int const t = StandardX(graphEditor, 3);
    int first = x, last = x + t;
    // The columns passed since the last event are covered without a gap, plus t ahead of the
    // pointer. With t 3, going from 10 to 20 erases 11 to 23, and going back from 20 to 10 erases
    // 7 to 19.
    if (lastX < x)
        first = lastX + 1, last = x + t;
    else if (lastX > x)
        first = x - t, last = lastX - 1;
    bool deleted = false;
    {
        NLockerT<1> guard(env.synchronizer, true, 1);
        // Runs backward so that a deletion does not shift the points still to be visited, and
        // checks the count on each turn so that minPoints is never undercut.
        for (int i = env.GetCount() - 1; i >= 0 && env.GetCount() > minPoints; --i)
        {
            int const column = ColumnOf(env.Point(i).x);
            if (column >= first && column <= last && IsFree(env.Point(i)))
            {
                env.points.Delete(i);
                deleted = true;
            }
        }
        // One repair after the loop serves all deletions, and the indices stay valid while it
        // runs.
        if (deleted)
            env.RepairFull();
    }
    if (deleted)
        SetChanged(contacts[contact], 0);
    graphEditor.Invalidate();
}

// One step of a drawing stroke: it clears or levels the points in the columns passed, and adds a
// new point only if none was left there to carry the drawn height.
void NEnvelopeGraph::ReplacePoints(NGraphEditor& graphEditor, int contact, int x, int y, int lastX)
{
    if (envelope == nullptr || contact < 0 || contact >= kContacts)
        return;
    NEnvelope& env = *envelope;
    int const t = StandardX(graphEditor, 3);
    int first = x - t, last = x + t;
    if (lastX < x)
        first = lastX + 1, last = x + t;
    else if (lastX > x)
        first = x - t, last = lastX - 1;
    bool drawn = false;
    int count = 0;
    {
        NLockerT<1> guard(env.synchronizer, true, 1);
        bool const snapX = env.SnapToGridX != 0;
        if (snapX)
        {
            // With snapping, the window is moved out to the grid columns its ends snap to. The
            // extra column on either side allows for the truncation in ColumnOf.
            first = ColumnOf(PosToX(graphEditor, first, 1)) - 1;
            last = ColumnOf(PosToX(graphEditor, last, 1)) + 1;
        }
        // Keeps the window within the envelope's own range when the pointer leaves it.
        first = std::max(first, int(std::lround(ValueToPixelX(env.MinX))));
        last = std::min(last, int(std::lround(ValueToPixelX(env.MaxX))));
        double const newY = PosToY(graphEditor, y, char(env.SnapToGridY));
        for (int i = env.GetCount() - 1; i >= 0; --i)
        {
            Item& p = env.Point(i);
            int const column = ColumnOf(p.x);
            if (column < first || column > last)
                continue;
            // Without snapping, free points make way for the new one. With it they stay on their
            // columns and take the drawn height, so passing the same grid again does not pile up
            // points.
            if (!snapX && IsFree(p))
            {
                env.points.Delete(i);
                continue;
            }
            // Locked points keep their place; they still stand for the drawn column.
            if (!IsFixedY(p) && !IsLocked(p))
                p.y = newY;
            drawn = true;
        }
        env.RepairFull();
        env.DeleteDuplicities();
        count = env.GetCount();
    }
    Contact& k = contacts[contact];
    // PutPoint takes the lock again and repeats the count test, so this one only avoids a useless
    // call.
    if (!drawn && count < maxPoints)
    {
        // The sign tells on which side the stroke came from: from column 10 to 20 it is -10, and
        // straight runs to the left are thinned. At the start of a stroke it is 0 and nothing is
        // thinned.
        PutPoint(graphEditor, contact, x, y, lastX - x, 0);
        // PutPoint leaves the contact holding the new point. Without this reset the next move
        // would drag that point instead of continuing the stroke.
        k.index = -1;
    }
    SetChanged(k, 0);
    graphEditor.Invalidate();
}

// ---- help and documentation ----

void NEnvelopeGraph::GetHelpInfo(NXmlItem& item)
{
    // A graph that cannot be edited adds no help, since the text below describes editing gestures.
    if (!HasFlag(kInteractive))
        return;
    item.SetAttribute(NStringAndHashT<24>("controlname"), NVariant(NStringT<60>("Envelope graph")));
    item.SetAttribute(
        NStringAndHashT<24>("control"),
        NVariant(NStringT<60>(
            "Envelope graph provides an extremely advanced way to edit any kind of shape that you can imagine. An "
            "envelope has a potentially unlimited number of points, connected by several types of curves with "
            "adjustable curvature (drag the dot in the middle of each arc) and the surroundings of each point can "
            "also be automatically smoothed using the smoothness (horizontal pull rod) control. You can also "
            "literally draw the shape in drawing mode (available via the main context menu).")));
    NControl::AddHelpInfoLine(
        item, "<control>Left mouse button</control> can be used to select points. If there is a <i>point</i>, you can "
              "move it (or the entire selection) by dragging it. If there is a <i>curvature circle</i>, you can set "
              "up its tension by dragging it. If there is a <i>line</i>, you can drag both edge points of it. If "
              "there is a <i>smoothing controller</i>, you can drag its size. Hold <control>Shift</control> to drag "
              "more precisely. Hold <control>Ctrl</control> to create a new point and to remove any points above or "
              "below.");
    NControl::AddHelpInfoLine(
        item, "<control>Left mouse button double click</control> can be used to create a new point. If there is a "
              "<i>point</i>, it will be removed instead. If there is a <i>curvature circle</i>, zero tension will be "
              "set. If there is a <i>smoothing controller</i>, zero size will be set.");
    NControl::AddHelpInfoLine(
        item,
        "<control>Right mouse button</control> shows a context menu relevant to the object under the cursor or to "
        "the entire selection. Hold <control>Ctrl</control> to create or remove any points above or below.");
    NControl::AddHelpInfoLine(
        item, "<control>Middle mouse button</control> drag creates a new point and removes any points above or below. "
              "It is the same as holding Ctrl and dragging using left mouse button.");
    NControl::AddHelpInfoLine(
        item, "<control>Mouse wheel</control> over a point modifies its smoothing controller. If no point is selected, "
              "then all points are modified.");
    NControl::AddHelpInfoLine(item, "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes "
                                    "all selected points.");
}

void NEnvelopeGraph::ForwardGenerateDoc(NGraphEditor& graphEditor, NDocumentationContext& context)
{
    if (NWindowSwitches::EnableDocumentation == 0)
        return;
    NPointerList<Item, 0> items;
    // Collected as for the context window: the selection, or all points when nothing is selected.
    GetSelectedItems(items);
    // Built only to describe itself and never opened, so the position has no importance. It is
    // deleted on both paths, as in ExecuteMenu.
    NEnvelopeGraphMenu* menu = new NEnvelopeGraphMenu(graphEditor, *this, NVector2DT<int>(0, 0), items, 1);
    try
    {
        menu->GenerateDocWindow(context, NStringT<60>(), 1);
    }
    catch (...)
    {
        delete menu;
        throw;
    }
    delete menu;
}
