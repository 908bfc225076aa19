// The scroll bar's range, positioning, keys, wheel and window state.

#include "gui/basics/NScrollBar.h"

#include <algorithm>
#include <cmath>

#include "base/events/NEventParams.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NStyle.h"
#include "gui/core/NSystemEventParams.h"

namespace
{
using E = NSystemEventParams;
using Key = NStringAndHashT<24>;

Key const kVertical("vertical");
Key const kMinimum("mmin");
Key const kMaximum("mmax");
Key const kPageSize("pagesize");
// The definition and the saved state name the position differently: LoadDefinition reads
// "position", while SaveState and LoadState use "pos". The range and page keys are shared by both.
Key const kPositionDefinition("position");
Key const kPositionState("pos");

constexpr int kHome = 1, kEnd = 4, kPageUpKey = 11, kPageDownKey = 12;
constexpr int kLeft = 28, kRight = 29, kUp = 30, kDown = 31;

// A missing attribute leaves value untouched, so callers fill it beforehand with what should hold
// in that case.
void ReadInt(NXmlItem& item, Key const& key, int32_t& value)
{
    if (item.HasAttribute(key))
        value = item.GetAttribute().GetInt32();
}

} // namespace

NScrollBar::NScrollBar(NControl& parent_, NStringT<60> const& id_, NOrientation::Enum orientation, int minimum_,
                       int maximum_, int position_, int pageSize_)
    : NControl(parent_, id_), pageSize(pageSize_), minimum(minimum_), maximum(maximum_)
{
    SetOrientation(orientation == NOrientation::Horizontal);
    SetA(kTabStop, false);
    // A bar beside scrolled content stays where it is while the content moves.
    SetA(kClientLayoutWithoutOffset, true);
    SetA(kShowsHover, true);
    SetA(kUseParentHelp, true);
    layoutPlacement = 0;
    // Clamp reads the range and the page, which the initializer list has already set. ApplyNeed is
    // not run here, so the constructor neither hides nor disables a bar with nothing to scroll.
    position = Clamp(position_);
    Invalidate();
}

void NScrollBar::SetOrientation(bool horizontal)
{
    // The control type is the only record of the orientation, and IsHorizontal reads it back. The
    // layout ratio has to change with it: 100 along the bar's axis and 0 across.
    controlType = horizontal ? NControlType::kHscrollbar : NControlType::kVscrollbar;
    layoutRatio = horizontal ? NVector2DT<int>(100, 0) : NVector2DT<int>(0, 100);
}

void NScrollBar::LoadDefinition(NXmlItem& item)
{
    NControl::LoadDefinition(item);
    // Without the attribute the bar is vertical. Only the lowest bit of the value counts, so 1
    // gives a vertical bar and 2 a horizontal one.
    bool const vertical = !item.HasAttribute(kVertical) || (item.GetAttribute().GetInt8() & 1) != 0;
    SetOrientation(!vertical);
    ReadInt(item, kMinimum, minimum);
    ReadInt(item, kMaximum, maximum);
    ReadInt(item, kPageSize, pageSize);
    ReadInt(item, kPositionDefinition, position);
}

int NScrollBar::Clamp(int p) const noexcept
{
    // The upper limit is applied last and so wins over the minimum. With range 0..100 and page 10,
    // p = 95 would end at unit 104, so the result is 91, which shows 91..100. The 64-bit sum keeps
    // positions near the int limits from overflowing.
    int64_t q = std::max<int64_t>(p, minimum);
    if (q + pageSize - 1 > maximum)
        q = int64_t(maximum) - pageSize + 1;
    return ToPosition(q);
}

int NScrollBar::GetStep() const noexcept
{
    // Integer division: a page of 100 steps by 6, and a page below 32 steps by 1.
    return std::max(1, pageSize / 16);
}

int NScrollBar::GetLength() const noexcept
{
    NVector2DT<int> const shown = GetEffectiveSize();
    return IsHorizontal() ? shown.x : shown.y;
}

int NScrollBar::GetStyleArrowSize()
{
    NStyle* const s = GetWindowStyle();
    if (s == nullptr)
        return kDefaultArrowSize;
    return IsHorizontal() ? s->ConvertStandardX(kDefaultArrowSize) : s->ConvertStandardY(kDefaultArrowSize);
}

void NScrollBar::NotifyChange()
{
    ExecuteOnChangeImmediately();
}

bool NScrollBar::MoveTo(int p, bool notify)
{
    // The clamped value is what gets compared, so scrolling on at either end neither repaints nor
    // notifies. The new position is stored before NotifyChange, so handlers already read it.
    int const next = Clamp(p);
    if (next == position)
        return false;
    position = next;
    Invalidate();
    if (notify)
        NotifyChange();
    return true;
}

void NScrollBar::ApplyNeed()
{
    // Range 0..100 holds 101 units, so a page of 100 still counts as needing the bar and a page of
    // 101 does not.
    bool const needed = IsNeeded();
    if (HasBarFlag(kHideWhenUnneeded))
        SetVisible(char(needed));
    else
        SetEnabled(char(needed));
}

void NScrollBar::SetAll(int minimum_, int maximum_, int position_, int pageSize_, char notify)
{
    minimum = minimum_;
    maximum = maximum_;
    // The page is limited first because the last allowed position depends on it. With range 0..9,
    // page 20 and position 5, there are 10 units, so the page becomes 10, last is 0 and the
    // position ends at 0. If maximum lies below minimum, the page becomes 1 and the position the
    // minimum, since here the minimum wins, unlike in Clamp.
    int64_t const units = int64_t(maximum) - minimum + 1;
    pageSize = ToPosition(std::max<int64_t>(1, std::min<int64_t>(units, pageSize_)));
    int64_t const last = int64_t(maximum) - pageSize + 1;
    position = ToPosition(std::max<int64_t>(minimum, std::min<int64_t>(last, position_)));
    ApplyNeed();
    Invalidate();
    if (notify != 0)
        NotifyChange();
}

