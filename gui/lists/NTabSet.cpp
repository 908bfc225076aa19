/*
 * Shows a row or column of tabs, of which one is selected, and makes the page of the selected tab
 * the visible one. Measuring stores each tab's extent, GetButtonRect turns the extents and the
 * scroll offset into rectangles, and painting, hit testing and scrolling all go through those
 * rectangles. A selection made by mouse, key, menu or loaded state passes through SetSelected,
 * which calls Actualise to switch pages, scroll the tab into view and refresh arrows and enable
 * switches. Tabs are addressed by display position throughout; GetButton alone maps a position to
 * its record, through displayOrder when there is one.
 */
#include "gui/lists/NTabSet.h"

#include <algorithm>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/keywords/NStyleKeywords.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NKeyCodes.h"
#include "gui/core/NLayout.h"
#include "gui/core/NLayoutMath.h"
#include "gui/core/NStyle.h"
#include "gui/menus/NMenu.h"
#include "graphics/NRenderingDrawer.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NMeasuringDrawer.h"
#include "gui/widgets/NRepeaterButton.h"
#include "graphics/NDrawer.h"

namespace
{
using E = NSystemEventParams;
using Key = NStringAndHashT<24>;
constexpr int kCommandModifier = 16;
constexpr NControlState::Set kHotState = 4;
// Tag slot in which an enable switch carries the display position of its tab, written by
// ActualiseSubControls and read by OnEnableButton.
constexpr int32_t kPositionTag = 0;

// Rich text reflows and text that may break into lines does: both trade width for height.
bool CanAdaptWidthToHeight(NContent const& content)
{
    NContentData const* const data = content.GetData();
    if (data == nullptr)
        return false;
    if (data->Has(NContentData::isSTML))
        return true;
    // Plain text qualifies only without the SingleLine flag, since a single line cannot get
    // narrower by using more height.
    return data->Has(NContentData::hasText) && (data->textFlags.GetValue() & NTextFlags::SingleLine) == 0;
}

int Metric(NStyle* tabStyle, NStyleMetrics::Enum m)
{
    // Without a style all metrics are 0, so the tab geometry still works, just without end pieces
    // or overlap.
    return tabStyle != nullptr ? tabStyle->GetMetrics(m) : 0;
}

} // namespace

NTabSet::NTabSet(NControl& owner, NStringT<60> const& name, int fitAll) : NControl(owner, name)
{
    // Only the lowest bit of fitAll counts, so 2 reads the same as 0. Enable switches are on from
    // the start.
    tabFlags = uint8_t((fitAll & 1) | 1u << kEnableSwitches);
    controlType = NControlType::kTabset;
    auto const makeArrow = [this](char const* arrowName, NStdIcon::Enum icon,
                                  void (NTabSet::*handler)(NOnClickParams&)) {
        auto* const arrow = new NRepeaterButton(*this, NStringT<60>(arrowName), NContent(icon, NSet<unsigned char>()),
                                                NButton::ClickHandler());
        arrow->initialDelay = NRepeaterButton::kInitialDelay;
        arrow->minimumInterval = NRepeaterButton::kMinimumInterval;
        arrow->OnClick.Add(this, handler);
        return arrow;
    };
    leftButton = makeArrow("Left", NStdIcon::kLefttriangle, &NTabSet::OnLeftButtonClick);
    rightButton = makeArrow("Right", NStdIcon::kRighttriangle, &NTabSet::OnRightButtonClick);
    (new NLayoutLeft(*this))->Add(*leftButton);
    (new NLayoutRight(*this))->Add(*rightButton);
    // No tabs yet: the side layouts must not measure the arrows.
    leftButton->SetA(kVisible, false);
    rightButton->SetA(kVisible, false);
}

void NTabSet::InitializeState()
{
    NControl::InitializeState();
    // Measuring follows InitializeState; arrows shown from the last pass would widen a
    // fitted or empty tab set, and arrows hidden from it would leave no room for them.
    bool const show = !HasFlag(kFitAllButtons) && GetCount() > 0;
    if (leftButton != nullptr && leftButton->HasA(kVisible) != show)
        leftButton->SetVisible(show ? 1 : 0);
    if (rightButton != nullptr && rightButton->HasA(kVisible) != show)
        rightButton->SetVisible(show ? 1 : 0);
}

NTabSet::~NTabSet()
{
    // The menu has this tab set as its parent and calls back into it on closing, so it goes before
    // the tabs it lists.
    contextMenu.reset();
    // Pages go back while the tab set is whole: their window lays itself out again.
    for (auto const& b : buttons)
        b->popup.Hide();
    buttons.clear();
}

