#pragma once

// The GUI's only platform seam: turns window controls (top-level controls that need a
// native surface) into system windows and views, and answers for screens, the pointer
// and modal loops. The window manager holds one; the control tree reaches it only for
// controls that have a system window. The bodies here are neutral answers for a window
// system that lacks an operation. Main thread.

#include <cstdint>

#include "base/core/NRectT.h"
#include "base/core/NVector2DT.h"
#include "base/keywords/NControlKeywords.h"
#include "base/strings/NString.h"

class NBitmap;
class NControl;
class NCursor;
class NDrawer;
class NWindowManager;

class NWindowSystem
{
public:
    // Capability bits.
    static constexpr unsigned kTracksEnterLeave = 1;
    static constexpr unsigned kResizesLive = 2;

    virtual ~NWindowSystem() = default;

    virtual unsigned GetCapabilities() const { return 0; }
    virtual NStringT<60> GetInfo() const { return NStringT<60>(); }
    // Once, before any window; writes the manager's window size step.
    virtual void Initialize(NWindowManager&) {}
    // Inclusive screen pixels.
    virtual NRectT<int> GetControlScreenRect(NControl&) { return NRectT<int>(0, 0, -1, -1); }
    virtual NRectT<int> GetScreenRect(NVector2DT<int> const*) { return NRectT<int>(0, 0, -1, -1); }
    virtual void SetGenerateEvents(char, char) {}
    // Raises NException when the window cannot be made.
    virtual void CreateWindowControl(NControl&, NStringT<60> const& /*caption*/, char /*hint*/,
                                     NVector2DT<int> const& /*position*/, NVector2DT<int> const& /*size*/,
                                     char /*viewOnly*/)
    {
    }
    virtual void DestroyWindowControl(NControl&) {}
    virtual void InitializeWindowControl(NControl&) {}
    virtual double GetDPIFactor(NControl&) { return 1.0; }
    virtual double GetDPIFactorOfCurrentScreen() { return 1.0; }
    virtual void UpdateDPIFactor(NControl&) {}
    virtual void PrepareChangeStyle(NControl&) {}
    virtual void SetParent(NControl&, NControl* /*owner*/, char) {}
    virtual void SetSystemParent(NControl&, void* /*parent*/, void* /*view*/) {}
    virtual void* GetSystemHandle(NControl&) { return nullptr; }
    virtual void* GetSystemViewHandle(NControl&) { return nullptr; }
    virtual bool IsVisible(NControl&) { return false; }
    virtual void SetCaption(NControl&) {}
    virtual void SetPosition(NControl&, NVector2DT<int> const&) {}
    virtual void SetPositionAndSize(NControl&, NRectT<int> const&) {}
    virtual NRectT<int> GetPositionAndSize(NControl&) { return NRectT<int>(0, 0, -1, -1); }
    // True when the system moves the window itself.
    virtual bool StartWindowMoving(NControl&) { return false; }
    virtual void Maximize(NControl&) {}
    virtual void UnMaximize(NControl&) {}
    virtual void Minimize(NControl&) {}
    virtual bool IsMaximized(NControl&) { return false; }
    virtual bool IsMinimized(NControl&) { return false; }
    virtual void Show(NControl&) {}
    virtual void Hide(NControl&) {}
    virtual void Activate(NControl&) {}
    virtual NControl* GetActiveWindow() { return nullptr; }
    // Handles pending system events; returns how many.
    virtual int FlushMessages(NControl&) { return 0; }
    virtual void DoModal(NControl&) {}
    virtual void EndModal(NControl&, NModalValue::Enum) {}
    virtual void DoNWindows() {}
    virtual void EndNWindows() {}
    virtual void DrawResizeRect(NControl&, int, int, int, int, char) {}
    // A rectangle in window coordinates.
    virtual void Invalidate(NControl&, NRectT<int>) {}
    virtual void Update(NControl&) {}
    virtual NDrawer* GetDrawer(NControl&) { return nullptr; }
    // The window's whole image; false when it cannot be taken.
    virtual bool GetScreenshot(NControl&, NBitmap&) { return false; }
    virtual void SetMouseCapture(NControl&, char) {}
    virtual void SetMouseCursor(NControl&, NCursor&, NStdCursor::Enum) {}
    virtual void SetDefaultMouseCursor(NControl&) {}
    virtual NVector2DT<int> GetMouseCursorPos() { return NVector2DT<int>(); }
    virtual NVector2DT<int> GetWindowMouseCursorPos(NControl&) { return NVector2DT<int>(); }
    // False when the pointer cannot be moved.
    virtual bool SetWindowMouseCursorPos(NControl&, NVector2DT<int>) { return false; }
    virtual void ProcessMouseEnterLeave(NControl&, char) {}
    // Buttons and modifiers held, as event flags.
    virtual int GetButtons() { return 0; }
};
