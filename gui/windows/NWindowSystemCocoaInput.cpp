// The editor view's input: native mouse, wheel and key events turned into the control
// tree's records.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "gui/core/NControl.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "platform/layers/appkit/ZnEventTrace.h"

using zn::appkit::ZnEventKind;
using zn::appkit::ZnNativeEvent;
using E = NSystemEventParams;

namespace
{
// Which records a key press produces and in what order; a key release sends the key record
// whatever the route.
enum class Route
{
    // The key record alone: these keys have no character to offer.
    kDirect,
    // A key press offers a character record before the key record, and the key code goes out
    // exactly as MapKey gives it.
    kCharacterFirst,
    // Also character first, but the key code is the typed character itself, which ProcessKeyEvent
    // folds to upper case for a to z.
    kPlain
};

struct KeyRow
{
    int key;
    Route route;
};

// The key table: function keys first, then the character rows, then the keypad by its
// virtual key code.
KeyRow MapKey(char16_t c, uint16_t virtualKey)
{
    namespace ak = zn::appkit;
    // Twelve consecutive characters map to 300 through 311, so kF1Key + 4 gives 304.
    if (c >= ak::kF1Key && c <= ak::kF1Key + 11)
        return {300 + (c - ak::kF1Key), Route::kDirect};
    // The character is looked up before the virtual key, so a keypad key that delivers an arrow or
    // Home character gets the navigation code, not its keypad code.
    switch (c)
    {
    case ak::kUpArrowKey: return {30, Route::kDirect};
    case ak::kDownArrowKey: return {31, Route::kDirect};
    case ak::kLeftArrowKey: return {28, Route::kDirect};
    case ak::kRightArrowKey: return {29, Route::kDirect};
    case ak::kInsertKey: return {5, Route::kDirect};
    case ak::kDeleteKey: return {127, Route::kDirect};
    case ak::kHomeKey:
    case ak::kBeginKey: return {1, Route::kDirect};
    case ak::kEndKey: return {4, Route::kDirect};
    case ak::kPageUpKey: return {11, Route::kDirect};
    case ak::kPageDownKey: return {12, Route::kDirect};
    case ak::kPrintScreenKey:
    case ak::kPrintKey: return {321, Route::kDirect};
    case ak::kHelpKey: return {114, Route::kDirect};
    // Character 127 means backspace here and becomes key 8; key code 127 belongs to kDeleteKey
    // above.
    case 8:
    case 127: return {8, Route::kDirect};
    case 27: return {27, Route::kDirect};
    case 9:
    case 25: return {9, Route::kCharacterFirst};
    case 13: return {13, Route::kCharacterFirst};
    case 32: return {32, Route::kCharacterFirst};
    default: break;
    }
    // A run of eight codes: virtual key 85 gives 259. Code 90 is not part of the run, so 91 and 92
    // continue it at 264 and 265 in the switch below.
    if (virtualKey >= 82 && virtualKey <= 89)
        return {256 + (virtualKey - 82), Route::kCharacterFirst};
    switch (virtualKey)
    {
    case 91: return {264, Route::kCharacterFirst};
    case 92: return {265, Route::kCharacterFirst};
    case 67: return {266, Route::kCharacterFirst};
    case 69: return {267, Route::kCharacterFirst};
    case 78: return {268, Route::kCharacterFirst};
    case 65: return {269, Route::kCharacterFirst};
    case 75: return {270, Route::kCharacterFirst};
    // Reached when the event's character is not 13, which the character switch has already taken.
    // The key code is the same, but the character record carries the event's own character.
    case 76: return {13, Route::kCharacterFirst};
    default: break;
    }
    return {int(c), Route::kPlain};
}
} // namespace