void NTabSet::LoadDefinition(NXmlItem& item)
{
    NControl::LoadDefinition(item);
    static Key const kFit("fitallbuttons");
    // GetAttribute without a key reads the attribute that HasAttribute has just found, so no other
    // lookup may come between the two. A missing attribute keeps the flag the constructor set.
    if (item.HasAttribute(kFit))
        SetFlag(kFitAllButtons, item.GetAttribute().GetInt32() != 0);
    // Made empty when missing, as every definition of a tab set has its list of tabs.
    NXmlItem* const items = item.GetSubItem(NStringT<60>("items"));
    if (items == nullptr)
        return;
    NXmlItem::IteratorName row(*items, NStringT<60>("item"));
    while (++row)
    {
        NContent content;
        content.LoadDefinition(*row.operator->());
        AddButton(content, nullptr);
    }
}

void NTabSet::AddButton(NContent const& content, NControl* page, int)
{
    auto record = std::make_unique<Button>();
    record->content = content;
    // The faded copy is prepared once here, so that painting a switched-off tab only has to pick
    // the other content.
    record->fadedContent = content;
    NContentData& faded = record->fadedContent.Modify();
    faded.opacity = kFadedOpacity;
    faded.imageOpacity = kFadedOpacity;
    record->page = page;
    // Tested before the record is added, so only a page that comes with the very first tab starts
    // visible. Later pages stay hidden until Actualise shows them.
    if (page != nullptr)
        page->SetVisible(buttons.empty() ? 1 : 0);
    buttons.push_back(std::move(record));
}

NTabSet::Button* NTabSet::GetButton(int at)
{
    int const n = GetCount();
    if (at < 0 || at >= n)
        return nullptr;
    int index = at;
    // With an order of {2, 0, 1}, position 0 gives the third record. A position past the end of
    // the order stands for itself, and an entry outside the records is clamped, so a stale or
    // short order can't index out of bounds.
    if (displayOrder != nullptr && at < int(displayOrder->size()))
        index = std::clamp((*displayOrder)[size_t(at)], 0, n - 1);
    return buttons[size_t(index)].get();
}

int NTabSet::Clamp(int at) const
{
    // The empty case comes first because std::clamp must not be called with an upper bound of -1
    // below its lower bound of 0.
    return GetCount() == 0 ? 0 : std::clamp(at, 0, GetCount() - 1);
}

int NTabSet::GetSelected()
{
    // Clamps only the returned value. The stored selection may be bound to an outside variable and
    // is corrected by Actualise and SetSelected, not by this query.
    return Clamp(selected.Get());
}

// Rectangles include their right and bottom edges. The result depends on the extents of the last
// measuring pass and, when not all tabs are fitted, on scrollOffset, so a rectangle must be
// fetched again after either changes. With at least one tab, p has to be a valid position, as the
// record is used unchecked.
NRectT<int> NTabSet::GetButtonRect(int p)
{
    NRectT<int> const c = clientRect;
    int const n = GetCount();
    if (n == 0 || c.right < c.left || c.bottom < c.top)
        return c;
    NStyle* const tabStyle = GetWindowStyle();
    int const L = Metric(tabStyle, NStyleMetrics::kTabSetLeftSize);
    int const R = Metric(tabStyle, NStyleMetrics::kTabSetRightSize);
    // The step from one tab's start to the next, apart from its content: both end pieces less the
    // overlap.
    int const S = L + R - Metric(tabStyle, NStyleMetrics::kTabSetOverlapSize);
    if (HasFlag(kFitAllButtons) && HasFlag(kVertical))
    {
        int const H = c.bottom - c.top + 1;
        // Multiplying before dividing spreads the rounding: 100 pixels for three tabs give borders
        // at 0, 33, 66 and 100, and neighbours share their border line.
        return NRectT<int>(c.left, c.top + H * p / n, c.right, c.top + H * (p + 1) / n);
    }
    if (HasFlag(kFitAllButtons) && HasFlag(kEqualWidths))
    {
        // A is the content width left for all tabs. From 0 to 300 with L = R = 10, an overlap of 5
        // and three tabs, S is 15 and A is 300 - 20 - 30 = 250. The tabs then run 0 to 103, 98 to
        // 201 and 196 to 300.
        int const A = (c.right - c.left) - (L + R) - S * (n - 1);
        return NRectT<int>(c.left + S * p + A * p / n, c.top, c.left + S * p + L + R + A * (p + 1) / n, c.bottom);
    }
    if (HasFlag(kFitAllButtons))
    {
        // The free width goes out in order, each tab taking its part of what is left;
        // worked out on the way, so nothing is allocated per call.
        int free = c.right - c.left;
        for (int i = 0; i < n; ++i)
        {
            Button const& tab = *GetButton(i);
            free -= S + tab.extent + ContainerWidth(tab);
        }
        int left = c.left + S * p;
        int share = 0;
        for (int j = 0; j <= p; ++j)
        {
            // A free width of 10 over three tabs goes out as 10 / 3 = 3, 7 / 2 = 3 and 4 / 1 = 4,
            // so no remainder is lost. When the tabs need more than there is, the shares are
            // negative and shrink them in the same way.
            share = free / (n - j);
            free -= share;
            if (j < p)
            {
                Button const& tab = *GetButton(j);
                left += share + tab.extent + ContainerWidth(tab);
            }
        }
        Button const& tab = *GetButton(p);
        return NRectT<int>(left, c.top, left + L + R + share + tab.extent + ContainerWidth(tab), c.bottom);
    }
    int const G = ContainerGap();
    auto const extra = [G](Button const& tab) {
        int const w = ContainerWidth(tab);
        return w > 0 ? G + w : 0;
    };
    // With L = R = 10, an overlap of 5 and extents of 50, unscrolled tabs start at 0 and 65, and
    // the first ends at 69. A container adds its width and one gap, but only when it has a width.
    int left = c.left - scrollOffset;
    for (int j = 0; j < p; ++j)
        left += S + GetButton(j)->extent + extra(*GetButton(j));
    Button const& tab = *GetButton(p);
    return NRectT<int>(left, c.top, left + L + R + tab.extent - 1 + extra(tab), c.bottom);
}

