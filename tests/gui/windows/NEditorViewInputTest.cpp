// Native events injected into the application's queue and turned into the control
// tree's records by the editor view: one table of inputs and the records they give.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "platform/layers/appkit/ZnEventTrace.h"
#include "platform/layers/appkit/ZnNativeEvent.h"
#include "tests/gui/windows/NWindowsTestSupport.h"

namespace
{
using zn::appkit::ZnEventKind;
using zn::appkit::ZnNativeEvent;
namespace ak = zn::appkit;

using windowstest::RecordingSystem;
using Manager = windowstest::HeadlessT<RecordingSystem>;

// The window: counts the presses the control tree hands it.
class Recorder : public NControl
{
public:
    // Counts left presses and passes every event on to the base class, whose answer is returned,
    // so the counting does not change how an event is handled.
    int Event(NSystemEventParams const& e) override
    {
        if (e.type == NSystemEventParams::kLeftDown)
            ++presses;
        return NControl::Event(e);
    }
    int presses = 0;
};

// Coordinates are in points with y growing upwards from the bottom edge. The view is left unset,
// because the tables are built before their windows exist; an event must be given its view before
// it can reach a window.
ZnNativeEvent Mouse(ZnEventKind kind, double x, double y, int clicks = 1, uint32_t mods = 0)
{
    ZnNativeEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.clickCount = clicks;
    e.modifierFlags = mods;
    return e;
}

// Scrolls at the point (10, 10), which appears as (10,89) in the records of a window 100 pixels
// high.
ZnNativeEvent Scroll(double dx, double dy)
{
    ZnNativeEvent e = Mouse(ZnEventKind::kScroll, 10, 10);
    e.scrollDeltaX = dx;
    e.scrollDeltaY = dy;
    return e;
}

// Keys carry a pointer position too, here (10, 10). Both character slots are filled, so a count of
// 2 describes two real characters; the table expects no record from such an event.
ZnNativeEvent Key(ZnEventKind kind, char16_t c, uint16_t virtualKey = 0, uint32_t mods = 0, int count = 1)
{
    ZnNativeEvent e;
    e.kind = kind;
    e.x = 10;
    e.y = 10;
    e.characters[0] = c;
    e.characters[1] = c;
    e.characterCount = count;
    e.keyCode = virtualKey;
    e.modifierFlags = mods;
    return e;
}

// A top window with its view and, on request, a modal pop-up that it owns. It uses the manager's
// system, so it has to be declared after the manager and is then destroyed before it.
struct Window
{
    explicit Window(Manager& m, bool withPopup = false)
    {
        top.id = NStringT<60>("win");
        view = windowstest::MakeWindow(m.system, top, 200, 100);
        if (withPopup)
        {
            popup.id = NStringT<60>("popup");
            popup.size = NVector2DT<int>(50, 50);
            m.system.CreateWindowControl(popup, NStringT<60>(), 0, NVector2DT<int>(), popup.size, 0);
            popup.SetA(NControl::kModal, true);
            popup.SetB(NControl::kShownModally, true);
            popup.SetB(NControl::kCloseModalOnDeactivation, true);
            // The link is made in both directions, and the destructor has to undo both.
            popup.ownerWindow = &top;
            top.ownedWindows.Add(&popup);
        }
    }
    // Members are destroyed in reverse order, the pop-up before the top window. Cutting the links
    // first keeps either from holding a pointer to a control that is already gone.
    ~Window()
    {
        top.ownedWindows.Clear();
        popup.ownerWindow = nullptr;
    }
    // Copying is ruled out because the two controls refer to each other by address.
    Window(Window const&) = delete;
    Window& operator=(Window const&) = delete;
    Recorder top;
    NControl popup;
    // Borrowed from the window system; the destructor does not delete it.
    NHeadlessView* view = nullptr;
};

// A record reads: t and the type, the position with y counted down from the top, f and the flags,
// then w for the wheel, k for the key or c for the character. In a window 100 pixels high, y 30
// becomes row 99 - 30 = 69. The types in `handles` are the ones answered as handled, which decides
// whether a second record follows.
TEST(EditorViewInput, NativeEventsToRecords)
{
    struct Case
    {
        char const* name;
        std::vector<ZnNativeEvent> input;
        std::set<int> handles; // types the window handles
        std::vector<std::string> records;
        std::vector<bool> answers; // one per input
        // Comes last with a default, so cases without a pop-up can leave it out.
        bool popup = false;
    };
    // Despite its name this is the Command flag. In the records it adds 16, Alt 32 and Shift 64,
    // on top of 1 for the left, 2 for the middle and 4 for the right button: left with Command
    // gives 17.
    uint32_t const ctrl = ak::kCommandFlag;
    uint32_t const alt = ak::kOptionFlag;
    uint32_t const shift = ak::kShiftFlag;
    // A wheel delta is multiplied by 120 and cut to a whole number: -2.5 gives -300, while 1/121
    // gives less than 1 and no record. A key press sends its character first and the key only if
    // the character was not handled. Keypad digits are 256 plus the digit, so 9 gives 265. A
    // double click that is not handled is sent again as a single press.
    Case const cases[] = {
        // The pointer falls on pixel centres: the bottom edge (y 0) is the last row.
        {"press and release",
         {Mouse(ZnEventKind::kLeftDown, 20, 30), Mouse(ZnEventKind::kLeftUp, 20, 0)},
         {0, 3},
         {"t0 (20,69) f1", "t3 (20,99) f0"},
         {true, true}},
        {"right and middle buttons",
         {Mouse(ZnEventKind::kRightDown, 1, 1), Mouse(ZnEventKind::kOtherDown, 2, 2)},
         {},
         {"t1 (1,98) f4", "t2 (2,97) f2"},
         {false, false}},
        {"Ctrl+left is a left press with Command",
         {Mouse(ZnEventKind::kLeftDown, 5, 5, 1, ctrl)},
         {0},
         {"t0 (5,94) f17"},
         {true}},
        {"Alt and Shift", {Mouse(ZnEventKind::kMoved, 5, 5, 0, alt | shift)}, {9}, {"t9 (5,94) f96"}, {true}},
        {"drag", {Mouse(ZnEventKind::kLeftDragged, 7, 8)}, {}, {"t9 (7,91) f0"}, {false}},
        {"an unhandled double click comes again single",
         {Mouse(ZnEventKind::kLeftDown, 3, 3, 2)},
         {},
         {"t6 (3,96) f1", "t0 (3,96) f1"},
         {false}},
        {"a handled double click", {Mouse(ZnEventKind::kLeftDown, 3, 3, 2)}, {6}, {"t6 (3,96) f1"}, {true}},
        {"right double click",
         {Mouse(ZnEventKind::kRightDown, 3, 3, 2)},
         {},
         {"t7 (3,96) f4", "t1 (3,96) f4"},
         {false}},
        {"wheel one step", {Scroll(0, 1.0)}, {10}, {"t10 (10,89) f0 w120"}, {true}},
        {"wheel down", {Scroll(0, -2.5)}, {}, {"t10 (10,89) f0 w-300"}, {false}},
        {"horizontal-only scroll and tiny deltas give nothing",
         {Scroll(3.0, 0), Scroll(0, 1.0 / 121)},
         {10},
         {},
         {false, false}},
        {"a: character, then the key",
         {Key(ZnEventKind::kKeyDown, 'a')},
         {},
         {"t15 (10,89) f0 c97", "t13 (10,89) f0 k65"},
         {false}},
        {"a handled as a character", {Key(ZnEventKind::kKeyDown, 'a')}, {15}, {"t15 (10,89) f0 c97"}, {true}},
        {"key up sends no character", {Key(ZnEventKind::kKeyUp, 'a')}, {}, {"t14 (10,89) f0 k65"}, {false}},
        {"an unhandled digit is answered handled",
         {Key(ZnEventKind::kKeyDown, '7')},
         {},
         {"t15 (10,89) f0 c55", "t13 (10,89) f0 k55"},
         {true}},
        {"Ctrl+A sends no character", {Key(ZnEventKind::kKeyDown, 'a', 0, ctrl)}, {}, {"t13 (10,89) f16 k65"}, {false}},
        {"Alt+A sends no character", {Key(ZnEventKind::kKeyDown, 'a', 0, alt)}, {13}, {"t13 (10,89) f32 k65"}, {true}},
        {"the up arrow sends only its key",
         {Key(ZnEventKind::kKeyDown, ak::kUpArrowKey)},
         {},
         {"t13 (10,89) f0 k30"},
         {false}},
        {"function keys and deletes",
         {Key(ZnEventKind::kKeyDown, ak::kF1Key + 11), Key(ZnEventKind::kKeyDown, ak::kDeleteKey),
          Key(ZnEventKind::kKeyDown, 127), Key(ZnEventKind::kKeyDown, ak::kBeginKey),
          Key(ZnEventKind::kKeyDown, ak::kPrintKey), Key(ZnEventKind::kKeyDown, ak::kHelpKey)},
         {13},
         {"t13 (10,89) f0 k311", "t13 (10,89) f0 k127", "t13 (10,89) f0 k8", "t13 (10,89) f0 k1", "t13 (10,89) f0 k321",
          "t13 (10,89) f0 k114"},
         {true, true, true, true, true, true}},
        {"return and tab: character first",
         {Key(ZnEventKind::kKeyDown, 13), Key(ZnEventKind::kKeyDown, 25)},
         {},
         {"t15 (10,89) f0 c13", "t13 (10,89) f0 k13", "t15 (10,89) f0 c9", "t13 (10,89) f0 k9"},
         {false, false}},
        {"keypad Enter is 13",
         {Key(ZnEventKind::kKeyDown, 3, 76)},
         {13},
         {"t15 (10,89) f0 c3", "t13 (10,89) f0 k13"},
         {true}},
        {"keypad digits and operators",
         {Key(ZnEventKind::kKeyDown, '1', 83), Key(ZnEventKind::kKeyDown, '9', 92), Key(ZnEventKind::kKeyUp, '*', 67)},
         {13, 14},
         {"t15 (10,89) f0 c49", "t13 (10,89) f0 k257", "t15 (10,89) f0 c57", "t13 (10,89) f0 k265",
          "t14 (10,89) f0 k266"},
         {true, true, true}},
        {"two characters are no key", {Key(ZnEventKind::kKeyDown, 'a', 0, 0, 2)}, {13}, {}, {false}},
        // The embedding program gets keys while a modal child is open.
        {"a key while a modal child is open", {Key(ZnEventKind::kKeyDown, 'a')}, {13, 15}, {}, {false}, true},
        {"a click outside the pop-up ends it and is not delivered; moves are dropped",
         {Mouse(ZnEventKind::kMoved, 5, 5), Mouse(ZnEventKind::kLeftDown, 5, 5)},
         {0, 9},
         {},
         {true, true},
         true},
    };
    for (Case const& k : cases)
    {
        // A new manager for each case, so the trace starts empty and no window is left from the
        // case before.
        Manager m;
        Window w(m, k.popup);
        if (k.popup)
            w.popup.SetA(NControl::kVisible, true);
        m.system.handles = k.handles;
        std::vector<bool> answers;
        // Taken by copy: the table is const, and the view belongs to this pass's window.
        for (ZnNativeEvent e : k.input)
        {
            e.view = w.view;
            answers.push_back(m.system.HandleNativeEvent(e));
        }
        EXPECT_EQ(m.system.trace, k.records) << k.name;
        EXPECT_EQ(answers, k.answers) << k.name;
        // Two cases open the pop-up, but only the one ending in a press dismisses it; the key case
        // is not checked for a result.
        if (k.popup && k.input.back().kind == ZnEventKind::kLeftDown)
        {
            EXPECT_EQ(w.popup.modalResult, NModalValue::Enum(2)) << k.name << ": cancel";
        }
    }
}

// The records reach the control tree itself.
TEST(EditorViewInput, APressReachesTheWindow)
{
    // This manager does not use RecordingSystem, whose `handles` set gives the answers in the
    // table test, so the press has to arrive at Recorder::Event to be counted.
    windowstest::Headless m;
    {
        Recorder top;
        windowstest::MakeWindow(m.system, top, 200, 100);
        ZnNativeEvent e = Mouse(ZnEventKind::kLeftDown, 20, 30);
        e.view = NWindowSystemCocoa::Find(top)->view;
        m.system.HandleNativeEvent(e);
        EXPECT_EQ(top.presses, 1);
        // The system window is destroyed while its control still exists.
        m.system.DestroyWindowControl(top);
    }
}

TEST(EditorViewInput, TheQueueCarriesInjectedEvents)
{
    Manager m;
    Window w(m);
    // The queue is shared by the whole program, so whatever a test leaves in it would be seen by
    // the next one.
    ak::ZnEventQueue& q = ak::ZnMainEventQueue();
    for (int i = 0; i < 3; ++i)
    {
        // The x value numbers the events, so the trace also shows that they come out in the order
        // they went in.
        ZnNativeEvent e = Mouse(ZnEventKind::kMoved, i, 0);
        e.view = w.view;
        EXPECT_TRUE(q.Push(e));
    }
    ZnNativeEvent stray = Mouse(ZnEventKind::kLeftDown, 0, 0);
    int unknown = 0;
    stray.view = &unknown; // no view of ours: ignored
    q.Push(stray);
    // The stray event counts as pumped although it gives no record: four events taken, three
    // recorded.
    EXPECT_EQ(m.system.PumpEvents(), 4);
    EXPECT_EQ(m.system.trace, (std::vector<std::string>{"t9 (0,99) f0", "t9 (1,99) f0", "t9 (2,99) f0"}));
    EXPECT_EQ(q.Count(), 0u);
    // A full queue drops the new event; a warp's motion is removed by kind.
    for (size_t i = 0; i < ak::ZnEventQueue::kCapacity; ++i)
        ASSERT_TRUE(q.Push(Mouse(i % 2 ? ZnEventKind::kMoved : ZnEventKind::kLeftUp, 0, 0)));
    // The refusal is reported by the return value, and the events already queued stay.
    EXPECT_FALSE(q.Push(Mouse(ZnEventKind::kMoved, 0, 0)));
    EXPECT_EQ(q.Remove(ZnEventKind::kMoved), ak::ZnEventQueue::kCapacity / 2);
    ZnNativeEvent first;
    // The oldest survivor is a release, which shows that removing by kind left the other kind in
    // place.
    ASSERT_TRUE(q.Pop(first));
    EXPECT_EQ(first.kind, ZnEventKind::kLeftUp);
    // The remaining releases are thrown away so that the shared queue is empty for later tests.
    q.Clear();
}
// At scale 2 the pointer reaches every pixel: the odd columns and even rows, the top row
// and the right column (the window is 200 x 100 pixels, 100 x 50 points).
TEST(EditorViewInput, AtScale2EveryPixelIsReached)
{
    Manager m(2.0);
    Window w(m);
    // Stops the test here if the scale is not in force, since the expected pixels below depend on
    // it.
    ASSERT_DOUBLE_EQ(m.system.GetDPIFactor(w.top), 2.0);
    ak::ZnEventQueue& q = ak::ZnMainEventQueue();
    // Points are doubled and cut to whole pixels, and the row is then counted from the top.
    // (50.25, 24.75) becomes 100.5 and 49.5, so column 100 and row 99 - 49 = 50. (0.25, 49.9)
    // becomes 0.5 and 99.8, so column 0 and row 0.
    std::pair<double, double> const points[] = {{0.0, 0.0}, {0.5, 0.5}, {99.75, 49.75}, {50.25, 24.75}, {0.25, 49.9}};
    for (auto [x, y] : points)
    {
        ZnNativeEvent e = Mouse(ZnEventKind::kMoved, x, y);
        e.view = w.view;
        q.Push(e);
    }
    m.system.PumpEvents();
    EXPECT_EQ(m.system.trace, (std::vector<std::string>{"t9 (0,99) f0", "t9 (1,98) f0", "t9 (199,0) f0",
                                                        "t9 (100,50) f0", "t9 (0,0) f0"}));
}

// A handler that closes its window and answers not handled: nothing more is sent to the
// view that went with it.
TEST(EditorViewInput, NoSecondDispatchToAClosedWindow)
{
    struct Case
    {
        char const* name;
        ZnNativeEvent input;
        // The type of the first record sent for the input; the callback closes the window on it.
        int closingType;
        std::vector<std::string> records;
    };
    Case const cases[] = {
        {"a double click",
         Mouse(ZnEventKind::kLeftDown, 3, 3, 2),
         NSystemEventParams::kLeftDoubleClick,
         {"t6 (3,96) f1"}},
        {"a right double click",
         Mouse(ZnEventKind::kRightDown, 3, 3, 2),
         NSystemEventParams::kRightDoubleClick,
         {"t7 (3,96) f4"}},
        {"a middle double click",
         Mouse(ZnEventKind::kOtherDown, 3, 3, 2),
         NSystemEventParams::kMiddleDoubleClick,
         {"t8 (3,96) f2"}},
        {"a character", Key(ZnEventKind::kKeyDown, 'a'), NSystemEventParams::kCharacter, {"t15 (10,89) f0 c97"}},
    };
    for (Case const& k : cases)
    {
        Manager m;
        Window w(m);
        // Runs inside the dispatch, so the window is gone before HandleNativeEvent regains
        // control. It captures by reference, which holds because k, m and w outlive the call.
        m.system.onRecord = [&](NSystemEventParams const& e) {
            if (e.type == k.closingType)
                m.system.DestroyWindowControl(w.top);
        };
        ZnNativeEvent e = k.input;
        e.view = w.view;
        // Nothing is in `handles`, so the answer is not handled, the case in which a second record
        // would otherwise follow.
        EXPECT_FALSE(m.system.HandleNativeEvent(e)) << k.name;
        EXPECT_EQ(m.system.trace, k.records) << k.name;
        // Confirms that the window really was closed; otherwise a missing second record would
        // prove little.
        EXPECT_TRUE(NHeadlessBackend::Get().views.empty()) << k.name;
    }
}

// In tablet mode value 2 a move unhides the cursor once, as the system's calls nest; a
// pointer lock's own hide stays.
TEST(EditorViewInput, ATabletMoveUnhidesOnce)
{
    Manager m;
    Window w(m);
    NHeadlessBackend& b = NHeadlessBackend::Get();
    // Two nested hides: the move may take back one, and the other stands for the pointer lock.
    b.cursorHideCount = 2;
    // The switch is global, so its value is kept and put back at the end for the tests that
    // follow.
    uint8_t const saved = NWindowSwitches::ForceEnableTabletMode;
    NWindowSwitches::ForceEnableTabletMode = 2;
    ZnNativeEvent e = Mouse(ZnEventKind::kMoved, 1, 1);
    e.view = w.view;
    m.system.HandleNativeEvent(e);
    // The move itself lowers the value from 2 to 1, and that is what stops the second move from
    // unhiding again.
    EXPECT_EQ(NWindowSwitches::ForceEnableTabletMode, 1);
    EXPECT_EQ(b.cursorHideCount, 1);
    m.system.HandleNativeEvent(e);
    EXPECT_EQ(b.cursorHideCount, 1) << "only while the value is 2";
    NWindowSwitches::ForceEnableTabletMode = saved;
}
} // namespace

