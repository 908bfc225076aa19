/*
 * Shows a row of limits and the intervals between them on a graph editor's field, and finds which
 * limit, value, centre point or button lies under a position. The data can come from an attached
 * source: Synchronise rebuilds both lists when the source's revision changes, and changes travel
 * back to the source by index through this object's own events. Drags are remembered as indices,
 * so Paint synchronises first and then drops drags whose index no longer exists. Moving a limit
 * relies on FixIntervalLimit to push its neighbours and on RaiseLimitChanged to announce them
 * afterwards. Painting also lays out the buttons, and the button hit test reads those rectangles.
 */
#include "gui/graphs/framework/NGraphIntervals.h"

#include <algorithm>
#include <cmath>

#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NDrawer.h"
#include "graphics/NLineParams.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NStyle.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "params/values/NValue.h"

namespace
{
// The gap, as a ratio of the whole range, that a pushed limit keeps from its neighbour. On a field
// 1000 pixels wide it is a hundredth of a pixel, so pushed limits look as if they coincide but
// still have an order.
constexpr double kLimitStep = 1e-5;
// Written into the editor's CursorTextPos, where this number means at the pointer.
constexpr int kNowhere = 2147483647;

int Column(double x)
{
    // Fills and limit lines share this rounding, so a limit's line falls on the same column as the
    // edges of the two intervals beside it.
    return int(std::lround(x));
}

double Ratio(NValue const* value)
{
    // A limit without a value counts as standing at the left end. The hit tests and the ordering
    // code rely on this instead of checking for null themselves.
    return value != nullptr ? value->GetRatio() : 0.0;
}

NColor WithAlpha(NColor color, int factor)
{
    // The same as (alpha + 1) * factor / 256: an opaque colour with factor 100 gets alpha 100, and
    // alpha 0 stays 0. The factor must not exceed 255, since 256 on an opaque colour gives 256,
    // which wraps to 0 in the byte.
    color.a = uint8_t((int(color.a) * factor + factor) >> 8);
    return color;
}

bool IsDragged(int32_t index)
{
    return index >= 0;
}
} // namespace

// Sizes in pixels for the editor's window style: the hit tolerance, the X-value strip's
// height and the painting gaps.
struct NGraphIntervals::Geometry
{
    // These sizes apply as they stand when the editor has no window style; Measure replaces them
    // with scaled ones otherwise.
    int tolerance = 5;
    int stripHeight = 20;
    int gapX = 3;
    int gapY = 3;
    int handleRadius = 2;
};

NGraphIntervals::Limit::~Limit()
{
    // Limits built from a source are created with false, because the values belong to the source.
    // Marking such a value as owned would delete it under the source at the next rebuild.
    if (owned)
        delete value;
}

NGraphIntervals::Interval::~Interval()
{
    // The two values have separate flags, so an interval can own one and merely refer to the
    // other.
    if (ownsValue)
        delete value;
    if (ownsValueX)
        delete valueX;
}

NGraphIntervals::NGraphIntervals()
{
    StdColor = NStdColor::Enum(1);
    SetFlag(kFollowZoomX, true);
    SetFlag(kFollowZoomY, true);
    // The object listens to its own events, so a single raise reaches the attached source as well
    // as any handler added from outside, and the code that raises need not know whether there is a
    // source.
    OnLimitChanged.Add(this, &NGraphIntervals::ForwardLimitChanged);
    OnValueChanged.Add(this, &NGraphIntervals::ForwardValueChanged);
    OnRightClick.Add(this, &NGraphIntervals::ForwardRightClick);
}

NGraphIntervals::~NGraphIntervals()
{
    // No handler of ours may run while the members go.
    Clear();
    // Also clears the source's display pointer, which would otherwise go on pointing to this
    // destroyed object.
    SetSource(nullptr);
    if (textDialog != nullptr)
    {
        // The handler is removed before the delete, so that the dialog's destruction does not call
        // back into this half-destroyed object.
        textDialog->OnDestroy.Delete(this);
        delete textDialog;
        textDialog = nullptr;
    }
}

// ---- the source ----

