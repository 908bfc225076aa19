#pragma once

// A styled window of 20 panels of 9 controls (tab stops that show hover, some with press
// and click handlers, a shortcut on the window) and a script of every kind of native
// input into it: the tree the input path's allocation checks dispatch into.

#include <vector>

#include "base/events/NEventProcessor.h"
#include "gui/core/NControl.h"
#include "gui/core/NKeyboardShortcut.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "platform/layers/appkit/ZnNativeEvent.h"
#include "tests/gui/core/NStubStyle.h"

namespace inputtree
{
constexpr int kWidth = 1000;
constexpr int kHeight = 700;

class Module : public NWindowsModuleCore
{
public:
    NStyle* GetDefaultStyle() override { return &style; }
    guitest::StubStyle style;
};

// Counts what reaches it, so a check can tell the input went all the way down.
class Leaf : public NControl
{
public:
    explicit Leaf(NControl& parent_) : NControl(parent_, NStringT<60>("leaf")) {}
    int Event(NSystemEventParams const& e) override
    {
        ++events;
        return NControl::Event(e);
    }
    int events = 0;
};

struct Handlers : public NEventTarget
{
    void Pressed(NOnClickParams&) { ++presses; }
    void Clicked(NOnClickParams&) { ++clicks; }
    void Shortcut(NOnKeyboardShortcutParams&) { ++shortcuts; }
    int presses = 0;
    int clicks = 0;
    int shortcuts = 0;
};

struct Tree
{
    explicit Tree(NWindowSystemCocoa& system, NVector2DT<int> origin = NVector2DT<int>())
    {
        top.windowsModule = &module;
        top.id = NStringT<60>("input");
        // F1 builds a help document and Escape closes the window, saving its state file:
        // both allocate by design and have tests of their own.
        top.SetA(NControl::kHelpKeys, false);
        top.SetB(NControl::kAutoSaveState, false);
        top.size = NVector2DT<int>(kWidth, kHeight);
        for (int p = 0; p < 20; ++p)
        {
            auto* const panel = new NControl(top, NStringT<60>("panel"));
            panel->controlType = NControlType::kPanel;
            Place(*panel, NVector2DT<int>(10 + (p % 5) * 196, 10 + (p / 5) * 172), NVector2DT<int>(190, 166), top);
            for (int i = 0; i < 9; ++i)
            {
                auto* const c = new Leaf(*panel);
                c->controlType = NControlType::Enum(7 + i);
                c->SetA(NControl::kTabStop, true);
                c->SetA(NControl::kShowsHover, true);
                Place(*c, NVector2DT<int>(6 + (i % 3) * 60, 6 + (i / 3) * 52), NVector2DT<int>(56, 48), *panel);
                c->clickRect = c->hitRect;
                if (i % 2 == 0)
                {
                    c->SetA(NControl::kLeftPressEvent, true);
                    c->OnLeftPress.Add(&handlers, &Handlers::Pressed);
                    c->OnLeftClick.Add(&handlers, &Handlers::Clicked);
                }
                leaves.push_back(c);
            }
        }
        // Z after nobody took it, Ctrl+A before the focused control sees it.
        top.OnKeyboardShortcut.Add(&handlers, &Handlers::Shortcut, NKeyboardShortcut('Z', 0, 0, 0));
        top.OnKeyboardShortcut.Add(&handlers, &Handlers::Shortcut,
                                   NKeyboardShortcut('A', NSystemEvent::kCommand, 0, 1));
        system.CreateWindowControl(top, NStringT<60>("Zentrave input"), 0, origin, top.size, 0);
        system.SetPosition(top, origin);
        // A window of the size given: neither measured nor centred.
        top.SetA(NControl::kAutoDetectMinimalSizeX, false);
        top.SetA(NControl::kAutoDetectMinimalSizeY, false);
        top.SetB(NControl::kMoveToScreenCenter, false);
        top.FirstInitialize();
        top.hitRect = NRectT<int>(0, 0, kWidth - 1, kHeight - 1);
        view = NWindowSystemCocoa::Find(top)->view;
    }
    static void Place(NControl& c, NVector2DT<int> p, NVector2DT<int> s, NControl& parent)
    {
        c.position = p;
        c.size = s;
        c.originInWindow = parent.originInWindow + p;
        c.hitRect = NRectT<int>(0, 0, s.x - 1, s.y - 1);
    }
    int LeafEvents() const
    {
        int n = 0;
        for (Leaf const* l : leaves)
            n += l->events;
        return n;
    }