// Takes a point in the control's own coordinates and returns -1 when no tab is there. Where
// neighbours overlap, the earlier tab wins. Tabs scrolled out of view still have rectangles
// outside clientRect, so callers that care must test clientRect themselves.
int NTabSet::TabAt(NVector2DT<int> point)
{
    for (int p = 0; p < GetCount(); ++p)
        if (GetButtonRect(p).Contains(point.x, point.y))
            return p;
    return -1;
}

// Scrolls as little as needed to show tab p, and repaints and refreshes the arrows only if the
// offset really changed. Fitted tabs do not scroll, so for two or more of them nothing happens.
void NTabSet::EnsureVisible(int p)
{
    int const n = GetCount();
    int const before = scrollOffset;
    if (n < 2)
        scrollOffset = 0;
    else if (HasFlag(kFitAllButtons))
        return;
    else
    {
        p = Clamp(p);
        // Empty space behind the last tab, left for example by a window that grew, is closed first
        // by scrolling back, at most to the start.
        int const gap = clientRect.right - GetButtonRect(n - 1).right;
        if (gap > 0)
            scrollOffset = std::max(0, scrollOffset - gap);
        // Fetched after the gap was closed, because that moved every tab. In a client area from 0
        // to 199 a tab from 150 to 229 adds 30 to the offset and lands at 120 to 199. A tab too
        // wide for the area is aligned by its left edge, so its beginning shows.
        NRectT<int> const r = GetButtonRect(p);
        if (r.left < clientRect.left || r.right > clientRect.right)
        {
            if (r.left < clientRect.left)
                scrollOffset += r.left - clientRect.left;
            else if (clientRect.right - clientRect.left > r.right - r.left)
                scrollOffset += r.right - clientRect.right;
            else
                scrollOffset += r.left - clientRect.left;
        }
        scrollOffset = std::max(0, scrollOffset);
    }
    if (scrollOffset != before)
    {
        Invalidate();
        ActualiseSubControls();
    }
}

void NTabSet::OnLeftButtonClick(NOnClickParams&)
{
    if (scrollOffset <= 0)
        return;
    // Scrolls by one tab: the one before the tab at the left edge comes into view. The selection
    // is not touched.
    int const first = TabAt(NVector2DT<int>(clientRect.left, clientRect.top));
    EnsureVisible(first < 0 ? 0 : std::max(0, first - 1));
}

void NTabSet::OnRightButtonClick(NOnClickParams&)
{
    int const last = TabAt(NVector2DT<int>(clientRect.right, clientRect.bottom));
    EnsureVisible(last < 0 ? 0 : std::min(GetCount() - 1, last + 1));
}

