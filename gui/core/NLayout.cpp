// The layout base: registration, the two size computers, the gap, and the strips shared by
// the side and client layouts.

#include "gui/core/NLayout.h"

#include <algorithm>
#include <cstdint>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NLayoutMath.h"
#include "gui/core/NStyle.h"

using namespace NLayoutMath;

// The owner's list gets the pointer before a derived constructor's body runs. A derived class that
// can refuse its arguments must therefore do so while evaluating the base's arguments, as the grid
// does.
NLayout::NLayout(NControl& owner)
{
    owner.layouts.Add(this);
}

// The call names the base version because the derived part is already destroyed here. Each call
// removes an entry from the list, so the loop ends.
NLayout::~NLayout()
{
    // The owner deletes its layouts before its sub-controls, which would otherwise keep
    // a placing layout that is gone.
    while (controls.GetCount() > 0)
        NLayout::UnregisterControl(*controls[0]);
}

// New default borders reach only controls registered afterwards; those already registered keep
// theirs.
void NLayout::LoadDefinition(NXmlItem& item)
{
    static NStringAndHashT<24> const kSpace("layoutspace"), kBorderX("deflayoutborderx"), kBorderY("deflayoutbordery");
    ReadInt(item, kSpace, layoutSpace);
    ReadInt(item, kBorderX, defaultLayoutBorder.x);
    ReadInt(item, kBorderY, defaultLayoutBorder.y);
}

// A negative default border means that the control keeps its own, separately for x and y. The
// control's layout data is left alone, so the calling layout has to set it.
void NLayout::RegisterControl(NControl& control)
{
    control.SetA(NControl::kClientLayoutChild, true);
    if (defaultLayoutBorder.x >= 0)
        control.layoutBorder.x = defaultLayoutBorder.x;
    if (defaultLayoutBorder.y >= 0)
        control.layoutBorder.y = defaultLayoutBorder.y;
    control.placingLayout = this;
    controls.Add(&control);
}

// Accepts a control that is not in the list. The placing layout is cleared only if it is this one,
// so a control already taken over by another layout keeps its new link.
void NLayout::UnregisterControl(NControl& control)
{
    for (int i = 0; i < controls.GetCount(); ++i)
        if (controls[i] == &control)
        {
            controls.Delete(i);
            break;
        }
    control.SetA(NControl::kClientLayoutChild, false);
    if (control.placingLayout == this)
        control.placingLayout = nullptr;
}

// The meaning of the layout data depends on the layout: extra space in the strips, packed spans in
// the grid. Zeroing it keeps a value from a former layout from being misread.
void NLayout::Add(NControl& control)
{
    RegisterControl(control);
    control.layoutItemData = 0;
}

// Goes through the virtual method, so a derived layout also drops its own references, such as the
// grid's cell.
void NLayout::Delete(NControl& control)
{
    UnregisterControl(control);
}

// The base takes no room: the whole rectangle goes on to whatever is laid out next.
NRectT<int> NLayout::ExecuteLayout(NControl&, NRectT<int> rect)
{
    return rect;
}

void NLayout::GetSizeOrMinSize(NControl&, int&, int&, int&, int&, int&, int&, int&, int&, SizeComputer&)
{
}

// Minimal and current size share one routine; only the size computer passed to it differs. A
// layout therefore normally overrides just that routine.
void NLayout::GetMinSize(NControl& owner, int& borderW, int& borderH, int& clientW, int& clientH, int& left, int& top,
                         int& right, int& bottom)
{
    MinimalSizeComputer sizes;
    GetSizeOrMinSize(owner, borderW, borderH, clientW, clientH, left, top, right, bottom, sizes);
}

void NLayout::GetSize(NControl& owner, int& borderW, int& borderH, int& clientW, int& clientH, int& left, int& top,
                      int& right, int& bottom)
{
    CurrentSizeComputer sizes;
    GetSizeOrMinSize(owner, borderW, borderH, clientW, clientH, left, top, right, bottom, sizes);
}

// The style comes from the first registered control, so it is null for an empty layout and callers
// have to allow for that.
NStyle* NLayout::GetStyle() const
{
    return controls.GetCount() > 0 ? controls[0]->GetWindowStyle() : nullptr;
}

