// The scroller: two bars in a corner layout move the container inside the client area.

#include "gui/widgets/NScroller.h"

#include <algorithm>

#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "gui/basics/NScrollBar.h"
#include "gui/core/NLayout.h"
#include "gui/core/NStyle.h"
#include "gui/core/NSystemEventParams.h"

namespace
{
using E = NSystemEventParams;

NStringAndHashT<24> const kHScrollBar("hscrollbar");
NStringAndHashT<24> const kVScrollBar("vscrollbar");

// Clears the window's first-initialised mark for a scope, so that a size the detection
// sets lays nothing out again; restored also when the detection raises.
class WithoutWindowLayout
{
public:
    // A null window is accepted and leaves nothing to clear or restore.
    explicit WithoutWindowLayout(NControl* window_) : window(window_)
    {
        if (window != nullptr)
        {
            was = window->HasA(NControl::kFirstInitialized);
            window->SetA(NControl::kFirstInitialized, false);
        }
    }
    ~WithoutWindowLayout()
    {
        if (window != nullptr)
            window->SetA(NControl::kFirstInitialized, was);
    }
    WithoutWindowLayout(WithoutWindowLayout const&) = delete;
    WithoutWindowLayout& operator=(WithoutWindowLayout const&) = delete;

private:
    NControl* window;
    bool was = false;
};

// Both edges belong to the range, so 0 to 99 gives 100.
int Extent(int from, int to) noexcept
{
    return to - from + 1;
}
} // namespace

NScroller::NScroller(NControl& parent_, NStringT<60> const& id_, NOrientation::Set orientations_,
                     NControlType::Enum type)
    : NControl(parent_, id_), orientations(orientations_)
{
    controlType = type;
    SetA(kTabStop, false);
    SetA(NControlContent::kPassive, true);
    // The container is placed by hand and scrolled by its offset: its position must not
    // widen the scroller.
    SetA(kPositionedWiden, false);

    vScrollBar = new NScrollBar(*this, NStringT<60>("vscrollbar"), NOrientation::Vertical, 0, 100, 0, 10);
    hScrollBar = new NScrollBar(*this, NStringT<60>("hscrollbar"), NOrientation::Horizontal, 0, 100, 0, 10);
    // The bars keep no thickness of their own: the style measures them across (its
    // scroll bar size and track images).
    auto* const corner = new NLayoutCorner(*this);
    corner->rightStrip.RegisterControl(*vScrollBar);
    vScrollBar->layoutItemData = 0;
    corner->bottomStrip.RegisterControl(*hScrollBar);
    hScrollBar->layoutItemData = 0;
    container = new NContainer(*this, NStringT<60>("ScrollerContainer"));
    // The handlers are attached last because a bar's change lays the scroller out, which uses the
    // container and both bars.
    vScrollBar->OnChange.Add(this, &NScroller::OnScrollBarMove);
    hScrollBar->OnChange.Add(this, &NScroller::OnScrollBarMove);
}

NScroller::~NScroller() = default;

void NScroller::OnScrollBarMove(NOnNotifyParams&)
{
    // Nothing is moved here directly: laying out again lets InitializeControl turn the new bar
    // positions into the container's offset.
    Initialize();
    Invalidate();
    Update();
}

void NScroller::LoadDefinition(NXmlItem& item)
{
    NControl::LoadDefinition(item);
    if (item.HasAttribute(kHScrollBar))
        hScrollBar->SetVisible(char(item.GetAttribute().GetInt8() != 0));
    if (item.HasAttribute(kVScrollBar))
        vScrollBar->SetVisible(char(item.GetAttribute().GetInt8() != 0));
}

void NScroller::Actualise()
{
    container->DetectMinimalSize();
    Initialize();
}

