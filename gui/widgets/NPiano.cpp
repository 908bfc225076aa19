/*
 * Handles a piano keyboard on which clicks either toggle marks or move a single selected key.
 * Clicks and hovering are resolved against the key rectangles of the last paint. The scroll
 * position is kept in unzoomed units and multiplied by the zoom when compared with pixels. In the
 * zoomer modes the zoomer holds the position and GetCurrentPosition copies it into scrollPosition;
 * with arrows, scrollPosition itself is the source. In fit mode the position is always 0.
 */
#include "gui/widgets/NPiano.h"

#include <algorithm>
#include <cmath>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NLayout.h"
#include "gui/core/NStyle.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/widgets/NRepeaterButton.h"
#include "gui/widgets/NZoomer.h"

namespace
{
using E = NSystemEventParams;

constexpr int kArrowStep = 55;

} // namespace

NPiano::NPiano(NControl& parent_, NStringT<60> const& id_, NPianoScrollMode::Enum mode) : NControl(parent_, id_)
{
    SetA(kTabStop, true);
    controlType = NControlType::kNobackground;
    SetFlag(kShowLabels, true);
    SetFlag(kFitMode, mode == NPianoScrollMode::kFit);
    bool const withZoomer = mode == NPianoScrollMode::kZoomer || mode == NPianoScrollMode::kZoomerWithButtons;
    SetFlag(kZoomerMode, withZoomer);
    if (withZoomer)
    {
        NSet<char> const buttons(mode == NPianoScrollMode::kZoomerWithButtons
                                     ? char(1 << NZoomer::kZoomInButton | 1 << NZoomer::kZoomOutButton)
                                     : char(0));
        zoomer = new NZoomer(*this, "Zoomer", NOrientation::Horizontal, 0.0, 1.0, buttons, 1e-8);
        // Zoom steps arrive as requests: OnZoomIn and OnZoomOut change the integer zoom and then
        // write the new view size back through UpdateZoomer.
        zoomer->zoomDelegated = true;
        zoomer->OnChange.Add(this, &NControl::OnPerformInvalidate);
        zoomer->OnZoomInRequest.Add(this, &NPiano::OnZoomIn);
        zoomer->OnZoomOutRequest.Add(this, &NPiano::OnZoomOut);
        (new NLayoutBottom(*this))->Add(*zoomer);
    }
    else if (mode == NPianoScrollMode::kArrows)
    {
        auto const makeArrow = [this](NStdIcon::Enum icon, int step) {
            auto* const arrow = new NRepeaterButton(*this, NStringT<60>(), NContent(icon, NSet<unsigned char>()),
                                                    NButton::ClickHandler());
            arrow->initialDelay = NRepeaterButton::kInitialDelay;
            arrow->minimumInterval = NRepeaterButton::kMinimumInterval;
            arrow->OnClick.Add(this, &NPiano::OnButtonClick);
            arrow->SetA(kUseParentHelp, true);
            // The signed step travels in the tag, so one click handler serves both arrows.
            arrow->tags.SetValue(kArrowStepTag, step);
            return arrow;
        };
        leftButton = makeArrow(NStdIcon::kLefttriangle, -ConvertX(kArrowStep));
        rightButton = makeArrow(NStdIcon::kRighttriangle, ConvertX(kArrowStep));
        (new NLayoutLeft(*this))->Add(*leftButton);
        (new NLayoutRight(*this))->Add(*rightButton);
    }
}

NPiano::~NPiano()
{
    // The arrays may belong to someone else; they are deleted only when the matching ownership
    // flag is set.
    if (HasFlag(kOwnsMarks))
        delete[] marks;
    if (HasFlag(kOwnsHighlights))
        delete[] highlights;
    marks = nullptr;
    highlights = nullptr;
}

int NPiano::ConvertX(int value) const
{
    NStyle* const s = GetWindowStyle();
    return s != nullptr ? s->ConvertStandardX(value) : value;
}

int NPiano::ConvertY(int value) const
{
    NStyle* const s = GetWindowStyle();
    return s != nullptr ? s->ConvertStandardY(value) : value;
}

int NPiano::GetTotalWidth()
{
    // Multiplying before dividing keeps the fraction of a key width: with an octave 100 wide, 61
    // keys give 6100 / 12 = 508, while 61 * (100 / 12) would give only 488.
    return keyCount * ConvertX(kOctaveWidth) / 12;
}

// Callers check that zoomer is not null. The view start is kept, and the view size is the client
// width in unzoomed units: 500 pixels at zoom 3 show 166. A zoom of 0 gives a size of 0 instead of
// a division by zero.
void NPiano::UpdateZoomer()
{
    int const z = zoom.Get();
    zoomer->SetAll(0.0, double(GetTotalWidth()), zoomer->GetViewStart(), z != 0 ? double(GetClientWidth() / z) : 0.0,
                   0);
}