void NTabSet::ActualiseSubControls()
{
    int const n = GetCount();
    if (HasFlag(kFitAllButtons) || n == 0)
    {
        leftButton->SetVisible(0);
        rightButton->SetVisible(0);
    }
    else
    {
        NStyle* const tabStyle = GetWindowStyle();
        int const L = Metric(tabStyle, NStyleMetrics::kTabSetLeftSize);
        int const R = Metric(tabStyle, NStyleMetrics::kTabSetRightSize);
        // Arrows that appear in a window measured without them have no size yet, and the
        // side layouts skip a strip of no thickness.
        for (NRepeaterButton* arrow : {leftButton, rightButton})
            if (!arrow->HasA(kVisible) && (arrow->size.x <= 0 || arrow->size.y <= 0))
                arrow->DetectMinimalSize();
        leftButton->SetVisible(1);
        rightButton->SetVisible(1);
        // The test points are set in by the size of an end piece, so a tab of which only that
        // piece still shows counts as out of view and keeps its arrow enabled.
        int const first = TabAt(NVector2DT<int>(clientRect.left + R, clientRect.top));
        int const last = TabAt(NVector2DT<int>(clientRect.right - L, clientRect.bottom));
        leftButton->SetEnabled(first > 0 ? 1 : 0);
        rightButton->SetEnabled(last >= 0 && last < n - 1 ? 1 : 0);
    }
    for (int p = 0; p < n; ++p)
    {
        Button& b = *GetButton(p);
        // The switch is hidden, not deleted, so that it can be shown again when the tab gets a
        // flag or the switches are turned back on.
        if (b.enableFlag == nullptr || !HasFlag(kEnableSwitches))
        {
            if (b.enableButton != nullptr)
                b.enableButton->SetVisible(0);
            continue;
        }
        // Switches are created on first need, inside the tab's container, which is what gives them
        // room beside the content.
        if (b.enableButton == nullptr)
        {
            NControl& container = CreateTabContainer(b);
            b.enableButton = new NButton(container, NStringT<60>("Enable"),
                                         NContent(NStdIcon::kEnable, NSet<unsigned char>()), b.enableFlag);
            b.enableButton->OnClick.Add(this, &NTabSet::OnEnableButton);
            AddTabContainerButton(b, *b.enableButton, 1);
        }
        NButton& sw = *b.enableButton;
        // Written on every pass, because reordering tabs gives a record a new position while its
        // switch stays the same.
        sw.tags.SetValue(kPositionTag, p);
        // Built from the pointer, so the switch is tied to the caller's flag, which must outlive
        // it.
        sw.switchedState = NTypeStorage<char, char>(b.enableFlag);
        NContentData const* const shown = sw.content.GetData();
        uint8_t const opacity = *b.enableFlag != 0 ? 255 : kSwitchOffOpacity;
        // The icon is replaced only when its opacity no longer fits the flag, so repeated passes
        // do not rebuild the content.
        if (shown == nullptr || shown->imageOpacity != opacity)
        {
            NContent icon(NStdIcon::kEnable, NSet<unsigned char>());
            icon.Modify().imageOpacity = opacity;
            sw.SetContent(icon);
        }
        sw.SetVisible(1);
        sw.Invalidate();
    }
    // Comes last, when the containers needed by new switches exist.
    PlaceContainers();
}

// Accepts a plain position, a binding to an outside int, or an unset storage, which selects the
// first tab. Asking for the value or binding already in place ends early without OnChange, even if
// notify is set. Without tabs nothing is stored.
void NTabSet::SetSelected(NTypeStorage<int, int> storage, char notify)
{
    int const n = GetCount();
    if (n == 0)
        return;
    NControl* const top = GetTopLevel();
    bool const inWindow = top != nullptr && top != this && top->HasA(kHasSystemWindow);
    if (storage.isSet && !storage.IsBound())
    {
        int const wanted = Clamp(storage.value);
        // A tab whose page is in a pop-up is not selected: ShowTabPopup takes over, and selection,
        // visible page and OnChange stay as they are.
        if (Button const* const b = GetButton(wanted); b != nullptr && b->IsPoppedOut())
        {
            ShowTabPopup(wanted);
            if (inWindow && HasFlag(kResizeWindow))
                top->RedetectMinimalSizeAndSetSizeToMinimum(0);
            return;
        }
    }
    if (storage.IsBound())
    {
        if (selected.pointer == storage.pointer)
            return;
        // From here on the tab set reads and writes the caller's variable, so it has to live as
        // long as the binding.
        selected = storage;
    }
    else if (storage.isSet)
    {
        if (selected.Get() == storage.value)
            return;
        // Writes through to the outside variable if the selection is bound. A request for 9 with
        // three tabs is stored here and brought down to 2 by the clamp below.
        selected.Get() = storage.value;
    }
    else
        selected = NTypeStorage<int, int>(0);
    selected.Get() = Clamp(selected.Get());
    // Has to come before the window measures itself, so that the new page is the visible one by
    // then.
    Actualise();
    Invalidate();
    // The shown page takes its place in the window's layout; a window that follows its
    // content's size measures again first.
    if (inWindow && top->HasA(kFirstInitialized))
    {
        // A window that shrinks to its minimal size adapts its size to its content.
        bool const adapts = top->HasA(kShrinkWidth) || top->HasA(kShrinkHeight);
        if (HasFlag(kResizeWindow) || adapts)
            top->RedetectMinimalSizeAndSetSizeToMinimum(0);
        top->InitializeAllControls();
        top->Invalidate();
    }
    if (notify != 0)
        OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(static_cast<NControl*>(this), 0));
}