void NGraphIntervals::SetSource(NIntervalSource* newSource)
{
    // The pointer is cleared only while it still names this object; another display may have taken
    // the source over since, and its link must survive.
    if (source != nullptr && source->display == this)
        source->display = nullptr;
    source = newSource;
    // The old lists refer to values of the previous source, so they go at once, together with the
    // drags and the text edit that point into them. With a null source the object is left empty.
    limits.clear();
    intervals.clear();
    EndDrags();
    editTarget = nullptr;
    if (source == nullptr)
        return;
    source->display = this;
    // Any number other than the current revision would do: it makes the Synchronise below see a
    // change and load the lists at once.
    sourceRevision = source->GetRevision() - 1;
    Synchronise();
}

void NGraphIntervals::Synchronise()
{
    // This makes the call cheap enough for each paint and click. A source must change its revision
    // whenever its limits or intervals change, or the old pointers stay in use here.
    if (source == nullptr || source->GetRevision() == sourceRevision)
        return;
    sourceRevision = source->GetRevision();
    // All Limit and Interval objects are replaced, so a pointer or reference to one must not be
    // kept across a call that can synchronise. Indices survive, but have to be checked against the
    // new counts.
    limits.clear();
    intervals.clear();
    // A negative count would become a huge size_t in reserve; here it is treated as an empty list.
    int const limitCount = std::max(source->GetLimitCount(), 0);
    int const intervalCount = std::max(source->GetIntervalCount(), 0);
    limits.reserve(size_t(limitCount));
    intervals.reserve(size_t(intervalCount));
    for (int i = 0; i < limitCount; ++i)
        limits.push_back(std::make_unique<Limit>(source->GetLimit(i), false));
    for (int i = 0; i < intervalCount; ++i)
    {
        auto interval = std::make_unique<Interval>();
        interval->value = source->GetIntervalValue(i);
        interval->color = source->GetIntervalColor(i);
        intervals.push_back(std::move(interval));
    }
    // An edit of something that may be gone ends here (a drag in EndVanishedDrags).
    editTarget = nullptr;
}

void NGraphIntervals::EndVanishedDrags()
{
    // Only the indices are compared with the new counts, so a drag whose index still exists
    // continues on whatever now stands there. A centre drag moves two limits, the stored one and
    // the next: with index 2, limit 3 must exist too. One index out of range ends all drags.
    int const limitCount = int(limits.size()), intervalCount = int(intervals.size());
    if (draggedLimit >= limitCount || draggedValue >= intervalCount || draggedValueX >= intervalCount ||
        draggedCentre + 1 >= limitCount)
        EndDrags();
}

void NGraphIntervals::Repaint()
{
    // Without an editor there is nothing to repaint. The thread-safe call is used so that the
    // request need not come from the GUI thread.
    if (Editor != nullptr)
        Editor->InvalidateThreadSafe();
}

void NGraphIntervals::DetachSource(NIntervalSource& goingSource)
{
    // For a source that is about to go. SetSource still reads and writes its display pointer, so
    // the source must be alive during this call. A source that is not the attached one is ignored.
    if (source == &goingSource)
        SetSource(nullptr);
}

void NGraphIntervals::ForwardLimitChanged(NOnItemParams<int>& params)
{
    // Without a source the intervals are the object's own and there is nobody to forward to.
    if (source != nullptr)
        source->OnLimitChange(params.item);
}

void NGraphIntervals::ForwardValueChanged(NOnItemParams<int>& params)
{
    if (source != nullptr)
        source->OnIntervalValueChange(params.item);
}

// The source's interval menu runs on the heartbeat, as the right click does, for the
// interval under the click.
void NGraphIntervals::ForwardRightClick(NOnItemParams<NVector2DT<int>>& params)
{
    if (source == nullptr || Editor == nullptr)
        return;
    // The lists are brought up to date before the hit test, because the source takes the index as
    // a position in its current list.
    Synchronise();
    int const index = GetIntervalAtPos(*Editor, params.item);
    if (index >= 0)
        source->OnIntervalMenu(index);
}

// ---- geometry and hit tests ----

