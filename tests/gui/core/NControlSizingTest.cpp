// Measuring and placing windows: minimal-size detection, resizability, the screen and
// size-step rules of the system window, centring, border drags, accepted sizes, the
// save-ratio placement and plastic content. Each case builds a small window whose
// content states what it needs, and the numbers come from the rules worked by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "gui/core/NControl.h"
#include "gui/core/NLayout.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "tests/gui/core/NBothWindowSystems.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using V = NVector2DT<int>;
using E = NSystemEventParams;

// Sizes are compared as text, so V(300, 200) becomes "300x200" and a failed check prints readable
// numbers.
std::string Str(V v)
{
    return std::to_string(v.x) + "x" + std::to_string(v.y);
}

// Uses a comma where Str uses an x, so a position and a size can stand side by side in one
// expected string, as in "300,200 120x80".
std::string At(V v)
{
    return std::to_string(v.x) + "," + std::to_string(v.y);
}

// Content that needs a fixed client area, and answers its resizability when told to.
class Content : public NControl
{
public:
    // The need can be changed after construction. The re-detection case lowers it from 100 x 100
    // to 50 x 50 between two measurements.
    Content(NControl& parent_, char const* name, V need_) : NControl(parent_, NStringT<60>(name)), need(need_) {}
    void GetMinimalClientAreaSize(int& width, int& height) override
    {
        width = need.x;
        height = need.y;
    }
    // A value of 0 or more replaces the base answer and is read as bits: 1 allows the width to
    // change, 2 the height. With 2 a window ends as "x0 y1". The default of -1 leaves the decision
    // to NControl.
    int DetectResizability() override { return resizable >= 0 ? resizable : NControl::DetectResizability(); }
    V need;
    int resizable = -1;
};

// Holds the desktop, the window manager and the windows of one test. Table-driven tests run all
// their cases on one such object, so whatever a case changes in the manager carries over to the
// next case unless it is put back.
class Sizing : public guitest::BothWindowSystems
{
public:
    Sizing()
    {
        desktop.SetA(NControl::kDesktop, true);
        desktop.windowsModule = &module;
        // This switch does not belong to a single window, so the constructor sets it for each
        // test. The 3000-pixel case relies on it being off to end at 1920 pixels.
        NWindowSwitches::AllowWindowsBiggerThanScreen = false;
    }
    ~Sizing() override
    {
        // The windows go while the manager and the desktop they were made with still exist. The
        // member order keeps to this as well: windows is declared last and so is destroyed first.
        windows.clear();
        wm.windowSizeStep = 0;
    }

    // A window of the size with content that needs need, placed at the position.
    Content& Window(V need, V size, V at = V(100, 100))
    {
        // The vector holds pointers, so a reference returned earlier stays valid when another
        // window is added. It ends with windows.clear(), after which a case must not use it.
        windows.push_back(std::make_unique<Content>(desktop, "w", need));
        Content& w = *windows.back();
        wm.system.MakeWindow(w, size);
        w.SetA(NControl::kAutoDetectMinimalSizeX, true);
        w.SetA(NControl::kAutoDetectMinimalSizeY, true);
        w.position = at;
        // Rectangle edges are inclusive, hence the - 1: a 400 x 300 window at (100, 100) is {100,
        // 100, 499, 399}. The system window thus starts with the placement the control holds.
        wm.system.SetPositionAndSize(w, NRectT<int>(at.x, at.y, at.x + size.x - 1, at.y + size.y - 1));
        // Centring would replace the position asked for, so it is off here and the cases about
        // centring turn it on themselves.
        w.SetB(NControl::kMoveToScreenCenter, false);
        // No state files: the sizes come from the rules alone.
        w.SetB(NControl::kAutoSaveState, false);
        return w;
    }
    NRectT<int> Placement(NControl& w) { return wm.system.GetPositionAndSize(w); }
    // Reports the system window's rectangle, not the control's own fields, so comparing both shows
    // whether they agree. The + 1 undoes the inclusive edges: {300, 200, 349, 249} reads "300,200
    // 50x50".
    std::string Placed(NControl& w)
    {
        NRectT<int> const r = Placement(w);
        return At(V(r.left, r.top)) + " " + Str(V(r.right - r.left + 1, r.bottom - r.top + 1));
    }
    int Send(NControl& w, int type, int x, int y, int flags = 0)
    {
        NSystemEventParams e;
        e.control = &w;
        e.type = type;
        e.x = x;
        e.y = y;
        e.flags = uint8_t(flags);
        // The scripted mouse moves to the event's point before the dispatch, so code that asks the
        // system for the mouse and code that reads the event see the same place.
        wm.system.windowMouse = V(x, y);
        return w.EventDispatcher(e);
    }