// The layout's own space corrects the style's standard gap and may be negative: a standard of 6
// with -2 gives 4, with -10 it gives 0.
int NLayout::GetGap() const
{
    if (controls.GetCount() == 0)
        return 0;
    NStyle* const style = GetStyle();
    int const standard = style != nullptr ? style->GetMetrics(NStyleMetrics::kDefLayoutSpace) : 0;
    return std::max(0, Sum(layoutSpace, standard));
}

// ---- size computers ----

int NLayout::CurrentSizeComputer::GetW(NControl& c)
{
    // A plastic control counts with its minimal width, since its current length is written by the
    // layout pass itself and would feed the last result back into the next.
    int const b = Twice(c.effectiveLayoutBorder.x);
    if (c.HasA(NControl::kPlastic))
        return Sum(c.minimalSize.x, b);
    int w = std::max(c.minimalSize.x, c.size.x);
    // Collapsing can only raise the width here: a size of 50 with a collapsed width of 80 counts
    // as 80, while one of 30 leaves it at 50.
    if (c.IsCollapsed())
        w = std::max(w, c.collapsedSize.x);
    return Sum(w, b);
}

// Unlike the width, the height is replaced when collapsed, and the minimal height no longer holds.
// A height of 200 collapsed to 20 with a border of 2 gives 24.
int NLayout::CurrentSizeComputer::GetH(NControl& c)
{
    int const b = Twice(c.effectiveLayoutBorder.y);
    bool const collapsed = c.IsCollapsed();
    int const minimum = collapsed ? 0 : c.minimalSize.y;
    if (c.HasA(NControl::kPlastic))
        return Sum(minimum, b);
    return Sum(std::max(minimum, collapsed ? c.collapsedSize.y : c.size.y), b);
}

// A control with a ratio can shrink to its minimal width, but one without keeps its size, so the
// larger of both is its minimum: size 90 and minimum 40 count as 40 with a ratio and 90 without.
int NLayout::MinimalSizeComputer::GetW(NControl& c)
{
    int const b = Twice(c.effectiveLayoutBorder.x);
    if (c.IsCollapsed())
        return Sum(c.collapsedSize.x, b);
    if (c.layoutRatio.x != 0 || c.HasA(NControl::kPlastic))
        return Sum(c.minimalSize.x, b);
    return Sum(std::max(c.size.x, c.minimalSize.x), b);
}

// The same rule for the height, with the vertical ratio deciding. A collapsed control counts with
// its collapsed height alone.
int NLayout::MinimalSizeComputer::GetH(NControl& c)
{
    int const b = Twice(c.effectiveLayoutBorder.y);
    if (c.IsCollapsed())
        return Sum(c.collapsedSize.y, b);
    if (c.layoutRatio.y != 0 || c.HasA(NControl::kPlastic))
        return Sum(c.minimalSize.y, b);
    return Sum(std::max(c.size.y, c.minimalSize.y), b);
}

// ---- strips ----

void NLayoutSideBase::LoadControlDefinition(NControl& control, NXmlItem& item)
{
    // The extra space after the control, added to the normal gap both in the totals and when
    // placing.
    static NStringAndHashT<24> const kSpace("space");
    ReadInt(item, kSpace, control.layoutItemData);
}

namespace
{
int RatioOf(NControl const& c, bool column)
{
    return column ? c.layoutRatio.y : c.layoutRatio.x;
}

// A collapsed control in a column keeps its collapsed height instead of sharing.
bool IsSharing(NControl const& c, bool column)
{
    return RatioOf(c, column) != 0 && !(column && c.IsCollapsed());
}
} // namespace