NGraphIntervals::Geometry NGraphIntervals::Measure(NGraphEditor& graphEditor)
{
    Geometry g;
    // A finger covers more than the mouse's hot spot.
    if (contact > 0)
        g.tolerance *= 2;
    NStyle* const style = graphEditor.GetWindowStyle();
    if (style != nullptr)
    {
        g.tolerance = style->ConvertStandardX(g.tolerance);
        g.stripHeight = style->ConvertStandardY(20);
        g.gapX = style->ConvertStandardX(3);
        g.gapY = style->ConvertStandardY(3);
        g.handleRadius = style->ConvertStandardX(2);
    }
    return g;
}

double NGraphIntervals::LimitColumn(int index) const
{
    // Not rounded, so hit tests and centre points work on the exact position; painting rounds
    // through Column. The index is not checked and must be within the list.
    return ValueToPixelX(Ratio(limits[size_t(index)]->value));
}

void NGraphIntervals::ValueXSpan(NGraphEditor& graphEditor, int index, double& left, double& right) const
{
    int const limitCount = int(limits.size());
    // Interval i lies between limit i - 1 and limit i, and the outer intervals end at the edges of
    // the field. With two limits, interval 0 runs from the field's left edge to limit 0 and
    // interval 2 from limit 1 to the right edge.
    left = index >= 1 && index - 1 < limitCount ? LimitColumn(index - 1) : double(graphEditor.FieldRect.left);
    right = index < limitCount ? LimitColumn(index) : double(graphEditor.FieldRect.right);
}

int NGraphIntervals::GetLimitAtPos(NGraphEditor& graphEditor, NVector2DT<int> const& at)
{
    double const t = Measure(graphEditor).tolerance;
    for (size_t i = 0; i < limits.size(); ++i)
    {
        double const c = LimitColumn(int(i));
        // Limits stand in ascending order, so the first one not left of the tolerance zone
        // decides: if it lies beyond the zone, so do all later ones. At x = 100 with tolerance 5,
        // limits at 60, 97 and 103 answer 1, and limits at 60 and 110 answer -1. Where several are
        // in reach, the leftmost wins.
        if (c >= at.x - t)
            return c <= at.x + t ? int(i) : -1;
    }
    return -1;
}

int NGraphIntervals::GetIntervalAtPos(NGraphEditor&, NVector2DT<int> const& at)
{
    // The -1 may be passed straight on to the other hit tests, which answer no for a negative
    // index.
    if (intervals.empty())
        return -1;
    int index = int(limits.size());
    for (size_t i = 0; i < limits.size(); ++i)
        if (LimitColumn(int(i)) > double(at.x))
        {
            index = int(i);
            break;
        }
    // A source with fewer intervals than limits + 1 still answers an interval it has.
    return std::min(index, int(intervals.size()) - 1);
}

bool NGraphIntervals::IsIntervalValueAtPos(NGraphEditor& graphEditor, int index, NVector2DT<int> const& at)
{
    if (index < 0 || index >= int(intervals.size()) || intervals[size_t(index)]->value == nullptr)
        return false;
    // Only the row is compared. The caller is expected to have found the interval from the column,
    // as Paint does with GetIntervalAtPos.
    double const row = ValueToPixelY(intervals[size_t(index)]->value->GetRatio());
    return std::fabs(row - at.y) < Measure(graphEditor).tolerance;
}

bool NGraphIntervals::IsIntervalValueXAtPos(NGraphEditor& graphEditor, int index, NVector2DT<int> const& at)
{
    if (index < 0 || index >= int(intervals.size()) || intervals[size_t(index)]->valueX == nullptr)
        return false;
    Geometry const g = Measure(graphEditor);
    int const bottom = graphEditor.FieldRect.bottom;
    // The handle reacts only in the strip at the bottom of the field: with the bottom at 200 and a
    // strip of 20, rows 180 to 200.
    if (at.y < bottom - g.stripHeight || at.y > bottom)
        return false;
    double left = 0.0, right = 0.0;
    ValueXSpan(graphEditor, index, left, right);
    // The value's ratio runs across the interval, not across the field: between columns 100 and
    // 200 a ratio of 0.25 puts the handle at 125.
    double const handle = std::round(left + intervals[size_t(index)]->valueX->GetRatio() * (right - left));
    return std::fabs(handle - at.x) < g.tolerance;
}