    NWindowsModuleCore module;
    NControl desktop;
    guitest::ScriptedWindowManager wm;
    std::vector<std::unique_ptr<Content>> windows;
};

TEST_P(Sizing, MinimalSizesSizesAndPlacesFollowTheRules)
{
    // Each case does its work on the fixture and returns the result as one string, so position,
    // size and flags are checked together and a mismatch shows them all.
    struct Case
    {
        char const* name;
        std::function<std::string(Sizing&)> run;
        char const* expected;
    };
    std::vector<Case> const cases = {
        {"\"autodetectminimalsize\" 0 keeps the given minimum",
         [](Sizing& t) {
             Content& w = t.Window(V(300, 200), V(400, 300));
             w.SetA(NControl::kAutoDetectMinimalSizeX, false);
             w.SetA(NControl::kAutoDetectMinimalSizeY, false);
             // With detection off on both axes this minimum has to survive, although the content
             // asks for 300 x 200.
             w.minimalSize = V(50, 40);
             w.DetectMinimalSize();
             return Str(w.minimalSize);
         },
         "50x40"},
        {"detection gives what the content needs",
         [](Sizing& t) {
             // The window starts smaller than its content needs, so detection has to raise both
             // the minimum and the current size from 100 x 100 to 300 x 200.
             Content& w = t.Window(V(300, 200), V(100, 100));
             w.SetB(NControl::kDetectResizability, false);
             w.DetectMinimalSize();
             return Str(w.minimalSize) + " " + Str(w.size);
         },
         "300x200 300x200"},
        {"not resizable horizontally: exactly the minimal width",
         [](Sizing& t) {
             Content& w = t.Window(V(200, 100), V(500, 300));
             // Only the height may change. The width therefore drops from 500 to the minimal 200,
             // while the height stays at 300, above its minimum of 100.
             w.resizable = 2;
             w.FirstInitialize();
             return Str(w.size) + " x" + std::to_string(w.HasB(NControl::kResizableX)) + " y" +
                    std::to_string(w.HasB(NControl::kResizableY));
         },
         "200x300 x0 y1"},
        {"re-detection never shrinks",
         [](Sizing& t) {
             Content& w = t.Window(V(0, 0), V(600, 500));
             auto* child = new Content(w, "c", V(100, 100));
             child->size = V(500, 400);
             w.FirstInitialize();
             // The need falls only after the first initialisation. The new minimum follows it down
             // to 50 x 50, but the size of 500 x 400 has to stay.
             child->need = V(50, 50);
             child->RedetectMinimalSizeAndSetSizeToMinimum(1);
             return Str(child->minimalSize) + " " + Str(child->size);
         },
         "50x50 500x400"},
        {"a 3000-pixel window on a 1920 screen",
         [](Sizing& t) {
             Content& w = t.Window(V(0, 0), V(400, 100), V(500, 100));
             // At x = 500 even a window of the full screen width would stick out, so it is moved
             // to x = 0 as well as cut to 1920. The last part of the expected text shows that the
             // control's own size is cut too.
             w.size = V(3000, 100);
             w.UpdateSystemWindowPositionAndSize();
             return t.Placed(w) + " " + Str(w.size);
         },
         "0,100 1920x100 1920x100"},
        {"size step 8",
         [](Sizing& t) {
             Content& w = t.Window(V(0, 0), V(400, 100));
             // Sizes round up to a multiple of the step: 101 becomes 13 * 8 = 104 and 50 becomes 7
             // * 8 = 56.
             t.wm.windowSizeStep = 8;
             w.size = V(101, 50);
             w.UpdateSystemWindowPositionAndSize();
             // The manager is shared with the following cases, whose expected sizes are not
             // multiples of 8.
             t.wm.windowSizeStep = 0;
             return t.Placed(w);
         },
         "100,100 104x56"},
        {"centred on {0, 0, 1919, 1079}",
         [](Sizing& t) {
             Content& w = t.Window(V(301, 201), V(100, 100), V(5, 5));
             w.SetB(NControl::kMoveToScreenCenter, true);
             w.SetB(NControl::kDetectResizability, false);
             // The size has to grow from 100 x 100 to 301 x 201 before the window is centred:
             // (1919 - 301) / 2 = 809 and (1079 - 201) / 2 = 439, both rounded down. The request
             // for centring is used up, so its flag reads 0 afterwards.
             w.FirstInitialize();
             return At(w.position) + " " + t.Placed(w) + " centre " +
                    std::to_string(w.HasB(NControl::kMoveToScreenCenter));
         },
         "809,439 809,439 301x201 centre 0"},
        {"AcceptResize with a component below 1 gives the minimal size",
         [](Sizing& t) {
             Content& w = t.Window(V(120, 80), V(400, 300));
             w.SetB(NControl::kDetectResizability, false);
             w.FirstInitialize();
             w.size = V(400, 300);
             // One component below 1 discards the whole request. The 50 is not weighed on its own,
             // and both axes go to the minimum, even though the window was 400 x 300 just before.
             w.AcceptResize(V(0, 50));
             return Str(w.size);
         },
         "120x80"},
        {"AcceptResize keeps at least the minimal size",
         [](Sizing& t) {
             Content& w = t.Window(V(120, 80), V(400, 300));
             w.SetB(NControl::kDetectResizability, false);
             w.FirstInitialize();
             // Here the axes are limited separately: 50 is raised to 120 and 500 is kept.
             w.AcceptResize(V(50, 500));
             return Str(w.size);
         },
         "120x500"},
        {"a constant size is neither detected nor resizable",
         [](Sizing& t) {
             Content& w = t.Window(V(300, 300), V(100, 100));
             // The constant size has to be set before the first initialisation. It then serves as
             // size and minimum alike, and the 300 x 300 the content asks for has no effect.
             w.SetConstantSize(V(64, 48));
             w.FirstInitialize();
             return Str(w.size) + " " + Str(w.minimalSize) + " " + std::to_string(w.IsResizable(0));
         },
         "64x48 64x48 0"},
        {"the system's rectangle is taken, at least the minimal size",
         [](Sizing& t) {
             Content& w = t.Window(V(120, 80), V(400, 300));
             w.SetB(NControl::kDetectResizability, false);
             w.FirstInitialize();
             // The inclusive edges make this 50 x 50, below the minimum of 120 x 80. The position
             // is accepted, the size is raised, and the corrected size is written back to the
             // system window.
             t.wm.system.SetPositionAndSize(w, NRectT<int>(300, 200, 349, 249));
             w.UpdateWindowPositionAndSize(1);
             return At(w.position) + " " + Str(w.size) + " " + t.Placed(w);
         },
         "300,200 120x80 300,200 120x80"},
        {"a new rectangle for the window",
         [](Sizing& t) {
             Content& w = t.Window(V(120, 80), V(200, 100));
             w.SetB(NControl::kDetectResizability, false);
             w.FirstInitialize();
             w.SetWindowPositionAndSize(NRectT<int>(10, 20, 409, 319));
             return At(w.position) + " " + Str(w.size) + " " + t.Placed(w);
         },
         "10,20 400x300 10,20 400x300"},
        {"resizability: the client child's answer or'ed with the layouts'",
         [](Sizing& t) {
             Content& w = t.Window(V(0, 0), V(200, 100));
             auto* client = new Content(w, "c", V(0, 0));
             w.SetClientLayout(client);
             std::string out;
             for (int answer : {0, 1, 2, 3})
             {
                 client->resizable = answer;
                 out += std::to_string(w.DetectResizability());
             }
             // A hidden client does not count: its answer of 3 would otherwise show up in the
             // result, which has to be 0.
             client->SetA(NControl::kVisible, false);
             client->resizable = 3;
             return out + " hidden " + std::to_string(w.DetectResizability());
         },
         "0123 hidden 0"},
    };
    for (Case const& c : cases)
    {
        // Destroys the previous case's windows, so that each case meets only those it makes
        // itself.
        windows.clear();
        EXPECT_EQ(c.run(*this), c.expected) << c.name;
    }
}