// The trace a tool installs sees each dispatched record with its answer, captures and
// cursors, invalidations and modal loops; without a sink nothing is formatted.
TEST(EditorViewInput, TheTraceSinkSeesDispatchesAndTheirAnswers)
{
    struct Sink : ak::ZnEventTraceSink
    {
        // Copies the text into a string, so nothing depends on the pointer after the call.
        void Trace(char const* line) override { lines.emplace_back(line); }
        std::vector<std::string> lines;
    } sink;
    Manager m;
    Window w(m);
    // Only the left press is handled, so the lines show both possible answers.
    m.system.handles = {0};
    ak::ZnSetEventTraceSink(&sink);
    ZnNativeEvent press = Mouse(ZnEventKind::kLeftDown, 20, 30);
    press.view = w.view;
    ZnNativeEvent up = Mouse(ZnEventKind::kLeftUp, 20, 30);
    up.view = w.view;
    // An arrow key sends no character, so this press gives a single line; Shift shows up as
    // flags=64.
    ZnNativeEvent key = Key(ZnEventKind::kKeyDown, ak::kUpArrowKey, 0, ak::kShiftFlag);
    key.view = w.view;
    EXPECT_TRUE(m.system.HandleNativeEvent(press));
    EXPECT_FALSE(m.system.HandleNativeEvent(up));
    EXPECT_FALSE(m.system.HandleNativeEvent(key));
    m.system.SetMouseCapture(w.top, 1);
    m.system.SetMouseCapture(w.top, 0);
    m.system.Invalidate(w.top, NRectT<int>(1, 2, 30, 40));
    // The sink is a local object and the trace holds a global pointer to it, so it is taken out
    // before the function ends.
    ak::ZnSetEventTraceSink(nullptr);
    // Sent without a sink: the list below must still end with the invalidation.
    m.system.HandleNativeEvent(press);
    EXPECT_EQ(sink.lines, (std::vector<std::string>{
                              "dispatch type=0 x=20 y=69 flags=1 handled",
                              "dispatch type=3 x=20 y=69 flags=0 unhandled",
                              "dispatch type=13 x=10 y=89 flags=64 key=30 unhandled",
                              "capture on",
                              "capture off",
                              "invalidate 1 2 30 40",
                          }));
}
