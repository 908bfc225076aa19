/*
 * Draws a strip of intervals divided by movable limits on a graph editor and turns mouse input
 * into changes of their values. An NIntervalSource supplies the limits, values and colours.
 * Synchronise copies its pointers into the local lists when its revision changes, and runs before
 * painting, events and cursor queries use them. A left press picks a drag or a text edit, mouse
 * moves write the values and release ends the drag. Limit changes pass through FixIntervalLimit
 * and then RaiseLimitChanged, which keep the limits in order and announce the ones that were
 * pushed. The hit tests rely on that ascending order.
 */
#include "gui/graphs/NGraphIntervals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/events/NEventProcessor.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NDrawer.h"
#include "graphics/NLineParams.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NStyle.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/NGraphEditor.h"
#include "params/values/NValue.h"

namespace
{
// The gap, as a ratio, that FixIntervalLimit leaves between a limit and a neighbour it pushes.
constexpr double kLimitStep = 1e-5;
constexpr int kNowhere = 2147483647;

// Rounds to the nearest pixel, halves away from zero: 10.5 gives 11. It serves rows as well as
// columns.
int Column(double x)
{
    return int(std::lround(x));
}

// A limit without a value counts as ratio 0.0, so geometry and ordering can run over it without a
// null check.
double Ratio(NValue const* value)
{
    return value != nullptr ? value->GetRatio() : 0.0;
}

// Scales the alpha the colour already has instead of replacing it. Adding the factor before the
// shift makes full alpha come out exact: 255 with factor 128 gives (32640 + 128) >> 8 = 128, and
// alpha 0 stays 0 for factors below 256.
NColor WithAlpha(NColor color, int factor)
{
    color.a = uint8_t((int(color.a) * factor + factor) >> 8);
    return color;
}

// The drag fields hold an index, or -1 when that kind of drag is not running.
bool IsDragged(int32_t index)
{
    return index >= 0;
}
} // namespace

// Sizes in pixels for the editor's window style: the hit tolerance, the X-value strip's
// height and the painting gaps.
struct NGraphIntervals::Geometry
{
    // These defaults stand when the editor has no window style; Measure replaces them with scaled
    // sizes otherwise.
    int tolerance = 5;
    int stripHeight = 20;
    int gapX = 3;
    int gapY = 3;
    int handleRadius = 2;
};

// The value goes only under the owned flag, so clearing the list does not delete values that
// belong to someone else.
NGraphIntervals::Limit::~Limit()
{
    if (owned)
        delete value;
}

// The two values have separate flags because an interval may own one and borrow the other.
// Synchronise stores the source's value without setting ownsValue.
NGraphIntervals::Interval::~Interval()
{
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
    // The object listens to its own events to pass changes on to the source, so the source hears
    // of them by the same path as outside listeners.
    OnLimitChanged.Add(this, &NGraphIntervals::ForwardLimitChanged);
    OnValueChanged.Add(this, &NGraphIntervals::ForwardValueChanged);
    OnRightClick.Add(this, &NGraphIntervals::ForwardRightClick);
}

NGraphIntervals::~NGraphIntervals()
{
    // No handler of ours may run while the members go.
    Clear();
    // Clears the source's display pointer if it still names this object, so the source does not
    // keep a pointer to a destroyed display.
    SetSource(nullptr);
    if (textDialog != nullptr)
    {
        // The handler comes off before the delete; otherwise the dying dialog could call back into
        // an object that is itself being destroyed.
        textDialog->OnDestroy.Delete(this);
        delete textDialog;
        textDialog = nullptr;
    }
}

// ---- the source ----

void NGraphIntervals::SetSource(NIntervalSource* newSource)
{
    // The back pointer is cleared only when it still names this object, because another display
    // may have taken the source over in the meantime.
    if (source != nullptr && source->display == this)
        source->display = nullptr;
    source = newSource;
    // The lists, drag indexes and edit target all refer to the old source's values, so they go
    // before the new source is read, also when the new source is null.
    limits.clear();
    intervals.clear();
    EndDrags();
    editTarget = nullptr;
    if (source == nullptr)
        return;
    source->display = this;
    // One less than the current revision is sure to differ from it, which makes the Synchronise
    // below rebuild at once: revision 7 stores 6 here.
    sourceRevision = source->GetRevision() - 1;
    Synchronise();
}