// Sums up the visible controls along the strip; cross is the strip's thickness, from which plastic
// lengths are derived. The fixed sum holds a gap after each control, so one too many, which users
// subtract again: lengths 30 and 40 with a gap of 5 give 80 for a real need of 75.
NLayoutSideBase::Totals NLayoutSideBase::GetTotals(bool column, int cross, SizeComputer& sizes, int gap)
{
    NStyle* const style = GetStyle();
    Totals t;
    int64_t ratio = 0, fixed = 0, plasticShare = 0, plasticFixed = 0;
    for (NControl* c : controls)
    {
        if (!c->HasA(NControl::kVisible))
            continue;
        int const r = RatioOf(*c, column);
        if (c->HasA(NControl::kPlastic))
        {
            // The length is also written into the control's size, because placing reads it from
            // there. Totals must therefore be taken with the right thickness before controls are
            // placed, and measuring changes the size too.
            if (column)
            {
                int const length = PlasticLength(style, *c, 0, Diff(cross, Twice(c->effectiveLayoutBorder.x)));
                c->size.y = length;
                (r != 0 ? plasticShare : plasticFixed) += length;
            }
            else
            {
                int const length = PlasticLength(style, *c, 1, Diff(cross, Twice(c->effectiveLayoutBorder.y)));
                c->size.x = length;
                (r != 0 ? plasticShare : plasticFixed) += length;
            }
            ratio += r;
        }
        else if (IsSharing(*c, column))
            ratio += r;
        else
            fixed += column ? sizes.GetH(*c) : sizes.GetW(*c);
        fixed += int64_t(c->layoutItemData) + gap;
        ++t.count;
    }
    // Summed in 64 bits and limited only at the end, so that many large controls cannot wrap an
    // intermediate sum.
    t.ratio = Clamp(ratio);
    t.fixed = Clamp(fixed);
    t.plasticShare = Clamp(plasticShare);
    t.plasticFixed = Clamp(plasticFixed);
    return t;
}

// Walks the strip from its start, or from its end in reverse order, and gives each visible control
// a length and the strip's full thickness. Free length and ratio sum shrink as sharing controls
// are served, so rounding and unused shares pass to the later ones.
void NLayoutSideBase::Place(bool column, NRectT<int> strip, int fixedTotal, int ratioTotal, int gap)
{
    NControl* single = nullptr;
    int visible = 0;
    bool saveRatio = false;
    for (NControl* c : controls)
        if (c->HasA(NControl::kVisible))
        {
            single = c;
            ++visible;
            saveRatio = saveRatio || c->HasA(NControl::kLayoutSaveRatioX) || c->HasA(NControl::kLayoutSaveRatioY);
        }
    if (visible == 0)
        return;
    // A lone visible control fills the whole strip, whatever its size, ratio or limits.
    if (visible == 1)
    {
        single->LayoutItself(strip);
        return;
    }
    NStyle* const style = GetStyle();
    int64_t const length = column ? int64_t(strip.bottom) - strip.top + 1 : int64_t(strip.right) - strip.left + 1;
    // The fixed sum's surplus gap is taken off again: a length of 200 with a fixed sum of 80 and a
    // gap of 5 leaves 125 to share. With an aspect-keeping control only one gap is deducted, since
    // such a control subtracts the others' minimal widths itself.
    int64_t free = std::max<int64_t>(0, saveRatio ? length - gap : length - (int64_t(fixedTotal) - gap));
    int64_t ratios = ratioTotal;
    bool const reverse = (flags & kReverseOrder) != 0;
    int64_t position = reverse ? (column ? strip.bottom : strip.right) : (column ? strip.top : strip.left);
    int const count = controls.GetCount();
    for (int k = 0; k < count; ++k)
    {
        int const i = reverse ? count - 1 - k : k;
        NControl& c = *controls[i];
        if (!c.HasA(NControl::kVisible))
            continue;
        int const ratio = RatioOf(c, column);
        bool sharing = IsSharing(c, column);
        int64_t len;
        // Applies to rows only. Both minimal sizes must be at least 1 because they serve as the
        // proportion and the height as a divisor.
        bool const ownShare = !column && (c.HasA(NControl::kLayoutSaveRatioX) || c.HasA(NControl::kLayoutSaveRatioY)) &&
                              c.minimalSize.x >= 1 && c.minimalSize.y >= 1;
        if (ownShare)
        {
            // Keeps the aspect of its minimal size in what the later controls leave.
            int64_t rest = free;
            for (int j = i + 1; j < count; ++j)
                rest -= controls[j]->minimalSize.x;
            int64_t const height = int64_t(strip.bottom) - strip.top + 1 - 2 * int64_t(c.effectiveLayoutBorder.y);
            // The smaller of the room left and the width that fits the height: a minimal size of
            // 40 by 30 in a height of 60 with 100 left gives 80.
            len = std::min(MulDiv(c.minimalSize.y, rest, c.minimalSize.y),
                           MulDiv(c.minimalSize.x, height, c.minimalSize.y));
            // Marks the length as taken from the free room, even if the control has no ratio.
            sharing = true;
        }
        else if (!column && i == 0 && c.HasA(NControl::kFrameControl))
            len = position - strip.left + 1; // what a reverse fill leaves at the row's start
        else if (sharing)
        {
            len = MulDiv(ratio, free, ratios);
            bool const resizable = c.HasB(column ? NControl::kResizableY : NControl::kResizableX);
            // A resizable control may grow to its maximal size, any other only to its minimal
            // size. What a limit cuts off stays free: with 100 to share equally and the first
            // limited to 30, the second gets 70.
            int const limit = column ? (resizable ? c.maximalSize.y : c.minimalSize.y)
                                     : (resizable ? c.maximalSize.x : c.minimalSize.x);
            if (limit != NControl::kNoLimit)
                len = std::min<int64_t>(len, column ? ConvertY(style, limit) : ConvertX(style, limit));
        }
        else if (column)
            len = int64_t(c.IsCollapsed() ? c.collapsedSize.y : c.size.y) + 2 * int64_t(c.effectiveLayoutBorder.y);
        else
            len = int64_t(c.IsCollapsed() ? std::max(c.size.x, c.collapsedSize.x) : c.size.x) +
                  2 * int64_t(c.effectiveLayoutBorder.x);
        // Fixed lengths were deducted from the free room before the loop, so only sharing controls
        // reduce it here.
        if (sharing)
        {
            free -= len;
            ratios -= ratio;
        }
        // Both ends are inclusive. In reverse, a length of 20 at position 99 covers 80 to 99, and
        // the next control ends at 79 less the gap and the extra space.
        int64_t const start = reverse ? position - len + 1 : position;
        int64_t const end = reverse ? position : position + len - 1;
        if (column)
            c.LayoutItself(NRectT<int>(strip.left, Clamp(start), strip.right, Clamp(end)));
        else
            c.LayoutItself(NRectT<int>(Clamp(start), strip.top, Clamp(end), strip.bottom));
        int64_t const step = int64_t(gap) + c.layoutItemData;
        position = reverse ? start - 1 - step : end + 1 + step;
    }
}

