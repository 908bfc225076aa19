// Events through a window's control tree: clicks, capture, hover, hit testing, the
// pointer, the focus ring, Escape, shortcuts, help keys, resize zones, moving by mouse,
// drag and drop and dropped files. Events are injected as the window system would hand
// them over, and each control writes what it received into a shared trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/strings/NStringList.h"
#include "gui/core/NControl.h"
#include "gui/core/NControlHooks.h"
#include "gui/core/NKeyboardShortcut.h"
#include "gui/core/NStyle.h"
#include "tests/gui/core/NStubStyle.h"
#include "gui/core/NWindowManager.h"
#include "params/parameters/NParameter.h"
#include "gui/core/NCursor.h"
#include "tests/gui/core/NBothWindowSystems.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NFatalReports.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using E = NSystemEventParams;
using Trace = std::vector<std::string>;

NStringT<60> S(char const* text)
{
    return NStringT<60>(text);
}

// Writes a point as "x,y" with no space. Of depends on this: it finds an event type as a number
// between two spaces, so a coordinate can never be taken for a type.
std::string Pos(NVector2DT<int> p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// A control that writes every event its Event sees, and its drop calls, into a trace.
class Probe : public NControl
{
public:
    // The trace is borrowed, not owned, and the probes of one fixture share it. That makes the
    // order of lines the order in which the controls were reached, and it means the vector has to
    // outlive the probes.
    Probe(NControl& parent_, char const* name, Trace* trace_) : NControl(parent_, S(name)), trace(trace_) {}

    int Event(NSystemEventParams const& e) override
    {
        // Written before the base class runs, so the line stands ahead of whatever the base
        // handling adds, such as lines from children. The form is "id type x,y", and Of and the
        // hover test cut it apart at the spaces.
        trace->push_back(Narrow(id) + " " + std::to_string(e.type) + " " + Pos(e.GetPosition()));
        return NControl::Event(e);
    }
    int PostEvent(NSystemEventParams const& e) override
    {
        // Noted for the left release alone, to show whether the tail of the dispatch ran. The line
        // ends with the type, as in "w post 3", so Of, which wants a space after the number,
        // doesn't count it as a received event.
        if (e.type == E::kLeftUp)
            trace->push_back(Narrow(id) + " post " + std::to_string(e.type));
        return NControl::PostEvent(e);
    }
    char CanClose() override
    {
        trace->push_back(Narrow(id) + " canclose");
        return NControl::CanClose();
    }
    int CanDrop(NControl& source, NStringT<60> const& text, NVector2DT<int> p) override
    {
        // The line names the target first, then the source, the dragged text and the position in
        // the target's own coordinates: for b at (200,10) and the mouse at (250,60) it ends in
        // "50,50".
        trace->push_back(Narrow(id) + " candrop " + Narrow(source.id) + " " + Narrow(text) + " " + Pos(p));
        return accepts ? 1 : 0;
    }
    int ProcessDrop(NControl& source, NStringT<60> const& text, NVector2DT<int> p) override
    {
        trace->push_back(Narrow(id) + " drop " + Narrow(source.id) + " " + Narrow(text) + " " + Pos(p));
        // Thrown after the line is written, so the trace still proves that the drop was attempted.
        // A standard exception rather than an NException makes it a foreign failure to the caller.
        if (failDrop)
            throw std::runtime_error("broken");
        return accepts ? 1 : 0;
    }
    void AfterDragDrop(NControl& target, NStringT<60> const& text, NVector2DT<int> p, char dropped) override
    {
        // The last number is the outcome: 1 after an accepted drop, 0 after a refused or cancelled
        // one.
        trace->push_back(Narrow(id) + " after " + Narrow(target.id) + " " + Narrow(text) + " " + Pos(p) + " " +
                         std::to_string(int(dropped)));
    }
    int AcceptFiles(NStringList& files) override
    {
        trace->push_back(Narrow(id) + " files " + std::to_string(files.GetCount()));
        // An unusual number on purpose of comparison: PerformAcceptFiles handing back 7 means this
        // control's answer was passed on, while 0 means that nobody was asked.
        return 7;
    }

    Trace* trace;
    bool accepts = true;
    bool failDrop = false;
};

// Stands in as the desktop's windows module and records each help request as "id reason". Tests
// read from it which control was picked, without any help window being shown.
class HelpModule : public NWindowsModuleCore
{
public:
    void DoHelp(NControl& c, int reason) override { helped.push_back(Narrow(c.id) + " " + std::to_string(reason)); }
    Trace helped;
};

// Event target that turns the handler calls it gets into text. Shortcut and click handlers run
// from the event queue, so its lists stay empty until NEventProcessor::Global.ExecuteEvents has
// been called.
struct Counter : NEventTarget
{
    void OnClick(NOnClickParams& p) { clicks.push_back(Narrow(p.control->id) + " " + Pos(p.position)); }
    void OnShortcut(NOnKeyboardShortcutParams& p)
    {
        shortcuts.push_back(std::to_string(p.key) + " " + std::to_string(p.modifiers) + " " +
                            std::to_string(p.userValue));
    }
    void OnFailingShortcut(NOnKeyboardShortcutParams& p)
    {
        shortcuts.push_back("failing " + std::to_string(p.key));
        // The user value chooses the kind of failure, so one handler covers both: a registration
        // with 1 throws the library's own exception, any other value throws a standard one. The
        // line is recorded first, so a failed run still counts as a run.
        if (p.userValue == 1)
            throw NException(S("test"), S("expected"), 1);
        throw std::runtime_error("broken");
    }
    void OnSystem(NOnSystemEventParams& p)
    {
        // A handler stops an event by overwriting its type in place. The type to stop is set per
        // test in consume; the value -2 is used to let events through again.
        if (p.event->type == consume)
            p.event->type = E::kConsumed;
    }
    Trace clicks;
    Trace shortcuts;
    int consume = -2;
};

// A style that turns standard sizes into 1.5 times as many pixels.
class ScalingStyle : public guitest::StubStyle
{
public:
    // Integer arithmetic that rounds down for positive values: 16 becomes 24, 5 becomes 7. The
    // result differs from the input, so a test notices when a size was used without conversion.
    int ConvertStandardX(int value) override { return value * 3 / 2; }
};

// Places a control at (x, y) of its parent with the size, hit and click rectangles a
// layout would give it.
void Place(NControl& c, int x, int y, int w, int h)
{
    c.position = NVector2DT<int>(x, y);
    c.size = NVector2DT<int>(w, h);
    // Reads the parent's origin as it is now, so parents have to be placed before their children.
    // A at (10,10) and A1 at (20,20) inside it give A1 the window origin (30,30). A control
    // without a parent starts from zero.
    NVector2DT<int> const parentOrigin = c.GetParent() != nullptr ? c.GetParent()->originInWindow : NVector2DT<int>();
    c.originInWindow = parentOrigin + c.position;
    // Rectangles include their last pixel, hence the minus one: a width of 100 gives 0 to 99. With
    // A at x = 10, the pixel 109 still belongs to A and 110 does not.
    c.hitRect = NRectT<int>(0, 0, w - 1, h - 1);
    c.clickRect = c.hitRect;
}

// A 400 x 300 window with a system window; children A at (10,10) and B at (200,10),
// 100 x 100 each; A holds A1 at (20,20) of A, 30 x 30.
class ControlEvents : public guitest::BothWindowSystems
{
protected:
    // Builds the tree from the outside in, because Place reads the parent's origin, and leaves the
    // system trace and the event queue empty so that a test sees just what it caused. The probes'
    // own trace is not cleared; tests that compare its exact content do so themselves.
    ControlEvents()
    {
        desktop.SetA(NControl::kDesktop, true);
        desktop.windowsModule = &module;
        window = new Probe(desktop, "w", &trace);
        wm.system.MakeWindow(*window, NVector2DT<int>(400, 300));
        wm.system.Get(*window).visible = true;
        window->hitRect = NRectT<int>(0, 0, 399, 299);
        window->clickRect = window->hitRect;
        a = new Probe(*window, "a", &trace);
        b = new Probe(*window, "b", &trace);
        a1 = new Probe(*a, "a1", &trace);
        Place(*a, 10, 10, 100, 100);
        Place(*b, 200, 10, 100, 100);
        Place(*a1, 20, 20, 30, 30);
        // Run once the children exist, since the order in which Tab and the arrow keys walk the
        // controls comes from this chain: window, a, a1, b.
        window->ActualiseControlChain();
        wm.system.capabilities = 0;
        wm.system.trace.clear();
        // Runs whatever the set-up queued. Otherwise a test that counts waiting events, such as
        // the click test expecting exactly one, would count these too.
        NEventProcessor::Global.ExecuteEvents();
    }
    ~ControlEvents() override
    {
        // Queued events can refer to controls of the window, so they run while it still exists.
        // The window pointer may be null here, when a test has deleted the window itself; deleting
        // null does nothing.
        NEventProcessor::Global.ExecuteEvents();
        delete window;
    }

    // Hands the window one event at a point in window coordinates and returns the dispatcher's
    // answer, where nonzero means handled. It calls the dispatcher directly, so everything but the
    // queued handlers has happened when it returns.
    int Send(int type, int x, int y, int flags = 0, int key = 0)
    {
        NSystemEventParams e;
        e.control = window;
        e.type = type;
        e.x = x;
        e.y = y;
        e.flags = uint8_t(flags);
        e.key = key;
        // The scripted pointer is moved to the same point, so code that asks the window system for
        // the mouse instead of reading the event gets a matching answer.
        wm.system.windowMouse = NVector2DT<int>(x, y);
        return window->EventDispatcher(e);
    }
    // Sends the key at the fixture's mouse position, (5,5) unless the test changes it. The
    // position matters for help keys, which act on the control under the mouse and not on the
    // focused one.
    int Key(int key, int flags = 0) { return Send(E::kKeyDown, mouse.x, mouse.y, flags, key); }
    // The trace lines of one event type.
    Trace Of(int type) const
    {
        // Returns the ids of the controls that received the type, in order and with repeats.
        // Searching for the number with a space on both sides keeps type 1 from matching 11, and
        // keeps out lines that merely end in the number.
        Trace out;
        std::string const t = " " + std::to_string(type) + " ";
        for (std::string const& line : trace)
            if (line.find(t) != std::string::npos)
                out.push_back(line.substr(0, line.find(' ')));
        return out;
    }
    // The last activation the control tree asked of the window system.
    std::string LastActivation() const
    {
        auto const& t = wm.system.trace;
        // Searches backwards, because one Activate call may be followed by others before the
        // request settles on a window. The comparison at position 0 accepts lines that begin with
        // "activate " and no others; without one the result is empty.
        for (auto i = t.rbegin(); i != t.rend(); ++i)
            if (i->rfind("activate ", 0) == 0)
                return *i;
        return std::string();
    }
    bool SystemTraced(std::string const& line) const
    {
        auto const& t = wm.system.trace;
        // Compares whole lines, so "activate w" is not found in a longer line. Tests clear the
        // system trace before a step when an earlier step could have left the same line.
        return std::find(t.begin(), t.end(), line) != t.end();
    }

    guitest::ScriptedWindowManager wm;
    HelpModule module;
    NControl desktop;
    Trace trace;
    Probe* window = nullptr;
    Probe* a = nullptr;
    Probe* b = nullptr;
    Probe* a1 = nullptr;
    NVector2DT<int> mouse{5, 5};
};

// Registers the suite for two window systems. GetParam() is true for the native one, and tests
// branch on it where that system adds behaviour of its own. Each test body therefore runs more
// than once per process, which matters for static variables.
ZN_ON_BOTH_WINDOW_SYSTEMS(ControlEvents);

// ---- mouse ----

TEST_P(ControlEvents, APressAndReleaseInsideQueueOneClickRunOnTheHeartbeat)
{
    Counter counter;
    b->OnLeftClick.Add(&counter, &Counter::OnClick);
    Send(E::kLeftDown, 250, 60, NSystemEvent::kLeft);
    EXPECT_TRUE(b->HasA(NControl::kLeftPressed));
    EXPECT_EQ(window->captureChild, b);
    EXPECT_TRUE(SystemTraced("capture w"));
    Send(E::kLeftUp, 251, 61);
    EXPECT_TRUE(counter.clicks.empty()) << "queued, not run inside the dispatch";
    EXPECT_EQ(NEventProcessor::Global.GetCount(), 1);
    NEventProcessor::Global.ExecuteEvents();
    // The click carries the release point, not the press point, in the control's coordinates:
    // (251,61) minus b's origin (200,10) is (51,51).
    EXPECT_EQ(counter.clicks, Trace({"b 51,51"}));
    EXPECT_FALSE(b->HasA(NControl::kLeftPressed));
    EXPECT_EQ(window->captureChild, nullptr);
    EXPECT_TRUE(SystemTraced("release w"));
}

TEST_P(ControlEvents, AReleaseOutsideRaisesNoClickButEndsThePressAndTheCapture)
{
    Counter counter;
    b->OnLeftClick.Add(&counter, &Counter::OnClick);
    Send(E::kLeftDown, 250, 60, NSystemEvent::kLeft);
    // Drops the lines of the press, so the release is judged alone. The point (900,700) lies far
    // outside the 400 x 300 window and is over no control; b can receive it through the capture
    // only.
    trace.clear();
    Send(E::kLeftUp, 900, 700);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_TRUE(counter.clicks.empty());
    EXPECT_EQ(Of(E::kLeftUp), Trace({"b"})) << "the capture holder gets the release outside the window";
    EXPECT_FALSE(b->HasA(NControl::kLeftPressed));
    EXPECT_EQ(window->captureChild, nullptr);
}

TEST_P(ControlEvents, AReleaseOfAPressMadeElsewhereIsIgnored)
{
    Counter counter;
    b->OnLeftClick.Add(&counter, &Counter::OnClick);
    Send(E::kLeftUp, 250, 60);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_TRUE(counter.clicks.empty());
    Trace const released = Of(E::kLeftUp);
    // Just b is checked: the release may still reach the window, but b was not pressed and so must
    // not see it at all.
    EXPECT_EQ(std::count(released.begin(), released.end(), "b"), 0);
}

TEST_P(ControlEvents, TheCaptureHolderGetsEveryMouseEventOverItsChildrenAndOutside)
{
    // A1 begins at (30,30) in window coordinates, so (15,15) hits A alone. The capture then has to
    // beat hit testing: the next move, at (45,45), would go to A1 without it.
    Send(E::kLeftDown, 15, 15, NSystemEvent::kLeft); // on a, beside a1
    ASSERT_EQ(window->captureChild, a);
    trace.clear();
    Send(E::kMouseMove, 45, 45, NSystemEvent::kLeft);   // over a1
    Send(E::kMouseMove, 250, 60, NSystemEvent::kLeft);  // over b
    Send(E::kMouseMove, -50, 900, NSystemEvent::kLeft); // outside the window
    EXPECT_EQ(Of(E::kMouseMove), Trace({"a", "a", "a"}));
}

TEST_P(ControlEvents, HoverEnterAndLeaveReachTheControlsUnderTheMouse)
{
    Send(E::kMouseMove, 15, 15);
    Send(E::kMouseMove, 45, 45);
    Send(E::kMouseMove, 250, 60);
    Send(E::kMouseMove, 390, 290);
    Trace hover;
    // In the trace 11 is the enter event and 12 the leave event. Cutting at the second space
    // removes the position, which leaves "id type" for the comparison.
    for (std::string const& line : trace)
        if (line.find(" 11 ") != std::string::npos || line.find(" 12 ") != std::string::npos)
            hover.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
    // The order shows nesting. Moving from a to its child a1 does not leave a; moving from a1 to b
    // leaves the inner control first, then a, and enters b last. The final point is over the bare
    // window, so b is left and nothing new is entered.
    EXPECT_EQ(hover, Trace({"w 11", "a 11", "a1 11", "a1 12", "a 12", "b 11", "b 12"}));
    EXPECT_EQ(window->mouseOverChild, nullptr);
    EXPECT_TRUE(window->HasB(NControl::kMouseInside));
}

// The two extra children of b split its upper half: the hidden one covers x 200 to 249, the one
// ignored by hit tests 250 to 299. Points on either must fall through to b. The disabled a1 is
// found unless the second argument asks for enabled controls, in which case its parent a is the
// answer.
TEST_P(ControlEvents, ControlDirectlyAtPosDescendsToTheDeepestControlHit)
{
    NControl* const hidden = new NControl(*b, S("hidden"));
    Place(*hidden, 0, 0, 50, 50);
    hidden->SetA(NControl::kVisible, false);
    NControl* const ignored = new NControl(*b, S("ignored"));
    Place(*ignored, 50, 0, 50, 50);
    ignored->SetA(NControl::kIgnoredByHitTest, true);
    a1->SetA(NControl::kEnabled, false);
    struct Case
    {
        int x, y;
        char enabledOnly;
        NControl* expected;
    } const cases[] = {
        {45, 45, 0, a1},   {45, 45, 1, a},        {15, 15, 0, a},       {205, 15, 0, b},  {260, 15, 0, b},
        {5, 5, 0, window}, {399, 299, 0, window}, {110, 60, 0, window}, {109, 109, 0, a}, {110, 110, 0, window},
    };
    for (Case const& c : cases)
        EXPECT_EQ(window->ControlDirectlyAtPos(NVector2DT<int>(c.x, c.y), c.enabledOnly), c.expected)
            << c.x << "," << c.y << " " << int(c.enabledOnly);
}

TEST_P(ControlEvents, SetCursorPosMovesThePointerOrReturnsTheCurrentPosition)
{
    NVector2DT<int> const current(3, 4);
    if (GetParam())
    {
        // The native system holds the pointer where its lock began: the first call only
        // hides the cursor, later ones bring the pointer back there.
        wm.system.windowMouse = NVector2DT<int>(15, 16);
        EXPECT_EQ(a->SetCursorPos(NVector2DT<int>(5, 6), current, 0), current);
        EXPECT_EQ(NHeadlessBackend::Get().cursorHideCount, 1);
        wm.system.windowMouse = NVector2DT<int>(40, 40);
    }
    EXPECT_EQ(a->SetCursorPos(NVector2DT<int>(5, 6), current, 0), NVector2DT<int>(5, 6));
    EXPECT_TRUE(SystemTraced("pointer 15,16 w")) << "moved in window coordinates";
    EXPECT_EQ(a->GetLocalCursorPos(), NVector2DT<int>(5, 6));
    EXPECT_EQ(a->SetCursorPos(NVector2DT<int>(7, 8), current, 1), current) << "keep";
    // These switches are global to the process, so each is set back right after its check; one
    // left on would make SetCursorPos refuse in the tests that follow. The expectations between
    // don't abort the test, so the resets run even when one fails.
    NWindowSwitches::EnableTabletMode = 1;
    EXPECT_EQ(a->SetCursorPos(NVector2DT<int>(7, 8), current, 0), current) << "tablet mode";
    NWindowSwitches::EnableTabletMode = 0;
    NWindowSwitches::ForceEnableTabletMode = 1;
    EXPECT_EQ(a->SetCursorPos(NVector2DT<int>(7, 8), current, 0), current) << "forced tablet mode";
    NWindowSwitches::ForceEnableTabletMode = 0;
    wm.system.pointerMoves = false;
    EXPECT_EQ(a->SetCursorPos(NVector2DT<int>(7, 8), current, 0), current) << "refused";
    // A control without a parent or a system window: the position passed as current comes back
    // unchanged, and the local cursor position is zero instead of an error.
    NControl loose;
    wm.system.pointerMoves = true;
    EXPECT_EQ(loose.SetCursorPos(NVector2DT<int>(7, 8), current, 0), current) << "no system window";
    EXPECT_EQ(loose.GetLocalCursorPos(), NVector2DT<int>());
}

TEST_P(ControlEvents, AnOnSystemEventHandlerWritingMinusOneStopsTheEvent)
{
    Counter counter;
    window->OnSystemEvent.Add(&counter, &Counter::OnSystem);
    counter.consume = E::kLeftDown;
    // The handler sees the press before the controls do. Stopping it there still counts as
    // handled, so the result is 1 while the trace stays empty of presses.
    EXPECT_EQ(Send(E::kLeftDown, 250, 60, NSystemEvent::kLeft), 1);
    EXPECT_TRUE(Of(E::kLeftDown).empty()) << "no control saw the press";
    EXPECT_FALSE(b->HasA(NControl::kLeftPressed));

    counter.consume = E::kLeftUp;
    // The stopped press never marked b as pressed, and a release without a press is ignored by the
    // control. Setting the bit by hand lets the release reach b.
    b->SetA(NControl::kLeftPressed, true);
    EXPECT_EQ(Send(E::kLeftUp, 250, 60), 1);
    EXPECT_EQ(Of(E::kLeftUp), Trace({"b"})) << "a release is seen by the controls first";
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "w post 3"), 0) << "the tail is skipped";
    counter.consume = -2;
    b->SetA(NControl::kLeftPressed, true);
    Send(E::kLeftUp, 250, 60);
    // The trace was not cleared in between, so the count of one covers the whole test: the stopped
    // release added no post line and this one added a single line.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "w post 3"), 1);
}