// Brings pages, scrolling and sub-controls in line with the selection. The depth counter turns a
// nested call, made while pages change visibility, into a no-op instead of a recursion.
void NTabSet::Actualise()
{
    if (actualiseDepth > 0)
        return;
    ++actualiseDepth;
    try
    {
        int const s = GetSelected();
        // Stores the clamped selection. With no tabs it is left alone, so a bound variable is not
        // overwritten with 0.
        if (GetCount() > 0)
            selected.Get() = s;
        // The other pages are hidden before the selected one is shown, so a page shared by several
        // tabs still ends up visible. Pages in a pop-up are left out, as their visibility doesn't
        // follow the selection.
        for (int p = 0; p < GetCount(); ++p)
        {
            Button const& b = *GetButton(p);
            if (b.page != nullptr && p != s && !b.IsPoppedOut())
                b.page->SetVisible(0);
        }
        if (Button* const b = GetButton(s); b != nullptr && b->page != nullptr && !b->IsPoppedOut())
            b->page->SetVisible(1);
        EnsureVisible(s);
        ActualiseSubControls();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>("SYSTEM EXCEPTION! NTabSet::Actualise"));
    }
    // Must also be reached after a caught exception, since a depth left above zero would disable
    // every later call.
    --actualiseDepth;
}

// Expects the flag to have its new value already. Listeners of the whole tab set hear of it first,
// with the position, then those of the single tab; after that the switch's look and the window's
// controls are refreshed.
void NTabSet::ProcessEnableButtonClick(int p)
{
    Button* const b = GetButton(p);
    if (b == nullptr)
        return;
    OnEnableClick.Execute(NEventProcessor::Global, NOnItemParams<int>(static_cast<NControl*>(this), p));
    b->enableEvent.Execute(NEventProcessor::Global, NOnNotifyParams(static_cast<NControl*>(this), 0));
    ActualiseSubControls();
    Invalidate();
    if (NControl* const top = GetTopLevel(); top != nullptr && top->HasA(kFirstInitialized))
        top->InitializeAllControls();
}

void NTabSet::OnEnableButton(NOnClickParams& params)
{
    if (params.control == nullptr)
        return;
    ProcessEnableButtonClick(int(params.control->tags.GetValue(kPositionTag)));
}

void NTabSet::ContextMenu()
{
    // Destroys the previous menu before the next one is constructed. The new one stays a member
    // after closing, because the close handler reads its resultID.
    contextMenu.reset();
    contextMenu = std::make_unique<NMenu>(*this, NStringT<60>("NTabSetContextMenu"));
    for (int p = 0; p < GetCount(); ++p)
    {
        // The row's ID is the tab's display position, which OnContextMenuHandler hands straight to
        // SetSelected. Text and icon stay empty here, as the row takes over the tab's whole
        // content.
        auto* const item = new NMenuItem(NStringT<60>(), NStringT<60>(), NStdIcon::Enum(-1), p);
        item->content = GetButton(p)->content;
        contextMenu->GetList().Add(item);
    }
    contextMenu->OnClose.Add(this, &NTabSet::OnContextMenuHandler);
    contextMenu->ShowModal();
}

void NTabSet::OnContextMenuHandler(NOnNotifyParams&)
{
    // A negative ID means the menu closed without a choice, since rows have IDs from 0.
    if (contextMenu == nullptr || contextMenu->resultID < 0)
        return;
    // Selects silently and then raises OnChange itself, so listeners hear of a choice even when it
    // is the tab already selected.
    SetSelected(NTypeStorage<int, int>(int(contextMenu->resultID)), 0);
    OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(static_cast<NControl*>(this), 0));
}