// Rebuilds both lists from scratch when the revision differs, so pointers and references into them
// do not survive a call. Only the value and colour of an interval come from the source; X values
// and buttons are not filled here.
void NGraphIntervals::Synchronise()
{
    if (source == nullptr || source->GetRevision() == sourceRevision)
        return;
    sourceRevision = source->GetRevision();
    limits.clear();
    intervals.clear();
    // A negative count is taken as zero; cast to size_t for reserve it would become a huge number.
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

// Drags are stored as indexes, and Paint and Event use them on the lists without a further range
// check. This must therefore run after Synchronise and before a drag index is used. A centre drag
// needs limit draggedCentre and the one after it, hence the + 1.
void NGraphIntervals::EndVanishedDrags()
{
    int const limitCount = int(limits.size()), intervalCount = int(intervals.size());
    if (draggedLimit >= limitCount || draggedValue >= intervalCount || draggedValueX >= intervalCount ||
        draggedCentre + 1 >= limitCount)
        EndDrags();
}

void NGraphIntervals::Repaint()
{
    if (Editor != nullptr)
        Editor->InvalidateThreadSafe();
}

// A call from a source that is no longer the current one changes nothing. The source must still be
// alive here, because SetSource writes to its display pointer.
void NGraphIntervals::DetachSource(NIntervalSource& goingSource)
{
    if (source == &goingSource)
        SetSource(nullptr);
}

// Receives one index per call; limits that a drag pushed arrive as calls of their own from
// RaiseLimitChanged.
void NGraphIntervals::ForwardLimitChanged(NOnItemParams<int>& params)
{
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
    // Time has passed since the click, so the lists are brought up to date before the position is
    // tested against them.
    Synchronise();
    int const index = GetIntervalAtPos(*Editor, params.item);
    if (index >= 0)
        source->OnIntervalMenu(index);
}

// ---- geometry and hit tests ----

NGraphIntervals::Geometry NGraphIntervals::Measure(NGraphEditor& graphEditor)
{
    // Measured anew on each call, so a changed window style takes effect without any cached sizes
    // to refresh.
    Geometry g;
    NStyle* const style = graphEditor.GetWindowStyle();
    if (style != nullptr)
    {
        g.tolerance = style->ConvertStandardX(5);
        g.stripHeight = style->ConvertStandardY(20);
        g.gapX = style->ConvertStandardX(3);
        g.gapY = style->ConvertStandardY(3);
        g.handleRadius = style->ConvertStandardX(2);
    }
    return g;
}

// The caller must pass a valid index, as there is no range check here.
double NGraphIntervals::LimitColumn(int index) const
{
    return ValueToPixelX(Ratio(limits[size_t(index)]->value));
}

// Interval i lies between limit i - 1 and limit i, and a missing limit is replaced by the field's
// edge. With two limits, interval 0 runs from the field's left to limit 0, and interval 2 from
// limit 1 to the field's right.
void NGraphIntervals::ValueXSpan(NGraphEditor& graphEditor, int index, double& left, double& right) const
{
    int const limitCount = int(limits.size());
    left = index >= 1 && index - 1 < limitCount ? LimitColumn(index - 1) : double(graphEditor.FieldRect.left);
    right = index < limitCount ? LimitColumn(index) : double(graphEditor.FieldRect.right);
}

// Relies on ascending limits: the first one not left of the tolerance zone decides and the search
// ends there. With tolerance 5 and the pointer at 100, a limit at 95 is hit, while a first
// candidate at 106 gives -1. If several limits lie in the zone, the leftmost wins.
int NGraphIntervals::GetLimitAtPos(NGraphEditor& graphEditor, NVector2DT<int> const& at)
{
    double const t = Measure(graphEditor).tolerance;
    for (size_t i = 0; i < limits.size(); ++i)
    {
        double const c = LimitColumn(int(i));
        if (c >= at.x - t)
            return c <= at.x + t ? int(i) : -1;
    }
    return -1;
}

// Looks for the first limit strictly right of the pointer, whose index is also the interval's.
// With limits at 50 and 120, x = 49 gives 0, x = 50 gives 1 and x = 130 gives 2. The row is not
// tested, and -1 comes back only when there are no intervals.
int NGraphIntervals::GetIntervalAtPos(NGraphEditor&, NVector2DT<int> const& at)
{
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

// Compares only the row, so the caller must already have found the interval from the column. A
// distance equal to the tolerance is a miss.
bool NGraphIntervals::IsIntervalValueAtPos(NGraphEditor& graphEditor, int index, NVector2DT<int> const& at)
{
    if (index < 0 || index >= int(intervals.size()) || intervals[size_t(index)]->value == nullptr)
        return false;
    double const row = ValueToPixelY(intervals[size_t(index)]->value->GetRatio());
    return std::fabs(row - at.y) < Measure(graphEditor).tolerance;
}

// The X value can be grabbed only in the strip along the field's bottom edge, whose first and last
// rows both count. The handle's column is the ratio's share of the span from ValueXSpan.
bool NGraphIntervals::IsIntervalValueXAtPos(NGraphEditor& graphEditor, int index, NVector2DT<int> const& at)
{
    if (index < 0 || index >= int(intervals.size()) || intervals[size_t(index)]->valueX == nullptr)
        return false;
    Geometry const g = Measure(graphEditor);
    int const bottom = graphEditor.FieldRect.bottom;
    if (at.y < bottom - g.stripHeight || at.y > bottom)
        return false;
    double left = 0.0, right = 0.0;
    ValueXSpan(graphEditor, index, left, right);
    double const handle = std::round(left + intervals[size_t(index)]->valueX->GetRatio() * (right - left));
    return std::fabs(handle - at.x) < g.tolerance;
}

// A centre point needs a limit on both sides, so the first interval and the one after the last
// limit have none. It sits halfway between the two limits, on the row of centreValue.
bool NGraphIntervals::IsIntervalCenterPointAtPos(NGraphEditor& graphEditor, int index, NVector2DT<int> const& at)
{
    if (index < 1 || index >= int(limits.size()))
        return false;
    double const t = Measure(graphEditor).tolerance;
    double const middle = (LimitColumn(index - 1) + LimitColumn(index)) * 0.5;
    return std::fabs(ValueToPixelY(centreValue) - at.y) < t && std::fabs(middle - at.x) < t;
}

// Tests against the rectangles that PaintInterval stored, so a hit follows the layout last
// painted. If rectangles overlap, the earlier button wins.
int NGraphIntervals::GetButtonAtPos(NGraphEditor&, int index, NVector2DT<int> const& at)
{
    if (index < 0 || index >= int(intervals.size()))
        return -1;
    auto const& buttons = intervals[size_t(index)]->buttons;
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
    int const count = int(limits.size());
    if (index < 0 || index >= count)
        return;
    auto ratio = [this](int j) { return Ratio(limits[size_t(j)]->value); };
    // Moves one neighbour and widens the range pushedFirst..pushedLast to include it. A first
    // above the last means the range is empty, which is why callers reset it to 0 and -1.
    auto push = [this](int j, double r) {
        if (limits[size_t(j)]->value == nullptr)
            return;
        limits[size_t(j)]->value->SetRatio(r);
        if (pushedFirst > pushedLast)
            pushedFirst = pushedLast = j;
        else
        {
            pushedFirst = std::min(pushedFirst, j);
            pushedLast = std::max(pushedLast, j);
        }
    };
    int start = index;
    // Walks left and stops at the first neighbour already below. With limits 0.2, 0.5 and 0.3 and
    // index 2, limit 1 moves to 0.29999, and limit 0 at 0.2 ends the walk.
    for (int j = index; j >= 1; --j)
    {
        if (ratio(j - 1) < ratio(j))
            break;
        double r = ratio(j) - kLimitStep;
        if (r < 0.0)
        {
            // No room on the left: the limits line up to the right of limit 0 instead.
            r = 0.0;
            // The rightward pass must then begin at limit 0, not at the moved limit. If limit 1 is
            // dragged to 0.0 past limit 0 at 0.1, limit 0 becomes 0.0 and the second pass lifts
            // limit 1 to 0.00001.
            start = 0;
        }
        push(j - 1, r);
    }
    for (int j = start; j + 1 < count; ++j)
    {
        if (ratio(j + 1) > ratio(j))
            break;
        // Capped at 1.0, so limits pushed against the right end may share that ratio: limit 0
        // moved to 1.0 takes limit 1 from 0.9 to 1.0.
        push(j + 1, std::min(ratio(j) + kLimitStep, 1.0));
    }
}

// The pushed neighbours are announced too: an owner that follows only the announced limit
// (the rotary writes a band limit's processing value from it) would otherwise keep the old
// positions of the limits the drag pushed.
void NGraphIntervals::RaiseLimitChanged(int index, int second)
{
    // The range is copied and emptied before any handler runs, so a handler that changes limits
    // itself starts with an empty range.
    int const first = pushedFirst, last = pushedLast;
    pushedFirst = 0;
    pushedLast = -1;
    RaiseImmediately(OnLimitChanged, index);
    if (second >= 0)
        RaiseImmediately(OnLimitChanged, second);
    // The moved limits were announced above and are skipped here, although the range can contain
    // them when a pass shifted them too. The list size is read again each time because a handler
    // may have shrunk the list.
    for (int j = first; j <= last; ++j)
        if (j != index && j != second && j < int(limits.size()))
            RaiseImmediately(OnLimitChanged, j);
}

// The handlers run before this returns, so during a drag they see each step as it happens. Clicks
// and selection changes go through NEventProcessor::Global instead.
void NGraphIntervals::RaiseImmediately(NEvent<NOnItemParams<int>, NHandlerNoAdditionals>& event, int index)
{
    event.ExecuteImmediately(NOnItemParams<int>(this, index));
}

void NGraphIntervals::EndDrags()
{
    draggedLimit = -1;
    draggedValue = -1;
    draggedValueX = -1;
    draggedCentre = -1;
}

// ---- painting ----

void NGraphIntervals::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    // Nothing below checks the drag indexes again, so both calls have to come first.
    Synchronise();
    EndVanishedDrags();
    if (intervals.empty())
        return;
    NRectT<int> const field = graphEditor.FieldRect;
    // Kept so that the clip can be put back at the end. The return for an empty clip comes before
    // the clip is changed and has nothing to restore.
    NRectT<int> const clipBefore = drawer.GetClipRect();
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
    // Each interval's right edge becomes the next one's left edge, so neighbours share a column
    // with no gap between them.
    double left = ValueToPixelX(0.0);
    for (int i = 0; i < int(intervals.size()); ++i)
    {
        Interval const& interval = *intervals[size_t(i)];
        double const right = i < limitCount ? LimitColumn(i) : ValueToPixelX(1.0);
        // Alpha 0 marks an interval without a colour of its own, which then takes the graph's
        // colour.
        NColor const k = interval.color.a != 0 ? drawer.AdjustColor(interval.color) : graphColor;
        char const isSelected = *selected == i ? 1 : 0;
        if (isSelected != 0)
            drawer.FillRectangle(NRectT<int>(Column(left), field.top, Column(right), field.bottom), WithAlpha(k, 100),
                                 NColorOp::AlphaBlend);
        PaintInterval(graphEditor, drawer, k, i, left, right, isSelected);
        // Drawn after the fills of both neighbouring intervals, so the line stays on top of them.
        // Interval 0 has no limit on its left and gets no line.
        if (i >= 1)
            drawer.Line(NVector2DT<int>(Column(left), field.top), NVector2DT<int>(Column(left), field.bottom), line);
        left = right;
    }

    // The text near the mouse: what is dragged, else what lies under the mouse (the last
    // of limit, value and X value wins).
    NColor const textColor(0, 0, 0, 0);
    if (IsDragged(draggedValue) || IsDragged(draggedValueX))
    {
        Interval const& interval = *intervals[size_t(IsDragged(draggedValue) ? draggedValue : draggedValueX)];
        NValue const* v = IsDragged(draggedValue) ? interval.value : interval.valueX;
        if (v != nullptr)
        {
            graphEditor.CursorText = v->GetText();
            graphEditor.CursorTextColor = textColor;
            // A dragged value or X value sets the editor's text fields directly with this
            // position; the other cases go through PaintCursorText.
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
        NValue const* a = limits[size_t(draggedCentre)]->value;
        NValue const* b = limits[size_t(draggedCentre + 1)]->value;
        // Shows both ends of the dragged interval, for example "100 .. 200"; a limit without a
        // value leaves its side empty.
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
            int const limit = GetLimitAtPos(graphEditor, mouse);
            if (limit >= 0 && limits[size_t(limit)]->value != nullptr)
            {
                NStringT<60> text = limits[size_t(limit)]->value->GetText();
                graphEditor.PaintCursorText(drawer, text, textColor);
            }
            // Cannot be -1 here, since an empty interval list has already returned above.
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

// Takes the pixel edges from Paint and draws the value bar, the X-value bar, the centre point and
// then the buttons. It also stores each button's rectangle, which GetButtonAtPos needs for clicks
// and the cursor.
void NGraphIntervals::PaintInterval(NGraphEditor& graphEditor, NDrawer& drawer, NColor color, int index, double left,
                                    double right, char)
{
    Interval& interval = *intervals[size_t(index)];
    NRectT<int> const field = graphEditor.FieldRect;
    Geometry const g = Measure(graphEditor);
    NColor const half = WithAlpha(color, 128);
    int const x0 = Column(left), x1 = Column(right);
    int const base = Column(ValueToPixelY(centreValue));
    if (interval.value != nullptr)
    {
        int const top = Column(ValueToPixelY(interval.value->GetRatio()));
        // The value may lie on either side of centreValue, so the edges are sorted to give the
        // rectangle a proper top and bottom.
        drawer.FillRectangle(NRectT<int>(std::min(x0, x1), std::min(base, top), std::max(x0, x1), std::max(base, top)),
                             half, NColorOp::AlphaBlend);
    }
    if (interval.valueX != nullptr)
    {
        int const handle = int(left + (right - left) * interval.valueX->GetRatio());
        int const middle = Column((left + right) * 0.5);
        drawer.FillRectangle(
            NRectT<int>(std::min(handle, middle), field.bottom - g.stripHeight, std::max(handle, middle), field.bottom),
            half, NColorOp::AlphaBlend);
    }
    // The same index range as in IsIntervalCenterPointAtPos, so a point is drawn just where one
    // can be grabbed.
    if (index > 0 && index < int(limits.size()))
        drawer.FillCircle(NVector2DT<int>(Column((left + right) * 0.5), base), g.handleRadius,
                          drawer.GetColor(NStdColor::Enum(1)), NColorOp::AlphaBlend);
    if (interval.buttons.empty())
        return;

    // One cell size for all buttons; two stacks, each filled from its top and its bottom.
    int cellWidth = 0, cellHeight = 0;
    // Measures both the normal and the active content, so a button keeps its size and place when
    // its state changes.
    for (auto const& button : interval.buttons)
        for (NContent const* c : {&button->content, &button->contentActive})
        {
            int w = 0, h = 0;
            NContentPainter::GetSize(*c, drawer, w, h);
            cellWidth = std::max(cellWidth, w);
            cellHeight = std::max(cellHeight, h);
        }
    // Limited to the part of the interval inside the field, so buttons are laid out in the visible
    // part when the interval reaches beyond it.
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
        // Placement bits: 1 is left, 2 is right, 4 is top and 8 is bottom; without a bit for an
        // axis the button is centred on it. So 5 means top left and 10 means bottom right. Left
        // and horizontally centred buttons share the first stack.
        uint8_t const p = button->placement;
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
            // The next button starts one gap below this one. With top 3, height 16 and gap 3, the
            // button covers rows 3 to 18 and the next starts at 21.
            stack.top = y + cellHeight - 1 + g.gapY;
        }
        else
        {
            y = (p & 8) != 0 ? stack.bottom - cellHeight + 1
                             : stack.top + (stack.bottom - stack.top + 1 - cellHeight) / 2;
            // A vertically centred button also lowers the stack's bottom, so later buttons in that
            // stack get only the room above it. The order of the list therefore affects the
            // layout.
            stack.bottom = y - g.gapY;
        }
        // Right and bottom are the last pixels inside the button, hence the - 1.
        button->rect = NRectT<int>(x, y, x + cellWidth - 1, y + cellHeight - 1);
        // The state is read through its pointer at paint time, and a button without one shows its
        // normal content.
        NContent shown = button->state != nullptr && *button->state ? button->contentActive : button->content;
        // The own colour counts only with the standard colours set to -1.
        NContentData& data = shown.Modify();
        data.color = color;
        data.textColor = NStdColor::Enum(-1);
        data.imageColor = NStdColor::Enum(-1);
        NContentPainter::Paint(shown, drawer, button->rect, nullptr, 255);
    }
}

// ---- events ----

int NGraphIntervals::Event(NGraphEditor& graphEditor, NSystemEventParams const& event)
{
    Synchronise();
    EndVanishedDrags();
    // Event positions count from the window, while the hit tests and painting count from the
    // editor.
    NVector2DT<int> const at(event.x - graphEditor.originInWindow.x, event.y - graphEditor.originInWindow.y);
    bool const shift = (event.flags & NSystemEvent::kShift) != 0;
    bool const command = (event.flags & NSystemEvent::kCommand) != 0;
    bool const inside = graphEditor.clientRect.Contains(at.x, at.y);
    switch (event.type)
    {
    case NSystemEventParams::kLeftDown:
    {
        if (!inside || intervals.empty())
            return 0;
        // A new press drops an edit target left by an earlier one, so a later release cannot open
        // the dialog for it.
        editTarget = nullptr;
        lastMouse = at;
        int const i = GetIntervalAtPos(graphEditor, at);
        int const limit = GetLimitAtPos(graphEditor, at);
        // The order of these tests decides which handle wins where several overlap: X value,
        // limit, button, centre point, value. GetCursor ranks them the same way and must change
        // with it.
        if (IsIntervalValueXAtPos(graphEditor, i, at))
        {
            if (shift)
            {
                editTarget = intervals[size_t(i)]->valueX;
                editKind = 2;
                editIndex = i;
            }
            else
                draggedValueX = i;
        }
        else if (limit >= 0)
        {
            if (shift)
            {
                // May be null when the limit has no value; the release then opens no dialog.
                editTarget = limits[size_t(limit)]->value;
                editKind = 0;
                editIndex = limit;
            }
            else
                draggedLimit = limit;
        }
        else if (GetButtonAtPos(graphEditor, i, at) >= 0)
        {
            // Buttons act on release.
        }
        else if (IsIntervalCenterPointAtPos(graphEditor, i, at))
        {
            // Stores the left limit's index and the pointer's distance to both limits, so the
            // interval does not jump when the drag starts. With limits at 100 and 200 and a press
            // at 152, the distances are 52 and 48.
            draggedCentre = i - 1;
            centreLeft = double(at.x) - LimitColumn(i - 1);
            centreRight = LimitColumn(i) - double(at.x);
        }
        else if (IsIntervalValueAtPos(graphEditor, i, at))
        {
            if (shift)
            {
                editTarget = intervals[size_t(i)]->value;
                editKind = 1;
                editIndex = i;
            }
            else
                draggedValue = i;
        }
        else if ((intervalFlags & kSelectable) == 0)
            return 0;
        return 1;
    }
    case NSystemEventParams::kRightDown:
        // Taken, so that the release comes here.
        return 1;
    case NSystemEventParams::kLeftUp:
    {
        // Shift must be held at the release as well as at the press for the dialog to open.
        if (editTarget != nullptr && shift)
            OpenTextDialog(graphEditor);
        // The release of a drag stops here, so it neither presses a button nor changes the
        // selection. The position is not checked, so a release outside the editor ends the drag as
        // well.
        if (IsDragged(draggedLimit) || IsDragged(draggedValue) || IsDragged(draggedValueX) || IsDragged(draggedCentre))
        {
            EndDrags();
            graphEditor.Invalidate();
            return 1;
        }
        int const i = GetIntervalAtPos(graphEditor, at);
        if (i < 0)
            return 0;
        int const button = GetButtonAtPos(graphEditor, i, at);
        if (button >= 0)
        {
            // The pair carries the interval index in x and the button index in y.
            OnButton.Execute(NEventProcessor::Global, NOnItemParams<NVector2DT<int>>(this, NVector2DT<int>(i, button)));
            return 1;
        }
        // With kClickDeselects, a click on the selected interval stores -1; any other click stores
        // the clicked interval's index.
        if ((intervalFlags & kSelectable) == 0)
            return 0;
        *selected = (intervalFlags & kClickDeselects) != 0 && *selected == i ? -1 : i;
        selectionChanged = true;
        OnSelectionChanged.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
        graphEditor.Invalidate();
        return 1;
    }
    case NSystemEventParams::kRightUp:
        OnRightClick.Execute(NEventProcessor::Global, NOnItemParams<NVector2DT<int>>(this, at));
        return 1;
    case NSystemEventParams::kLeftDoubleClick:
    {
        if (!inside)
            return 0;
        int const i = GetIntervalAtPos(graphEditor, at);
        if (i < 0)
            return 0;
        if (IsIntervalValueXAtPos(graphEditor, i, at))
        {
            OnValueXDoubleClick.Execute(NEventProcessor::Global, NOnItemParams<int>(this, i));
            return 1;
        }
        // A limit or button over the value's row takes precedence, so a double click on it is not
        // reported as one on the value.
        if (GetLimitAtPos(graphEditor, at) < 0 && GetButtonAtPos(graphEditor, i, at) < 0 &&
            IsIntervalValueAtPos(graphEditor, i, at))
        {
            OnValueDoubleClick.Execute(NEventProcessor::Global, NOnItemParams<int>(this, i));
            return 1;
        }
        return 0;
    }
    case NSystemEventParams::kMouseMove:
    {
        if (IsDragged(draggedValue))
        {
            NValue* v = intervals[size_t(draggedValue)]->value;
            // With the command key the value moves relative to where it is, 0.001 per pixel: 10
            // pixels up adds 0.01. Without it the value jumps to the pointer's row.
            if (v != nullptr)
                v->SetRatio(command ? std::clamp(v->GetRatio() + (lastMouse.y - at.y) * 0.001, 0.0, 1.0)
                                    : PixelToValueY(double(at.y)));
            // Updated in both modes, so pressing the command key in mid-drag continues from the
            // current position without a jump.
            lastMouse = at;
            RaiseImmediately(OnValueChanged, draggedValue);
        }
        else if (IsDragged(draggedValueX))
        {
            NValue* v = intervals[size_t(draggedValueX)]->valueX;
            if (v != nullptr)
            {
                if (command)
                    v->SetRatio(std::clamp(v->GetRatio() + (at.x - lastMouse.x) * 0.001, 0.0, 1.0));
                else
                {
                    double left = 0.0, right = 0.0;
                    ValueXSpan(graphEditor, draggedValueX, left, right);
                    // An interval of no width has no position to compute and would divide by zero.
                    // With edges at 100 and 300, a pointer at 150 gives 0.25.
                    if (right - left > 0.0)
                        v->SetRatio(std::clamp((at.x - left) / (right - left), 0.0, 1.0));
                }
            }
            lastMouse = at;
            RaiseImmediately(OnValueXChanged, draggedValueX);
        }
        else if (IsDragged(draggedLimit))
        {
            NValue* v = limits[size_t(draggedLimit)]->value;
            // Five times finer than for values: 50 pixels with the command key move a limit by
            // 0.01.
            if (v != nullptr)
                v->SetRatio(command ? std::clamp(v->GetRatio() + (at.x - lastMouse.x) * 0.0002, 0.0, 1.0)
                                    : PixelToValueX(double(at.x)));
            lastMouse = at;
            // Emptied before each move, so that only the neighbours pushed by this move are
            // announced.
            pushedFirst = 0;
            pushedLast = -1;
            FixIntervalLimit(draggedLimit);
            RaiseLimitChanged(draggedLimit);
        }
        else if (IsDragged(draggedCentre))
        {
            int const a = draggedCentre, b = draggedCentre + 1;
            NValue* va = limits[size_t(a)]->value;
            NValue* vb = limits[size_t(b)]->value;
            if (!command)
            {
                double const dy = double(at.y - lastMouse.y);
                // A downward move shortens both distances and an upward one lengthens them, so one
                // gesture both moves and resizes the interval. Distances of 52 and 48 with dy = 10
                // become 42 and 38. They stop at 0, so neither limit crosses to the other side of
                // the pointer.
                centreLeft = std::max(centreLeft - dy, 0.0);
                centreRight = std::max(centreRight - dy, 0.0);
                if (va != nullptr)
                    va->SetRatio(PixelToValueX(at.x - centreLeft));
                if (vb != nullptr)
                    vb->SetRatio(PixelToValueX(at.x + centreRight));
                lastMouse = at;
            }
            else
            {
                double const dx = (at.x - lastMouse.x) * 0.0002;
                double const dy = (at.y - lastMouse.y) * 0.0002;
                if (va != nullptr)
                    va->SetRatio(std::clamp(va->GetRatio() + dx - dy, 0.0, 1.0));
                if (vb != nullptr)
                    vb->SetRatio(std::clamp(vb->GetRatio() + dx + dy, 0.0, 1.0));
                // A fine drag keeps the pointer where it was.
                if (at.x != lastMouse.x || at.y != lastMouse.y)
                    lastMouse = graphEditor.SetCursorPos(lastMouse, at, 0);
            }
            pushedFirst = 0;
            pushedLast = -1;
            // Both limits must be written before either is fixed. The two calls add to one pushed
            // range, which is announced once. If both land on 0.4 with free neighbours, the first
            // call moves limit b to 0.40001.
            FixIntervalLimit(a);
            FixIntervalLimit(b);
            RaiseLimitChanged(a, b);
        }
        else
        {
            // The texts near the mouse follow it.
            graphEditor.Invalidate();
            // Not consumed, so the graphs after this one still see the move.
            return 0;
        }
        graphEditor.Invalidate();
        return 1;
    }
    case NSystemEventParams::kWheel:
    {
        // A wheel turn with a modifier key is left unconsumed for others.
        if (intervals.empty() ||
            (event.flags & (NSystemEvent::kCommand | NSystemEvent::kOption | NSystemEvent::kShift)) != 0)
            return 0;
        int const i = GetIntervalAtPos(graphEditor, at);
        NValue* v = i >= 0 ? intervals[size_t(i)]->value : nullptr;
        if (v == nullptr)
            return 0;
        int const delta = event.wheel;
        // Large deltas count in units of 120, smaller ones as one whole step in their direction:
        // 240 gives 2 steps, or 0.02, while 30 gives 1 step, or 0.01. A delta of 0 gives no step.
        double const steps = std::abs(delta) >= 120 ? double(delta) / 120.0 : double((delta > 0) - (delta < 0));
        v->SetRatio(v->GetRatio() + steps * 0.01);
        RaiseImmediately(OnValueChanged, i);
        graphEditor.Invalidate();
        return 1;
    }
    // Repaints so that the text shown for the handle under the mouse is worked out again.
    case NSystemEventParams::kMouseLeave: graphEditor.Invalidate(); return 0;
    default: return 0;
    }
}

// ---- text editing ----

void NGraphIntervals::OpenTextDialog(NGraphEditor& graphEditor)
{
    // The caller has checked that editTarget is not null; it is dereferenced below without another
    // test.
    NValue* const target = editTarget;
    if (textDialog != nullptr)
    {
        // An earlier dialog is replaced. Its handler is removed first, so its destruction is not
        // reported back here.
        textDialog->OnDestroy.Delete(this);
        delete textDialog;
        textDialog = nullptr;
    }
    // Filters are stateless shared objects: the window reads through them, never changes them.
    NCharFilter::Interface& filter = const_cast<NCharFilter::Interface&>(target->GetCharFilter());
    textDialog = new NEditTextDialog(graphEditor, NStringT<60>("ValueByText"), NStringT<60>("Enter new value"),
                                     target->GetText(), 1, filter, 0, 0, 0);
    textDialog->OnDestroy.Add(this, &NGraphIntervals::OnTextDialogDestroyed);
    target->CustomizeTextEditor(*textDialog);
    // Both handlers are in place before the dialog is shown, so no entry or closing is missed.
    textDialog->OnTextEntered.Add(this, &NGraphIntervals::OnEditText);
    textDialog->ShowModal();
}

void NGraphIntervals::OnTextDialogDestroyed(NOnNotifyParams& params)
{
    // Only the current dialog clears the pointer; a notice from another sender leaves it alone.
    if (params.sender == static_cast<NControl*>(textDialog))
        textDialog = nullptr;
}

// A limit typed as text is put in order as a dragged one is, so the limits never stand
// out of order (a crossover would get bands of negative width).
void NGraphIntervals::OnEditText(NOnStringParams& params)
{
    // SetSource and a rebuild in Synchronise clear editTarget, so text entered after that is
    // dropped instead of being written to a value that may be gone.
    if (textDialog == nullptr || editTarget == nullptr)
        return;
    editTarget->SetText_(params.GetText());
    // Text can name any number, so the value is brought into its range before the limits are
    // ordered by its ratio.
    editTarget->EnsureRange();
    if (Editor != nullptr)
        Editor->Invalidate();
    // The kinds are set on the Shift press: 0 is a limit, 1 an interval value and 2 an X value.
    // Only a limit can push its neighbours, so only that case runs the ordering.
    switch (editKind)
    {
    case 0:
        if (editIndex >= 0 && editIndex < int(limits.size()))
        {
            pushedFirst = 0;
            pushedLast = -1;
            FixIntervalLimit(editIndex);
            RaiseLimitChanged(editIndex);
        }
        break;
    case 1: RaiseImmediately(OnValueChanged, editIndex); break;
    case 2: RaiseImmediately(OnValueXChanged, editIndex); break;
    default: break;
    }
}

// ---- cursor and help ----

int NGraphIntervals::GetCursor(NGraphEditor& graphEditor, NVector2DT<int> position, NCursor**)
{
    Synchronise();
    EndVanishedDrags();
    // A running drag decides first, so the cursor keeps its shape when the pointer moves off the
    // handle.
    if (IsDragged(draggedValue))
        return 11;
    if (IsDragged(draggedValueX) || IsDragged(draggedLimit))
        return 12;
    if (IsDragged(draggedCentre))
        return 13;
    int const i = GetIntervalAtPos(graphEditor, position);
    if (i < 0)
        return -1;
    if (IsIntervalValueXAtPos(graphEditor, i, position) || GetLimitAtPos(graphEditor, position) >= 0)
        return 12;
    if (GetButtonAtPos(graphEditor, i, position) >= 0 || IsIntervalCenterPointAtPos(graphEditor, i, position))
        return 4;
    if (IsIntervalValueAtPos(graphEditor, i, position))
        return 11;
    // Over the free area a selectable display answers 0, because a click there selects the
    // interval; otherwise it answers -1, as it does without intervals.
    return (intervalFlags & kSelectable) != 0 ? 0 : -1;
}

void NGraphIntervals::GetHelpInfo(NXmlItem& item)
{
    NControl::AddHelpInfoLine(
        item, "<control>Left mouse button</control> can be used to select an interval. Drag the interval limits or "
              "vertical values. Drag the center point of the band to move or resize the entire interval. Hold "
              "<control>Ctrl</control> to get more precision.");
    // This line appears only when the flag that lets kLeftUp clear the selection is set, so the
    // help matches the behaviour.
    if ((intervalFlags & kClickDeselects) != 0)
        NControl::AddHelpInfoLine(
            item, "<control>Left mouse button click on a selected interval</control> deselects the interval.");
    NControl::AddHelpInfoLine(item, "<control>Mouse wheel</control> modifies the interval vertical value.");
    NControl::AddHelpInfoLine(item, "<control>Shift + Click</control> on any value lets you edit the value as text. "
                                    "You can use the virtual keyboard or type on your computer keyboard.");
}
