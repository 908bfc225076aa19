// Cursors, the pointer position, the pointer lock of relative drags and the button query.

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "gui/core/NControl.h"
#include "gui/core/NCursor.h"
#include "gui/windows/NNativeDisplay.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "platform/layers/appkit/ZnEventTrace.h"

using zn::appkit::ZnEventKind;

namespace
{
// Pointer pixels are kept within 2^24 of the origin, far beyond any screen: a pointer
// from a broken or hostile source must not overflow the control tree's arithmetic on
// positions and drag rectangles.
constexpr double kPixelLimit = 16777216.0;

int ClampPixel(double v)
{
    return std::isnan(v) ? 0 : int(std::clamp(v, -kPixelLimit, kPixelLimit));
}

// The system cursor of each standard cursor without an image of its own; 16 and above set
// nothing.
constexpr int kStandardCursors[16] = {
    NHeadlessBackend::kArrow,           NHeadlessBackend::kArrow,           NHeadlessBackend::kCrosshair,
    NHeadlessBackend::kIBeam,           NHeadlessBackend::kPointingHand,    NHeadlessBackend::kClosedHand,
    NHeadlessBackend::kArrow,           NHeadlessBackend::kArrow,           NHeadlessBackend::kArrow,
    NHeadlessBackend::kArrow,           NHeadlessBackend::kResizeLeftRight, NHeadlessBackend::kResizeUpDown,
    NHeadlessBackend::kResizeLeftRight, NHeadlessBackend::kArrow,           NHeadlessBackend::kArrow,
    NHeadlessBackend::kArrow,
};
} // namespace

NCocoaCursor::NCocoaCursor(NCursor& cursor)
{
    NBitmap* const image = cursor.image.get();
    if (image == nullptr || image->IsEmpty())
        return;
    int const s = image->resolutionFactor;
    auto made = std::make_unique<NHeadlessCursor>();
    made->image.Duplicate(*image);
    made->sizeInPoints = s != 0 ? NVector2DT<int>(image->GetWidth() / s, image->GetHeight() / s) : NVector2DT<int>();
    made->hotSpot = s != 0 ? NVector2DT<int>(cursor.hotSpotX / s, cursor.hotSpotY / s) : NVector2DT<int>();
    if (made->sizeInPoints.x < 1 || made->sizeInPoints.y < 1)
        return;
    native = std::move(made);
}

void NWindowSystemCocoa::SetMouseCursor(NControl& control, NCursor& cursor, NStdCursor::Enum standard)
{
    zn::appkit::ZnTraceEvent("cursor %d", int(standard));
    NControl* const top = control.GetTopLevel();
    NCocoaWindowDescriptor* const d = top != nullptr ? Find(*top) : nullptr;
    if (d == nullptr || d->view == nullptr)
        return;
    NCocoaCursor* record = nullptr;
    for (auto& slot : cursor.tags.slots)
        if (slot.tag == NCocoaCursor::kTag && slot.kind == 2)
            record = static_cast<NCocoaCursor*>(slot.object);
    if (record == nullptr)
    {
        for (auto& slot : cursor.tags.slots)
            if (slot.tag == -1)
            {
                record = new NCocoaCursor(cursor);
                slot.tag = NCocoaCursor::kTag;
                slot.kind = 2;
                slot.object = record;
                break;
            }
    }
    if (record != nullptr && record->native)
    {
        d->view->SetCursor(record->native.get(), d->view->systemCursor);
        return;
    }
    int const value = int(standard);
    if (value >= 0 && value < 16)
    {
        d->view->SetCursor(nullptr, kStandardCursors[value]);
    }
}

namespace
{
// With a real display the model's pointer is where the display says; its pixels, when it
// answers.
bool RefreshPointer(NVector2DT<int>* pixels = nullptr)
{
    NHeadlessBackend& b = NHeadlessBackend::Get();
    NVector2DT<double> points;
    NVector2DT<int> at;
    if (b.display == nullptr || !b.display->QueryPointer(points, at))
        return false;
    b.pointer = points;
    if (pixels != nullptr)
        *pixels = at;
    return true;
}
} // namespace

NVector2DT<int> NWindowSystemCocoa::GetMouseCursorPos()
{
    // The display's own pixels when they are the system's: the points of a pixel's centre
    // would round half of them to the next one.
    NHeadlessScreen const* const main = NHeadlessBackend::Get().MainScreen();
    if (NVector2DT<int> at; RefreshPointer(&at) && main != nullptr && main->backingScale == systemScale)
        return at;
    // Else the pixel the point lies in, counted as a window's pixels are (rounding the point
    // of a pixel's centre took every other one to the next): the window's origin plus the
    // window's pixel under the pointer.
    NVector2DT<double> const p = NHeadlessBackend::Get().pointer;
    double const rows = std::nearbyint(systemScale * (screenRect.bottom + 1));
    return NVector2DT<int>(ClampPixel(std::floor(systemScale * p.x)),
                           ClampPixel(rows - 1 - std::floor(systemScale * p.y)));
}

