#pragma once

// The object a window owns that hands each of its controls a drawer. Main thread.

#include "base/core/NRectT.h"

class NControl;
class NDrawer;
class NWindowsModuleCore;

class NRenderer
{
public:
    // Main thread; allocates nothing. Only remembers the window module.
    virtual void Initialize(NWindowsModuleCore& module_) { module = &module_; }

    NWindowsModuleCore* GetModule() const noexcept { return module; }

protected:
    NRenderer() = default;
    ~NRenderer() = default;

private:
    NWindowsModuleCore* module = nullptr;
};

// Deleted plainly by the window that owns it.
class NRenderer_ToWindow final : public NRenderer
{
public:
    virtual void InitControl(NControl&) {}
    // Adds the rectangle (control coordinates) to the control's pending repaint
    // rectangle and, propagating, to the window's; false when nothing changed.
    virtual bool InvalidateControl(NControl& control, NRectT<int> const& r);
    virtual void PaintControl(NControl& control, NRectT<int> const& r);
    virtual NDrawer* GetControlDrawer(NControl& control);
    virtual void ReleaseControlDrawer(NControl& control, NDrawer& drawer);
    virtual void HideControl(NControl&) {}
    virtual void DestroyControl(NControl&) {}

    char propagateToWindow = 1;
};