TEST_P(ControlEvents, TheCursorFollowsTheControlTheDragAndTheResizeZones)
{
    ScalingStyle style;
    window->style = &style;
    window->resizingBorder = 16;
    window->SetA(NControl::kActive, true);
    b->SetA(NControl::kLeftPressEvent, true);
    // Returns the last cursor line of one mouse move, because a move can set the cursor more than
    // once on its way through the tree and the final one is what stays visible. The trace is
    // cleared first, so an empty string means that no cursor was set.
    auto cursorAt = [&](int x, int y) {
        wm.system.trace.clear();
        Send(E::kMouseMove, x, y);
        std::string last;
        for (std::string const& line : wm.system.trace)
            if (line.rfind("cursor ", 0) == 0)
                last = line;
        return last;
    };
    EXPECT_EQ(cursorAt(250, 60), "cursor 4 w") << "a control with a press event shows the link";
    EXPECT_EQ(cursorAt(50, 150), "cursor 0 w");
    // The style turns the 16 units of border into 24 pixels near a corner. (395,295) is within
    // that of both sides and gives the diagonal cursor; (395,150) and (150,297) are close to one
    // side and give that side's cursor.
    EXPECT_EQ(cursorAt(395, 295), "cursor 10 w");
    EXPECT_EQ(cursorAt(395, 150), "cursor 12 w");
    EXPECT_EQ(cursorAt(150, 297), "cursor 11 w");
    a->StartDragDrop(S("item"));
    EXPECT_EQ(cursorAt(250, 60), "cursor 14 w");
    b->accepts = false;
    EXPECT_EQ(cursorAt(250, 60), "cursor 15 w");
    // The drag is cut short directly at the manager, without a release, so no drop takes place. A
    // forced cursor wins over the control's own, and -1 switches the forcing off again.
    wm.dragSource = nullptr;
    wm.cursor = NStdCursor::kWait;
    EXPECT_EQ(cursorAt(250, 60), "cursor 1 w") << "the forced cursor";
    wm.cursor = -1;
    window->SetA(NControl::kActive, false);
    EXPECT_EQ(cursorAt(250, 60), "cursor 0 w") << "an inactive window shows the arrow";
    // The style is a local variable and ends with the test, while the window lives until the
    // fixture's destructor. The pointer has to be taken back before that.
    window->style = nullptr;
}