    Handlers handlers;
    Module module;
    NControl top;
    std::vector<Leaf*> leaves;
    NHeadlessView* view = nullptr;
};

namespace ak = zn::appkit;

// One native event at a pixel of the window: the point of the pixel's lower-left corner,
// y up from the bottom, at the view's scale.
inline ak::ZnNativeEvent Native(ak::ZnEventKind kind, void* view, double scale, int x, int y, int held, int clicks = 0,
                                uint32_t mods = 0)
{
    ak::ZnNativeEvent e;
    e.kind = kind;
    e.view = view;
    e.x = x / scale;
    e.y = (kHeight - 1 - y) / scale;
    e.clickCount = clicks;
    e.modifierFlags = mods;
    e.heldButtons = int8_t(held);
    return e;
}

inline ak::ZnNativeEvent NativeKey(ak::ZnEventKind kind, void* view, char16_t c, uint16_t virtualKey = 0,
                                   uint32_t mods = 0)
{
    ak::ZnNativeEvent e = Native(kind, view, 1.0, 40, 40, 0, 0, mods);
    e.characters[0] = c;
    e.characterCount = 1;
    e.keyCode = virtualKey;
    return e;
}

// Moves over several controls, presses, a drag, releases, double clicks of each button,
// the wheel both ways, keys and typed characters with each modifier, Tab and the arrows
// moving the focus, the keypad: every kind of input the view turns into records.
inline std::vector<ak::ZnNativeEvent> Script(void* view, double scale)
{
    using K = ak::ZnEventKind;
    std::vector<ak::ZnNativeEvent> s;
    for (int i = 0; i < 6; ++i)
        s.push_back(Native(K::kMoved, view, scale, 20 + 70 * i, 20 + 30 * i, 0));
    // Left press, drag out of the control and back, release; then a double click.
    s.push_back(Native(K::kLeftDown, view, scale, 20, 20, 1, 1));
    s.push_back(Native(K::kLeftDragged, view, scale, 120, 60, 1));
    s.push_back(Native(K::kLeftDragged, view, scale, 30, 24, 1));
    s.push_back(Native(K::kLeftUp, view, scale, 30, 24, 0, 1));
    s.push_back(Native(K::kLeftDown, view, scale, 30, 24, 1, 2));
    s.push_back(Native(K::kLeftUp, view, scale, 30, 24, 0, 2));
    // Another control, another panel: the focus moves.
    s.push_back(Native(K::kLeftDown, view, scale, 226, 200, 1, 1, ak::kShiftFlag));
    s.push_back(Native(K::kLeftUp, view, scale, 226, 200, 0, 1, ak::kShiftFlag));
    s.push_back(Native(K::kRightDown, view, scale, 90, 30, 2, 1));
    s.push_back(Native(K::kRightDragged, view, scale, 92, 31, 2));
    s.push_back(Native(K::kRightUp, view, scale, 92, 31, 0, 1));
    s.push_back(Native(K::kRightDown, view, scale, 92, 31, 2, 2));
    s.push_back(Native(K::kRightUp, view, scale, 92, 31, 0, 2));
    s.push_back(Native(K::kOtherDown, view, scale, 150, 80, 4, 1));
    s.push_back(Native(K::kOtherDragged, view, scale, 151, 81, 4));
    s.push_back(Native(K::kOtherUp, view, scale, 151, 81, 0, 1));
    s.push_back(Native(K::kOtherDown, view, scale, 151, 81, 4, 2));
    s.push_back(Native(K::kOtherUp, view, scale, 151, 81, 0, 2));
    // A press on the window itself, between panels (away from its resizing border).
    s.push_back(Native(K::kLeftDown, view, scale, 203, 100, 1, 1));
    s.push_back(Native(K::kLeftUp, view, scale, 203, 100, 0, 1));
    s.push_back(Native(K::kLeftDown, view, scale, 20, 20, 1, 1, ak::kCommandFlag));
    s.push_back(Native(K::kLeftUp, view, scale, 20, 20, 0, 1, ak::kCommandFlag));
    for (double d : {1.0, -1.0, 2.5, 0.0})
    {
        ak::ZnNativeEvent w = Native(K::kScroll, view, scale, 40, 40, 0);
        w.scrollDeltaY = d;
        w.scrollDeltaX = d == 0.0 ? 1.0 : 0.0;
        s.push_back(w);
    }
    for (char16_t c : {u'a', u'Z', u'7', u' ', char16_t(13), char16_t(9), char16_t(27), char16_t(127), ak::kUpArrowKey,
                       ak::kRightArrowKey, ak::kF1Key, ak::kHomeKey, ak::kDeleteKey})
    {
        s.push_back(NativeKey(K::kKeyDown, view, c));
        s.push_back(NativeKey(K::kKeyUp, view, c));
    }
    for (uint32_t mods : {ak::kCommandFlag, ak::kOptionFlag, ak::kShiftFlag})
    {
        s.push_back(NativeKey(K::kKeyDown, view, u'a', 0, mods));
        s.push_back(NativeKey(K::kKeyUp, view, u'a', 0, mods));
    }
    s.push_back(NativeKey(K::kKeyDown, view, u'1', 83));
    s.push_back(NativeKey(K::kKeyDown, view, char16_t(3), 76));
    s.push_back(NativeKey(K::kKeyUp, view, char16_t(3), 76));
    s.push_back(Native(K::kExited, view, scale, -5, 40, 0));
    s.push_back(Native(K::kEntered, view, scale, 5, 40, 0));
    return s;
}
} // namespace inputtree