int NLayoutSideBase::GetNeededLength(bool column, int fixedTotal, int ratioTotal, SizeComputer& sizes, int gap)
{
    // Removes the gap counted after the last control; without any sharing control this is already
    // the answer.
    int64_t const base = int64_t(fixedTotal) - gap;
    if (ratioTotal < 1)
        return Clamp(std::max<int64_t>(0, base));
    // Every sharing control must get at least its own size from its share.
    int64_t most = 0;
    for (NControl* c : controls)
    {
        int const ratio = RatioOf(*c, column);
        if (!c->HasA(NControl::kVisible) || c->HasA(NControl::kPlastic) || !IsSharing(*c, column) || ratio < 1)
            continue;
        // Ratios 1 and 3 with own lengths 50 and 60 ask for 50 * 4 / 1 = 200 and 60 * 4 / 3 = 80.
        // The larger, 200, gives shares of 50 and 150, enough for both.
        int64_t const own = column ? sizes.GetH(*c) : sizes.GetW(*c);
        most = std::max(most, MulDiv(own, ratioTotal, ratio));
    }
    return Clamp(std::max<int64_t>(0, base + most));
}

// Visibility is reported apart from the result, because visible controls may still have a
// thickness of 0.
int NLayoutSideBase::GetThickness(bool widths, SizeComputer& sizes, bool& anyVisible)
{
    int thickness = 0;
    anyVisible = false;
    for (NControl* c : controls)
        if (c->HasA(NControl::kVisible))
        {
            thickness = std::max(thickness, widths ? sizes.GetW(*c) : sizes.GetH(*c));
            anyVisible = true;
        }
    return thickness;
}

// ---- side layouts ----

void NLayoutSide::CheckSide() const
{
    // The switch that cuts the rectangle treats every other value as the bottom, so an invalid
    // side has to be stopped before it.
    if (side < NSide::kLeft || side > NSide::kBottom)
        throw NException(NStringT<60>(), NStringT<60>("Invalid side-layout direction."), 0);
}

