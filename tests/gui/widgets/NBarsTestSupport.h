#pragma once

// A window for the bar widgets' tests: 400 x 300 with a system window on the scripted
// window system, a style that answers every scroll-bar question with the style
// interface's defaults, and events injected as the window system hands them over.

#include <gtest/gtest.h>

#include "base/events/NEventProcessor.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"

namespace barstest
{
using E = NSystemEventParams;

using widgettest::Place;

// Counts a control's OnChange.
struct Changes : NEventTarget
{
    ~Changes() override { Clear(); }
    void On(NOnNotifyParams&) { ++count; }
    int count = 0;
};

class BarWindow : public ::testing::Test
{
protected:
    BarWindow()
    {
        desktop.SetA(NControl::kDesktop, true);
        window = new NControl(desktop, NStringT<60>("w"));
        wm.system.MakeWindow(*window, NVector2DT<int>(400, 300));
        wm.system.Get(*window).visible = true;
        window->hitRect = NRectT<int>(0, 0, 399, 299);
        window->clickRect = window->hitRect;
        window->style = &style;
    }
    ~BarWindow() override
    {
        NEventProcessor::Global.ExecuteEvents();
        window->style = nullptr;
        delete window;
    }
    // A mouse event at a window position, through the window's dispatcher.
    int Mouse(int type, int x, int y, int flags = 0, int wheel = 0)
    {
        NSystemEventParams e;
        e.control = window;
        e.type = type;
        e.x = x;
        e.y = y;
        e.flags = uint8_t(flags);
        e.wheel = wheel;
        wm.system.windowMouse = NVector2DT<int>(x, y);
        return window->EventDispatcher(e);
    }
    // A key event at a control: its own entry of the event path.
    static int Key(NControl& target, int type, int key)
    {
        NSystemEventParams e;
        e.control = &target;
        e.type = type;
        e.key = key;
        return target.EventDispatcher(e);
    }

    guitest::ScriptedWindowManager wm;
    guitest::StubStyle style;
    NControl desktop;
    NControl* window = nullptr;
};
} // namespace barstest
