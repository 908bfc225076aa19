// X events turned into the native records the editor view translates: one table of
// synthesised events, the pixel round trip through the view's conversion, and the
// dispatch path without allocation.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/windows/NWindowsTestSupport.h"
#include "gui/windows/x11/NX11Input.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using zn::appkit::ZnEventKind;
using zn::appkit::ZnNativeEvent;
namespace ak = zn::appkit;

// Events carry the time 1000 unless told otherwise, so two presses of one button at one place
// would count as a double click. Give times where the click count matters.
XEvent Button(int type, unsigned button, int x, int y, unsigned state = 0, Time time = 1000)
{
    XEvent e{};
    e.type = type;
    e.xbutton.button = button;
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.state = state;
    e.xbutton.time = time;
    return e;
}

XEvent Press(unsigned button, int x, int y, unsigned state = 0, Time time = 1000)
{
    return Button(ButtonPress, button, x, y, state, time);
}

// The state has no default here: X reports the buttons as they were before the event, so a release
// still carries its own button's mask. Release(1, 20, 30, b1) has to end with b0.
XEvent Release(unsigned button, int x, int y, unsigned state, Time time = 1000)
{
    return Button(ButtonRelease, button, x, y, state, time);
}

// The state alone says which buttons are held, with no press needed first: Button3Mask on a fresh
// input state gives a rightdrag with b2, and no button mask gives a plain move.
XEvent Motion(int x, int y, unsigned state = 0)
{
    XEvent e{};
    e.type = MotionNotify;
    e.xmotion.x = x;
    e.xmotion.y = y;
    e.xmotion.state = state;
    return e;
}

XEvent Crossing(int type, int x, int y, int mode = NotifyNormal)
{
    XEvent e{};
    e.type = type;
    e.xcrossing.x = x;
    e.xcrossing.y = y;
    e.xcrossing.mode = mode;
    return e;
}

XEvent Key(unsigned keycode, unsigned state = 0, int type = KeyPress)
{
    XEvent e{};
    e.type = type;
    e.xkey.keycode = keycode;
    e.xkey.state = state;
    e.xkey.x = 10;
    e.xkey.y = 20;
    return e;
}

// A keyboard of two levels from keycode 8, laid out as a PC keyboard's keys are.
enum Keycode : unsigned
{
    // 8 is the lowest keycode X allows. The codes run on without gaps, because Keyboard() turns a
    // code into a table index by subtracting kA.
    kA = 8,
    kOne,
    kKeypad1,
    kKeypad9,
    kKeypadEnter,
    kKeypadMultiply,
    kKeypadDecimal,
    kKeypad0,
    kKeypad8,
    kKeypad7,
    kKeypadAdd,
    kKeypadSubtract,
    kKeypadDivide,
    // Shares XK_KP_Delete as its plain symbol with kKeypadDecimal, so only the shifted level tells
    // them apart: 002c here and 002e there, both with key code 65.
    kKeypadComma,
    kUp,
    kF1,
    kF12,
    kHome,
    kPrior,
    kNext,
    kEnd,
    kInsert,
    kDelete,
    kHelp,
    kPrint,
    kReturn,
    kTab,
    kEscape,
    kBackSpace,
    kControl,
    kEAcute,
    kEuro,
    kGrinning,
    kDeadAcute,
    kUnicodeControl,
    // Has to stay last, as the size of the symbol table is taken from it. Neither level holds a
    // number, so the key gives Home's character f729 and no key code, unlike kKeypad7.
    kKeypadHomeOnly,
};