// Height comes in as the space on offer and goes out as the space needed. Besides measuring, this
// stores each tab's extent, on which GetButtonRect relies.
void NTabSet::GetMinimalClientAreaSize(int& width, int& height)
{
    int const n = GetCount();
    if (n == 0)
    {
        width = 0;
        height = 0;
        return;
    }
    // Creates missing switches and their containers first, as the container widths are part of the
    // sums below.
    ActualiseSubControls();
    NMeasuringDrawer measuring(*this);
    NDrawer& drawer = measuring.Get();
    int const given = height;
    int maxW = 0, maxH = 0, sumW = 0, sumH = 0;
    for (int p = 0; p < n; ++p)
    {
        Button& b = *GetButton(p);
        int w = 0, h = 0;
        NContentPainter::GetSize(b.content, drawer, w, h);
        // Content lower than the offered height may use all of it to become narrower, but never
        // gets wider than its natural width.
        if (h < given && CanAdaptWidthToHeight(b.content))
        {
            w = std::min(w, NContentPainter::GetWidth(b.content, drawer, given));
            h = given;
        }
        // Stored before the container is added to w, because GetButtonRect adds the container's
        // width itself.
        b.extent = HasFlag(kVertical) ? h : w;
        if (b.container != nullptr)
        {
            w += ContainerWidth(b) + ContainerGap();
            h = std::max(h, b.container->minimalSize.y);
        }
        maxW = std::max(maxW, w);
        maxH = std::max(maxH, h);
        sumW += w;
        sumH += h;
    }
    maxH = std::max(maxH, given);
    NStyle* const tabStyle = GetWindowStyle();
    int const L = Metric(tabStyle, NStyleMetrics::kTabSetLeftSize);
    int const R = Metric(tabStyle, NStyleMetrics::kTabSetRightSize);
    int const O = Metric(tabStyle, NStyleMetrics::kTabSetOverlapSize);
    if (!HasFlag(kVertical))
    {
        // With L = R = 10, an overlap of 5 and tabs 40, 50 and 60 wide, one is 80, three equal
        // tabs take 80 * 3 - 10 = 230 and unequal ones 60 + 150 - 10 = 200. Tabs that scroll only
        // ask for room for the widest one.
        int const one = L + R + maxW;
        int const all = HasFlag(kEqualWidths) ? (L + R + maxW) * n - (n - 1) * O : n * (L + R) + sumW - (n - 1) * O;
        width = HasFlag(kFitAllButtons) ? all : one;
        height = maxH;
    }
    else
    {
        height = HasFlag(kFitAllButtons) ? (HasFlag(kEqualWidths) ? maxH * n : sumH) : maxH;
        width = L + R + maxW;
    }
}

void NTabSet::InitializeControl()
{
    for (auto const& b : buttons)
    {
        // Containers are measured with their switches shown; ActualiseSubControls further down
        // hides those that should not be seen.
        if (b->enableButton != nullptr)
            b->enableButton->SetVisible(1);
        if (b->container != nullptr)
            b->container->DetectMinimalSize();
    }
    NControl::InitializeControl();
    Actualise();
    ActualiseSubControls();
    // Pages are initialised last, after Actualise has settled which of them is visible. Those in a
    // pop-up are skipped.
    for (auto const& b : buttons)
        if (b->page != nullptr && !b->IsPoppedOut())
            b->page->InitializeAllControls();
}

void NTabSet::Paint(NDrawer& drawer)
{
    int const n = GetCount();
    if (n == 0)
        return;
    int const s = GetSelected();
    NRectT<int> const area = HasFlag(kVertical) ? NRectT<int>(0, clientRect.top, size.x - 1, clientRect.bottom)
                                                : NRectT<int>(clientRect.left, 0, clientRect.right, size.y - 1);
    NStyle* const tabStyle = GetWindowStyle();
    int const L = Metric(tabStyle, NStyleMetrics::kTabSetLeftSize);
    int const R = Metric(tabStyle, NStyleMetrics::kTabSetRightSize);
    bool const ownLook = controlType == NControlType::kTabset;
    if (!ownLook)
    {
        NColor shape = drawer.GetColor(NStdColor::kShape);
        // An opaque shape colour becomes (255 * 30 + 30) / 256 = 30, a faint tint behind the tabs.
        shape.a = uint8_t((shape.a * 30 + 30) / 256);
        drawer.FillRectangle(drawer.GetClipRect(), shape, NColorOp::AlphaBlend);
    }
    auto const paintTab = [&](int p) {
        NRectT<int> r = GetButtonRect(p);
        if (HasFlag(kVertical))
        {
            r.left = 0;
            r.right = size.x - 1;
        }
        else
        {
            r.top = 0;
            r.bottom = size.y - 1;
        }
        NRectT<int> const clip = drawer.GetClipRect();
        NRectT<int> const visible(std::max({r.left, area.left, clip.left}), std::max({r.top, area.top, clip.top}),
                                  std::min({r.right, area.right, clip.right}),
                                  std::min({r.bottom, area.bottom, clip.bottom}));
        // A tab scrolled out or outside the area being redrawn is skipped here, before any drawing
        // state changes.
        if (visible.right < visible.left || visible.bottom < visible.top)
            return;
        NClipRect const hold(drawer, visible, 1);
        if (hold.IsEmpty())
            return;
        bool const isSelected = p == s;
        if (ownLook && tabStyle != nullptr)
            tabStyle->PaintTabSetButton(*this, drawer, r, char(isSelected ? 1 : 0));
        else if (isSelected)
        {
            drawer.FillRectangle(r, drawer.GetColor(NStdColor::kShape), NColorOp::AlphaBlend);
            // PaintItemContent passes this flag on to the tab's extra buttons. It is cleared right
            // after, so the tabs painted next are not inverted too.
            SetA(kPaintColorInversion, true);
        }
        NControlState::Set state = GetControlState();
        if (p == hot)
            state = NControlState::Set(state | kHotState);
        PaintItemContent(drawer, p, NRectT<int>(r.left + L, r.top, r.right - R, r.bottom), state);
        if (!ownLook && isSelected)
            SetA(kPaintColorInversion, false);
    };
    for (int p = 0; p < n; ++p)
        if (p != s)
            paintTab(p);
    // Painted last so that the selected tab lies on top where neighbours overlap.
    paintTab(s);
}