TEST_P(ControlEvents, AResentMouseEventIsMovedIntoTheTargetsWindow)
{
    Probe* const other = new Probe(desktop, "other", &trace);
    wm.system.MakeWindow(*other, NVector2DT<int>(200, 200));
    other->hitRect = NRectT<int>(0, 0, 199, 199);
    window->position = NVector2DT<int>(100, 50);
    other->position = NVector2DT<int>(300, 80);
    NSystemEventParams e;
    e.type = E::kMouseMove;
    e.x = 5;
    e.y = 6;
    a->ResendEvent(*other, e); // a at (10,10) of w at (100,50): screen (115,66)
    // The screen point (115,66) minus the other window's position (300,80) gives (-185,-14).
    // Negative values are right here: the event lies to the left of and above the receiving
    // window.
    EXPECT_EQ(trace.back(), "other 9 -185,-14");
    e.type = E::kKeyDown;
    e.key = 65;
    a->ResendEvent(*other, e);
    EXPECT_EQ(trace.back(), "other 13 5,6") << "key events keep their position";
    delete other;
}

// ---- keys ----

TEST_P(ControlEvents, TabWalksTheFocusRingBothWays)
{
    // Without its tab stop the window drops out of the ring, which leaves a, a1 and b. Three steps
    // in either direction therefore come back to a, which proves the wrap at both ends.
    window->SetA(NControl::kTabStop, false);
    a->SetFocus();
    ASSERT_EQ(window->focusedControl, a);
    std::vector<NControl*> forward;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Key(9), 1);
        forward.push_back(window->focusedControl);
    }
    EXPECT_EQ(forward, (std::vector<NControl*>{a1, b, a}));
    std::vector<NControl*> backward;
    for (int i = 0; i < 3; ++i)
    {
        Key(9, NSystemEvent::kShift);
        backward.push_back(window->focusedControl);
    }
    EXPECT_EQ(backward, (std::vector<NControl*>{b, a1, a}));
    EXPECT_EQ(Of(E::kFocusLost).front(), "a");
    EXPECT_EQ(Of(E::kFocusReceived).back(), "a");
}

TEST_P(ControlEvents, AWindowWithoutFocusableControlsKeepsItsFocus)
{
    window->SetA(NControl::kTabStop, false);
    for (NControl* c : {static_cast<NControl*>(a), static_cast<NControl*>(b), static_cast<NControl*>(a1)})
        c->SetA(NControl::kTabStop, false);
    // Tab counts as handled even when there is nowhere to go, and the focus stays null. With a as
    // the sole tab stop, the walk further down returns to a itself.
    EXPECT_EQ(Key(9), 1);
    EXPECT_EQ(window->focusedControl, nullptr);
    a->SetA(NControl::kTabStop, true);
    a->SetFocus();
    EXPECT_EQ(Key(9), 1);
    EXPECT_EQ(window->focusedControl, a);
}

