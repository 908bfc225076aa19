#pragma once

// A headless window for GPU-path tests: a top-level control whose child fills a rectangle
// in one colour, with the size it is given (no measuring, no state file).

#include "gui/core/NControl.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/windows/NWindowsTestSupport.h"

namespace gltest
{
inline windowstest::HeadlessSetup Gpu(bool on)
{
    windowstest::HeadlessSetup s;
    s.gpu = on;
    return s;
}

struct Window
{
    Window(windowstest::Headless& h_, int w, int ht) : h(h_)
    {
        module.style = &style;
        top.windowsModule = &module;
        top.size = NVector2DT<int>(w, ht);
        child = new windowstest::Filled(top, NColor(200, 40, 30, 255), "child");
        child->position = NVector2DT<int>(10, 10);
        child->size = NVector2DT<int>(20, 12);
        top.SetA(NControl::kAutoDetectMinimalSizeX, false);
        top.SetA(NControl::kAutoDetectMinimalSizeY, false);
        top.SetB(NControl::kAutoSaveState, false);
        h.system.CreateWindowControl(top, NStringT<60>("gl"), 0, NVector2DT<int>(100, 50), top.size, 0);
        top.FirstInitialize();
        windowstest::LayOut(top);
    }
    ~Window() { h.system.DestroyWindowControl(top); }
    Window(Window const&) = delete;
    Window& operator=(Window const&) = delete;
    NCocoaWindowDescriptor& D() { return *NWindowSystemCocoa::Find(top); }

    windowstest::Headless& h;
    windowstest::FillStyle style;
    windowstest::Module module;
    NControl top;
    windowstest::Filled* child;
};
} // namespace gltest