TEST_P(Sizing, BorderDragsStopAtTheMinimalSizeAndAPressAloneChangesNothing)
{
    wm.system.capabilities = NWindowSystem::kResizesLive | NWindowSystem::kTracksEnterLeave;
    struct Case
    {
        char const* name;
        bool initialize;
        V press;
        // Both points are relative to the window. Dragging the left edge from 2 to 50 moves it by
        // 48, giving x = 148 and width 352. Dragging it to 200 would leave 202 pixels, so the
        // width stops at 250 and the right edge stays put, giving x = 250. The bottom edge would
        // leave 300 - 277 = 23 and stops at 100.
        V move;
        char const* expected;
    };
    // A 400 x 300 window at (100, 100) whose content needs 250 x 100.
    Case const cases[] = {
        {"left edge past the minimal width", true, V(2, 150), V(200, 150), "250,100 250x300"},
        {"left edge within the minimal width", true, V(2, 150), V(50, 150), "148,100 352x300"},
        {"right edge keeps the distance to the corner", true, V(397, 150), V(447, 150), "100,100 450x300"},
        {"bottom edge below the minimal height", true, V(200, 297), V(200, 20), "100,100 400x100"},
        {"a press and release on the right edge", true, V(397, 150), V(397, 150), "100,100 400x300"},
        {"a press and release on a plain window", false, V(397, 150), V(397, 150), "100,100 400x300"},
        {"a press and release on its left edge", false, V(2, 150), V(2, 150), "100,100 400x300"},
    };
    for (Case const& c : cases)
    {
        windows.clear();
        Content& w = Window(V(250, 100), V(400, 300));
        if (c.initialize)
        {
            // Both axes must be resizable before the initialisation, since an axis that is not
            // gets cut to its minimal size and the window would no longer be 400 x 300.
            w.resizable = 3;
            w.FirstInitialize();
        }
        // The plain cases skip FirstInitialize, so both kinds of window are given the same hit
        // rectangle here, again with inclusive edges.
        w.hitRect = NRectT<int>(0, 0, 399, 299);
        EXPECT_EQ(Send(w, E::kLeftDown, c.press.x, c.press.y, NSystemEvent::kLeft), 1) << c.name;
        EXPECT_NE(w.resizingSides, 0) << c.name;
        // For a press and release at one point no move is sent at all, so any change of size could
        // come only from the press or the release.
        if (!(c.move == c.press))
            Send(w, E::kMouseMove, c.move.x, c.move.y, NSystemEvent::kLeft);
        EXPECT_EQ(Send(w, E::kLeftUp, c.move.x, c.move.y), 1) << c.name;
        EXPECT_EQ(At(w.position) + " " + Str(w.size), c.expected) << c.name;
        EXPECT_EQ(Placed(w), c.expected) << c.name << ": the system window follows";
        // The release has to end the drag completely, for the initialised and the plain windows
        // alike.
        EXPECT_EQ(w.resizingSides, 0) << c.name;
        EXPECT_FALSE(w.HasB(NControl::kResizeOrMoveRunning)) << c.name;
    }
}