void NScroller::GetMinimalClientAreaSize(int& width, int& height)
{
    // A scrolling axis leaves its parameter as the caller passed it, since the bar can reveal the
    // rest. Any other axis demands the container's full minimum.
    bool const scrolling = HasScrollerFlag(kScrolling);
    if (!scrolling || !ScrollsHorizontally())
        width = container->minimalSize.x;
    if (!scrolling || !ScrollsVertically())
        height = container->minimalSize.y;
}

int NScroller::DetectResizability()
{
    return 3;
}

void NScroller::InitializeControl()
{
    bool const scrolling = HasScrollerFlag(kScrolling);
    // Visibility is settled before NControl::InitializeControl runs, and the axis step below reads
    // it again to decide whether that direction scrolls.
    hScrollBar->SetA(kVisible, scrolling && ScrollsHorizontally());
    vScrollBar->SetA(kVisible, scrolling && ScrollsVertically());
    // Without scrolling the container serves as the client layout. With scrolling that role is
    // cleared, because the end of this method sets the container's position, size and offset by
    // hand.
    SetClientLayout(scrolling ? nullptr : container);
    if (NStyle* const s = GetWindowStyle())
        if (layouts.GetCount() > 0)
            layouts[0]->layoutSpace = s->GetMetrics(NStyleMetrics::kScrollerLayoutSpace);
    {
        // The inner scope restores the window's mark before NControl::InitializeControl is called,
        // so only the measuring runs without it.
        WithoutWindowLayout const quiet(topLevel);
        container->DetectMinimalSize();
    }
    NControl::InitializeControl();
    if (!scrolling)
    {
        // Clears an offset left from a time when scrolling was on; otherwise the container would
        // stay shifted with no bar to bring it back.
        container->offset = NVector2DT<int>(0, 0);
        return;
    }
    int const cw = Extent(clientRect.left, clientRect.right);
    int const ch = Extent(clientRect.top, clientRect.bottom);
    NVector2DT<int> const minimal = container->minimalSize;
    container->position = NVector2DT<int>(0, 0);
    // One axis: the bar's range follows the container when it is larger than the client.
    auto axis = [](NScrollBar& bar, int client, int needed, int& shift, int& length) {
        // A hidden bar pins its direction: no offset, and the container gets exactly the client's
        // length.
        if (!bar.HasA(kVisible))
        {
            shift = 0;
            length = client;
            return;
        }
        // With client 200, needed 500 and the bar at 120, the range becomes 0 to 500 with page
        // 200, the offset -120 and the length 500. With needed 150 the length is 200, so the
        // container still fills the client area.
        int const whole = std::max(needed, client);
        if (client < needed)
            bar.SetAll(0, whole, bar.position, client, 0);
        else
            bar.SetFullSize(0);
        // The position is read back only after the bar has its new range, so the offset follows
        // what the bar holds now. It is negative because moving the bar forward shifts the content
        // left or up.
        shift = -bar.position;
        length = whole;
    };
    axis(*hScrollBar, cw, minimal.x, container->offset.x, container->size.x);
    axis(*vScrollBar, ch, minimal.y, container->offset.y, container->size.y);
}

int NScroller::Event(NSystemEventParams const& event)
{
    if (event.type != E::kWheel)
        return NControl::Event(event);
    bool const modified = (event.flags & (NSystemEvent::kCommand | NSystemEvent::kOption | NSystemEvent::kShift)) != 0;
    // With the default flags only kScrolling is set, so a wheel turn without a modifier goes to
    // NControl::Event and the bars stay put.
    if (!HasScrollerFlag(kScrolling) || (!HasScrollerFlag(kPlainWheel) && !modified))
        return NControl::Event(event);
    // The vertical bar is asked first; the horizontal one gets the event only if the vertical does
    // not scroll or returns 0. If neither takes it, the base class handles it.
    if (ScrollsVertically() && vScrollBar->Event(event) != 0)
        return 1;
    if (ScrollsHorizontally() && hScrollBar->Event(event) != 0)
        return 1;
    return NControl::Event(event);
}
