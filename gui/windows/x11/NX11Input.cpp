#include "gui/windows/x11/NX11Input.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace ak = zn::appkit;
using ak::ZnEventKind;

bool NX11Keymap::Load(Display* display)
{
    syms.clear();
    firstKeycode = perKeycode = 0;
    if (display == nullptr)
        return false;
    int minKeycode = 0;
    int maxKeycode = 0;
    XDisplayKeycodes(display, &minKeycode, &maxKeycode);
    if (maxKeycode < minKeycode)
        return false;
    int per = 0;
    KeySym* const got = XGetKeyboardMapping(display, KeyCode(minKeycode), maxKeycode - minKeycode + 1, &per);
    if (got == nullptr)
        return false;
    if (per > 0)
        Assign(minKeycode, per, std::vector<KeySym>(got, got + size_t(maxKeycode - minKeycode + 1) * size_t(per)));
    XFree(got);
    return !syms.empty();
}

void NX11Keymap::Assign(int minKeycode, int per, std::vector<KeySym> keysyms)
{
    syms = std::move(keysyms);
    firstKeycode = minKeycode;
    perKeycode = per > 0 ? per : 0;
    if (perKeycode == 0)
        syms.clear();
}

KeySym NX11Keymap::Get(unsigned keycode, int level) const noexcept
{
    if (perKeycode == 0 || level < 0 || level >= perKeycode || int64_t(keycode) < firstKeycode)
        return NoSymbol;
    size_t const at = size_t(int64_t(keycode) - firstKeycode) * size_t(perKeycode) + size_t(level);
    return at < syms.size() ? syms[at] : NoSymbol;
}