TEST_P(Sizing, TheClientLayoutControlKeepsItsRatioOrFillsOrIsAligned)
{
    Content& w = Window(V(0, 0), V(500, 500));
    auto* client = new Content(w, "c", V(0, 0));
    w.SetClientLayout(client);
    struct Case
    {
        char const* name;
        bool ratioX, ratioY;
        V minimal, size, ratio;
        // Bits: 1 is left, 2 right, 8 bottom and 16 fills. An axis without a side is centred. In
        // 500 x 500 a 40 x 30 control with 2 | 8 lands at (500 - 40, 500 - 30) = (460, 470), and
        // with 0 at (230, 235).
        uint8_t placement;
        char const* expected;
    };
    // Placed in {0, 0, 499, 499}: the ratio case is 500 x 250, centred to within a pixel.
    Case const cases[] = {
        {"both save-ratio flags", true, true, V(200, 100), V(10, 10), V(100, 100), 1, "0,124 500x250"},
        {"one save-ratio flag fills", true, false, V(200, 100), V(10, 10), V(100, 100), 1, "0,0 500x500"},
        {"fill placement", false, false, V(200, 100), V(10, 10), V(0, 0), 16, "0,0 500x500"},
        {"no ratio: left, centred", false, false, V(20, 20), V(40, 30), V(0, 0), 1, "0,235 40x30"},
        {"no ratio: right, bottom", false, false, V(20, 20), V(40, 30), V(0, 0), 2 | 8, "460,470 40x30"},
        {"no ratio: centred", false, false, V(20, 20), V(40, 30), V(0, 0), 0, "230,235 40x30"},
        {"ratio x only fills x", false, false, V(20, 20), V(40, 30), V(100, 0), 4, "0,0 500x30"},
    };
    for (Case const& c : cases)
    {
        client->SetA(NControl::kLayoutSaveRatioX, c.ratioX);
        client->SetA(NControl::kLayoutSaveRatioY, c.ratioY);
        // One control serves every case and LayoutItself overwrites its position and size, so all
        // inputs are set again before each call. With both save-ratio flags the minimal 200 x 100
        // supplies the 2:1 shape, not the size of 10 x 10.
        client->minimalSize = c.minimal;
        client->size = c.size;
        client->layoutRatio = c.ratio;
        client->layoutPlacement = c.placement;
        client->LayoutItself(NRectT<int>(0, 0, 499, 499));
        EXPECT_EQ(At(client->position) + " " + Str(client->size), c.expected) << c.name;
    }
}