bool NGraphIntervals::IsIntervalCenterPointAtPos(NGraphEditor& graphEditor, int index, NVector2DT<int> const& at)
{
    // Only an interval between two limits has a centre point. With three limits these are
    // intervals 1 and 2; the outer intervals 0 and 3 have none.
    if (index < 1 || index >= int(limits.size()))
        return false;
    double const t = Measure(graphEditor).tolerance;
    double const middle = (LimitColumn(index - 1) + LimitColumn(index)) * 0.5;
    return std::fabs(ValueToPixelY(centreValue) - at.y) < t && std::fabs(middle - at.x) < t;
}

int NGraphIntervals::GetButtonAtPos(NGraphEditor&, int index, NVector2DT<int> const& at)
{
    if (index < 0 || index >= int(intervals.size()))
        return -1;
    auto const& buttons = intervals[size_t(index)]->buttons;
    // The rectangles come from the last PaintInterval, so the answer matches what was last on
    // screen. Where buttons overlap, the first in the list wins.
    for (size_t b = 0; b < buttons.size(); ++b)
        if (buttons[b]->rect.Contains(at.x, at.y))
            return int(b);
    return -1;
}

// ---- the order of the limits ----

// Pushes that would leave 0..1 stop at its ends instead of giving up, so a limit that jumps
// (a fast move, a typed value) past its neighbours ends where a slow drag to the same place
// would: giving up left a jumped limit below or above neighbours that never moved.
void NGraphIntervals::FixIntervalLimit(int index)
{
    // Two sweeps restore ascending order around the limit that moved, first to its left and then
    // to its right, each stopping at the first neighbour already in order. With limits 0.2, 0.5
    // and 0.8 and limit 0 moved to 0.9, the right sweep sets the others to 0.90001 and 0.90002.
    int const count = int(limits.size());
    if (index < 0 || index >= count)
        return;
    auto ratio = [this](int j) { return Ratio(limits[size_t(j)]->value); };
    auto push = [this](int j, double r) {
        // A limit without a value cannot be moved and is not recorded as pushed.
        if (limits[size_t(j)]->value == nullptr)
            return;
        limits[size_t(j)]->value->SetRatio(r);
        // First greater than last means that nothing is recorded yet. The range keeps growing over
        // several calls until RaiseLimitChanged empties it, so moving two limits at once still
        // ends in one announcement.
        if (pushedFirst > pushedLast)
            pushedFirst = pushedLast = j;
        else
        {
            pushedFirst = std::min(pushedFirst, j);
            pushedLast = std::max(pushedLast, j);
        }
    };
    int start = index;
    for (int j = index; j >= 1; --j)
    {
        // Equal ratios count as out of order and are pushed apart too.
        if (ratio(j - 1) < ratio(j))
            break;
        double r = ratio(j) - kLimitStep;
        if (r < 0.0)
        {
            // No room on the left: the limits line up to the right of limit 0 instead.
            r = 0.0;
            // Restarting the right sweep at limit 0 can move the dragged limit itself. With limits
            // 0.3, 0.5 and 0.7 and the last one dropped to 0, the left sweep puts the first two at
            // 0, and the right sweep then spreads all three to 0, 0.00001 and 0.00002.
            start = 0;
        }
        push(j - 1, r);
    }
    for (int j = start; j + 1 < count; ++j)
    {
        if (ratio(j + 1) > ratio(j))
            break;
        // At the right end there is no room for the step, so several limits may share the ratio
        // 1.0. Code that reads the limits must accept equal neighbours there.
        push(j + 1, std::min(ratio(j) + kLimitStep, 1.0));
    }
}

