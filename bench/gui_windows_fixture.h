#pragma once

// A 1000 x 700 window of one filled control on the Linux window system, shared by the
// window-system benchmarks: the manager that hands out the system, the control, and the
// window made, laid out and painted once.

#include "graphics/NDrawer.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/core/NStyle.h"
#include "gui/core/NCursor.h"
#include "graphics/NFont.h"
#include "graphics/NBitmap.h"
#include "graphics/NAlphaMask.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"

namespace benchwindows
{
// A style of empty images and a default font: painting costs only the controls' own work.
class FlatStyle : public NStyle
{
public:
    NStyleInfo GetInfo() const override { return NStyleInfo(); }
    NAlphaMask& GetIcon(NStdIcon::Enum, NControl*, NControlState::Set) override { return mask; }
    NBitmap& GetBitmap(NStdBitmap::Enum, NControl*, NControlState::Set) override { return bitmap; }
    NFont& GetFont(NStdFont::Enum, NControl*, NControlState::Set) override { return font; }
    NCursor& GetCursor(NStdCursor::Enum, NControl*, NControlState::Set) override { return cursor; }
    NAlphaMask mask;
    NBitmap bitmap;
    NFont font;
    NCursor cursor;
};

// A window module whose default style is the flat one.
class FlatModule : public NWindowsModuleCore
{
public:
    NStyle* GetDefaultStyle() override { return &style; }
    FlatStyle style;
};

// The manager of a headless window system, started at once; a benchmark may hand in a
// window system of its own that counts what it is asked.
template <class WindowSystem = NWindowSystemCocoa>
class HeadlessManagerT : public NWindowManager
{
public:
    HeadlessManagerT()
    {
        NHeadlessBackend::Get().Reset();
        NWindowManager::Register(this);
        system.Initialize(*this);
    }
    ~HeadlessManagerT() override { NWindowManager::Register(nullptr); }
    HeadlessManagerT(HeadlessManagerT const&) = delete;
    HeadlessManagerT& operator=(HeadlessManagerT const&) = delete;
    NWindowSystem* GetWindowSystem() override { return &system; }
    WindowSystem system;
};
using HeadlessManager = HeadlessManagerT<>;

class Manager : public NWindowManager
{
public:
    Manager() { NWindowManager::Register(this); }
    ~Manager() override { NWindowManager::Register(nullptr); }
    Manager(Manager const&) = delete;
    Manager& operator=(Manager const&) = delete;
    NWindowSystem* GetWindowSystem() override { return &system; }
    NWindowSystemCocoa system;
};

// A control filled with one colour (translucent by default, so the opaque copy has work).
class Filled : public NControl
{
public:
    explicit Filled(NControl& parent_, NColor color_ = NColor(30, 90, 200, 180))
        : NControl(parent_, NStringT<60>("fill")), color(color_)
    {
    }
    void Paint(NDrawer& d) override
    {
        d.FillRectangle(NRectT<int>(0, 0, size.x - 1, size.y - 1), color, NColorOp::Copy);
    }
    NColor color;
};

// Builds the window; show it on screen (the X11 path) or keep it as a headless view.
struct Window
{
    void Make(bool show)
    {
        manager.system.Initialize(manager);
        top.size = NVector2DT<int>(1000, 700);
        top.hitRect = NRectT<int>(0, 0, 999, 699);
        child = new Filled(top);
        child->size = top.size;
        child->hitRect = top.hitRect;
        manager.system.CreateWindowControl(top, NStringT<60>(), 0, NVector2DT<int>(), top.size, 0);
        top.FirstInitialize();
        top.hitRect = NRectT<int>(0, 0, 999, 699);
        child->hitRect = top.hitRect;
        if (show)
            manager.system.Show(top);
        top.Invalidate();
        top.Update();
        view = NWindowSystemCocoa::Find(top)->view;
    }
    Manager manager;
    NControl top;
    Filled* child = nullptr;
    NHeadlessView* view = nullptr;
};
} // namespace benchwindows
