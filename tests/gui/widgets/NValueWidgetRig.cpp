/*
 * Turns a test's mouse, wheel and key calls into system events dispatched through one window, and
 * gives trackers a travel whose positions can be worked out by hand. The constructor sets the
 * window's visibility, rectangles and style before an event can be sent. Traced and CountTraced
 * search the lines the window system has recorded.
 */
#include "tests/gui/widgets/NValueWidgetRig.h"

#include <algorithm>
#include <cmath>

#include "gui/widgets/NKnob.h"
#include "gui/widgets/NTracker.h"
#include "gui/widgets/NVTracker.h"
#include "params/values/NValue.h"

namespace widgettest
{
double TravelStyle::GetTrackerRatio(NTracker&, int x)
{
    // Not clamped: x = 60 gives 0.5, while x = 5 gives -0.05.
    return double(x - kP0) / double(kP1 - kP0);
}

NRectT<int> TravelStyle::GetTrackerButtonArea(NTracker& tracker)
{
    NValue* const v = tracker.GetValue();
    // A ratio of 0.25 puts the centre at 10 + 25 = 35 and the handle at 31 to 39, nine pixels with
    // both edges included. A tracker without a value is drawn at ratio 0.
    int const c = kP0 + int(std::lround((v != nullptr ? v->GetRatio() : 0.0) * (kP1 - kP0)));
    return NRectT<int>(c - 4, 0, c + 4, tracker.size.y - 1);
}

NRectT<int> TravelStyle::GetVTrackerButtonArea(NVTracker& tracker)
{
    return NRectT<int>(0, 0, tracker.size.x - 1, 11);
}

void TravelStyle::GetKnobMinimalClientAreaSize(NKnob&, int& width, int& height)
{
    width = 30;
    height = 40;
}

Rig::Rig()
{
    desktop.SetA(NControl::kDesktop, true);
    window = new NControl(desktop, "w");
    system.MakeWindow(*window, NVector2DT<int>(300, 200));
    system.Get(*window).visible = true;
    window->hitRect = NRectT<int>(0, 0, 299, 199);
    window->clickRect = window->hitRect;
    window->SetStyle(&style);
}

Rig::~Rig()
{
    // Runs what is queued while the window still exists; the second call runs whatever its
    // deletion queued.
    NEventProcessor::Global.ExecuteEvents();
    delete window;
    NEventProcessor::Global.ExecuteEvents();
}

int Rig::Mouse(int type, int x, int y, int flags, int tablet)
{
    NSystemEventParams e;
    e.control = window;
    e.type = type;
    e.x = x;
    e.y = y;
    e.flags = flags;
    e.redispatchCount = tablet;
    // What the pointer holds, as the window system would report it.
    if (type == E::kLeftDown)
        system.buttons |= 1;
    else if (type == E::kRightDown)
        system.buttons |= 4;
    else if (type == E::kMiddleDown)
        system.buttons |= 2;
    // A press is added to the held buttons before the dispatch and a release is taken off after
    // it, so handlers of a release still see that button as held.
    int const handled = window->EventDispatcher(e);
    if (type == E::kLeftUp)
        system.buttons &= ~1;
    else if (type == E::kRightUp)
        system.buttons &= ~4;
    else if (type == E::kMiddleUp)
        system.buttons &= ~2;
    return handled;
}

int Rig::Wheel(int delta, int flags, int x, int y)
{
    NSystemEventParams e;
    e.control = window;
    e.type = E::kWheel;
    e.x = x;
    e.y = y;
    e.flags = flags;
    e.wheel = delta;
    return window->EventDispatcher(e);
}

int Rig::Key(int type, int key, int flags)
{
    NSystemEventParams e;
    e.control = window;
    e.type = type;
    e.key = key;
    e.flags = flags;
    return window->EventDispatcher(e);
}

bool Rig::Traced(std::string const& line) const
{
    auto const& t = system.trace;
    return std::find(t.begin(), t.end(), line) != t.end();
}

int Rig::CountTraced(std::string const& prefix) const
{
    int n = 0;
    for (std::string const& line : system.trace)
        n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}
} // namespace widgettest