TEST_P(ControlEvents, EscapeClosesOnlyWithCloseOnEscapeAndTheWindowsConsent)
{
    // Without the bit the key isn't taken at all, and the window is not even asked whether it can
    // close, so there is no canclose line yet.
    window->SetA(NControl::kCloseOnEscape, false);
    EXPECT_EQ(Key(27), 0) << "not handled: the host gets it";
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "w canclose"), 0);

    window->SetA(NControl::kCloseOnEscape, true);
    window->SetA(NControl::kAskBeforeClose, true);
    // Static for the capture-less hook; set here, as each run of the test starts anew.
    static bool answer;
    answer = false;
    NControlHooks::askYesNo = [](NControl&, NStringT<60> const& q) {
        EXPECT_EQ(Narrow(q), "Are you sure you want to close the application?");
        return answer;
    };
    // A refused close still counts as handled: the user has answered the question, so the key must
    // not travel on. The result is the same 1 as for the accepted close; just the "hide w" line
    // tells them apart.
    EXPECT_EQ(Key(27), 1);
    EXPECT_FALSE(SystemTraced("hide w")) << "the window stays";
    EXPECT_TRUE(window->IsWindowVisible());
    answer = true;
    EXPECT_EQ(Key(27), 1);
    EXPECT_TRUE(SystemTraced("hide w"));
    NControlHooks::askYesNo = nullptr;
    // One question for each of the two presses that had the bit set, none for the first press.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "w canclose"), 2);
}

TEST_P(ControlEvents, ShortcutsMatchTheirModifiersAndEveryMatchingHandlerRuns)
{
    constexpr int kShift = NSystemEvent::kShift, kCommand = NSystemEvent::kCommand;
    struct Case
    {
        char const* name;
        uint8_t modifiers, more;
        int flags;
        // Modifiers are compared in two ways. With more allowed, the shortcut's own modifiers must
        // be among those held; with exact, they must be the same set. Held mouse buttons share the
        // flags byte but don't take part, so Shift with the left button still matches Shift.
        bool fires;
    } const cases[] = {
        {"shift, more allowed, shift+command", kShift, 1, kShift | kCommand, true},
        {"shift, more allowed, shift", kShift, 1, kShift, true},
        {"shift, more allowed, command", kShift, 1, kCommand, false},
        {"shift, exact, shift+command", kShift, 0, kShift | kCommand, false},
        {"shift, exact, shift", kShift, 0, kShift, true},
        {"shift, exact, shift with a button held", kShift, 0, kShift | NSystemEvent::kLeft, true},
        {"none, exact, none", 0, 0, 0, true},
    };
    for (Case const& c : cases)
    {
        Counter counter;
        // The arguments are key, modifiers, whether more modifiers are allowed, whether the
        // shortcut comes early, and the user value handed to the handler.
        window->OnKeyboardShortcut.Add(&counter, &Counter::OnShortcut,
                                       NKeyboardShortcut(75, c.modifiers, c.more, 0, 5));
        EXPECT_EQ(Key(75, c.flags) != 0, c.fires) << c.name;
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_EQ(counter.shortcuts.size(), c.fires ? 1u : 0u) << c.name;
        // Taken off again before the next case. A handler left over from a laxer case would make
        // Key return nonzero in a later one that should not fire.
        window->OnKeyboardShortcut.Delete(&counter);
    }

    Counter first, second, other;
    window->OnKeyboardShortcut.Add(&first, &Counter::OnShortcut, NKeyboardShortcut(75, kShift, 0, 0, 1));
    window->OnKeyboardShortcut.Add(&other, &Counter::OnShortcut, NKeyboardShortcut(76, kShift, 0, 0, 9));
    window->OnKeyboardShortcut.Add(&second, &Counter::OnShortcut, NKeyboardShortcut(75, kShift, 0, 0, 2));
    EXPECT_EQ(Key(75, kShift), 1);
    NEventProcessor::Global.ExecuteEvents();
    // The texts are key, modifiers and user value; 64 is the Shift flag. Each handler got its own
    // user value from the same key press, while the handler for key 76 stayed quiet.
    EXPECT_EQ(first.shortcuts, Trace({"75 64 1"}));
    EXPECT_EQ(second.shortcuts, Trace({"75 64 2"}));
    EXPECT_TRUE(other.shortcuts.empty());
    EXPECT_EQ(Send(E::kKeyUp, 5, 5, kShift, 75), 1) << "the key-up of a shortcut is swallowed";
    EXPECT_EQ(Send(E::kKeyUp, 5, 5, kShift, 77), 0);
}

TEST_P(ControlEvents, AFailingShortcutHandlerIsReportedAndTheOthersStillRun)
{
    // Collects fatal reports for the length of the test, so that the failure thrown below can be
    // compared as text.
    tooltest::FatalReports reports;
    Counter counter;
    window->OnKeyboardShortcut.Add(&counter, &Counter::OnFailingShortcut, NKeyboardShortcut(80, 0, 0, 0, 1));
    window->OnKeyboardShortcut.Add(&counter, &Counter::OnFailingShortcut, NKeyboardShortcut(80, 0, 0, 0, 2));
    window->OnKeyboardShortcut.Add(&counter, &Counter::OnShortcut, NKeyboardShortcut(80, 0, 0, 0, 3));
    Key(80);
    NEventProcessor::Global.ExecuteEvents();
    // The three registrations run in the order in which they were added, and neither kind of
    // exception ends the run: user value 1 throws an NException, 2 a standard exception, and 3
    // still gets its turn.
    EXPECT_EQ(counter.shortcuts, Trace({"failing 80", "failing 80", "80 0 3"}));
    EXPECT_EQ(reports.messages, Trace({"SYSTEM EXCEPTION! NEvent::ExecutePendingEvent"}))
        << "the NException is dropped";

    counter.shortcuts.clear();
    Key(80);
    // One key press makes one pending event, however many handlers match; here there are three.
    // Removing the pending event means that none of them runs when the queue is processed.
    EXPECT_EQ(window->OnKeyboardShortcut.GetPendingCount(), 1);
    window->OnKeyboardShortcut.RemovePendingEvents();
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_TRUE(counter.shortcuts.empty());
    // A single Delete removes every registration of that target, all three here, and the key is
    // then no longer handled.
    window->OnKeyboardShortcut.Delete(&counter);
    EXPECT_EQ(window->OnKeyboardShortcut.GetHandlerCount(), 0);
    EXPECT_EQ(Key(80), 0);
}

TEST_P(ControlEvents, AShortcutOwningAnObjectKeepsItUntilItsHandlerGoes)
{
    // Counts its own destruction in a variable of the test, so both a deletion that comes too
    // early and a double deletion change the expected number.
    struct Owned : NKeyboardShortcutObject
    {
        explicit Owned(int& deleted_) : deleted(deleted_) {}
        ~Owned() override { ++deleted; }
        int& deleted;
    };
    struct Reader : NEventTarget
    {
        void OnShortcut(NOnKeyboardShortcutParams& p)
        {
            // The user data is an integer that holds an object's address just when the user value
            // says so. Reading it as a pointer in any other case would produce a wild one: the
            // third handler passes 5 and 77, where 77 is a plain number.
            seen.push_back(p.userValue == NKeyboardShortcut::kOwnsObject
                               ? reinterpret_cast<NKeyboardShortcutObject*>(static_cast<uintptr_t>(p.userData))
                               : nullptr);
        }
        std::vector<NKeyboardShortcutObject*> seen;
    };
    int deleted = 0;
    auto* first = new Owned(deleted);
    auto* second = new Owned(deleted);
    Reader reader, other;
    window->OnKeyboardShortcut.Add(&reader, &Reader::OnShortcut, NKeyboardShortcut(75, 0, 0, 0, first));
    window->OnKeyboardShortcut.Add(&other, &Reader::OnShortcut, NKeyboardShortcut(75, 0, 0, 0, second));
    // A third handler copies the list the first two live in.
    Reader plain;
    window->OnKeyboardShortcut.Add(&plain, &Reader::OnShortcut, NKeyboardShortcut(75, 0, 0, 0, 5, 77));
    EXPECT_EQ(deleted, 0) << "copies of the handler lists keep the objects";

    EXPECT_EQ(Key(75), 1);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(reader.seen, std::vector<NKeyboardShortcutObject*>({first})) << "the handler reads its own object";
    EXPECT_EQ(other.seen, std::vector<NKeyboardShortcutObject*>({second}));
    EXPECT_EQ(plain.seen, std::vector<NKeyboardShortcutObject*>({nullptr})) << "other user values own nothing";

    window->OnKeyboardShortcut.Delete(&other);
    EXPECT_EQ(deleted, 1) << "the removed handler's object goes with it";
    EXPECT_EQ(Key(75), 1);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(reader.seen.size(), 2u) << "the other handler keeps its own";
    EXPECT_EQ(other.seen.size(), 1u);

    // The event's destruction deletes what its handlers still own; the event's first
    // handler sits in the event itself, so its copy goes at the latest with the event.
    window->OnKeyboardShortcut.Delete(&reader);
    window->OnKeyboardShortcut.Delete(&plain);
    delete window;
    // The window is already gone, and the fixture's destructor deletes this pointer. Null keeps it
    // from deleting the window a second time.
    window = nullptr;
    EXPECT_EQ(deleted, 2);
}