// Needs the view's control for both the scale and the height. At scale 2 and a control 200 pixels
// high, the view point (10.5, 0) becomes pixel (21, 199).
NVector2DT<int> NWindowSystemCocoa::MouseXY(NHeadlessView const& view, ZnNativeEvent const& event)
{
    if (view.control == nullptr)
        return NVector2DT<int>();
    double const f = NWindowSwitches::EnableHDPI != 0 ? GetDPIFactor(*view.control) : 1.0;
    return ViewPointToPixel(NVector2DT<double>(event.x, event.y), f, view.control->GetEffectiveSize().y);
}

// A press counts its own button even if the held state does not show it yet; a release adds
// nothing for its button. Key events pass -1 as the type, so that just the buttons held now are
// counted.
int NWindowSystemCocoa::Flags(int type, uint32_t modifiers) const
{
    int const buttons = NHeadlessBackend::Get().pressedButtons;
    int flags = 0;
    if (type == E::kLeftDown || type == E::kLeftDoubleClick || (buttons & 1) != 0)
        flags |= NSystemEvent::kLeft;
    if (type == E::kRightDown || type == E::kRightDoubleClick || (buttons & 2) != 0)
        flags |= NSystemEvent::kRight;
    if (type == E::kMiddleDown || type == E::kMiddleDoubleClick || (buttons & 4) != 0)
        flags |= NSystemEvent::kMiddle;
    // Ctrl arrives as Command, Alt as Option; no Control flag turns a left click right.
    if ((modifiers & zn::appkit::kCommandFlag) != 0)
        flags |= NSystemEvent::kCommand;
    if ((modifiers & zn::appkit::kOptionFlag) != 0)
        flags |= NSystemEvent::kOption;
    if ((modifiers & zn::appkit::kShiftFlag) != 0)
        flags |= NSystemEvent::kShift;
    return flags;
}

// The view must have a control, which both callers check first. The handler may destroy the view,
// so after the dispatch this reads the local record and no longer touches the view.
int NWindowSystemCocoa::Dispatch(NHeadlessView& view, NSystemEventParams& record)
{
    record.control = view.control;
    int const handled = DispatchRecord(*view.control, record);
    if (zn::appkit::ZnEventTrace() != nullptr)
    {
        char extra[48] = "";
        if (record.type == E::kKeyDown || record.type == E::kKeyUp)
            std::snprintf(extra, sizeof extra, " key=%d", int(record.key));
        else if (record.type == E::kCharacter)
            std::snprintf(extra, sizeof extra, " char=%d", int(record.character));
        else if (record.type == E::kWheel)
            std::snprintf(extra, sizeof extra, " wheel=%d", int(record.wheel));
        zn::appkit::ZnTraceEvent("dispatch type=%d x=%d y=%d flags=%d%s %s", int(record.type), int(record.x),
                                 int(record.y), int(record.flags), extra, handled != 0 ? "handled" : "unhandled");
    }
    return handled;
}

// True means the event was consumed. A view without a control swallows mouse events, while
// ProcessKeyEvent passes keys on in the same state.
bool NWindowSystemCocoa::ProcessMouseEvent(NHeadlessView& view, ZnNativeEvent const& event, int type)
{
    NControl* const control = view.control;
    if (control == nullptr)
        return true;
    bool const up = type == E::kLeftUp || type == E::kRightUp || type == E::kMiddleUp;
    // Releases get past a modal child, so a control that saw the button go down before the modal
    // window opened also sees it come up.
    if (NControl* const modal = control->GetModalChild(); modal != nullptr && !up)
    {
        if (type == E::kMouseMove)
            return true;
        // Presses and wheel turns reach this point. They close the modal child if it allows that,
        // and are consumed either way: the control underneath does not receive them.
        if (modal->HasB(NControl::kCloseModalOnDeactivation))
        {
            modal->EndModal(NModalValue::Enum(2));
            if (control->GetModalChild() == nullptr)
                return true;
        }
        // Asked again rather than reusing the earlier pointer, because EndModal may have changed
        // which modal child there is.
        if (NControl* const still = control->GetModalChild())
            still->Activate();
        return true;
    }
    NSystemEventParams record;
    record.type = type;
    record.SetPosition(MouseXY(view, event));
    record.flags = uint8_t(Flags(type, event.modifierFlags));
    if (type == E::kWheel)
    {
        // One unit of scroll is 120 in the record, truncated towards zero: 0.5 gives 60, and 0.005
        // gives 0.6 and so 0. A zero step is answered unhandled without a dispatch, and its
        // fraction is not carried into the next event.
        record.wheel = int32_t(std::trunc(event.scrollDeltaY * 120.0));
        if (record.wheel == 0)
            return false;
    }
    return Dispatch(view, record) != 0;
}

