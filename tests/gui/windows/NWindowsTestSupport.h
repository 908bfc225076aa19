#pragma once

// What the window-system tests share: a window manager over one headless window system,
// a window system that records the records its views hand to the control tree, filled
// controls with a style that lets them paint their alpha, and the window builders.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "platform/layers/appkit/ZnNativeEvent.h"
#include "platform/layers/appkit/ZnRunLoop.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/support/NToolTestSupport.h"

namespace windowstest
{
// A screen at (x, y) in system points, its work area under a 25-point top bar.
inline NHeadlessScreen Screen(double x, double y, double w, double h, double scale)
{
    return NHeadlessScreen::Make(NPointFrame{x, y, w, h}, scale);
}

// How the headless backend is set up before the window system starts on it.
struct HeadlessSetup
{
    // None: the backend's own single 1440 x 900 screen of scale 1.
    std::vector<NHeadlessScreen> screens{};
    int mainScreen = 0;
    bool highDpi = true;
    bool hasScreenList = true;
    // Another backend started over the headless objects; its answer is `started`.
    std::function<bool()> start{};
    // The GPU setting while the windows are made: off, the software presentation these
    // tests check; on, the OpenGL path.
    bool gpu = false;
};

// A window manager over one window system of the given kind, registered while it lives.
// The backend, the event queue, the virtual clock and the high-DPI switch come back to
// their defaults afterwards.
template <class Kind = NWindowSystemCocoa>
class HeadlessT : public NWindowManager
{
public:
    explicit HeadlessT(HeadlessSetup const& setup = {})
        : previous(NWindowManager::Get()), savedHDPI(NWindowSwitches::EnableHDPI), savedGPU(NWindowSwitches::EnableGPU)
    {
        NWindowSwitches::EnableGPU = setup.gpu ? 2 : 0;
        // The OpenGL path is drawn through Mesa's software rasteriser too, which windows
        // would otherwise pass over.
        if (setup.gpu)
            forcedGL.emplace("ZN_GL", "force");
        NHeadlessBackend& b = NHeadlessBackend::Get();
        b.Reset();
        if (!setup.screens.empty())
            b.screens = setup.screens;
        b.mainScreen = setup.mainScreen;
        b.hasScreenList = setup.hasScreenList;
        zn::appkit::ZnMainEventQueue().Clear();
        if (setup.start)
            started = setup.start();
        NWindowSwitches::EnableHDPI = setup.highDpi ? 1 : 0;
        // Windows stay where the window system puts them: these are tests of its placement,
        // not of the control tree's fit to the screen.
        NWindowSwitches::AllowWindowsBiggerThanScreen = true;
        NWindowManager::Register(this);
        system.Initialize(*this);
    }
    // One 1440 x 900 screen of the given backing scale.
    explicit HeadlessT(double scale) : HeadlessT(HeadlessSetup{{Screen(0, 0, 1440, 900, scale)}}) {}
    ~HeadlessT() override
    {
        zn::appkit::ZnRunLoopUseVirtualClock(false);
        NWindowManager::Register(previous);
        NWindowSwitches::EnableHDPI = savedHDPI;
        NWindowSwitches::AllowWindowsBiggerThanScreen = savedBigger;
        NWindowSwitches::EnableGPU = savedGPU;
        zn::appkit::ZnMainEventQueue().Clear();
        NHeadlessBackend::Get().Reset();
    }
    HeadlessT(HeadlessT const&) = delete;
    HeadlessT& operator=(HeadlessT const&) = delete;
    NWindowSystem* GetWindowSystem() override { return &system; }

    Kind system;
    bool started = false;

private:
    NWindowManager* previous;
    uint8_t savedHDPI;
    bool savedBigger = NWindowSwitches::AllowWindowsBiggerThanScreen;
    int32_t savedGPU;
    std::optional<tooltest::ScopedEnv> forcedGL;
};
using Headless = HeadlessT<>;

// A record as the traces print it: type, position and flags, then what its type carries.
inline std::string Describe(NSystemEventParams const& e)
{
    std::string r = "t" + std::to_string(e.type) + " (" + std::to_string(e.x) + "," + std::to_string(e.y) + ") f" +
                    std::to_string(int(e.flags));
    if (e.type == NSystemEventParams::kWheel)
        r += " w" + std::to_string(e.wheel);
    if (e.type == NSystemEventParams::kKeyDown || e.type == NSystemEventParams::kKeyUp)
        r += " k" + std::to_string(e.key);
    if (e.type == NSystemEventParams::kCharacter)
        r += " c" + std::to_string(e.character);
    return r;
}

// Records every record the view hands to the control tree, handled for the types asked.
class RecordingSystem : public NWindowSystemCocoa
{
public:
    int DispatchRecord(NControl&, NSystemEventParams const& e) override
    {
        trace.push_back(Describe(e));
        if (onRecord)
            onRecord(e);
        return handles.count(e.type) != 0 ? 1 : 0;
    }
    std::vector<std::string> trace;
    std::set<int> handles;
    std::function<void(NSystemEventParams const&)> onRecord;
};

// Paints its whole rectangle in one colour, copied with its alpha.
class FillStyle : public guitest::StubStyle
{
public:
    bool PaintBackground(NControl&, NDrawer&) override { return true; }
};

// A control filled with one colour; counts its paints.
class Filled : public NControl
{
public:
    Filled(NControl& parent_, NColor color_, char const* name = "fill")
        : NControl(parent_, NStringT<60>(name)), color(color_)
    {
    }
    void Paint(NDrawer& d) override
    {
        ++painted;
        NVector2DT<int> const s = GetEffectiveSize();
        d.FillRectangle(NRectT<int>(0, 0, s.x - 1, s.y - 1), color, NColorOp::Copy);
        if (onPaint)
            onPaint();
    }
    NColor color;
    int painted = 0;
    std::function<void()> onPaint;
};

// The windows module of a test's windows: a stub style unless told another.
class Module : public NWindowsModuleCore
{
public:
    NStyle* GetDefaultStyle() override { return style; }
    guitest::StubStyle stub;
    NStyle* style = &stub;
};

// Lays the tree out by hand: each control's origin in the window and its whole hit area.
inline void LayOut(NControl& c)
{
    NVector2DT<int> const s = c.GetEffectiveSize();
    if (!c.IsTopLevel())
        c.originInWindow = c.GetParent()->originInWindow + c.position;
    c.hitRect = NRectT<int>(0, 0, s.x - 1, s.y - 1);
    for (int i = 0; i < c.GetSubControlCount(); ++i)
        LayOut(*c.GetSubControl(i));
}

// Makes top a window of the given size at the origin, initialised, hit over its size.
inline NHeadlessView* MakeWindow(NWindowSystemCocoa& system, NControl& top, int width, int height)
{
    top.size = NVector2DT<int>(width, height);
    system.CreateWindowControl(top, NStringT<60>(), 0, NVector2DT<int>(), top.size, 0);
    // A window of the size given: neither measured nor centred.
    top.SetA(NControl::kAutoDetectMinimalSizeX, false);
    top.SetA(NControl::kAutoDetectMinimalSizeY, false);
    top.SetB(NControl::kMoveToScreenCenter, false);
    top.FirstInitialize();
    top.hitRect = NRectT<int>(0, 0, width - 1, height - 1);
    return NWindowSystemCocoa::Find(top)->view;
}
} // namespace windowstest