// The pushed neighbours are announced too: an owner that follows only the announced limit
// (the rotary writes a band limit's processing value from it) would otherwise keep the old
// positions of the limits the drag pushed.
void NGraphIntervals::RaiseLimitChanged(int index, int second)
{
    // The range is copied and emptied before the first handler runs, because a handler may move
    // limits again and record pushes of its own.
    int const first = pushedFirst, last = pushedLast;
    pushedFirst = 0;
    pushedLast = -1;
    RaiseImmediately(OnLimitChanged, index);
    if (second >= 0)
        RaiseImmediately(OnLimitChanged, second);
    // With limits 1 to 3 pushed, index 1 and second 2, only 3 remains to be announced, so no limit
    // is raised twice. The size is tested at each step because a handler may have made the list
    // shorter.
    for (int j = first; j <= last; ++j)
        if (j != index && j != second && j < int(limits.size()))
            RaiseImmediately(OnLimitChanged, j);
}

void NGraphIntervals::RaiseImmediately(NEvent<NOnItemParams<int>, NHandlerNoAdditionals>& event, int index)
{
    event.ExecuteImmediately(NOnItemParams<int>(this, index));
}

void NGraphIntervals::EndDrags()
{
    // Only forgets what is being dragged; values already changed stay as they are and no event is
    // raised.
    draggedLimit = -1;
    draggedValue = -1;
    draggedValueX = -1;
    draggedCentre = -1;
}

// ---- painting ----

void NGraphIntervals::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    // Both calls must come first: the text part below uses the dragged indices on the lists
    // without checking them again.
    Synchronise();
    EndVanishedDrags();
    if (intervals.empty())
        return;
    NRectT<int> const field = graphEditor.FieldRect;
    NRectT<int> const clipBefore = drawer.GetClipRect();
    // Intersecting keeps the painting inside the area the caller allowed as well as inside the
    // field. The old clip is restored on the last line, so a return added in between would have to
    // restore it too.
    NRectT<int> const clip = clipBefore.Intersect(field);
    if (clip.IsEmpty())
        return;
    drawer.SetClipRect(clip);

    NColor const graphColor = GetColorValue(graphEditor, drawer);
    NLineParams line;
    line.color = drawer.GetColor(NStdColor::Enum(1));
    line.width = 1;
    line.op = NColorOp::AlphaBlend;
    int const limitCount = int(limits.size());
    // Each interval starts where the previous one ended, so adjoining fills share their edge. The
    // first begins at ratio 0 and the one after the last limit ends at ratio 1, which may lie
    // outside the field when the view is zoomed.
    double left = ValueToPixelX(0.0);
    for (int i = 0; i < int(intervals.size()); ++i)
    {
        Interval const& interval = *intervals[size_t(i)];
        double const right = i < limitCount ? LimitColumn(i) : ValueToPixelX(1.0);
        // An interval colour with alpha 0 means not set, and the graph's colour is used instead.
        NColor const k = interval.color.a != 0 ? drawer.AdjustColor(interval.color) : graphColor;
        char const isSelected = *selected == i ? 1 : 0;
        if (isSelected != 0)
            drawer.FillRectangle(NRectT<int>(Column(left), field.top, Column(right), field.bottom), WithAlpha(k, 100),
                                 NColorOp::AlphaBlend);
        PaintInterval(graphEditor, drawer, k, i, left, right, isSelected);
        // The line on the left edge is painted after the intervals on both of its sides, so
        // neither fill covers it. Interval 0 has no limit on its left and gets no line.
        if (i >= 1)
            drawer.Line(NVector2DT<int>(Column(left), field.top), NVector2DT<int>(Column(left), field.bottom), line);
        left = right;
    }

    // The text near the mouse: what is dragged, else what lies under the mouse (the last
    // of limit, value and X value wins).
    NColor const textColor(0, 0, 0, 0);
    // While something is dragged its text stays, even when the pointer leaves the field or passes
    // over another limit. The text colour with alpha 0 lets the editor choose the contrast colour.
    if (IsDragged(draggedValue) || IsDragged(draggedValueX))
    {
        Interval const& interval = *intervals[size_t(IsDragged(draggedValue) ? draggedValue : draggedValueX)];
        NValue const* v = IsDragged(draggedValue) ? interval.value : interval.valueX;
        if (v != nullptr)
        {
            graphEditor.CursorText = v->GetText();
            graphEditor.CursorTextColor = textColor;
            graphEditor.CursorTextPos = NVector2DT<int>(kNowhere, kNowhere);
        }
    }
    else if (IsDragged(draggedLimit))
    {
        NValue const* v = limits[size_t(draggedLimit)]->value;
        NStringT<60> text = v != nullptr ? v->GetText() : NStringT<60>();
        graphEditor.PaintCursorText(drawer, text, textColor);
    }
    else if (IsDragged(draggedCentre))
    {
        // The index names the left of the two limits that the centre moves, so the text shows both
        // ends of the interval, such as "100 .. 400".
        NValue const* a = limits[size_t(draggedCentre)]->value;
        NValue const* b = limits[size_t(draggedCentre + 1)]->value;
        NStringFormatter pattern(NStringT<60>("{0} .. {1}"));
        pattern.arg(a != nullptr ? a->GetText() : NStringT<60>());
        pattern.arg(b != nullptr ? b->GetText() : NStringT<60>());
        NStringT<60> text = pattern.GetString();
        graphEditor.PaintCursorText(drawer, text, textColor);
    }
    else
    {
        NVector2DT<int> const mouse = graphEditor.GetLocalCursorPos();
        if (field.Contains(mouse.x, mouse.y))
        {
            // The three tests run in turn without an else: each PaintCursorText replaces the
            // request before it, which is how the last match wins.
            int const limit = GetLimitAtPos(graphEditor, mouse);
            if (limit >= 0 && limits[size_t(limit)]->value != nullptr)
            {
                NStringT<60> text = limits[size_t(limit)]->value->GetText();
                graphEditor.PaintCursorText(drawer, text, textColor);
            }
            int const i = GetIntervalAtPos(graphEditor, mouse);
            if (IsIntervalValueAtPos(graphEditor, i, mouse))
            {
                NStringT<60> text = intervals[size_t(i)]->value->GetText();
                graphEditor.PaintCursorText(drawer, text, textColor);
            }
            if (IsIntervalValueXAtPos(graphEditor, i, mouse))
            {
                NStringT<60> text = intervals[size_t(i)]->valueX->GetText();
                graphEditor.PaintCursorText(drawer, text, textColor);
            }
        }
    }
    drawer.SetClipRect(clipBefore);
}