// Offers a key to the control tree in up to two records and stops at the first that is handled.
// Pressing 'a' sends character 97, then key 65 if nobody took the character. Keys are passed on
// untouched while a modal child is open or when the event does not hold exactly one character.
bool NWindowSystemCocoa::ProcessKeyEvent(NHeadlessView& view, ZnNativeEvent const& event, int type)
{
    NControl* const control = view.control;
    if (control == nullptr || control->GetModalChild() != nullptr || event.characterCount != 1)
        return false;
    char16_t const c = event.characters[0];
    KeyRow const row = MapKey(c, event.keyCode);
    NSystemEventParams record;
    record.SetPosition(MouseXY(view, event));
    record.flags = uint8_t(Flags(-1, event.modifierFlags));
    bool const commandOrOption = (record.flags & (NSystemEvent::kCommand | NSystemEvent::kOption)) != 0;
    // With Command or Option held no character is sent, so a shortcut arrives as a key and does
    // not type text. Shift alone does not suppress it.
    if (row.route != Route::kDirect && type == E::kKeyDown && !commandOrOption)
    {
        NSystemEventParams character = record;
        character.type = E::kCharacter;
        // Character 25 shares the row of character 9 and is sent as 9; other characters go out as
        // typed, even where the table gives them a different key code.
        character.character = row.route == Route::kCharacterFirst && row.key == 9 ? 9 : int32_t(c);
        if (Dispatch(view, character) != 0)
            return true;
        // A handler may have closed the window and answered not handled.
        if (!ViewExists(&view))
            return false;
    }
    record.type = type;
    int key = row.key;
    if (row.route == Route::kPlain)
    {
        // Letters get one key code with or without Shift. Other characters are not folded, so '1'
        // and '!' arrive as different keys.
        if (key >= 'a' && key <= 'z')
            key -= 'a' - 'A';
        key &= 0xFFFF;
    }
    record.key = key;
    if (Dispatch(view, record) != 0)
        return true;
    // A digit nobody took is still answered handled, so the host never sees it.
    return row.route == Route::kPlain && c >= '0' && c <= '9';
}

// The edges are half open: in a pop-up 100 pixels wide, x from 0 to 99 is inside and 100 is
// outside. Views in ordinary panels, or in none, answer false.
bool NWindowSystemCocoa::IsPressOutsidePopup(NHeadlessView& view, ZnNativeEvent const& event)
{
    if (view.window == nullptr || !view.window->popup || view.control == nullptr)
        return false;
    NVector2DT<int> const p = MouseXY(view, event);
    NVector2DT<int> const size = view.control->GetEffectiveSize();
    return p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y;
}

bool NWindowSystemCocoa::PressedOutsidePopups()
{
    // Closing one pop-up may hide or destroy others: the panels are looked up again after
    // each, and each is told once.
    std::vector<NHeadlessPanel const*> told;
    for (;;)
    {
        // Each pass picks the visible pop-up with the highest raised value among those not told
        // yet.
        NHeadlessPanel* next = nullptr;
        for (NHeadlessPanel* p : NHeadlessBackend::Get().panels)
            if (p->popup && p->visible && p->control != nullptr &&
                std::find(told.begin(), told.end(), p) == told.end() && (next == nullptr || p->raised > next->raised))
                next = p;
        // With nothing told the answer is false, and HandleNativeEvent then treats the press as an
        // ordinary one.
        if (next == nullptr)
            return !told.empty();
        told.push_back(next);
        // This record goes straight to the control's dispatcher, bypassing DispatchRecord and the
        // dispatch trace.
        NSystemEventParams lost;
        lost.type = E::kActivationChanged;
        lost.control = next->control;
        lost.extraPointer = NSystemEventParams::kActivationLeftTheProgram;
        next->control->EventDispatcher(lost);
    }
}