NVector2DT<int> NWindowSystemCocoa::ViewPointToPixel(NVector2DT<double> p, double scale, int height)
{
    // The pixel the point falls in, from the unrounded point: truncating first loses
    // every odd column at scale 2 and maps points just left of or below the view inside
    // it. Point y 0 is the view's bottom edge, which lies on the last pixel row. Points
    // from outside (a fuzzed or far-off pointer) are clamped before the conversion.
    return NVector2DT<int>(ClampPixel(std::floor(scale * p.x)), height - 1 - ClampPixel(std::floor(scale * p.y)));
}

NVector2DT<int> NWindowSystemCocoa::GetWindowMouseCursorPos(NControl& control)
{
    NCocoaWindowDescriptor* const d = Find(control);
    if (d == nullptr)
        return NVector2DT<int>();
    RefreshPointer();
    NVector2DT<double> p = NHeadlessBackend::Get().pointer;
    NHeadlessPanel const* window = d->view != nullptr ? d->view->window : nullptr;
    // An embedded view's own screen origin: the control's position is in top-down device
    // pixels, which a bottom-up screen point cannot be measured from.
    if (window != nullptr)
        p = NVector2DT<double>(p.x - window->frame.x, p.y - window->frame.y);
    else if (d->view != nullptr)
        p = NVector2DT<double>(p.x - d->view->screenOrigin.x, p.y - d->view->screenOrigin.y);
    else
        p = NVector2DT<double>(p.x - control.position.x, p.y - control.position.y);
    NVector2DT<int> const r = ViewPointToPixel(p, d->scale, control.GetEffectiveSize().y);
    if (r.x < -10000 || r.x > 10000)
        return NVector2DT<int>();
    return r;
}

bool NWindowSystemCocoa::SetWindowMouseCursorPos(NControl&, NVector2DT<int>)
{
    // The pointer is held where the lock began; the control and position are not used.
    NHeadlessBackend& b = NHeadlessBackend::Get();
    RefreshPointer();
    // A flag of its own: a lock may begin at the screen point (0, 0).
    if (!pointerSaved)
    {
        savedPointer = b.pointer;
        pointerSaved = true;
        b.SetCursorHideCount(b.cursorHideCount + 1);
    }
    if (b.pointer != savedPointer)
    {
        b.pointerAttached = false;
        if (!b.warpsFail)
        {
            b.pointer = savedPointer;
            ++b.warps;
            if (b.display != nullptr)
                b.display->PointerWarped(savedPointer);
            b.pointerAttached = true;
            // The warp's own motion is no movement of the user's; on X11 it comes as a
            // drag while a button is held.
            zn::appkit::ZnEventQueue& queue = zn::appkit::ZnMainEventQueue();
            for (auto const kind : {ZnEventKind::kMoved, ZnEventKind::kLeftDragged, ZnEventKind::kRightDragged,
                                    ZnEventKind::kOtherDragged})
                queue.Remove(kind);
            return true;
        }
        b.pointerAttached = true;
    }
    return false;
}

void NWindowSystemCocoa::SetMouseCapture(NControl& control, char on)
{
    zn::appkit::ZnTraceEvent("capture %s", on != 0 ? "on" : "off");
    if (NNativeDisplay* const display = NHeadlessBackend::Get().display)
    {
        NControl* const top = control.GetTopLevel();
        NCocoaWindowDescriptor* const d = top != nullptr ? Find(*top) : Find(control);
        display->CaptureChanged(d != nullptr ? d->view : nullptr, on != 0);
    }
    if (NWindowSwitches::ForceEnableTabletMode != 0)
        NWindowSwitches::ForceEnableTabletMode = 2;
    if (pointerSaved)
    {
        savedPointer = NVector2DT<double>();
        pointerSaved = false;
        NHeadlessBackend& b = NHeadlessBackend::Get();
        if (b.cursorHideCount > 0)
            b.SetCursorHideCount(b.cursorHideCount - 1);
    }
}

int NWindowSystemCocoa::GetButtons()
{
    // Ctrl is Command (16) and Alt is Option (32); a Ctrl+left press stays a left press.
    NHeadlessBackend const& b = NHeadlessBackend::Get();
    int flags = 0;
    if (b.pressedButtons & 1)
        flags |= NSystemEvent::kLeft;
    if (b.pressedButtons & 2)
        flags |= NSystemEvent::kRight;
    if (b.pressedButtons & 4)
        flags |= NSystemEvent::kMiddle;
    if (b.modifiers & NHeadlessBackend::kCtrl)
        flags |= NSystemEvent::kCommand;
    if (b.modifiers & NHeadlessBackend::kAlt)
        flags |= NSystemEvent::kOption;
    if (b.modifiers & NHeadlessBackend::kShift)
        flags |= NSystemEvent::kShift;
    return flags;
}