TEST_P(Sizing, APlasticControlWithoutItsSizeRuleFailsTheMeasurement)
{
    Content& w = Window(V(0, 0), V(300, 200));
    auto* client = new Content(w, "p", V(0, 0));
    // Content does not override GetPlasticClientSize, so measuring a plastic one has no rule to
    // turn a width into a height.
    client->SetA(NControl::kPlastic, true);
    w.SetClientLayout(client);
    try
    {
        w.FirstInitialize();
        // FAIL leaves the test at once, so the checks after the catch are reached only when the
        // exception was thrown.
        FAIL() << "measured";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Utf8(e.message), "Service \"compute plastic control size\" is not implemented.");
        EXPECT_EQ(e.code, 1);
    }
    EXPECT_FALSE(w.HasA(NControl::kFirstInitializing)) << "a later initialisation may run";

    // The shape search marks its control plastic only while it runs, also when it fails.
    Content& adapt = Window(V(0, 0), V(300, 200));
    // The plastic mark itself is not set here, so finding it after the exception would mean that
    // the search left it behind.
    adapt.SetA(NControl::kPlasticAdaptSize, true);
    EXPECT_THROW(adapt.DetectMinimalSize(), NException);
    EXPECT_FALSE(adapt.HasA(NControl::kPlastic));
}

// A control that counts the presses it receives.
class Pressed : public Content
{
public:
    using Content::Content;
    // Counts the press and still passes the event on, so the control behaves as plain Content
    // does.
    int Event(NSystemEventParams const& event) override
    {
        if (event.type == E::kLeftDown)
            ++presses;
        return Content::Event(event);
    }
    int presses = 0;
};

TEST_P(Sizing, ControlsPlacedByLayoutsAreHitWhereTheyAre)
{
    Content& w = Window(V(0, 0), V(400, 300));
    auto* const left = new NLayoutLeft(w);
    auto* const column = new NLayoutVertical(w);
    std::vector<Pressed*> placed;
    // Literals: a text made from a pointer keeps the pointer.
    char const* const names[4] = {"c0", "c1", "c2", "c3"};
    // The first two controls go into the left layout and the other two into the column. The casts
    // give both branches of the conditional one common type.
    for (int i = 0; i < 4; ++i)
    {
        auto* const c = new Pressed(w, names[i], V(60, 40));
        (i < 2 ? static_cast<NLayout*>(left) : static_cast<NLayout*>(column))->Add(*c);
        placed.push_back(c);
    }
    w.FirstInitialize();
    for (Pressed* c : placed)
    {
        V const s = c->GetEffectiveSize();
        // A control of zero size would pass the rectangle comparison below, with "0,0 -1,-1" on
        // both sides, so it is ruled out first.
        ASSERT_GT(s.x, 0) << Utf8(c->id);
        ASSERT_GT(s.y, 0) << Utf8(c->id);
        EXPECT_EQ(At(V(c->hitRect.left, c->hitRect.top)) + " " + At(V(c->hitRect.right, c->hitRect.bottom)),
                  "0,0 " + At(V(s.x - 1, s.y - 1)))
            << Utf8(c->id);
        // Aims at the middle of the control in window coordinates. A press that wrongly reached a
        // control not yet visited would show as a count of 2 when its own turn came.
        Send(w, E::kLeftDown, c->originInWindow.x + s.x / 2, c->originInWindow.y + s.y / 2);
        Send(w, E::kLeftUp, c->originInWindow.x + s.x / 2, c->originInWindow.y + s.y / 2);
        EXPECT_EQ(c->presses, 1) << Utf8(c->id) << " at " << At(c->originInWindow);
    }
}