// Compares addresses without reading through the pointer, so it can be asked about a view that is
// already destroyed.
bool NWindowSystemCocoa::ViewExists(void const* view)
{
    auto const& views = NHeadlessBackend::Get().views;
    return std::find(views.begin(), views.end(), view) != views.end();
}

namespace
{
// The pointer as of the event being handled, for the pointer queries the dispatch makes;
// what was known before comes back afterwards (a modal loop handles events inside one).
class EventPixelScope
{
public:
    // An event without a screen pixel leaves the outer event's values in force.
    explicit EventPixelScope(ZnNativeEvent const& event)
        : b(NHeadlessBackend::Get()), wasKnown(b.eventPixelKnown), was(b.eventPixel), wasView(b.eventView)
    {
        if (event.hasScreenPixel)
        {
            b.eventPixelKnown = true;
            b.eventPixel = NVector2DT<int>(event.screenPixelX, event.screenPixelY);
            b.eventView = event.view;
        }
    }
    // Runs on every return from HandleNativeEvent, so nested events restore their values innermost
    // first.
    ~EventPixelScope()
    {
        b.eventPixelKnown = wasKnown;
        b.eventPixel = was;
        b.eventView = wasView;
    }
    EventPixelScope(EventPixelScope const&) = delete;
    EventPixelScope& operator=(EventPixelScope const&) = delete;

private:
    // Must stay the first member: the initialisers of the saved values read through it.
    NHeadlessBackend& b;
    bool wasKnown;
    NVector2DT<int> was;
    void const* wasView;
};
} // namespace