TEST_P(ControlEvents, AnEarlyShortcutTakesTheKeyBeforeTheFocusedControl)
{
    Counter counter;
    // Key 9 is Tab, which would normally move the focus. The fourth argument makes the shortcut
    // early, so it takes the key before the focus path is walked: a keeps the focus and no
    // control's Event sees the key.
    window->OnKeyboardShortcut.Add(&counter, &Counter::OnShortcut, NKeyboardShortcut(9, 0, 0, 1));
    a->SetFocus();
    trace.clear();
    EXPECT_EQ(Key(9), 1);
    EXPECT_EQ(window->focusedControl, a);
    EXPECT_TRUE(Of(E::kKeyDown).empty());
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(counter.shortcuts, Trace({"9 0 0"}));
}

TEST_P(ControlEvents, HelpKeysAskForHelpOnTheDeepestControlUnderTheMouse)
{
    // Help must work for disabled controls too, so a1 is expected as the answer although it is
    // disabled. The mouse is put over it because Key sends its events from that position.
    a1->SetA(NControl::kEnabled, false);
    mouse = NVector2DT<int>(45, 45);
    struct Case
    {
        char const* name;
        bool helpKeys;
        int key, flags;
        char const* helped;
    } const cases[] = {
        {"F1", true, 300, 0, "a1 0"},
        {"Shift+Option+F1", true, 300, NSystemEvent::kShift | NSystemEvent::kOption, "a1 0"},
        {"Command+H", true, 72, NSystemEvent::kCommand, "a1 0"},
        {"H", true, 72, 0, nullptr},
        {"F2", true, 301, 0, nullptr},
        {"F1 without word A bit 51", false, 300, 0, nullptr},
    };
    // A null in the last column means that no help is expected. Key 300 is F1, 301 is F2 and 72 is
    // H, which asks for help together with Command but not alone.
    for (Case const& c : cases)
    {
        module.helped.clear();
        window->SetA(NControl::kHelpKeys, c.helpKeys);
        Key(c.key, c.flags);
        EXPECT_EQ(module.helped, c.helped != nullptr ? Trace({c.helped}) : Trace()) << c.name;
    }
}

// ---- windows by mouse ----

TEST_P(ControlEvents, ResizeZonesAreWideNearCornersAndNarrowAlongEdges)
{
    // 16 standard units that the style turns into 24 pixels: a 6-pixel edge zone.
    ScalingStyle style;
    // The conversion matters to the numbers below: 10 pixels from the right edge at (390,100) is
    // outside the 6-pixel edge zone, yet at (390,290) the same distance lies inside the 24-pixel
    // corner and gives both sides.
    window->style = &style;
    window->resizingBorder = 16;
    struct Case
    {
        int x, y;
        bool hosted;
        // A sum of bits: 1 left, 2 right, 4 top, 8 bottom. A hosted window answers for right and
        // bottom alone, so its left and top edges and the corner between them give 0.
        int sides;
    } const cases[] = {
        {390, 100, false, 0},    {390, 290, false, 2 | 8}, {395, 100, false, 2}, {4, 150, false, 1},
        {150, 4, false, 4},      {150, 295, false, 8},     {5, 5, false, 1 | 4}, {200, 150, false, 0},
        {390, 290, true, 2 | 8}, {395, 100, true, 2},      {4, 150, true, 0},    {150, 4, true, 0},
        {5, 5, true, 0},         {150, 295, true, 8},
    };
    for (Case const& c : cases)
    {
        window->SetB(NControl::kHostedInSystemParent, c.hosted);
        EXPECT_EQ(window->IsResizePoint(NVector2DT<int>(c.x, c.y)), c.sides) << c.x << "," << c.y << " " << c.hosted;
    }
    window->SetB(NControl::kHostedInSystemParent, false);
    EXPECT_EQ(window->IsResizePoint(NVector2DT<int>(105, 105)), 0) << "a sub-control lies there";
    wm.system.Get(*window).maximized = true;
    EXPECT_EQ(window->IsResizePoint(NVector2DT<int>(390, 290)), 0) << "maximized";
    wm.system.Get(*window).maximized = false;
    // Taking away one direction removes just its side: the corner 2 | 8 becomes 8. With both
    // directions gone nothing is left to resize.
    window->SetB(NControl::kResizableX, false);
    EXPECT_EQ(window->IsResizePoint(NVector2DT<int>(390, 290)), 8);
    window->SetB(NControl::kResizableY, false);
    EXPECT_EQ(window->IsResizePoint(NVector2DT<int>(390, 290)), 0);
    window->style = nullptr;
}

TEST_P(ControlEvents, APressInACornerResizesTheWindowUntilTheRelease)
{
    // The fixture sets the capabilities to 0; this one lets the size follow the pointer during the
    // drag, so the size can be checked after the move and before the release.
    wm.system.capabilities = NWindowSystem::kResizesLive;
    EXPECT_EQ(Send(E::kLeftDown, 395, 295, NSystemEvent::kLeft), 1);
    EXPECT_EQ(window->resizingSides, 2 | 8);
    EXPECT_TRUE(window->HasB(NControl::kResizeOrMoveRunning));
    // The corner keeps its distance of 5 x 5 to the pointer.
    EXPECT_EQ(Send(E::kMouseMove, 419, 329, NSystemEvent::kLeft), 1);
    // The press was 5 pixels from the right and bottom edges, and this offset is kept: 419 + 5 =
    // 424 and 329 + 5 = 334.
    EXPECT_EQ(window->size, NVector2DT<int>(424, 334));
    EXPECT_EQ(Send(E::kLeftUp, 449, 339), 0 + 1);
    EXPECT_EQ(window->resizingSides, 0);
    EXPECT_FALSE(window->HasB(NControl::kResizeOrMoveRunning));
    // The release came at (449,339) but changes nothing: the size is the one from the last move,
    // and the release only ends the resize.
    EXPECT_EQ(window->size, NVector2DT<int>(424, 334));
    EXPECT_EQ(Send(E::kMouseMove, 100, 100), 0) << "the resize is over";
}

TEST_P(ControlEvents, APressOnTheWindowMovesItUnlessHosted)
{
    window->SetB(NControl::kMoveInCaptionOnly, false);
    // The placement and the screen mouse are given in screen coordinates. The move is computed
    // from the screen mouse because the window travels under the pointer: the event below repeats
    // the press point (150,200), and (300,260) minus that anchor gives (150,60).
    wm.system.Get(*window).placement = NRectT<int>(100, 50, 499, 349);
    Send(E::kLeftDown, 150, 200, NSystemEvent::kLeft);
    EXPECT_TRUE(window->HasB(NControl::kMoveRunning));
    wm.system.screenMouse = NVector2DT<int>(300, 260);
    EXPECT_EQ(Send(E::kMouseMove, 150, 200, NSystemEvent::kLeft), 1);
    EXPECT_TRUE(SystemTraced("position 150,60 w")) << "the screen mouse minus the anchor";
    EXPECT_EQ(Send(E::kLeftUp, 150, 200), 1);
    EXPECT_FALSE(window->HasB(NControl::kMoveRunning));
    EXPECT_FALSE(window->HasB(NControl::kResizeOrMoveRunning));

    wm.system.trace.clear();
    window->SetB(NControl::kHostedInSystemParent, true);
    Send(E::kLeftDown, 150, 200, NSystemEvent::kLeft);
    EXPECT_FALSE(window->HasB(NControl::kMoveRunning));
    Send(E::kMouseMove, 160, 210, NSystemEvent::kLeft);
    // A hosted window isn't positioned by the mouse, so no line may begin with "position". The
    // clear above is needed, as the first half of the test left such a line.
    for (std::string const& line : wm.system.trace)
        EXPECT_EQ(line.rfind("position", 0), std::string::npos) << line;
    Send(E::kLeftUp, 160, 210);

    Send(E::kLeftDown, 395, 295, NSystemEvent::kLeft);
    EXPECT_EQ(window->resizingSides, 2 | 8) << "a hosted window still resizes from its right and bottom";
}

TEST_P(ControlEvents, ARedispatchedPressTakesNeitherFocusNorCapture)
{
    NSystemEventParams e;
    e.control = window;
    e.type = E::kLeftDown;
    e.x = 250;
    e.y = 60;
    e.flags = NSystemEvent::kLeft;
    // A nonzero count marks an event that has been through the dispatcher before. The control
    // still notes the press, but focus and capture stay as they were; the same event with a count
    // of 0 then sets both.
    e.redispatchCount = 1;
    window->EventDispatcher(e);
    EXPECT_EQ(window->focusedControl, nullptr);
    EXPECT_EQ(window->captureChild, nullptr);
    EXPECT_TRUE(b->HasA(NControl::kLeftPressed));
    e.redispatchCount = 0;
    window->EventDispatcher(e);
    EXPECT_EQ(window->focusedControl, b);
    EXPECT_EQ(window->captureChild, b);
}