namespace
{
// Ctrl is Command and Alt (Mod1) is Option; no Control flag is ever set, so a Ctrl+left
// click stays a left click.
uint32_t NativeModifiers(unsigned state)
{
    uint32_t flags = 0;
    if ((state & ControlMask) != 0)
        flags |= ak::kCommandFlag;
    if ((state & Mod1Mask) != 0)
        flags |= ak::kOptionFlag;
    if ((state & ShiftMask) != 0)
        flags |= ak::kShiftFlag;
    return flags;
}

// X buttons 1, 2, 3 are left, middle, right; the button query numbers left, right, middle.
int ButtonBit(unsigned button)
{
    switch (button)
    {
    case Button1: return 1;
    case Button3: return 2;
    case Button2: return 4;
    default: return 0;
    }
}

int HeldButtons(unsigned state)
{
    return ((state & Button1Mask) != 0 ? 1 : 0) | ((state & Button3Mask) != 0 ? 2 : 0) |
           ((state & Button2Mask) != 0 ? 4 : 0);
}

// The modifiers and buttons an event's state holds, kept for the system's queries.
void KeepHeld(unsigned xState, NX11InputState& state)
{
    state.modifierFlags = NativeModifiers(xState);
    state.pressedButtons = HeldButtons(xState);
}

// The record carries the kept modifiers and the point. X gives pixels from the window's
// top-left corner; the record wants points from the bottom-left. The pixel's centre is
// sent, so the view's conversion back to pixels lands on the same pixel at any scale,
// and the bottom row is height - 1.
void Place(int x, int y, NX11ViewGeometry const& view, NX11InputState const& state, ak::ZnNativeEvent& out)
{
    out.modifierFlags = state.modifierFlags;
    out.x = (double(x) + 0.5) / view.scale;
    out.y = (double(view.heightPixels) - double(y) - 0.5) / view.scale;
}

bool IsKeypadNumber(KeySym k)
{
    return (k >= XK_KP_0 && k <= XK_KP_9) || k == XK_KP_Decimal || k == XK_KP_Separator;
}

// The keysym of a key ignoring every modifier but Shift and Caps Lock. A keypad key is
// its number whatever Num Lock says: the native keypad has no Num Lock, and its codes
// name the key, not the mode.
KeySym KeyOf(NX11Keymap const& map, unsigned keycode, unsigned state)
{
    KeySym const plain = map.Get(keycode, 0);
    KeySym const shifted = map.Get(keycode, 1);
    if (IsKeypadNumber(shifted))
        return shifted;
    if (IsKeypadNumber(plain))
        return plain;
    KeySym lower = plain;
    KeySym upper = plain;
    XConvertCase(plain, &lower, &upper);
    KeySym k = plain;
    if ((state & ShiftMask) != 0)
        k = shifted != NoSymbol ? shifted : upper;
    if ((state & LockMask) != 0 && k == lower && lower != upper)
        k = upper;
    return k;
}

struct KeyChar
{
    KeySym keysym;
    char16_t character;
    uint16_t keyCode;
};

// Keysyms of keys without a Latin-1 or Unicode character: the key table's characters, and
// the keypad with its native key codes.
constexpr KeyChar kKeyChars[] = {
    {XK_Up, ak::kUpArrowKey, 0},
    {XK_Down, ak::kDownArrowKey, 0},
    {XK_Left, ak::kLeftArrowKey, 0},
    {XK_Right, ak::kRightArrowKey, 0},
    {XK_Insert, ak::kInsertKey, 0},
    {XK_Delete, ak::kDeleteKey, 0},
    {XK_Home, ak::kHomeKey, 0},
    {XK_Begin, ak::kBeginKey, 0},
    {XK_End, ak::kEndKey, 0},
    {XK_Prior, ak::kPageUpKey, 0},
    {XK_Next, ak::kPageDownKey, 0},
    {XK_Print, ak::kPrintScreenKey, 0},
    {XK_Help, ak::kHelpKey, 0},
    {XK_KP_Up, ak::kUpArrowKey, 0},
    {XK_KP_Down, ak::kDownArrowKey, 0},
    {XK_KP_Left, ak::kLeftArrowKey, 0},
    {XK_KP_Right, ak::kRightArrowKey, 0},
    {XK_KP_Insert, ak::kInsertKey, 0},
    {XK_KP_Delete, ak::kDeleteKey, 0},
    {XK_KP_Home, ak::kHomeKey, 0},
    {XK_KP_Begin, ak::kBeginKey, 0},
    {XK_KP_End, ak::kEndKey, 0},
    {XK_KP_Prior, ak::kPageUpKey, 0},
    {XK_KP_Next, ak::kPageDownKey, 0},
    {XK_BackSpace, 8, 0},
    {XK_Tab, 9, 0},
    {XK_ISO_Left_Tab, 25, 0},
    {XK_Return, 13, 0},
    {XK_Escape, 27, 0},
    // The native keypad Enter types ETX; its key code makes it Enter.
    {XK_KP_Enter, 3, 76},
    {XK_KP_0, '0', 82},
    {XK_KP_1, '1', 83},
    {XK_KP_2, '2', 84},
    {XK_KP_3, '3', 85},
    {XK_KP_4, '4', 86},
    {XK_KP_5, '5', 87},
    {XK_KP_6, '6', 88},
    {XK_KP_7, '7', 89},
    {XK_KP_8, '8', 91},
    {XK_KP_9, '9', 92},
    {XK_KP_Multiply, '*', 67},
    {XK_KP_Add, '+', 69},
    {XK_KP_Subtract, '-', 78},
    {XK_KP_Decimal, '.', 65},
    {XK_KP_Separator, ',', 65},
    {XK_KP_Divide, '/', 75},
};

// The key's characters as UTF-16; false for a key that types none (modifiers, dead keys,
// keysyms of control codes or beyond Unicode).
bool Characters(KeySym k, ak::ZnNativeEvent& out)
{
    if (k >= XK_F1 && k <= XK_F12)
    {
        out.characters[0] = char16_t(ak::kF1Key + (k - XK_F1));
        out.characterCount = 1;
        return true;
    }
    for (KeyChar const& row : kKeyChars)
        if (row.keysym == k)
        {
            out.characters[0] = row.character;
            out.characterCount = 1;
            out.keyCode = row.keyCode;
            return true;
        }
    unsigned long code = 0;
    if ((k >= 0x20 && k <= 0x7E) || (k >= 0xA0 && k <= 0xFF))
        code = k;
    else if (k >= 0x01000000 && k <= 0x0110FFFF)
        code = k - 0x01000000;
    else
        return false;
    // Control codes, surrogates and non-characters type nothing.
    if (code < 0x20 || (code >= 0x7F && code < 0xA0) || (code >= 0xD800 && code <= 0xDFFF) || (code & 0xFFFE) == 0xFFFE)
        return false;
    if (code <= 0xFFFF)
    {
        out.characters[0] = char16_t(code);
        out.characterCount = 1;
        return true;
    }
    code -= 0x10000;
    out.characters[0] = char16_t(0xD800 + (code >> 10));
    out.characters[1] = char16_t(0xDC00 + (code & 0x3FF));
    out.characterCount = 2;
    return true;
}

bool NearLastPress(NX11InputState const& state, XButtonEvent const& b)
{
    // X time is a 32-bit millisecond count that wraps.
    uint32_t const elapsed = uint32_t(b.time) - uint32_t(state.lastPressTime);
    return state.clickCount > 0 && b.button == state.lastPressButton && elapsed <= NX11InputState::kDoubleClickMs &&
           std::llabs(int64_t(b.x) - state.lastPressX) <= NX11InputState::kDoubleClickPixels &&
           std::llabs(int64_t(b.y) - state.lastPressY) <= NX11InputState::kDoubleClickPixels;
}

bool Button(XButtonEvent const& b, bool press, NX11InputState& state, ak::ZnNativeEvent& out)
{
    if (b.button >= 4 && b.button <= 7)
    {
        // Wheel buttons: one notch per press (4 up, 5 down, 6 left, 7 right); the release
        // means nothing.
        if (!press)
            return false;
        out.kind = ZnEventKind::kScroll;
        out.scrollDeltaY = b.button == 4 ? 1.0 : (b.button == 5 ? -1.0 : 0.0);
        out.scrollDeltaX = b.button == 6 ? 1.0 : (b.button == 7 ? -1.0 : 0.0);
        return true;
    }
    int const bit = ButtonBit(b.button);
    if (bit == 0)
        return false;
    if (press)
    {
        // Another button, a pause or a move starts the count again.
        state.clickCount = NearLastPress(state, b) ? (state.clickCount < INT_MAX ? state.clickCount + 1 : INT_MAX) : 1;
        state.lastPressButton = b.button;
        state.lastPressTime = b.time;
        state.lastPressX = b.x;
        state.lastPressY = b.y;
        state.pressedButtons |= bit;
    }
    else
        state.pressedButtons &= ~bit;
    out.clickCount = b.button == state.lastPressButton ? state.clickCount : 1;
    switch (b.button)
    {
    case Button1: out.kind = press ? ZnEventKind::kLeftDown : ZnEventKind::kLeftUp; break;
    case Button3: out.kind = press ? ZnEventKind::kRightDown : ZnEventKind::kRightUp; break;
    default: out.kind = press ? ZnEventKind::kOtherDown : ZnEventKind::kOtherUp; break;
    }
    return true;
}
} // namespace