void NTabSet::PaintItemContent(NDrawer& drawer, int p, NRectT<int> rect, NControlState::Set)
{
    Button* const b = GetButton(p);
    if (b == nullptr)
        return;
    bool const faded = b->enableFlag != nullptr && *b->enableFlag == 0;
    NContentPainter::Paint(faded ? b->fadedContent : b->content, drawer, rect, nullptr, 255);
    bool const inverted = HasA(kPaintColorInversion);
    for (NButton* extra : b->extraButtons)
        extra->SetA(kPaintColorInversion, inverted);
}

// Gives the selected page's shortcuts the first chance at a key, before the target control sees
// it. Phase 1 is tried before phase 0, and the first one that handles the key consumes it.
int NTabSet::PreEvent(NControl* target, NSystemEventParams const& event)
{
    Button* const b = GetButton(GetSelected());
    NControl* const page = b != nullptr ? b->page : nullptr;
    if (page != nullptr && event.type == E::kKeyDown)
    {
        NOnKeyboardShortcutParams record;
        record.control = this;
        record.key = event.key;
        record.modifiers = event.flags;
        record.position = NVector2DT<int>(event.x, event.y);
        for (uint8_t phase : {uint8_t(1), uint8_t(0)})
        {
            record.phase = phase;
            if (page->OnKeyboardShortcut.Execute(NEventProcessor::Global, record))
                return 1;
        }
    }
    // The release of a shortcut key is swallowed without running anything, so the target doesn't
    // get a release for a press it never saw.
    if (page != nullptr && event.type == E::kKeyUp &&
        (NMatchesKeyboardShortcut(page->OnKeyboardShortcut, event.key, event.flags, 1) ||
         NMatchesKeyboardShortcut(page->OnKeyboardShortcut, event.key, event.flags, 0)))
        return 1;
    return NControl::PreEvent(target, event);
}