// The size computers take a plastic control's minimal size, so it is first derived from the
// strip's length. This happens only when the control is the sole one registered, hidden ones
// included.
void NLayoutSide::SetSinglePlasticMinimum(int extent)
{
    if (controls.GetCount() != 1)
        return;
    NControl& c = *controls[0];
    if (!c.HasA(NControl::kPlastic) || !c.HasA(NControl::kVisible))
        return;
    if (side == NSide::kLeft || side == NSide::kRight)
        c.minimalSize.x = PlasticLength(GetStyle(), c, 1, extent);
    else
        c.minimalSize.y = PlasticLength(GetStyle(), c, 0, extent);
}

// Cuts a strip off one side of the rectangle and returns the rest. The order matters: the plastic
// minimum feeds the thickness, and the thickness feeds the totals, which store the plastic lengths
// that placing reads.
NRectT<int> NLayoutSide::ExecuteLayout(NControl&, NRectT<int> rect)
{
    if (controls.GetCount() == 0)
        return rect;
    CheckSide();
    int const gap = GetGap();
    bool const vertical = side == NSide::kLeft || side == NSide::kRight;
    SetSinglePlasticMinimum(vertical ? Extent(rect.top, rect.bottom) : Extent(rect.left, rect.right));
    CurrentSizeComputer sizes;
    bool anyVisible = false;
    int const t = GetThickness(vertical, sizes, anyVisible);
    Totals const totals = GetTotals(vertical, t, sizes, gap);
    // Without anything to show no strip and no gap are taken.
    if (!anyVisible || t < 1)
        return rect;
    // Plastic controls of fixed length take their room before the shares, as in the
    // client layouts; left to the shares they would push the strip past its end.
    int const fixedTotal = Sum(totals.fixed, totals.plasticFixed);
    int const L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    switch (side)
    {
    case NSide::kLeft:
        // With L = 0, a thickness of 50 and a gap of 5, the strip covers 0 to 49 and the rest
        // starts at 55.
        Place(true, NRectT<int>(L, T, Sum(L, t - 1), B), fixedTotal, totals.ratio, gap);
        return NRectT<int>(Sum(Sum(L, t), gap), T, R, B);
    case NSide::kRight:
        // Mirrored: with R = 199 the strip covers 150 to 199 and the rest ends at 144.
        Place(true, NRectT<int>(Sum(R, 1 - t), T, R, B), fixedTotal, totals.ratio, gap);
        return NRectT<int>(L, T, Sum(Sum(R, -t), -gap), B);
    case NSide::kTop:
        Place(false, NRectT<int>(L, T, R, Sum(T, t - 1)), fixedTotal, totals.ratio, gap);
        return NRectT<int>(L, Sum(Sum(T, t), gap), R, B);
    default:
        Place(false, NRectT<int>(L, Sum(B, 1 - t), R, B), fixedTotal, totals.ratio, gap);
        return NRectT<int>(L, T, R, Sum(Sum(B, -t), -gap));
    }
}

void NLayoutSide::GetSizeOrMinSize(NControl&, int& borderW, int& borderH, int& clientW, int& clientH, int& left,
                                   int& top, int& right, int& bottom, SizeComputer& sizes)
{
    if (controls.GetCount() == 0)
        return;
    CheckSide();
    int const gap = GetGap();
    bool const vertical = side == NSide::kLeft || side == NSide::kRight;
    bool anyVisible = false;
    int const t = GetThickness(vertical, sizes, anyVisible);
    if (!anyVisible)
        return;
    Totals const totals = GetTotals(vertical, t, sizes, gap);
    if (t < 1)
        return;
    int const need = GetNeededLength(vertical, Sum(totals.fixed, totals.plasticFixed), totals.ratio, sizes, gap);
    int const taken = Sum(t, gap);
    if (vertical)
    {
        borderW = Sum(borderW, taken);
        // The client width may go below zero for a moment: 52 less 55 gives -3, of which up to one
        // gap is reported on the strip's side, here 3, before the width is raised to 0.
        clientW = Sum(clientW, -taken);
        (side == NSide::kLeft ? left : right) = std::max(0, std::min(gap, -clientW));
        top = bottom = 0;
        clientW = std::max(0, clientW);
        // Along the strip nothing is added; the client area only has to be long enough for it.
        clientH = std::max(clientH, need);
    }
    else
    {
        borderH = Sum(borderH, taken);
        clientH = Sum(clientH, -taken);
        left = right = 0;
        (side == NSide::kTop ? top : bottom) = std::max(0, std::min(gap, -clientH));
        clientH = std::max(0, clientH);
        clientW = std::max(clientW, need);
    }
}