bool NX11TranslateEvent(XEvent const& event, NX11ViewGeometry const& view, NX11InputState& state,
                        ak::ZnNativeEvent& out)
{
    if (!(view.scale > 0.0) || !std::isfinite(view.scale))
        return false;
    out = ak::ZnNativeEvent();
    out.view = view.view;
    switch (event.type)
    {
    case ButtonPress:
    case ButtonRelease:
    {
        XButtonEvent const& b = event.xbutton;
        KeepHeld(b.state, state);
        Place(b.x, b.y, view, state, out);
        return Button(b, event.type == ButtonPress, state, out);
    }
    case MotionNotify:
    {
        XMotionEvent const& m = event.xmotion;
        KeepHeld(m.state, state);
        Place(m.x, m.y, view, state, out);
        if ((m.state & Button1Mask) != 0)
            out.kind = ZnEventKind::kLeftDragged;
        else if ((m.state & Button3Mask) != 0)
            out.kind = ZnEventKind::kRightDragged;
        else if ((m.state & Button2Mask) != 0)
            out.kind = ZnEventKind::kOtherDragged;
        else
            out.kind = ZnEventKind::kMoved;
        return true;
    }
    case EnterNotify:
    case LeaveNotify:
    {
        XCrossingEvent const& c = event.xcrossing;
        // A grab's crossings are no move of the pointer.
        if (c.mode != NotifyNormal)
            return false;
        KeepHeld(c.state, state);
        Place(c.x, c.y, view, state, out);
        out.kind = event.type == EnterNotify ? ZnEventKind::kEntered : ZnEventKind::kExited;
        return true;
    }
    case KeyPress:
    case KeyRelease:
    {
        XKeyEvent const& k = event.xkey;
        KeepHeld(k.state, state);
        if (view.keymap == nullptr || !Characters(KeyOf(*view.keymap, k.keycode, k.state), out))
            return false;
        Place(k.x, k.y, view, state, out);
        out.kind = event.type == KeyPress ? ZnEventKind::kKeyDown : ZnEventKind::kKeyUp;
        return true;
    }
    default: return false;
    }
}