char NScrollBar::SetPosition(int position_, char notify)
{
    return char(MoveTo(position_, notify != 0) ? 1 : 0);
}

void NScrollBar::SetFullSize(char notify)
{
    minimum = 0;
    maximum = 100;
    pageSize = 100;
    position = 0;
    // The bar is shown or enabled first and put away only after the notification, so OnChange
    // handlers run while it is still active.
    if (HasBarFlag(kHideWhenUnneeded))
        SetVisible(1);
    else
        SetEnabled(1);
    Invalidate();
    if (notify != 0)
        NotifyChange();
    // Everything is shown, so the bar goes away whatever the one spare unit says.
    if (HasBarFlag(kHideWhenUnneeded))
        SetVisible(0);
    else
        SetEnabled(0);
}

void NScrollBar::EnsureVisible(int from, int to, char notify)
{
    // The unit at to is not itself required: to is one past the last unit wanted. With position 0
    // and page 10, to = 10 needs no move.
    if (position <= from && int64_t(to) <= int64_t(position) + pageSize)
        return;
    // A span that starts before the view or fills at least a page is aligned at from; otherwise
    // its end is aligned with the end of the page. With position 0 and page 10, from 12 to 15
    // moves to 5, which shows 5..14.
    int64_t const next = from < position || int64_t(pageSize) <= int64_t(to) - from ? from : int64_t(to) - pageSize;
    MoveTo(ToPosition(next), notify != 0);
}

void NScrollBar::PageUp(char notify)
{
    MoveTo(ToPosition(int64_t(position) - pageSize), notify != 0);
}

void NScrollBar::PageDown(char notify)
{
    MoveTo(ToPosition(int64_t(position) + pageSize), notify != 0);
}

void NScrollBar::ScrollHome(char notify)
{
    MoveTo(minimum, notify != 0);
}

void NScrollBar::ScrollEnd(char notify)
{
    // Clamp turns the maximum into the start of the last full page: 91 for range 0..100 and page
    // 10.
    MoveTo(maximum, notify != 0);
}

int NScrollBar::Event(NSystemEventParams const& event)
{
    switch (event.type)
    {
    case E::kMouseMove:
        // Moves without the left button held go to the base class; with it held they reach the
        // bar's mouse handling, which a thumb drag needs.
        if (!HasA(kLeftPressed))
            return NControl::Event(event);
        [[fallthrough]];
    case E::kLeftDown:
    case E::kLeftUp:
        if (NStyle* const s = GetWindowStyle())
            s->ProcessScrollBarMouseEvent(*this, event);
        else
            DefaultProcessScrollBarMouseEvent(GetStyleArrowSize(), event);
        return 1;
    case E::kWheel:
    {
        int const d = event.wheel;
        // From 120 up the value counts in 120ths of a notch, and smaller non-zero values count as
        // one whole notch. So 240 is 2 notches, 3 is 1 and -3 is -1; with a step of 6, 240 moves
        // 12 units.
        double const notches = std::abs(d) > 119 ? d / 120.0 : double((d > 0) - (d < 0));
        // Ties to even: the rounding mode is left at its default.
        int64_t const n = int64_t(std::nearbyint(notches * GetStep()));
        MoveTo(ToPosition(IsHorizontal() ? position + n : position - n), true);
        return 1;
    }
    case E::kKeyDown:
        switch (event.key)
        {
        case kHome: ScrollHome(1); return 1;
        case kEnd: ScrollEnd(1); return 1;
        case kPageUpKey: PageUp(1); return 1;
        case kPageDownKey: PageDown(1); return 1;
        case kLeft:
        case kDown: MoveTo(ToPosition(int64_t(position) + GetStep()), true); return 1;
        case kRight:
        case kUp: MoveTo(ToPosition(int64_t(position) - GetStep()), true); return 1;
        default: return NControl::Event(event);
        }
    case E::kKeyUp:
        switch (event.key)
        {
        // These keys were handled at key down without the base class seeing them, so their release
        // is kept from it too.
        case kHome:
        case kEnd:
        case kPageUpKey:
        case kPageDownKey:
        case kLeft:
        case kRight:
        case kUp:
        case kDown: return 1;
        default: return NControl::Event(event);
        }
    default: return NControl::Event(event);
    }
}

int NScrollBar::GetCursor(NVector2DT<int> point, NCursor** cursor)
{
    if (NStyle* const s = GetWindowStyle())
        return s->GetScrollBarCursor(*this, point, cursor);
    return DefaultGetScrollBarCursor(GetStyleArrowSize(), point, cursor);
}

bool NScrollBar::SaveState(NXmlItem& item)
{
    NControl::SaveState(item);
    item.SetAttribute(kMinimum, NVariant(int32_t(minimum)));
    item.SetAttribute(kMaximum, NVariant(int32_t(maximum)));
    item.SetAttribute(kPositionState, NVariant(int32_t(position)));
    item.SetAttribute(kPageSize, NVariant(int32_t(pageSize)));
    // The four attributes are written in every case, so the base class's result does not matter.
    return true;
}

void NScrollBar::LoadState(NXmlItem& item)
{
    NControl::LoadState(item);
    // Starting from the current values lets a partial state change only what it names. The locals
    // hold all four until SetAll can make them consistent together.
    int32_t lo = minimum, hi = maximum, at = position, page = pageSize;
    ReadInt(item, kMinimum, lo);
    ReadInt(item, kMaximum, hi);
    ReadInt(item, kPositionState, at);
    ReadInt(item, kPageSize, page);
    SetAll(lo, hi, at, page, 0);
}