TEST_P(ControlEvents, TheRightClickHelpMenuOpensOnlyForAChildWithAHelpMessageAndNoRightClickHandler)
{
    static Trace menus;
    // Both are static because the hook takes no captures. They keep their values between runs of
    // the test, so they are set again at the start.
    static bool chosen;
    chosen = true;
    menus.clear();
    NControlHooks::runPopupMenu = [](NControl& c, NVector2DT<int> p, NControlMenuItem const& item) {
        menus.push_back(Narrow(c.id) + " " + Pos(p) + " " + Narrow(item.text) + " / " + Narrow(item.secondText) + " " +
                        std::to_string(int(item.icon)) + " " + std::to_string(item.identifier));
        return chosen;
    };
    // The press has to come first, since a release without it is ignored. The result is that of
    // the release, where the menu is opened.
    auto rightClick = [&](int x, int y) {
        Send(E::kRightDown, x, y, NSystemEvent::kRight);
        return Send(E::kRightUp, x, y);
    };
    rightClick(250, 60);
    EXPECT_TRUE(menus.empty()) << "no help message";
    b->helpMessage = S("About b");
    // The window gets a message too, so the later check on the bare window shows that it is left
    // out for being the window and not for lacking a text.
    window->helpMessage = S("About the window");
    EXPECT_EQ(rightClick(250, 60), 1);
    EXPECT_EQ(menus, Trace({"b 50,50 Help / Displays information about the control. 30 2"}));
    EXPECT_EQ(module.helped, Trace({"b 0"}));
    chosen = false;
    EXPECT_EQ(rightClick(250, 60), 1);
    EXPECT_EQ(menus.size(), 2u);
    EXPECT_EQ(module.helped.size(), 1u) << "not chosen: no help";
    rightClick(150, 250);
    EXPECT_EQ(menus.size(), 2u) << "not for the window";
    Counter counter;
    b->OnRightClick.Add(&counter, &Counter::OnClick);
    rightClick(250, 60);
    EXPECT_EQ(menus.size(), 2u) << "not with a right-click handler";
    NControlHooks::runPopupMenu = nullptr;
    b->OnRightClick.Delete(&counter);
    // With no hook registered the release is still handled, and the missing menu is treated as one
    // in which nothing was chosen, so no further help request is made.
    EXPECT_EQ(rightClick(250, 60), 1);
    EXPECT_EQ(module.helped.size(), 1u) << "no menus registered: not chosen";
}

// ---- activation and modal windows ----

TEST_P(ControlEvents, AModalChildTakesTheActivationAndEndsItsLoop)
{
    Probe* const dialog = new Probe(desktop, "dialog", &trace);
    wm.system.MakeWindow(*dialog, NVector2DT<int>(100, 100));
    // The relation is stored on both sides and both have to be set: the dialog knows its owner,
    // and the owner finds its modal child among its owned windows.
    dialog->ownerWindow = window;
    window->ownedWindows.Add(dialog);

    window->Activate();
    EXPECT_TRUE(SystemTraced("activate w"));
    EXPECT_TRUE(window->HasA(NControl::kActive));
    EXPECT_EQ(Of(E::kWindowActivated), Trace({"w"}));

    wm.system.trace.clear();
    // The first Activate set the bit. It is cleared so that the check below proves that an
    // activation redirected to the dialog doesn't mark the owner as active.
    window->SetA(NControl::kActive, false);
    dialog->SetA(NControl::kModal, true);
    EXPECT_EQ(window->GetModalChild(), dialog);
    window->Activate();
    EXPECT_EQ(LastActivation(), "activate dialog");
    EXPECT_FALSE(SystemTraced("activate w"));
    EXPECT_FALSE(window->HasA(NControl::kActive));

    wm.system.trace.clear();
    dialog->Activate();
    EXPECT_TRUE(SystemTraced("activate dialog"));
    Trace const activations = Of(E::kActivationChanged);
    if (GetParam())
    {
        // The native system answers a panel made key with records of its own: the owner's
        // panel resigns and the dialog's becomes key, so more follow the core's own.
        ASSERT_GE(activations.size(), 4u);
        // The first four records are the core's own: the owner, then its controls from the outside
        // in. What the native system adds after them is left unchecked, except that there are at
        // least four in all.
        EXPECT_EQ(Trace(activations.begin(), activations.begin() + 4), Trace({"w", "a", "a1", "b"}));
        EXPECT_TRUE(NWindowSystemCocoa::Find(*dialog)->window->key);
        EXPECT_FALSE(NWindowSystemCocoa::Find(*window)->window->key);
    }
    else
    {
        EXPECT_EQ(activations, Trace({"w", "a", "a1", "b"}))
            << "the owner is told it loses the activation, and tells its controls";
    }
    EXPECT_FALSE(window->HasA(NControl::kActive));

    NSystemEventParams deactivated;
    deactivated.control = dialog;
    deactivated.type = E::kActivationChanged;
    dialog->EventDispatcher(deactivated);
    EXPECT_TRUE(SystemTraced("endmodal 2 dialog")) << "closes on deactivation";
    dialog->EndModal(NModalValue::kOk);
    EXPECT_TRUE(SystemTraced("endmodal 1 dialog"));
    // Up to here EndModal was passed on to the window system's loop. With this bit the window
    // keeps the result itself in modalResult and is hidden.
    dialog->SetB(NControl::kShownModally, true);
    dialog->EndModal(NModalValue::kYes);
    EXPECT_EQ(dialog->modalResult, NModalValue::kYes);
    EXPECT_FALSE(dialog->IsWindowVisible());

    // The dialog is no longer modal after the next line, so the redirection can come from the
    // module's setting alone. The setting is cleared before the dialog is deleted, so the module
    // isn't left with a pointer to a dead window.
    module.windowToStayActive = dialog;
    dialog->SetA(NControl::kModal, false);
    wm.system.trace.clear();
    window->Activate();
    EXPECT_EQ(LastActivation(), "activate dialog") << "the window that must stay active";
    module.windowToStayActive = nullptr;
    delete dialog;
}

// ---- drag and drop ----

TEST_P(ControlEvents, ADragAsksCanDropThenDropsAndTellsTheSource)
{
    a->StartDragDrop(S("item"));
    EXPECT_EQ(wm.dragSource, a);
    trace.clear();
    Send(E::kMouseMove, 250, 60);
    Send(E::kLeftUp, 250, 60);
    Trace drops;
    for (std::string const& line : trace)
        if (line.find(" candrop ") != std::string::npos || line.find(" drop ") != std::string::npos ||
            line.find(" after ") != std::string::npos)
            drops.push_back(line);
    // The move asks b on its way and again for the cursor, then the window on its own way
    // back; the release drops on b alone.
    EXPECT_EQ(drops, Trace({"b candrop a item 50,50", "b candrop a item 50,50", "w candrop a item 250,60",
                            "b drop a item 50,50", "a after b item 50,50 1"}));
    EXPECT_EQ(wm.dragSource, nullptr);
}

TEST_P(ControlEvents, ARefusedDropStillTellsTheSourceNotDropped)
{
    b->accepts = false;
    a->StartDragDrop(S("item"));
    Send(E::kLeftUp, 250, 60);
    // No mouse move was sent before, so the release has to find and ask the target by itself. The
    // source is told the same target and position as after a success, but with 0.
    EXPECT_EQ(trace.back(), "a after b item 50,50 0");
}

TEST_P(ControlEvents, AForeignFailureInADropIsReportedAndEndsTheDrop)
{
    tooltest::FatalReports reports;
    b->failDrop = true;
    a->StartDragDrop(S("item"));
    EXPECT_NO_THROW(Send(E::kLeftUp, 250, 60));
    EXPECT_EQ(reports.messages, Trace({"SYSTEM EXCEPTION! NControl::FinishDragDrop"}));
    // A drop that threw has no outcome to tell, so the source gets no AfterDragDrop call. The drag
    // is over all the same, as the cleared source shows below.
    for (std::string const& line : trace)
        EXPECT_EQ(line.find(" after "), std::string::npos) << line;
    EXPECT_EQ(wm.dragSource, nullptr);
}

TEST_P(ControlEvents, EscapeAndPressesEndADrag)
{
    a->SetFocus();
    a->StartDragDrop(S("item"));
    EXPECT_EQ(Key(27), 1);
    EXPECT_EQ(wm.dragSource, nullptr);
    // A cancelled drag is told to its source as a drop on itself at (0,0) that did not happen. A
    // press of another mouse button ends the drag as well.
    EXPECT_EQ(trace.back(), "a after a item 0,0 0");
    a->StartDragDrop(S("item"));
    Send(E::kRightDown, 250, 60, NSystemEvent::kRight);
    EXPECT_EQ(wm.dragSource, nullptr);
}