void NGraphIntervals::PaintInterval(NGraphEditor& graphEditor, NDrawer& drawer, NColor color, int index, double left,
                                    double right, char)
{
    Interval& interval = *intervals[size_t(index)];
    NRectT<int> const field = graphEditor.FieldRect;
    Geometry const g = Measure(graphEditor);
    NColor const half = WithAlpha(color, 128);
    int const x0 = Column(left), x1 = Column(right);
    // The value bar grows from the row of centreValue, upwards for a larger ratio and downwards
    // for a smaller one. With the base at row 100 and the value at row 40 it covers 40 to 100,
    // hence the minimum and maximum below.
    int const base = Column(ValueToPixelY(centreValue));
    if (interval.value != nullptr)
    {
        int const top = Column(ValueToPixelY(interval.value->GetRatio()));
        drawer.FillRectangle(NRectT<int>(std::min(x0, x1), std::min(base, top), std::max(x0, x1), std::max(base, top)),
                             half, NColorOp::AlphaBlend);
    }
    if (interval.valueX != nullptr)
    {
        int const handle = int(left + (right - left) * interval.valueX->GetRatio());
        // The X value's bar runs from the middle of the interval to the handle, so a ratio of 0.5
        // shows next to nothing and the side of the bar tells the direction.
        int const middle = Column((left + right) * 0.5);
        drawer.FillRectangle(
            NRectT<int>(std::min(handle, middle), field.bottom - g.stripHeight, std::max(handle, middle), field.bottom),
            half, NColorOp::AlphaBlend);
    }
    // The same condition as in IsIntervalCenterPointAtPos: the circle appears only where the
    // centre can be grabbed.
    if (index > 0 && index < int(limits.size()))
        drawer.FillCircle(NVector2DT<int>(Column((left + right) * 0.5), base), g.handleRadius,
                          drawer.GetColor(NStdColor::Enum(1)), NColorOp::AlphaBlend);
    if (interval.buttons.empty())
        return;

    // One cell size for all buttons; two stacks, each filled from its top and its bottom.
    int cellWidth = 0, cellHeight = 0;
    for (auto const& button : interval.buttons)
        for (NContent const* c : {&button->content, &button->contentActive})
        {
            int w = 0, h = 0;
            NContentPainter::GetSize(*c, drawer, w, h);
            cellWidth = std::max(cellWidth, w);
            cellHeight = std::max(cellHeight, h);
        }
    // Limited to the visible part of the interval, so the buttons stay in view when zooming moves
    // one of its edges out of the field.
    int const freeLeft = std::max(field.left, x0) + g.gapX;
    int const freeRight = std::min(field.right, x1) - g.gapX;
    int const freeTop = field.top + g.gapY;
    int const freeBottom = field.bottom - g.gapY;
    struct Stack
    {
        int top, bottom;
    };
    Stack stacks[2] = {{freeTop, freeBottom}, {freeTop, freeBottom}};
    for (auto const& button : interval.buttons)
    {
        uint8_t const p = button->placement;
        // Bit 2 selects the right-hand stack; left and centred buttons share the other one.
        // Buttons in one stack are kept from overlapping vertically, while the two stacks do not
        // know of each other.
        Stack& stack = stacks[(p & 2) != 0 ? 1 : 0];
        int x = 0;
        if ((p & 1) != 0)
            x = freeLeft;
        else if ((p & 2) != 0)
            x = freeRight - cellWidth + 1;
        else
            x = freeLeft + (freeRight - freeLeft + 1 - cellWidth) / 2;
        int y = 0;
        if ((p & 4) != 0)
        {
            y = stack.top;
            // The next top button starts below this one: from y = 3 with a cell of 20 and a gap of
            // 3 it goes to 25.
            stack.top = y + cellHeight - 1 + g.gapY;
        }
        else
        {
            // Without a vertical bit the button is centred in what the stack has left at this
            // moment, so the order of the list matters.
            y = (p & 8) != 0 ? stack.bottom - cellHeight + 1
                             : stack.top + (stack.bottom - stack.top + 1 - cellHeight) / 2;
            // This applies to centred buttons too: later bottom or centred buttons of the same
            // stack are placed above this one.
            stack.bottom = y - g.gapY;
        }
        // Stored for GetButtonAtPos, so a button can be hit only where it was last painted.
        button->rect = NRectT<int>(x, y, x + cellWidth - 1, y + cellHeight - 1);
        // A button without a state pointer has no active form and shows its normal content.
        NContent shown = button->state != nullptr && *button->state ? button->contentActive : button->content;
        // The own colour counts only with the standard colours set to -1.
        NContentData& data = shown.Modify();
        data.color = color;
        data.textColor = NStdColor::Enum(-1);
        data.imageColor = NStdColor::Enum(-1);
        NContentPainter::Paint(shown, drawer, button->rect, nullptr, 255);
    }
}

// ---- help ----

void NGraphIntervals::GetHelpInfo(NXmlItem& item)
{
    NControl::AddHelpInfoLine(
        item, "<control>Left mouse button</control> can be used to select an interval. Drag the interval limits or "
              "vertical values. Drag the center point of the band to move or resize the entire interval. Hold "
              "<control>Ctrl</control> to get more precision.");
    // The line is added only while the flag is set, so the help does not promise a click that this
    // instance does not offer.
    if ((intervalFlags & kClickDeselects) != 0)
        NControl::AddHelpInfoLine(
            item, "<control>Left mouse button click on a selected interval</control> deselects the interval.");
    NControl::AddHelpInfoLine(item, "<control>Mouse wheel</control> modifies the interval vertical value.");
    NControl::AddHelpInfoLine(item, "<control>Shift + Click</control> on any value lets you edit the value as text. "
                                    "You can use the virtual keyboard or type on your computer keyboard.");
}