// Builds the map on the first call and returns the same object from then on. The geometry keeps a
// pointer to it, so it must outlive the tests, and the allocation test fetches it before counting
// starts.
NX11Keymap const& Keyboard()
{
    struct Row
    {
        Keycode code;
        KeySym plain;
        // NoSymbol means the key has no second level, and the plain symbol then counts with Shift
        // too: Shift with Escape still gives 001b.
        KeySym shifted;
    };
    static Row const rows[] = {
        {kA, XK_a, XK_A},
        {kOne, XK_1, XK_exclam},
        {kKeypad1, XK_KP_End, XK_KP_1},
        {kKeypad9, XK_KP_Prior, XK_KP_9},
        {kKeypadEnter, XK_KP_Enter, NoSymbol},
        {kKeypadMultiply, XK_KP_Multiply, XK_KP_Multiply},
        {kKeypadDecimal, XK_KP_Delete, XK_KP_Decimal},
        {kKeypad0, XK_KP_Insert, XK_KP_0},
        {kKeypad8, XK_KP_Up, XK_KP_8},
        {kKeypad7, XK_KP_Home, XK_KP_7},
        {kKeypadAdd, XK_KP_Add, XK_KP_Add},
        {kKeypadSubtract, XK_KP_Subtract, XK_KP_Subtract},
        {kKeypadDivide, XK_KP_Divide, XK_KP_Divide},
        {kKeypadComma, XK_KP_Delete, XK_KP_Separator},
        {kUp, XK_Up, NoSymbol},
        {kF1, XK_F1, XK_F1},
        {kF12, XK_F12, XK_F12},
        {kHome, XK_Home, NoSymbol},
        {kPrior, XK_Prior, NoSymbol},
        {kNext, XK_Next, NoSymbol},
        {kEnd, XK_End, NoSymbol},
        {kInsert, XK_Insert, NoSymbol},
        {kDelete, XK_Delete, NoSymbol},
        {kHelp, XK_Help, NoSymbol},
        {kPrint, XK_Print, XK_Sys_Req},
        {kReturn, XK_Return, NoSymbol},
        {kTab, XK_Tab, XK_ISO_Left_Tab},
        {kEscape, XK_Escape, NoSymbol},
        {kBackSpace, XK_BackSpace, XK_BackSpace},
        {kControl, XK_Control_L, NoSymbol},
        {kEAcute, XK_eacute, XK_Eacute},
        {kEuro, 0x010020AC, NoSymbol},
        {kGrinning, 0x0101F600, NoSymbol},
        {kDeadAcute, XK_dead_acute, NoSymbol},
        {kUnicodeControl, 0x01000007, NoSymbol},
        {kKeypadHomeOnly, XK_KP_Home, XK_KP_Home},
    };
    static NX11Keymap const map = [] {
        // Two symbols for each of the 36 codes from 8 to 43, which makes 72. A code without a row
        // would stay NoSymbol on both levels.
        std::vector<KeySym> syms(2 * (kKeypadHomeOnly - kA + 1), NoSymbol);
        for (Row const& r : rows)
        {
            // Plain and shifted symbols lie side by side: kOne is code 9, so its digit goes to
            // index 2 and the exclamation mark to index 3.
            syms[2 * (r.code - kA)] = r.plain;
            syms[2 * (r.code - kA) + 1] = r.shifted;
        }
        NX11Keymap m;
        m.Assign(kA, 2, syms);
        return m;
    }();
    return map;
}