TEST_P(ControlEvents, DroppedFilesGoToTheNearestAcceptingControlUnlessAModalWindowBlocks)
{
    a->SetB(NControl::kAcceptsFiles, true);
    NStringList files;
    files.Add(S("one.wav"));
    // Set by hand because the files arrive without an event, and the target is looked up at the
    // pointer. The deepest control there is a1, which doesn't accept files, so the search goes up
    // to its parent a.
    wm.system.windowMouse = NVector2DT<int>(45, 45); // over a1
    EXPECT_EQ(window->PerformAcceptFiles(files), 7);
    EXPECT_EQ(trace.back(), "a files 1");

    Probe* const dialog = new Probe(desktop, "dialog", &trace);
    wm.system.MakeWindow(*dialog, NVector2DT<int>(100, 100));
    dialog->SetA(NControl::kModal, true);
    dialog->ownerWindow = window;
    window->ownedWindows.Add(dialog);
    EXPECT_EQ(window->PerformAcceptFiles(files), 0);
    // A hidden modal window no longer blocks, although it is still modal and still listed as
    // owned, so the files reach a again.
    dialog->SetA(NControl::kVisible, false);
    EXPECT_EQ(window->PerformAcceptFiles(files), 7);
    delete dialog;
}
// What a face reads of a touch: a parameter registered on a control hears every event
// dispatched into it, and the event it reads as the plug-in's own event record has the
// dispatched type, window position and flags. The control names its parameter in its
// tag set.
TEST_P(ControlEvents, AParameterHearsTheDispatchedEventAsTheFaceReadsIt)
{
    struct Face : NEventTarget
    {
        void On(NOnSystemEventParams& r)
        {
            NSystemEvent const& e = *r.event;
            seen.push_back(std::to_string(e.type) + " " + std::to_string(e.x) + "," + std::to_string(e.y) + " " +
                           std::to_string(int(e.flags)));
        }
        Trace seen;
    } face;
    NParameterWithGUI parameter;
    // Registering an editor writes the parameter into the control's tags. With the first slot
    // taken, it has to use another one and leave this value alone.
    a1->tags.slots[0].tag = 7; // a tag of the control's own stays where it is
    parameter.RegisterEditor(*a1);
    EXPECT_EQ(NParameter::GetParameterByControl(a1), &parameter);
    EXPECT_EQ(a1->tags.slots[0].tag, 7);
    EXPECT_EQ(NParameter::GetParameterByControl(a), nullptr);
    parameter.OnTouch().Add(&face, &Face::On);

    Send(E::kLeftDown, 35, 36, NSystemEvent::kLeft | NSystemEvent::kShift);
    Send(E::kMouseMove, 40, 41, NSystemEvent::kLeft);
    Send(E::kLeftUp, 41, 42);
    ASSERT_EQ(face.seen.size(), 3u);
    // The numbers are type, window position and flags: 65 is Shift (64) plus the left button (1).
    // The position is not made relative to a1, whose origin is at (30,30).
    EXPECT_EQ(face.seen[0], "0 35,36 65");
    EXPECT_EQ(face.seen[1], "9 40,41 1");
    EXPECT_EQ(face.seen[2].substr(0, 8), "3 41,42 ") << "the release carries the buttons the control saw";
}
// ---- double clicks, presses and the handled result ----

TEST_P(ControlEvents, DoubleClicksSetTheCapturePathAndFireOnlyInsideTheClickRectangle)
{
    struct Case
    {
        char const* name;
        int type, redispatch;
        bool narrowClickRect;
        int pressedBit;
        bool capture;
        Trace left, right, middle;
    };
    // The table separates three effects. The pressed bit is set in all cases, the capture is
    // skipped for a re-dispatched event, and the handler depends on the click rectangle alone. The
    // narrow rectangle ends at 9, so the point (50,50) in b is outside it while still hitting b.
    Case const cases[] = {
        {"left", E::kLeftDoubleClick, 0, false, NControl::kLeftPressed, true, {"b 50,50"}, {}, {}},
        {"left outside the click rectangle", E::kLeftDoubleClick, 0, true, NControl::kLeftPressed, true, {}, {}, {}},
        {"left re-dispatched", E::kLeftDoubleClick, 1, false, NControl::kLeftPressed, false, {"b 50,50"}, {}, {}},
        {"right", E::kRightDoubleClick, 0, false, NControl::kRightPressed, true, {}, {"b 50,50"}, {}},
        {"middle", E::kMiddleDoubleClick, 0, false, NControl::kMiddlePressed, true, {}, {}, {"b 50,50"}},
        {"middle outside", E::kMiddleDoubleClick, 0, true, NControl::kMiddlePressed, true, {}, {}, {}},
    };
    for (Case const& k : cases)
    {
        Counter left, right, middle;
        b->OnLeftDoubleClick.Add(&left, &Counter::OnClick);
        b->OnRightDoubleClick.Add(&right, &Counter::OnClick);
        b->OnMiddleDoubleClick.Add(&middle, &Counter::OnClick);
        b->clickRect = k.narrowClickRect ? NRectT<int>(0, 0, 9, 9) : b->hitRect;
        NSystemEventParams e;
        e.control = window;
        e.type = k.type;
        e.x = 250;
        e.y = 60;
        e.redispatchCount = k.redispatch;
        window->EventDispatcher(e);
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_TRUE(b->HasA(k.pressedBit)) << k.name;
        EXPECT_EQ(window->captureChild, k.capture ? b : nullptr) << k.name;
        EXPECT_EQ(left.clicks, k.left) << k.name;
        EXPECT_EQ(right.clicks, k.right) << k.name;
        EXPECT_EQ(middle.clicks, k.middle) << k.name;
        // These cases send no release, which would normally end the capture and the press, so both
        // are undone by hand. A leftover capture or bit would let the next case pass without
        // having set anything.
        window->captureChild = nullptr;
        for (int bit : {NControl::kLeftPressed, NControl::kRightPressed, NControl::kMiddlePressed})
            b->SetA(bit, false);
        b->OnLeftDoubleClick.Delete(&left);
        b->OnRightDoubleClick.Delete(&right);
        b->OnMiddleDoubleClick.Delete(&middle);
    }
}

TEST_P(ControlEvents, TheLeftPressEventNeedsItsBitAndTheClickRectangle)
{
    struct Case
    {
        char const* name;
        bool bit;
        int x, y;
        Trace presses;
    };
    Case const cases[] = {
        {"inside", true, 220, 30, {"b 20,20"}},
        {"hit but outside the click rectangle", true, 260, 70, {}},
        {"without the bit", false, 220, 30, {}},
    };
    for (Case const& k : cases)
    {
        Counter counter;
        b->OnLeftPress.Add(&counter, &Counter::OnClick);
        b->SetA(NControl::kLeftPressEvent, k.bit);
        // Smaller than b's hit rectangle, so that the two can be told apart: (260,70) is (60,60)
        // in b, which hits b but lies beyond 49.
        b->clickRect = NRectT<int>(0, 0, 49, 49);
        Send(E::kLeftDown, k.x, k.y, NSystemEvent::kLeft);
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_EQ(counter.clicks, k.presses) << k.name;
        // Ends the press and the capture, so the next case starts with b unpressed. The queue is
        // run again because a completed press may have queued something of its own.
        Send(E::kLeftUp, k.x, k.y);
        NEventProcessor::Global.ExecuteEvents();
        b->OnLeftPress.Delete(&counter);
    }
}

// Presses are reported handled to the window system unless the control is a frame
// control; left presses only when the window limits moving to its caption.
TEST_P(ControlEvents, WhichPressesAreReportedHandled)
{
    struct Case
    {
        int type;
        bool frame, captionOnly;
        int result;
    };
    Case const cases[] = {
        {E::kRightDown, false, false, 1}, {E::kMiddleDown, false, false, 1}, {E::kRightDown, true, false, 0},
        {E::kMiddleDown, true, true, 0},  {E::kLeftDown, false, false, 0},   {E::kLeftDown, false, true, 1},
        {E::kLeftDown, true, true, 0},    {E::kMouseMove, false, true, 0},
    };
    // Otherwise a left press on the bare window could start a move, and its result would mix with
    // the one under test. The point (50,150) is below a, so the window itself gets the events.
    window->SetB(NControl::kMovableByDragging, false);
    for (Case const& k : cases)
    {
        window->SetA(NControl::kFrameControl, k.frame);
        window->SetB(NControl::kMoveInCaptionOnly, k.captionOnly);
        EXPECT_EQ(Send(k.type, 50, 150, k.type == E::kMouseMove ? 0 : NSystemEvent::kLeft), k.result)
            << k.type << " frame " << k.frame << " caption only " << k.captionOnly;
        // Releases all three buttons whichever was pressed, so no pressed state or capture is
        // carried into the next case.
        for (int release : {E::kLeftUp, E::kRightUp, E::kMiddleUp})
            Send(release, 50, 150);
    }
    window->SetA(NControl::kFrameControl, false);
}

// ---- keys ----

TEST_P(ControlEvents, ArrowKeysMoveTheFocusAlongTheChain)
{
    a->SetFocus();
    // 29 and 31 step forward, 28 and 30 step back. The window keeps its tab stop here, unlike in
    // the Tab test, so it takes its place in the ring after b.
    int const keys[] = {29, 31, 31, 28, 30};
    Probe* const expected[] = {a1, b, window, b, a1};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(Key(keys[i]), 1) << i;
        EXPECT_EQ(window->focusedControl, expected[i]) << i << " key " << keys[i];
        EXPECT_EQ(Send(E::kKeyUp, 5, 5, 0, keys[i]), 1) << "the key-up is handled too";
    }
}