// A bound argument makes the piano follow the caller's variable, a plain value is written through
// Get(), and an empty argument ends a binding. If nothing changes, the function returns early,
// with neither a repaint nor a scroll, even when ensureVisible is set.
void NPiano::SetSelected(NTypeStorage<int, int> const& selection, char ensureVisible)
{
    if (selection.IsBound())
    {
        if (selectedKey.pointer == selection.pointer)
            return;
        selectedKey.pointer = selection.pointer;
    }
    else if (selection.isSet)
    {
        if (selectedKey.Get() == selection.value)
            return;
        selectedKey.Get() = selection.value;
    }
    else
    {
        if (!selectedKey.IsBound())
            return;
        // Pointing back at its own value is what unbinds the storage.
        selectedKey.pointer = &selectedKey.value;
    }
    Invalidate();
    // The key now selected: after a return to the own value that is the own value, not
    // the empty argument's.
    if (ensureVisible != 0)
        EnsureVisible(selectedKey.Get());
}

int NPiano::GetCurrentPosition()
{
    if (HasFlag(kFitMode))
        return 0;
    if (zoomer != nullptr)
    {
        scrollPosition.Get() = int(std::nearbyint(zoomer->GetViewStart()));
        scrollPosition.isSet = true;
    }
    return scrollPosition.Get();
}

void NPiano::SetScrollBarPosition(int p)
{
    if (!HasFlag(kFitMode))
    {
        if (zoomer != nullptr)
        {
            int const z = zoom.Get();
            zoomer->SetAll(0.0, double(GetTotalWidth()), double(p), z != 0 ? double(GetClientWidth() / z) : 0.0, 0);
        }
        else
        {
            int const limit = GetTotalWidth() - GetClientWidth();
            // Limits the position to 0 up to limit. With a total of 800 and a client width of 300,
            // 620 becomes 500 and -40 becomes 0. If all keys fit, limit is negative and the result
            // is 0.
            int const limited = p < limit ? p : limit;
            scrollPosition.Get() = limited < 1 ? 0 : limited;
        }
    }
    Invalidate();
}

void NPiano::EnsureVisible(int key)
{
    int const clientWidth = GetClientWidth();
    if (HasFlag(kFitMode) || clientWidth < 1)
        return;
    int const z = zoom.Get();
    int const left = z * GetCurrentPosition();
    // The key's left edge in zoomed pixels, at a twelfth of an octave per key: with a zoomed
    // octave of 200, key 24 lies at 400.
    int const x = int(double(key) * 0.08333333333333333 * double(ConvertX(z * kOctaveWidth)));
    if (left <= x && x < left + clientWidth)
        return;
    // Centres the key and converts back to unzoomed units. For x = 400, a client width of 300 and
    // zoom 2 this is (400 - 150) / 2 = 125; the view then starts at pixel 250, with the key 150
    // into it.
    SetScrollBarPosition(z != 0 ? (x - clientWidth / 2) / z : 0);
}

int NPiano::HitTest(NVector2DT<int> p) const
{
    auto const inside = [p](NRectT<int> const& r) {
        return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
    };
    // The last paint's geometry, but never a key the piano no longer has: an owner may
    // shrink it (and its arrays) between a paint and a click.
    int const n = std::min({upperRects.GetCount(), lowerRects.GetCount(), std::max(keyCount, 0)});
    // Edges count as inside, so where two keys touch, the lower index wins.
    for (int k = 0; k < n; ++k)
        if (inside(upperRects[k]) || inside(lowerRects[k]))
            return k;
    return -1;
}

void NPiano::ProcessClick(NVector2DT<int> point)
{
    int const k = HitTest(point);
    bool changed = false;
    if (k >= 0)
    {
        if (marks != nullptr)
        {
            // HitTest keeps k below keyCount, so marks needs at least keyCount entries. Any
            // non-zero mark is cleared to 0.
            marks[k] = marks[k] != 0 ? 0 : 1;
            changed = true;
        }
        else
        {
            selectedKey.isSet = true;
            if (selectedKey.Get() != k)
            {
                selectedKey.Get() = k;
                changed = true;
            }
        }
    }
    if (changed)
    {
        // Handlers run after the mark or selection has been stored, so they can read the new state
        // from the piano.
        OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
        Invalidate();
    }
    // Sent for every click, after any OnChange, even when no key was hit or the selection stayed
    // the same.
    OnKeyClick.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
}