std::string Number(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// The names are picked by the enum's integer value, so their order has to follow ZnEventKind. The
// index isn't checked: a kind added to the enum needs its name here before such a record is
// described.
char const* KindName(ZnEventKind k)
{
    static char const* const names[] = {"leftdown", "leftup",   "rightdown", "rightup",   "otherdown",
                                        "otherup",  "leftdrag", "rightdrag", "otherdrag", "moved",
                                        "scroll",   "keydown",  "keyup",     "entered",   "exited"};
    return names[int(k)];
}

// The record as one line; the held buttons after the event close it.
std::string Describe(ZnNativeEvent const& e, int buttons)
{
    std::string s = std::string(KindName(e.kind)) + " " + Number(e.x) + "," + Number(e.y);
    if (e.clickCount != 0)
        s += " n" + std::to_string(e.clickCount);
    if (e.modifierFlags != 0)
    {
        s += " m";
        if ((e.modifierFlags & ak::kCommandFlag) != 0)
            s += "C";
        if ((e.modifierFlags & ak::kOptionFlag) != 0)
            s += "O";
        if ((e.modifierFlags & ak::kShiftFlag) != 0)
            s += "S";
    }
    if (e.kind == ZnEventKind::kScroll)
        s += " s" + Number(e.scrollDeltaX) + "," + Number(e.scrollDeltaY);
    if (e.kind == ZnEventKind::kKeyDown || e.kind == ZnEventKind::kKeyUp)
    {
        // Characters are UTF-16 units of four hex digits each, parted by commas, so U+1F600 shows
        // as its surrogate pair d83d,de00.
        s += " c";
        for (int i = 0; i < e.characterCount; ++i)
        {
            char b[8];
            std::snprintf(b, sizeof b, "%s%04x", i > 0 ? "," : "", unsigned(e.characters[i]));
            s += b;
        }
        // Keypad records carry a key code. Letters and function keys are expected without one, so
        // a code set by mistake would show up as an extra k.
        if (e.keyCode != 0)
            s += " k" + std::to_string(e.keyCode);
    }
    return s + " b" + std::to_string(buttons);
}

// Runs each case's events in order and compares the lines of those that gave a record. Refused
// events add no line, so an empty list asserts that all of the case's events were refused. A left
// press at pixel 20,30 becomes 20.5 and 100 - 30.5 = 69.5.
TEST(NX11Input, XEventsToNativeRecords)
{
    struct Case
    {
        char const* name;
        std::vector<XEvent> input;
        // One line per event that makes a record.
        std::vector<std::string> records;
        // With scale 2 the view is 200 pixels high: pixel 3,5 gives 3.5 / 2 = 1.75 and (200 - 5.5)
        // / 2 = 97.25.
        double scale = 1.0;
        bool keymap = true;
    };
    // X numbers the middle button 2 and the right one 3, while the record's bits are 1 for left, 2
    // for right and 4 for middle. So b3 and b2 together show as b6.
    unsigned const b1 = Button1Mask;
    unsigned const b2 = Button2Mask;
    unsigned const b3 = Button3Mask;
    // Every position is the pixel's centre in points, y upwards from the bottom of a view
    // 100 pixels high.
    Case const cases[] = {
        {"left press and release",
         {Press(1, 20, 30), Release(1, 20, 30, b1)},
         {"leftdown 20.5,69.5 n1 b1", "leftup 20.5,69.5 n1 b0"}},
        {"right and middle buttons",
         {Press(3, 0, 99), Press(2, 199, 0, b3), Release(3, 199, 0, b3 | b2), Release(2, 199, 0, b2)},
         {"rightdown 0.5,0.5 n1 b2", "otherdown 199.5,99.5 n1 b6", "rightup 199.5,99.5 n1 b4",
          "otherup 199.5,99.5 n1 b0"}},
        {"Ctrl is Command, Alt Option, Shift Shift; no other modifier counts",
         {Press(1, 5, 5, ControlMask), Motion(5, 5, Mod1Mask | ShiftMask | b1),
          Motion(6, 5, LockMask | Mod2Mask | Mod4Mask | Mod5Mask)},
         {"leftdown 5.5,94.5 n1 mC b1", "leftdrag 5.5,94.5 mOS b1", "moved 6.5,94.5 b0"}},
        {"drags by the button held, left first",
         {Motion(1, 1, b3), Motion(1, 1, b2), Motion(1, 1, b3 | b1), Motion(1, 1, b2 | b3)},
         {"rightdrag 1.5,98.5 b2", "otherdrag 1.5,98.5 b4", "leftdrag 1.5,98.5 b3", "rightdrag 1.5,98.5 b6"}},
        {"wheel buttons: 4 and 5 vertical, 6 and 7 horizontal; releases and buttons beyond 7 make nothing",
         {Press(4, 3, 3), Release(4, 3, 3, 0), Press(5, 3, 3), Press(6, 3, 3), Press(7, 3, 3, ShiftMask),
          Press(8, 3, 3), Release(9, 3, 3, 0)},
         {"scroll 3.5,96.5 s0,1 b0", "scroll 3.5,96.5 s0,-1 b0", "scroll 3.5,96.5 s1,0 b0",
          "scroll 3.5,96.5 mS s-1,0 b0"}},
        {"entering and leaving; a grab's crossings make nothing",
         {Crossing(EnterNotify, 0, 0), Crossing(LeaveNotify, 250, -7), Crossing(EnterNotify, 5, 5, NotifyGrab),
          Crossing(LeaveNotify, 5, 5, NotifyUngrab)},
         {"entered 0.5,99.5 b0", "exited 250.5,106.5 b0"}},
        {"presses close in time and place count up",
         {Press(1, 10, 10, 0, 1000), Release(1, 10, 10, b1, 1050), Press(1, 13, 6, 0, 1300),
          Release(1, 13, 6, b1, 1350), Press(1, 9, 10, 0, 1800), Press(1, 9, 10, 0, 2301)},
         {"leftdown 10.5,89.5 n1 b1", "leftup 10.5,89.5 n1 b0", "leftdown 13.5,93.5 n2 b1", "leftup 13.5,93.5 n2 b0",
          "leftdown 9.5,89.5 n3 b1", "leftdown 9.5,89.5 n1 b1"}},
        {"another button or a move beyond 4 pixels starts again",
         {Press(1, 10, 10, 0, 0), Press(3, 10, 10, 0, 100), Press(1, 10, 10, 0, 200), Press(1, 15, 10, 0, 300),
          Press(1, 15, 14, 0, 400)},
         {"leftdown 10.5,89.5 n1 b1", "rightdown 10.5,89.5 n1 b2", "leftdown 10.5,89.5 n1 b1",
          "leftdown 15.5,89.5 n1 b1", "leftdown 15.5,85.5 n2 b1"}},
        {"the server's millisecond clock wraps",
         {Press(1, 10, 10, 0, 0xFFFFFF00u), Press(1, 10, 10, 0, 0x50)},
         {"leftdown 10.5,89.5 n1 b1", "leftdown 10.5,89.5 n2 b1"}},
        {"letters and digits ignore every modifier but Shift and Caps Lock",
         {Key(kA), Key(kA, ShiftMask), Key(kA, LockMask), Key(kA, ControlMask | Mod5Mask),
          Key(kA, Mod1Mask, KeyRelease), Key(kOne), Key(kOne, ShiftMask | LockMask)},
         {"keydown 10.5,79.5 c0061 b0", "keydown 10.5,79.5 mS c0041 b0", "keydown 10.5,79.5 c0041 b0",
          "keydown 10.5,79.5 mC c0061 b0", "keyup 10.5,79.5 mO c0061 b0", "keydown 10.5,79.5 c0031 b0",
          "keydown 10.5,79.5 mS c0021 b0"}},
        {"the keypad is its number with the native key code, whatever Num Lock says",
         {Key(kKeypad1), Key(kKeypad1, Mod2Mask), Key(kKeypad1, ShiftMask), Key(kKeypad9), Key(kKeypad0), Key(kKeypad8),
          Key(kKeypad7), Key(kKeypadEnter), Key(kKeypadMultiply), Key(kKeypadAdd), Key(kKeypadSubtract),
          Key(kKeypadDecimal), Key(kKeypadComma), Key(kKeypadDivide, 0, KeyRelease), Key(kKeypadHomeOnly)},
         {"keydown 10.5,79.5 c0031 k83 b0", "keydown 10.5,79.5 c0031 k83 b0", "keydown 10.5,79.5 mS c0031 k83 b0",
          "keydown 10.5,79.5 c0039 k92 b0", "keydown 10.5,79.5 c0030 k82 b0", "keydown 10.5,79.5 c0038 k91 b0",
          "keydown 10.5,79.5 c0037 k89 b0", "keydown 10.5,79.5 c0003 k76 b0", "keydown 10.5,79.5 c002a k67 b0",
          "keydown 10.5,79.5 c002b k69 b0", "keydown 10.5,79.5 c002d k78 b0", "keydown 10.5,79.5 c002e k65 b0",
          "keydown 10.5,79.5 c002c k65 b0", "keyup 10.5,79.5 c002f k75 b0", "keydown 10.5,79.5 cf729 b0"}},
        {"function keys give the key table's characters",
         {Key(kUp), Key(kF1, ShiftMask), Key(kF12), Key(kHome), Key(kPrior), Key(kNext), Key(kEnd), Key(kInsert),
          Key(kDelete), Key(kHelp), Key(kPrint)},
         {"keydown 10.5,79.5 cf700 b0", "keydown 10.5,79.5 mS cf704 b0", "keydown 10.5,79.5 cf70f b0",
          "keydown 10.5,79.5 cf729 b0", "keydown 10.5,79.5 cf72c b0", "keydown 10.5,79.5 cf72d b0",
          "keydown 10.5,79.5 cf72b b0", "keydown 10.5,79.5 cf727 b0", "keydown 10.5,79.5 cf728 b0",
          "keydown 10.5,79.5 cf746 b0", "keydown 10.5,79.5 cf72e b0"}},
        {"Return, Tab, back tab, Escape and BackSpace give their control characters",
         {Key(kReturn), Key(kTab), Key(kTab, ShiftMask), Key(kEscape, ShiftMask), Key(kBackSpace)},
         {"keydown 10.5,79.5 c000d b0", "keydown 10.5,79.5 c0009 b0", "keydown 10.5,79.5 mS c0019 b0",
          "keydown 10.5,79.5 mS c001b b0", "keydown 10.5,79.5 c0008 b0"}},
        {"Latin-1 and Unicode keysyms become UTF-16",
         {Key(kEAcute), Key(kEAcute, ShiftMask), Key(kEuro), Key(kGrinning)},
         {"keydown 10.5,79.5 c00e9 b0", "keydown 10.5,79.5 mS c00c9 b0", "keydown 10.5,79.5 c20ac b0",
          "keydown 10.5,79.5 cd83d,de00 b0"}},
        {"keys that type nothing: modifiers, dead keys, control codes, keycodes outside the map",
         {Key(kControl), Key(kDeadAcute), Key(kUnicodeControl), Key(7), Key(200), Key(0xFFFFFFFFu)},
         {}},
        {"no keyboard map, no key record", {Key(kA)}, {}, 1.0, false},
        {"other kinds make nothing",
         {[] {
              XEvent e{};
              e.type = Expose;
              return e;
          }(),
          [] {
              XEvent e{};
              e.type = FocusIn;
              return e;
          }()},
         {}},
        {"scale 2: points are half the pixels",
         {Press(1, 3, 5), Motion(0, 199)},
         {"leftdown 1.75,97.25 n1 b1", "moved 0.25,0.25 b0"},
         2.0},
        {"a view without a usable scale makes nothing", {Press(1, 3, 5)}, {}, 0.0},
    };
    int view = 0;
    for (Case const& k : cases)
    {
        NX11ViewGeometry geometry;
        geometry.view = &view;
        geometry.scale = k.scale;
        // Keeps the view 100 points high at each usable scale. A scale of 0 falls back to 100
        // pixels, so the scale is the sole reason for that case to be refused.
        geometry.heightPixels = int(100 * (k.scale > 0 ? k.scale : 1.0));
        geometry.keymap = k.keymap ? &Keyboard() : nullptr;
        // A new state for each case, or clicks would count on from the case before. Within a case
        // each press is measured from the last: 13,6 is within 4 pixels of 10,10 and 300 ms later,
        // giving n2; 9,10 comes 500 ms after that, giving n3; 501 ms later the count starts again.
        // Across the wrap, 0xFFFFFF00 to 0x50 is a step of 0x150, or 336 ms.
        NX11InputState state;
        std::vector<std::string> records;
        for (XEvent const& e : k.input)
        {
            ZnNativeEvent out;
            if (NX11TranslateEvent(e, geometry, state, out))
            {
                EXPECT_EQ(out.view, &view) << k.name;
                // The buttons are read right after their event, because the next one may change
                // the state.
                records.push_back(Describe(out, state.pressedButtons));
            }
        }
        EXPECT_EQ(records, k.records) << k.name;
    }
}

// X pixel -> record point -> the view's pixel: every row and column comes back, the
// bottom row h - 1 and the right column included.
TEST(NX11Input, EveryPixelMapsBackToItself)
{
    struct Case
    {
        double scale;
        int width;
        int height;
    };
    // Scale 1.5 with odd sizes makes points that floating point can't hold exactly. Pixel 0
    // becomes 0.5 / 1.5, which scales back to about 0.5, and the half pixel of room on either side
    // keeps rounding from reaching a neighbour.
    Case const cases[] = {{1.0, 200, 100}, {2.0, 400, 200}, {1.5, 301, 151}, {2.0, 1, 1}};
    for (Case const& k : cases)
    {
        NX11ViewGeometry geometry;
        geometry.scale = k.scale;
        geometry.heightPixels = k.height;
        NX11InputState state;
        // Counts each wrong pixel, while only the first three of a case are reported singly; a
        // broken conversion could otherwise print 80000 failures for the 400 by 200 view.
        int wrong = 0;
        for (int y = 0; y < k.height; ++y)
            for (int x = 0; x < k.width; ++x)
            {
                ZnNativeEvent out;
                ASSERT_TRUE(NX11TranslateEvent(Motion(x, y), geometry, state, out));
                NVector2DT<int> const back =
                    NWindowSystemCocoa::ViewPointToPixel(NVector2DT<double>(out.x, out.y), k.scale, k.height);
                if (back != NVector2DT<int>(x, y) && ++wrong <= 3)
                    ADD_FAILURE() << "scale " << k.scale << ": pixel (" << x << "," << y << ") came back as (" << back.x
                                  << "," << back.y << ")";
            }
        EXPECT_EQ(wrong, 0) << "scale " << k.scale;
    }
    // Points just off a view 10 pixels high fall on the pixels beyond its edges, not on
    // its first row or column.
    struct Off
    {
        NVector2DT<double> point;
        NVector2DT<int> pixel;
    };
    // The point -0.25 has to round down to column -1, where cutting off the fraction would give 0.
    // Rows count from the top: y 0 is the bottom row 9, y -0.25 lies below it at 10, and y 10 is
    // just above the view, at -1.
    Off const off[] = {{{-0.25, 0.0}, {-1, 9}}, {{0.0, -0.25}, {0, 10}}, {{5.0, 10.0}, {5, -1}}};
    for (Off const& o : off)
        EXPECT_EQ(NWindowSystemCocoa::ViewPointToPixel(o.point, 1.0, 10), o.pixel) << o.point.x << "," << o.point.y;
}

using windowstest::Headless;

// Counts the events that reach it and then handles them as NControl does. The count shows the
// allocation test that its records were really delivered.
class Counter : public NControl
{
public:
    int Event(NSystemEventParams const& e) override
    {
        ++events;
        return NControl::Event(e);
    }
    int events = 0;
};

// Translates the event and dispatches its record with the buttons it holds, as the
// backend's pump does; false when it gives no record.
bool Dispatch(NWindowSystemCocoa& system, XEvent const& e, NX11ViewGeometry const& geometry, NX11InputState& state)
{
    ZnNativeEvent out;
    if (!NX11TranslateEvent(e, geometry, state, out))
        return false;
    // Set before the record is handled, so that anything asking the backend for the held buttons
    // meanwhile gets those after this event: 1 during a left press, 0 during its release.
    NHeadlessBackend::Get().pressedButtons = state.pressedButtons;
    system.HandleNativeEvent(out);
    return true;
}

// An X event becomes a dispatched record without touching the heap.
TEST(NX11Input, TranslatingAndDispatchingAllocatesNothing)
{
    Headless m;
    Counter top;
    NX11ViewGeometry geometry;
    // The window is 200 by 100 pixels, so the geometry's height has to be 100 as well. The scale
    // keeps its default, which must be usable, as a scale of 0 gives no records.
    geometry.view = windowstest::MakeWindow(m.system, top, 200, 100);
    geometry.heightPixels = 100;
    geometry.keymap = &Keyboard();
    NX11InputState state;
    // Away from the window's edges, where a press starts no resize.
    std::vector<XEvent> const input = {Crossing(EnterNotify, 100, 0),
                                       Motion(100, 50),
                                       Press(1, 100, 50),
                                       Motion(102, 51, Button1Mask),
                                       Release(1, 102, 51, Button1Mask),
                                       Press(4, 102, 51),
                                       Key(kA),
                                       Key(kA, 0, KeyRelease),
                                       Key(kKeypadEnter),
                                       Key(kUp),
                                       Crossing(LeaveNotify, 300, 5)};
    // The results of Dispatch are not looked at, which is why the event count is compared at the
    // end: a pass in which nothing was translated could also allocate nothing.
    auto const run = [&] {
        for (XEvent const& e : input)
            Dispatch(m.system, e, geometry, state);
    };
    run(); // the first pass may set up what the control tree keeps
    int const before = top.events;
    {
        zntest::AllocationScope scope;
        run();
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_GT(top.events, before);
    m.system.DestroyWindowControl(top);
}
// A drag from the window's corner to the far end of X's 16-bit range resizes it beyond any
// buffer: the paint is dropped, and the process goes on.
TEST(NX11Input, ADragBeyondAnyScreenDoesNotEndTheProcess)
{
    Headless m;
    NControl top;
    NX11ViewGeometry geometry;
    geometry.view = windowstest::MakeWindow(m.system, top, 200, 100);
    geometry.heightPixels = 100;
    NX11InputState state;
    // 199,99 is the bottom right pixel of the 200 by 100 window, where a press takes hold of the
    // corner. 32767 is the largest signed 16-bit coordinate.
    for (XEvent const& e :
         {Press(1, 199, 99), Motion(32767, 32767, Button1Mask), Release(1, 32767, 32767, Button1Mask)})
    {
        // Starts as false, so an exception, which skips the assignment, also ends the test at the
        // assertion below.
        bool translated = false;
        EXPECT_NO_THROW(translated = Dispatch(m.system, e, geometry, state));
        ASSERT_TRUE(translated);
    }
    // The corner moves by 32767 - 199 = 32568 pixels from a width of 200, so the new width lies
    // well above 30000.
    EXPECT_GT(top.size.x, 30000);
    // The control has taken its new size, yet the window's pixel buffer reports the default size,
    // as no buffer of that extent was made.
    EXPECT_EQ(NWindowSystemCocoa::Find(top)->Pixels().GetSize(), NVector2DT<int>());
    m.system.DestroyWindowControl(top);
}
} // namespace