// A key goes down the focus path, each ancestor's pre-event first, to the focused
// control; unhandled, it comes back up through each level's late shortcuts.
TEST_P(ControlEvents, AKeyGoesDownTheFocusPathAndBackUpThroughLateShortcuts)
{
    a1->SetFocus();
    NEventProcessor::Global.ExecuteEvents();
    Counter atA, atWindow;
    // Key 75 is registered at a and at the window, 76 at the window alone. On the way up from a1
    // the first level that matches takes the key, so 75 stops at a and 76 gets as far as the
    // window.
    a->OnKeyboardShortcut.Add(&atA, &Counter::OnShortcut, NKeyboardShortcut(75, 0, 0, 0, 1));
    window->OnKeyboardShortcut.Add(&atWindow, &Counter::OnShortcut, NKeyboardShortcut(75, 0, 0, 0, 2));
    window->OnKeyboardShortcut.Add(&atWindow, &Counter::OnShortcut, NKeyboardShortcut(76, 0, 0, 0, 3));
    trace.clear();
    EXPECT_EQ(Key(75), 1);
    EXPECT_EQ(Of(E::kKeyDown), Trace({"a1"})) << "only the focused control processes the key";
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(atA.shortcuts, Trace({"75 0 1"}));
    EXPECT_TRUE(atWindow.shortcuts.empty()) << "taken on the way up, below the window";
    EXPECT_EQ(Key(76), 1);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(atWindow.shortcuts, Trace({"76 0 3"}));
    EXPECT_EQ(Send(E::kKeyUp, 5, 5, 0, 75), 1) << "a late shortcut's key-up is swallowed where it matched";
    EXPECT_EQ(Send(E::kKeyUp, 5, 5, 0, 77), 0);
    a->OnKeyboardShortcut.Delete(&atA);
    window->OnKeyboardShortcut.Delete(&atWindow);
}

// ---- hover repaint and activation ----

TEST_P(ControlEvents, HoverRepaintsOnlyAControlThatShowsItAndIsNotPartOfItsParent)
{
    struct Case
    {
        char const* name;
        bool showsHover, partOfParent, repainted;
    };
    Case const cases[] = {
        {"shows hover", true, false, true},
        {"no hover state", false, false, false},
        {"part of its parent", true, true, false},
    };
    window->SetA(NControl::kFirstInitialized, true);
    for (Case const& k : cases)
    {
        b->SetA(NControl::kShowsHover, k.showsHover);
        b->SetA(NControl::kPartOfParent, k.partOfParent);
        // An empty rectangle, as the last pixel is included, together with a cleared flag.
        // Resetting both before each move lets entering and leaving be judged separately.
        b->pendingRepaint = NRectT<int>(0, 0, -1, -1);
        b->pendingRepaintSet = 0;
        Send(E::kMouseMove, 250, 60);
        EXPECT_EQ(b->pendingRepaintSet != 0, k.repainted) << k.name << ": entering";
        b->pendingRepaint = NRectT<int>(0, 0, -1, -1);
        b->pendingRepaintSet = 0;
        Send(E::kMouseMove, 390, 290);
        EXPECT_EQ(b->pendingRepaintSet != 0, k.repainted) << k.name << ": leaving";
    }
}

TEST_P(ControlEvents, DeactivationTellsTheFocusedControlItLostTheFocus)
{
    a1->SetFocus();
    window->SetA(NControl::kActive, true);
    trace.clear();
    NSystemEventParams e;
    e.control = window;
    e.type = E::kActivationChanged;
    // Zero reports a deactivation, 1 an activation. The focused control learns that it lost the
    // focus from the first, and gets no such message from the second.
    e.extraPointer = 0;
    window->EventDispatcher(e);
    EXPECT_EQ(Of(E::kFocusLost), Trace({"a1"}));
    EXPECT_FALSE(window->HasA(NControl::kActive));
    trace.clear();
    e.extraPointer = 1;
    window->EventDispatcher(e);
    EXPECT_TRUE(Of(E::kFocusLost).empty());
    EXPECT_TRUE(window->HasA(NControl::kActive));
}

// ---- cursors ----

// A style that notes which control, in which state, each cursor was asked for.
class CursorNoting : public guitest::StubStyle
{
public:
    NCursor& GetCursor(NStdCursor::Enum id, NControl* c, NControlState::Set state) override
    {
        // Notes the request and returns the stub's one cursor for every id. The tests compare who
        // asked and in which state, and the shown cursor is read from the window system's trace.
        asked.push_back({int(id), c, int(state)});
        return cursor;
    }
    struct Ask
    {
        int id;
        NControl* control;
        int state;
    };
    std::vector<Ask> asked;
};

class Undecided : public NControl
{
public:
    using NControl::NControl;
    // The answer -1 means undecided: the lookup goes on to the control underneath, as if this one
    // were not there.
    int GetCursor(NVector2DT<int>, NCursor**) override { return -1; }
};

TEST_P(ControlEvents, CursorResolution)
{
    CursorNoting style;
    window->style = &style;
    b->SetA(NControl::kLeftPressEvent, true);
    auto cursorAt = [&](int x, int y) {
        wm.system.trace.clear();
        wm.system.windowMouse = NVector2DT<int>(x, y);
        NVector2DT<int> const p(x, y);
        // Does by hand what a mouse move would do, without sending an event, so no hover or focus
        // change disturbs the result. The point stays in window coordinates on the way down and is
        // made relative to the control found for UpdateCursor.
        NControl* c = window;
        while (NControl* const next = c->ControlAtPos(p, 1))
            c = next;
        c->UpdateCursor(NVector2DT<int>(p.x - c->originInWindow.x, p.y - c->originInWindow.y));
        std::string last;
        for (std::string const& line : wm.system.trace)
            if (line.rfind("cursor ", 0) == 0)
                last = line;
        return last;
    };

    // An inactive window keeps its controls' cursors only with its option bit and
    // without plug-in keyboard input.
    struct Case
    {
        bool active, option, pluginInput;
        char const* cursor;
    };
    Case const cases[] = {
        {true, false, false, "cursor 4 w"}, {false, false, false, "cursor 0 w"}, {false, true, false, "cursor 4 w"},
        {false, true, true, "cursor 0 w"},  {true, true, true, "cursor 4 w"},
    };
    // This switch is global to the process, so its value is kept and put back after the table.
    uint8_t const savedInput = NWindowSwitches::EnablePluginKeyboardInput;
    for (Case const& k : cases)
    {
        window->SetA(NControl::kActive, k.active);
        window->SetB(NControl::kWindowOption, k.option);
        NWindowSwitches::EnablePluginKeyboardInput = k.pluginInput ? 1 : 0;
        EXPECT_EQ(cursorAt(250, 60), k.cursor) << k.active << k.option << k.pluginInput;
    }
    NWindowSwitches::EnablePluginKeyboardInput = savedInput;
    window->SetA(NControl::kActive, true);

    // A part of its parent shows the parent's cursor.
    auto* const inner = new NControl(*b, S("inner"));
    // Inside b at (200,10) it covers x 210 to 229 and y 20 to 39, so (215,25) is over it. As a
    // control of its own it shows the arrow; as a part of b it shows b's link cursor.
    Place(*inner, 10, 10, 20, 20);
    EXPECT_EQ(cursorAt(215, 25), "cursor 0 w");
    inner->SetA(NControl::kPartOfParent, true);
    EXPECT_EQ(cursorAt(215, 25), "cursor 4 w");

    // An undecided control on top leaves the cursor to the one beneath, whose state
    // the style is asked in.
    auto* const top = new Undecided(*window, S("undecided"));
    // A low sort index followed by sorting puts the control in front of b, which it overlaps at
    // (250,60). Without this, b could be found first and the undecided answer never be needed.
    top->sortIndex = -1;
    window->SortBySortIndex();
    Place(*top, 240, 50, 30, 30);
    // Gives b a state that depends on the focus, so the check below notices if the style were
    // asked in the state of the control on top.
    window->focusedControl = b;
    style.asked.clear();
    EXPECT_EQ(cursorAt(250, 60), "cursor 4 w");
    ASSERT_EQ(style.asked.size(), 1u);
    EXPECT_EQ(style.asked[0].control, b);
    EXPECT_EQ(style.asked[0].state, int(b->GetControlState()));
    b->SetA(NControl::kLeftPressEvent, false);
    window->focusedControl = nullptr;
    delete top;

    // Outside the window a running resize shows its sides, otherwise the default.
    struct Sides
    {
        uint8_t sides;
        char const* line;
    };
    for (Sides const& k :
         {Sides{1 | 8, "cursor 10 w"}, Sides{2, "cursor 12 w"}, Sides{4, "cursor 11 w"}, Sides{0, "default cursor w"}})
    {
        window->resizingSides = k.sides;
        wm.system.trace.clear();
        // Beyond the 400 x 300 window, so no control can supply a cursor and the sides of the
        // running resize decide. With no sides set, the system is asked for its default cursor.
        wm.system.windowMouse = NVector2DT<int>(500, 400);
        window->UpdateCursor();
        ASSERT_FALSE(wm.system.trace.empty());
        EXPECT_EQ(wm.system.trace.back(), k.line) << int(k.sides);
    }
    window->resizingSides = 0;
    window->style = nullptr;
}
} // namespace