bool NWindowSystemCocoa::HandleNativeEvent(ZnNativeEvent const& event)
{
    // An event can outlive its view in the queue; this check has to come before the cast and any
    // use of the view.
    if (!ViewExists(event.view))
        return false;
    NHeadlessView& view = *static_cast<NHeadlessView*>(event.view);
    EventPixelScope const pointerOfTheEvent(event);
    // A negative value means the event carries no button state, and the backend's current buttons
    // and modifiers stay. Otherwise bits 1, 2 and 4 are left, right and middle, so 5 is left and
    // middle together.
    if (event.heldButtons >= 0)
    {
        // The state as of this event, not of the last one queued: the button query (and
        // the records' flags) answer for the event being handled.
        NHeadlessBackend& b = NHeadlessBackend::Get();
        b.pressedButtons = event.heldButtons & 7;
        b.modifiers = ((event.modifierFlags & zn::appkit::kCommandFlag) != 0 ? NHeadlessBackend::kCtrl : 0) |
                      ((event.modifierFlags & zn::appkit::kOptionFlag) != 0 ? NHeadlessBackend::kAlt : 0) |
                      ((event.modifierFlags & zn::appkit::kShiftFlag) != 0 ? NHeadlessBackend::kShift : 0);
    }
    bool const press =
        event.kind == ZnEventKind::kLeftDown || event.kind == ZnEventKind::kRightDown || event.kind == ZnEventKind::kOtherDown;
    // Must precede the normal dispatch: once a pop-up has been told of the press, the press is
    // used up and the view may be gone.
    if (press && IsPressOutsidePopup(view, event) && PressedOutsidePopups())
        return true;
    switch (event.kind)
    {
    case ZnEventKind::kLeftDown:
    {
        // The pointer refers to the caller's event, so it must not outlast this dispatch; it is
        // cleared below if the view still exists.
        if (view.descriptor != nullptr)
            view.descriptor->lastMouseDown = &event;
        bool handled = false;
        // An unhandled double click is offered again as a plain press. A third click in a row goes
        // out as a plain press directly.
        if (event.clickCount == 2)
            handled = ProcessMouseEvent(view, event, E::kLeftDoubleClick);
        // The view may be gone after a dispatch (a window closed by the click).
        if (!handled && ViewExists(&view))
            handled = ProcessMouseEvent(view, event, E::kLeftDown);
        if (ViewExists(&view) && view.descriptor != nullptr)
            view.descriptor->lastMouseDown = nullptr;
        return handled;
    }
    case ZnEventKind::kLeftUp: return ProcessMouseEvent(view, event, E::kLeftUp);
    case ZnEventKind::kRightDown:
        // The same fallback as for the left button; if the double click destroyed the view, the
        // answer is false.
        if (event.clickCount == 2 && ProcessMouseEvent(view, event, E::kRightDoubleClick))
            return true;
        return ViewExists(&view) && ProcessMouseEvent(view, event, E::kRightDown);
    case ZnEventKind::kRightUp: return ProcessMouseEvent(view, event, E::kRightUp);
    case ZnEventKind::kOtherDown:
        if (event.clickCount == 2 && ProcessMouseEvent(view, event, E::kMiddleDoubleClick))
            return true;
        return ViewExists(&view) && ProcessMouseEvent(view, event, E::kMiddleDown);
    case ZnEventKind::kOtherUp: return ProcessMouseEvent(view, event, E::kMiddleUp);
    // Drags become ordinary moves; the held buttons in the record's flags tell them apart.
    case ZnEventKind::kLeftDragged:
    case ZnEventKind::kRightDragged:
    case ZnEventKind::kOtherDragged: return ProcessMouseEvent(view, event, E::kMouseMove);
    case ZnEventKind::kMoved:
        // SetMouseCapture raises a non-zero switch to 2. The first plain move afterwards brings
        // the arrow back and lowers it to 1, so this runs once per capture change.
        if (NWindowSwitches::ForceEnableTabletMode == 2)
        {
            NWindowSwitches::ForceEnableTabletMode = 1;
            view.SetCursor(nullptr, NHeadlessBackend::kArrow);
            // One unhide, as the system's calls nest: a pointer lock's hide stays.
            NHeadlessBackend& b = NHeadlessBackend::Get();
            if (b.cursorHideCount > 0)
                b.SetCursorHideCount(b.cursorHideCount - 1);
        }
        return ProcessMouseEvent(view, event, E::kMouseMove);
    case ZnEventKind::kScroll: return ProcessMouseEvent(view, event, E::kWheel);
    case ZnEventKind::kKeyDown: return ProcessKeyEvent(view, event, E::kKeyDown);
    case ZnEventKind::kKeyUp: return ProcessKeyEvent(view, event, E::kKeyUp);
    case ZnEventKind::kEntered:
        if (view.control != nullptr && view.control->GetModalChild() == nullptr)
            view.control->UpdateCursor();
        return true;
    // A null image cursor also drops the style's own cursor, which would otherwise stay set on the
    // view.
    case ZnEventKind::kExited: view.SetCursor(nullptr, NHeadlessBackend::kArrow); return true;
    }
    return false;
}

// Each event is taken off the queue before it is handled, so a handler that pumps again does not
// meet it twice. Events queued by handlers are processed in the same call.
int NWindowSystemCocoa::PumpEvents()
{
    zn::appkit::ZnEventQueue& queue = zn::appkit::ZnMainEventQueue();
    int handled = 0;
    ZnNativeEvent event;
    while (queue.Pop(event))
    {
        // The result is dropped: the count covers events taken from the queue, handled or not.
        HandleNativeEvent(event);
        ++handled;
    }
    return handled;
}