TEST_P(Sizing, AWindowSavedAtTheOriginComesBackThereInsteadOfCentred)
{
    // The position (0, 0) is a real saved place and must not be taken for a missing one.
    Content& saved = Window(V(100, 80), V(300, 200), V(0, 0));
    saved.SetB(NControl::kAutoSaveState, true);
    std::string const file = Utf8(saved.GetStateFileName());
    saved.SaveState();
    struct Case
    {
        bool stateFile;
        char const* expected;
    };
    // The scripted screen is 1920 x 1080: its minimal 100 x 80 centred is (909, 499).
    for (Case const c : {Case{true, "0,0"}, Case{false, "909,499"}})
    {
        // The order of the cases matters: the first needs the file written above, the second needs
        // it gone.
        if (!c.stateFile)
            std::remove(file.c_str());
        Content& w = Window(V(100, 80), V(300, 200), V(0, 0));
        w.SetB(NControl::kAutoSaveState, true);
        // Both windows ask to be centred, so a result of "0,0" shows that the restored state
        // overrides the request.
        w.SetB(NControl::kMoveToScreenCenter, true);
        w.FirstInitialize();
        EXPECT_EQ(At(w.position), c.expected) << "state file " << c.stateFile;
    }
    std::remove(file.c_str());
}

// Text-like plastic content: its area is fixed, so height = area / width.
class Plastic : public Content
{
public:
    using Content::Content;
    int GetPlasticClientSize(char, int length) override
    {
        ++calls;
        // Lengths below 1 count as 1, which avoids a division by zero. The quotient is rounded up
        // so that the area always fits: length 7 gives 60006 / 7 = 8572, and 7 * 8572 = 60004.
        int const l = length > 1 ? length : 1;
        return (area + l - 1) / l;
    }
    int area = 60000;
    int calls = 0;
};

TEST_P(Sizing, PlasticContentTakesTheShapeOfItsWindow)
{
    Content& w = Window(V(0, 0), V(10, 10));
    w.SetB(NControl::kDetectResizability, false);
    auto* client = new Plastic(w, "p", V(0, 0));
    client->SetA(NControl::kPlastic, true);
    // The client is already plastic when the search starts, unlike the control in the failure
    // test, so the search has to leave the mark as it found it.
    client->SetA(NControl::kPlasticAdaptSize, true);
    w.SetClientLayout(client);
    w.FirstInitialize();
    // The search ends near a square on a square-ish rule: width x height holds the area.
    V const m = client->minimalSize;
    // Computed in double because a very long shape could overflow an int. Rounding up keeps the
    // product at 60000 or more, for example 245 x 245 = 60025, and the upper bound of 63000
    // rejects shapes with much unused space.
    EXPECT_GE(double(m.x) * m.y, 60000.0);
    EXPECT_LE(double(m.x) * m.y, 60000.0 * 1.05);
    // More than eight calls show that several shapes were tried, not just the first one.
    EXPECT_GT(client->calls, 8);
    EXPECT_TRUE(client->HasA(NControl::kPlastic)) << "the plastic mark stays";
    EXPECT_GE(w.minimalSize.x, m.x);
    EXPECT_GE(w.minimalSize.y, m.y);
}

// TEST_P bodies run only once their suite is instantiated, so all the tests above depend on this
// line.
ZN_ON_BOTH_WINDOW_SYSTEMS(Sizing);
} // namespace
