#pragma once

// The input script both X11 input tests run: xdotool steps (moves, clicks, the wheel, keys
// with Ctrl, Alt and Shift, the keypad) and the native events the same input is injected
// as on the headless backend, with the recording window system whose traces they compare.
// The view is kWidth x kHeight at (50, 50) on the screen, the pointer starts at (0, 0).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gui/core/NControl.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/windows/NWindowsTestSupport.h"

namespace x11input
{
using zn::appkit::ZnEventKind;
using zn::appkit::ZnNativeEvent;
namespace ak = zn::appkit;

constexpr int kWidth = 200;
constexpr int kHeight = 100;
// Where the view's window lies on the screen.
constexpr int kLeft = 50;
constexpr int kTop = 50;

// Records every record the view hands to the control tree; handles none.
using windowstest::RecordingSystem;

inline char const* KindName(ZnEventKind k)
{
    static char const* const names[] = {"leftdown", "leftup",   "rightdown", "rightup",   "otherdown",
                                        "otherup",  "leftdrag", "rightdrag", "otherdrag", "moved",
                                        "scroll",   "keydown",  "keyup",     "entered",   "exited"};
    return names[int(k)];
}

// A native event as the headless backend is given it: a pixel of the view as the point of
// its lower-left corner (y upwards), and the buttons the system reports held.
struct Injected
{
    ZnNativeEvent event;
    int buttons = 0;
};

inline Injected Mouse(ZnEventKind kind, int column, int row, int clicks = 0, int buttons = 0, uint32_t mods = 0)
{
    Injected i;
    i.event.kind = kind;
    i.event.x = column;
    i.event.y = kHeight - 1 - row;
    i.event.clickCount = clicks;
    i.event.modifierFlags = mods;
    i.buttons = buttons;
    return i;
}

inline Injected Wheel(int column, int row, double dx, double dy)
{
    Injected i = Mouse(ZnEventKind::kScroll, column, row);
    i.event.scrollDeltaX = dx;
    i.event.scrollDeltaY = dy;
    return i;
}

// Keys are typed with the pointer where the modifier step left it.
constexpr int kKeyColumn = 41;
constexpr int kKeyRow = 21;

inline Injected KeyEvent(ZnEventKind kind, char16_t c, uint16_t keyCode = 0, uint32_t mods = 0)
{
    Injected i = Mouse(kind, kKeyColumn, kKeyRow, 0, 0, mods);
    i.event.characters[0] = c;
    i.event.characterCount = 1;
    i.event.keyCode = keyCode;
    return i;
}

// Down and up of a key without modifiers.
inline std::vector<Injected> Typed(std::vector<std::pair<char16_t, uint16_t>> keys)
{
    std::vector<Injected> r;
    for (auto const& [c, code] : keys)
    {
        r.push_back(KeyEvent(ZnEventKind::kKeyDown, c, code));
        r.push_back(KeyEvent(ZnEventKind::kKeyUp, c, code));
    }
    return r;
}

struct Step
{
    char const* name;
    std::vector<std::string> xdotool;
    std::vector<Injected> injected;
};

// The steps for the view's X window w.
inline std::vector<Step> Script(std::string const& w)
{
    uint32_t const cmd = ak::kCommandFlag;
    uint32_t const opt = ak::kOptionFlag;
    uint32_t const shift = ak::kShiftFlag;
    using K = ZnEventKind;
    return {
        {"entering", {"mousemove", "--window", w, "20", "30"}, {Mouse(K::kEntered, 20, 30), Mouse(K::kMoved, 20, 30)}},
        {"a click", {"click", "1"}, {Mouse(K::kLeftDown, 20, 30, 1, 1), Mouse(K::kLeftUp, 20, 30, 1, 0)}},
        {"a double click on the bottom-right pixel",
         {"mousemove", "--window", w, "199", "99", "click", "--repeat", "2", "1"},
         {Mouse(K::kMoved, 199, 99), Mouse(K::kLeftDown, 199, 99, 1, 1), Mouse(K::kLeftUp, 199, 99, 1, 0),
          Mouse(K::kLeftDown, 199, 99, 2, 1), Mouse(K::kLeftUp, 199, 99, 2, 0)}},
        {"a drag",
         {"mousemove", "--window", w, "100", "50", "mousedown", "1", "mousemove", "--window", w, "120", "60", "mouseup",
          "1"},
         {Mouse(K::kMoved, 100, 50), Mouse(K::kLeftDown, 100, 50, 1, 1), Mouse(K::kLeftDragged, 120, 60, 0, 1),
          Mouse(K::kLeftUp, 120, 60, 1, 0)}},
        {"right and middle buttons",
         {"mousemove", "--window", w, "5", "5", "click", "3", "click", "2"},
         {Mouse(K::kMoved, 5, 5), Mouse(K::kRightDown, 5, 5, 1, 2), Mouse(K::kRightUp, 5, 5, 1, 0),
          Mouse(K::kOtherDown, 5, 5, 1, 4), Mouse(K::kOtherUp, 5, 5, 1, 0)}},
        {"Ctrl+left click is a left click with Command",
         {"mousemove", "--window", w, "40", "20", "keydown", "ctrl", "click", "1", "keyup", "ctrl"},
         {Mouse(K::kMoved, 40, 20), Mouse(K::kLeftDown, 40, 20, 1, 1, cmd), Mouse(K::kLeftUp, 40, 20, 1, 0, cmd)}},
        {"a move with Alt and Shift",
         {"keydown", "alt+shift", "mousemove", "--window", w, std::to_string(kKeyColumn), std::to_string(kKeyRow),
          "keyup", "alt+shift"},
         {Mouse(K::kMoved, kKeyColumn, kKeyRow, 0, 0, opt | shift)}},
        {"the wheel: up, down, and a horizontal notch the view ignores",
         {"click", "4", "click", "5", "click", "6"},
         {Wheel(kKeyColumn, kKeyRow, 0, 1.0), Wheel(kKeyColumn, kKeyRow, 0, -1.0), Wheel(kKeyColumn, kKeyRow, 1.0, 0)}},
        // xdotool lets the modifier go before the key, so the key comes up without it.
        {"letters and a digit with Ctrl, Alt and Shift",
         {"key", "a", "ctrl+a", "alt+a", "shift+a", "7"},
         {KeyEvent(K::kKeyDown, 'a'), KeyEvent(K::kKeyUp, 'a'), KeyEvent(K::kKeyDown, 'a', 0, cmd),
          KeyEvent(K::kKeyUp, 'a'), KeyEvent(K::kKeyDown, 'a', 0, opt), KeyEvent(K::kKeyUp, 'a'),
          KeyEvent(K::kKeyDown, 'A', 0, shift), KeyEvent(K::kKeyUp, 'a'), KeyEvent(K::kKeyDown, '7'),
          KeyEvent(K::kKeyUp, '7')}},
        // Help by its keysym's number: xdotool takes the name for its help command.
        {"function keys",
         {"key", "Up", "F1", "F12", "Delete", "BackSpace", "Home", "End", "Prior", "Next", "Insert", "0xff6a", "Print"},
         Typed({{ak::kUpArrowKey, 0},
                {ak::kF1Key, 0},
                {char16_t(ak::kF1Key + 11), 0},
                {ak::kDeleteKey, 0},
                {8, 0},
                {ak::kHomeKey, 0},
                {ak::kEndKey, 0},
                {ak::kPageUpKey, 0},
                {ak::kPageDownKey, 0},
                {ak::kInsertKey, 0},
                {ak::kHelpKey, 0},
                {ak::kPrintScreenKey, 0}})},
        {"Return, Tab, back tab and Escape",
         {"key", "Return", "Tab", "shift+Tab", "Escape"},
         {KeyEvent(K::kKeyDown, 13), KeyEvent(K::kKeyUp, 13), KeyEvent(K::kKeyDown, 9), KeyEvent(K::kKeyUp, 9),
          KeyEvent(K::kKeyDown, 25, 0, shift), KeyEvent(K::kKeyUp, 9), KeyEvent(K::kKeyDown, 27),
          KeyEvent(K::kKeyUp, 27)}},
        {"the keypad",
         {"key", "KP_Enter", "KP_1", "KP_9", "KP_0", "KP_8", "KP_Multiply", "KP_Add", "KP_Subtract", "KP_Decimal",
          "KP_Divide"},
         Typed({{3, 76},
                {'1', 83},
                {'9', 92},
                {'0', 82},
                {'8', 91},
                {'*', 67},
                {'+', 69},
                {'-', 78},
                {'.', 65},
                {'/', 75}})},
        {"leaving", {"mousemove", "0", "0"}, {Mouse(K::kExited, -kLeft, -kTop)}},
    };
}

// What the view did with a list of native events.
struct Side
{
    std::vector<std::string> kinds;
    std::vector<std::string> trace;
    std::vector<bool> answers;
};

// Hands the events to the view. With buttons given, the headless backend reports those
// held during each event; without, the events carry their own.
inline Side Deliver(RecordingSystem& system, void* view, std::vector<ZnNativeEvent> const& events,
                    std::vector<int> const& buttons = {})
{
    Side s;
    system.trace.clear();
    for (size_t i = 0; i < events.size(); ++i)
    {
        ZnNativeEvent e = events[i];
        e.view = view;
        if (i < buttons.size())
            NHeadlessBackend::Get().pressedButtons = buttons[i];
        s.kinds.push_back(KindName(e.kind));
        s.answers.push_back(system.HandleNativeEvent(e));
    }
    s.trace = system.trace;
    return s;
}

// The injected side of a step.
inline Side DeliverInjected(RecordingSystem& system, void* view, Step const& step)
{
    std::vector<ZnNativeEvent> events;
    std::vector<int> buttons;
    for (Injected const& i : step.injected)
    {
        events.push_back(i.event);
        buttons.push_back(i.buttons);
    }
    return Deliver(system, view, events, buttons);
}

// The step injected after its X input was delivered gives the same kinds, records and
// answers; the X side's records join the whole script's.
inline void ExpectTheInjectedSide(RecordingSystem& system, void* view, Step const& step, Side const& fromX,
                                  std::vector<std::string>& whole)
{
    Side const injected = DeliverInjected(system, view, step);
    EXPECT_EQ(fromX.kinds, injected.kinds) << step.name;
    EXPECT_EQ(fromX.trace, injected.trace) << step.name;
    EXPECT_EQ(fromX.answers, injected.answers) << step.name;
    whole.insert(whole.end(), fromX.trace.begin(), fromX.trace.end());
}

// A few records of the whole script as the control tree sees them.
inline void ExpectTheSampleRecords(std::vector<std::string> const& whole)
{
    std::vector<std::string> const samples = {
        "t0 (20,30) f1",        "t6 (199,99) f1",     "t9 (120,60) f1",      "t1 (5,5) f4",
        "t2 (5,5) f2",          "t0 (40,20) f17",     "t9 (41,21) f96",      "t10 (41,21) f0 w120",
        "t10 (41,21) f0 w-120", "t15 (41,21) f0 c97", "t13 (41,21) f16 k65", "t13 (41,21) f0 k30",
        "t13 (41,21) f0 k311",  "t13 (41,21) f0 k13", "t13 (41,21) f0 k257", "t14 (41,21) f0 k270"};
    for (std::string const& r : samples)
        EXPECT_NE(std::find(whole.begin(), whole.end(), r), whole.end()) << r;
}
} // namespace x11input