void NPiano::OnButtonClick(NOnClickParams& params)
{
    int const step = params.control != nullptr ? int(params.control->tags.GetValue(kArrowStepTag)) : 0;
    // Reading scrollPosition directly is enough here: the arrows exist only in the mode without a
    // zoomer, so no newer position is held elsewhere.
    SetScrollBarPosition(scrollPosition.Get() + step);
}

void NPiano::OnZoomIn(NOnNotifyParams&)
{
    // Limiting before the addition keeps the result at kMaximalZoom or below: at the maximum it
    // becomes maximum - 1, then the maximum again.
    zoom.Get() = (zoom.Get() < kMaximalZoom - 1 ? zoom.Get() : kMaximalZoom - 1) + 1;
    zoom.isSet = true;
    if (zoomer != nullptr && !HasFlag(kFitMode))
        UpdateZoomer();
}

void NPiano::OnZoomOut(NOnNotifyParams&)
{
    // The lower bound works the same way: zoom 3 gives 2, while 1 is raised to 2 and comes back as
    // 1, so the zoom never falls below 1.
    zoom.Get() = (zoom.Get() > 2 ? zoom.Get() : 2) - 1;
    zoom.isSet = true;
    if (zoomer != nullptr && !HasFlag(kFitMode))
        UpdateZoomer();
}

void NPiano::GetMinimalClientAreaSize(int& width, int& height)
{
    // With a zoomer the keys can be scrolled, so almost no width is demanded; the other modes ask
    // for all keys at the current zoom.
    width = HasFlag(kZoomerMode) ? 1 : keyCount * ConvertX(zoom.Get() * kOctaveWidth) / 12;
    height = ConvertY(keyAreaHeight + 56);
}

void NPiano::InitializeControl()
{
    NControl::InitializeControl();
    if (zoomer != nullptr && !HasFlag(kFitMode))
        UpdateZoomer();
    // Comes after UpdateZoomer, so the position is read from a zoomer that already has its range.
    // With marks there is no single key to show.
    if (HasFlag(kEnsureSelectedVisible) && marks == nullptr)
        EnsureVisible(selectedKey.Get());
}

void NPiano::GetHelpInfo(NXmlItem& item)
{
    NControl::GetHelpInfo(item);
    item.SetAttribute(HelpInfoControlName, NStringT<60>("Piano"));
    item.SetAttribute(HelpInfoControlAttribute,
                      NStringT<60>("Piano provides an easy way to mark a set of keys for some purpose."));
    AddHelpInfoLine(item, "<control>Left mouse button</control> marks or unmarks a particular key.");
    AddHelpInfoLine(item, "<control>Mouse-wheel</control> or <control>border buttons</control> scroll the piano if "
                          "the display does not fit in the available space.");
}

int NPiano::Event(NSystemEventParams const& event)
{
    // Events carry window coordinates, while the key rectangles are tested in the control's own.
    NVector2DT<int> const local(event.x - originInWindow.x, event.y - originInWindow.y);
    switch (event.type)
    {
    case E::kLeftDown: ProcessClick(local); return 1;
    case E::kMouseMove:
    {
        int const k = HitTest(local);
        // Repaints only when the pointer moves to another key, not on every move.
        if (k != hoverKey)
        {
            hoverKey = k;
            Invalidate();
        }
        return 1;
    }
    case E::kWheel:
    {
        if ((event.flags & NSystemEvent::kOption) != 0)
            return NControl::Event(event);
        // The held modifiers live with the window; a child has no system window of its own.
        NControl* const top = GetTopLevel() != nullptr ? GetTopLevel() : this;
        // Without a zoomer, a wheel turn with Command held falls through to plain scrolling.
        if ((top->GetButtons() & NSystemEvent::kCommand) != 0 && zoomer != nullptr)
        {
            if (event.wheel > 0)
                zoomer->ZoomIn(0, 0);
            else
                zoomer->ZoomOut(0, 0);
            Invalidate();
            return 1;
        }
        int const amount = event.wheel;
        // A full notch is 120, but smaller amounts still count as one step: 50 gives 1, -50 gives
        // -1, 0 gives 0, and 300 gives 2. Each step moves the position by 20 unzoomed units.
        int const step = amount > -120 && amount < 120 ? (amount > 0) - (amount < 0) : amount / 120;
        SetScrollBarPosition(GetCurrentPosition() + 20 * step);
        return 1;
    }
    case E::kMouseLeave:
        // -1 is also what HitTest returns for a miss, so both mean that no key is hovered.
        if (hoverKey != -1)
        {
            hoverKey = -1;
            Invalidate();
        }
        return 1;
    default: return NControl::Event(event);
    }
}