int NTabSet::Event(NSystemEventParams const& event)
{
    NVector2DT<int> const at(event.x - originInWindow.x, event.y - originInWindow.y);
    switch (event.type)
    {
    case E::kLeftDoubleClick:
    {
        int const p = TabAt(at);
        Button* const b = GetButton(p);
        // A double-click flips the flag only on a tab that has one. Elsewhere it falls through and
        // acts as an ordinary press, so quick clicks on different tabs are not lost.
        if (b != nullptr && b->enableFlag != nullptr)
        {
            *b->enableFlag = char(*b->enableFlag != 0 ? 0 : 1);
            ProcessEnableButtonClick(p);
            return 1;
        }
    }
        [[fallthrough]];
    case E::kLeftDown:
    {
        // The clientRect test keeps presses on the arrows from reaching tabs scrolled beneath
        // them.
        int const p = clientRect.Contains(at.x, at.y) ? TabAt(at) : -1;
        if (p >= 0)
        {
            if ((event.flags & kCommandModifier) != 0 && GetButton(p)->page != nullptr)
            {
                if (GetButton(p)->IsPoppedOut())
                    CloseTabPopup(p);
                else
                    ShowTabPopup(p);
                return 1;
            }
            // Selecting also starts a possible drag, which has an effect only when there is a
            // displayOrder. Control then runs on into the mouse-move case, which brings hot up to
            // date.
            SetSelected(NTypeStorage<int, int>(p), 1);
            dragIndex = p;
        }
    }
        [[fallthrough]];
    case E::kMouseMove:
    {
        int const now = TabAt(at);
        if (now != hot)
        {
            hot = now;
            Invalidate();
        }
        if (displayOrder != nullptr && dragIndex >= 0 && hot >= 0 && dragIndex != hot && !displayOrder->empty())
        {
            // The order may be shorter than the row of tabs, so both ends are limited to its last
            // entry. Moving position 0 to 2 in {0, 1, 2, 3} gives {1, 2, 3} after the erase and
            // {1, 2, 0, 3} after the insert.
            int const last = int(displayOrder->size()) - 1;
            int const from = std::min(dragIndex, last), to = std::min(hot, last);
            int32_t const moved = (*displayOrder)[size_t(from)];
            displayOrder->erase(displayOrder->begin() + from);
            displayOrder->insert(displayOrder->begin() + to, moved);
            Invalidate();
            // Raised at once, with the new order in place but before the selection follows, so a
            // listener can carry out the same move on its own data.
            OnMove.ExecuteImmediately(
                NOnItemParams<NVector2DT<int>>(static_cast<NControl*>(this), NVector2DT<int>(from, to)));
            // The drag goes on from the new place, so the tab keeps following the mouse across
            // several neighbours.
            dragIndex = to;
            SetSelected(NTypeStorage<int, int>(to), 1);
        }
        return event.type == E::kMouseMove ? NControl::Event(event) : 1;
    }
    // Losing the focus ends a drag as well, since the button's release may never arrive and later
    // mouse moves would go on reordering tabs.
    case E::kLeftUp:
    case E::kFocusLost: dragIndex = -1; return NControl::Event(event);
    case E::kRightDown: return 1;
    case E::kRightUp:
        // Scrolling tab sets offer a menu of all tabs, as some may be out of view. Fitted ones go
        // to the pop-up instead, where the position is -1 if no tab was hit.
        if (!HasFlag(kFitAllButtons))
        {
            ContextMenu();
            return 1;
        }
        if (ShowTabPopup(TabAt(at)))
            return 1;
        return NControl::Event(event);
    case E::kKeyDown:
        if (event.key == NKeyCode::kRight || event.key == NKeyCode::kLeft)
        {
            int const s = GetSelected();
            int const next = event.key == NKeyCode::kRight ? s + 1 : s - 1;
            // The selection stops at both ends without wrapping round, and the arrow key is
            // consumed there too.
            if (next >= 0 && next < GetCount())
                SetSelected(NTypeStorage<int, int>(next), 1);
            return 1;
        }
        return NControl::Event(event);
    case E::kKeyUp:
        if (event.key == NKeyCode::kRight || event.key == NKeyCode::kLeft)
            return 1;
        return NControl::Event(event);
    default: return NControl::Event(event);
    }
}

int NTabSet::GetCursor(NVector2DT<int> point, NCursor** cursor)
{
    int const p = TabAt(point);
    // The selected tab gets no link cursor, as a click on it changes nothing; it shows the move
    // cursor when tabs can be reordered.
    if (p >= 0 && p != GetSelected())
        return NStdCursor::kLink;
    if (p >= 0 && displayOrder != nullptr)
        return NStdCursor::kMove;
    return NControl::GetCursor(point, cursor);
}

void NTabSet::GetHelpInfo(NXmlItem& item)
{
    NControl::GetHelpInfo(item);
    item.SetAttribute(HelpInfoControlName, NStringT<60>("Tab-set"));
    item.SetAttribute(HelpInfoControlAttribute,
                      NStringT<60>("Tab-set is typically used wherever there is too much to edit, but not enough space "
                                   "to display it all. It can be also used to switch between possible alternatives."));
    // These lines describe what Event does with mouse and keys, so a change there needs its
    // counterpart here.
    AddHelpInfoLine(item, "<control>Left mouse button</control> selects a tab.");
    AddHelpInfoLine(item, "<control>Ctrl + Left mouse button or Right mouse button</control> displays the whole tab in "
                          "a pop-up window (this is not used for all sets of tabs). This comes handy when you want to "
                          "have multiple tabs visible at the same time.");
    AddHelpInfoLine(item, "<control>Left and Right arrows</control> select the neighbouring tab.");
    AddHelpInfoLine(item, "Click on one of the buttons on the border to scroll the control and show tabs that are "
                          "currently invisible.");
}

bool NTabSet::SaveState(NXmlItem& item)
{
    NControl::SaveState(item);
    static Key const kSelected("selected");
    // Saves the clamped display position, not the index of the record; displayOrder itself is not
    // written here.
    item.SetAttribute(kSelected, NVariant(int32_t(GetSelected())));
    return true;
}

void NTabSet::LoadState(NXmlItem& item)
{
    NControl::LoadState(item);
    static Key const kSelected("selected");
    int wanted = selected.Get();
    if (item.HasAttribute(kSelected))
        wanted = item.GetAttribute().GetInt32();
    // Tabs have to be added before the state is loaded, as the position is clamped to those
    // present: a saved 4 with three tabs selects 2. OnChange is not raised.
    SetSelected(NTypeStorage<int, int>(Clamp(wanted)), 0);
}