void NLayoutSide::GetMinSize(NControl& owner, int& borderW, int& borderH, int& clientW, int& clientH, int& left,
                             int& top, int& right, int& bottom)
{
    // Differs from the base in setting the lone plastic control's minimum first, from the owner's
    // minimal client size, as there is no rectangle yet to take the length from.
    NStyle* const ownerStyle = owner.GetWindowStyle();
    if (side == NSide::kLeft || side == NSide::kRight)
        SetSinglePlasticMinimum(ConvertY(ownerStyle, owner.minimalClientSize.y));
    else if (side == NSide::kTop || side == NSide::kBottom)
        SetSinglePlasticMinimum(ConvertX(ownerStyle, owner.minimalClientSize.x));
    MinimalSizeComputer sizes;
    GetSizeOrMinSize(owner, borderW, borderH, clientW, clientH, left, top, right, bottom, sizes);
}

// Sharing happens only along the strip, so at most one direction can result and the first fitting
// control settles it.
int NLayoutSide::DetectResizability()
{
    bool const rows = side == NSide::kTop || side == NSide::kBottom;
    bool const columns = side == NSide::kLeft || side == NSide::kRight;
    for (NControl* c : controls)
    {
        if (!c->HasA(NControl::kVisible))
            continue;
        if (rows && c->layoutRatio.x >= 1 && (c->DetectResizability() & 1) != 0)
            return 1;
        if (columns && c->layoutRatio.y >= 1 && (c->DetectResizability() & 2) != 0)
            return 2;
    }
    return 0;
}

// ---- client layouts ----

NRectT<int> NLayoutClient::ExecuteLayout(NControl&, NRectT<int> rect)
{
    // With inclusive edges this rectangle is empty: a client layout uses up all the room, even
    // when it holds no controls.
    NRectT<int> const consumed(0, 0, -1, -1);
    if (controls.GetCount() == 0)
        return consumed;
    int const gap = GetGap();
    bool const column = vertical != 0;
    CurrentSizeComputer sizes;
    int const cross = column ? Extent(rect.left, rect.right) : Extent(rect.top, rect.bottom);
    Totals const totals = GetTotals(column, cross, sizes, gap);
    // The length of plastic controls with a ratio is left out of the fixed part, because they take
    // theirs from the shares.
    if (totals.count > 0)
        Place(column, rect, Sum(totals.fixed, totals.plasticFixed), totals.ratio, gap);
    return consumed;
}

void NLayoutClient::GetSizeOrMinSize(NControl&, int& borderW, int& borderH, int& clientW, int& clientH, int& left,
                                     int& top, int& right, int& bottom, SizeComputer& sizes)
{
    if (controls.GetCount() == 0)
        return;
    int const gap = GetGap();
    bool const column = vertical != 0;
    bool anyVisible = false;
    int const t = GetThickness(column, sizes, anyVisible);
    // Cleared before the visibility test, so hidden controls alone still reset the four margins,
    // while a layout without controls leaves them.
    left = top = right = bottom = 0;
    if (!anyVisible)
        return;
    Totals const totals = GetTotals(column, t, sizes, gap);
    // Here the plastic controls with a ratio do count as fixed length, since the search for the
    // longest share passes over plastic controls and their room would be missing.
    int const need = GetNeededLength(column, Sum(Sum(totals.fixed, totals.plasticShare), totals.plasticFixed),
                                     totals.ratio, sizes, gap);
    int const taken = Sum(t, gap);
    if (column)
    {
        borderW = Sum(borderW, taken);
        clientW = std::max(0, Sum(clientW, -taken));
        clientH = std::max(clientH, need);
    }
    else
    {
        borderH = Sum(borderH, taken);
        clientH = std::max(0, Sum(clientH, -taken));
        clientW = std::max(clientW, need);
    }
}

// Gathers both directions from all visible controls: one that can grow in width and another in
// height together give 3.
int NLayoutClient::DetectResizability()
{
    int bits = 0;
    for (NControl* c : controls)
    {
        if (!c->HasA(NControl::kVisible))
            continue;
        int const own = c->DetectResizability();
        if (c->layoutRatio.x >= 1)
            bits |= own & 1;
        if (c->layoutRatio.y >= 1)
            bits |= own & 2;
    }
    return bits;
}
